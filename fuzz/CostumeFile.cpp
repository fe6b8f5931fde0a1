// Costume files: the bytes are read as a character's costume file; what was
// read is saved, and the saved file must read back to costumes that save to
// the same bytes.
#include "fuzz/support/FuzzSupport.h"

#include "character/CharaPSDList.h"

namespace {

QString gFolder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    gFolder = fuzz::DataFolder() + QStringLiteral("Chara");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const fuzz::TTreeState before = fuzz::SnapshotOutsideDataFolder();
    const QString file = fuzz::WriteInputFile(gFolder, QStringLiteral("In.Ini"), fuzz::Bytes(Data, Size));

    TCharaPSDList list;
    list.SetFileName(file);
    list.LoadFromFile();
    fuzz::RequireRoundTrip<TCharaPSDList>(list, gFolder + QStringLiteral("/Saved.Ini"), "a costume file",
                                          [](TCharaPSDList& Doc, TCharaPSDList& Back) {
                                              fuzz::Require(Back.Count() == Doc.Count(),
                                                            "a saved costume file gives another costume count");
                                          });

    // A copy of each costume writes what the costume writes.
    for (int i = 0; i < list.Count(); ++i) {
        TCharaPSDItem copy;
        copy.Assign(list.PSDs(i));
        QStringList a, b;
        copy.SaveToStrings(a);
        list.PSDs(i)->SaveToStrings(b);
        fuzz::Require(a == b, "a copied costume differs from its source");
    }
    fuzz::RequireNothingOutsideDataFolder(before, "the costume file");
    return 0;
}
