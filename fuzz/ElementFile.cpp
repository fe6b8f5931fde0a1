// Element files: the bytes are read as a character's element file; what was
// read is saved, and the saved file must read back to the same elements and
// save to the same bytes.
#include "fuzz/support/FuzzSupport.h"

#include "character/PSDElementList.h"

#include <QFile>

namespace {

QString gFolder;

QByteArray ReadAll(const QString& Path)
{
    QFile f(Path);
    fuzz::Require(f.open(QIODevice::ReadOnly), "a saved element file cannot be read");
    return f.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    gFolder = fuzz::DataFolder() + QStringLiteral("Element");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const fuzz::TTreeState before = fuzz::SnapshotOutsideDataFolder();
    fuzz::ResetFolder(gFolder);
    const QString file = gFolder + QStringLiteral("/In.Ini");
    fuzz::WriteFile(file, fuzz::Bytes(Data, Size));

    TPSDElementList list;
    list.SetFileName(file);
    list.LoadFromFile();
    const QString saved = gFolder + QStringLiteral("/Saved.Ini");
    list.SetFileName(saved);
    list.SaveToFile();
    const QByteArray first = ReadAll(saved);

    TPSDElementList again;
    again.SetFileName(saved);
    again.LoadFromFile();
    fuzz::Require(again.Count() == list.Count(), "a saved element file gives another element count");
    for (int i = 0; i < list.Count(); ++i) {
        fuzz::Require(again[i]->Name() == list[i]->Name(), "an element name does not read back");
        fuzz::Require(again[i]->Caption() == list[i]->Caption(), "an element caption does not read back");
        fuzz::Require(again[i]->PartsStr() == list[i]->PartsStr(), "an element's parts do not read back");
    }
    again.SaveToFile();
    fuzz::Require(ReadAll(saved) == first, "a saved element file saves to other bytes");
    fuzz::RequireNothingOutsideDataFolder(before, "the element file");
    return 0;
}
