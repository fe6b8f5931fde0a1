// Element files: the bytes are read as a character's element file; what was
// read is saved, and the saved file must read back to the same elements and
// save to the same bytes.
#include "fuzz/support/FuzzSupport.h"

#include "character/PSDElementList.h"


namespace {

QString gFolder;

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
    const QString file = fuzz::WriteInputFile(gFolder, QStringLiteral("In.Ini"), fuzz::Bytes(Data, Size));

    TPSDElementList list;
    list.SetFileName(file);
    list.LoadFromFile();
    fuzz::RequireRoundTrip<TPSDElementList>(
        list, gFolder + QStringLiteral("/Saved.Ini"), "an element file", [](TPSDElementList& Doc, TPSDElementList& Back) {
            fuzz::Require(Back.Count() == Doc.Count(), "a saved element file gives another element count");
            for (int i = 0; i < Doc.Count(); ++i) {
                fuzz::Require(Back[i]->Name() == Doc[i]->Name(), "an element name does not read back");
                fuzz::Require(Back[i]->Caption() == Doc[i]->Caption(), "an element caption does not read back");
                fuzz::Require(Back[i]->PartsStr() == Doc[i]->PartsStr(), "an element's parts do not read back");
            }
        });
    fuzz::RequireNothingOutsideDataFolder(before, "the element file");
    return 0;
}
