// Section files: the first input byte picks the bracket pair (the four that
// nested documents use), the rest is the file. The sections read must be
// written and read back as they are, and a second load of the same file gives
// the same sections.
#include "fuzz/support/FuzzSupport.h"

#include "persistence/SectionFileManager.h"

namespace {

QString gFolder;

const char16_t* const kBrackets[][2] = {{u"[", u"]"}, {u"{", u"}"}, {u"<", u">"}, {u"(", u")"}};

QStringList Text(const TSectionFileManager& Sections)
{
    QStringList lines;
    Sections.SaveToStrings(lines);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    gFolder = fuzz::DataFolder() + QStringLiteral("FuzzSections");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 1)
        return 0;
    const auto& brackets = kBrackets[Data[0] % 4];
    const fuzz::TTreeState before = fuzz::SnapshotOutsideDataFolder();
    const QString file =
        fuzz::WriteInputFile(gFolder, QStringLiteral("Sections.txt"), fuzz::Bytes(Data + 1, Size - 1));

    TSectionFileManager sections;
    sections.SetBrackets(QString::fromUtf16(brackets[0]), QString::fromUtf16(brackets[1]));
    if (!sections.LoadFromFile(file)) {
        fuzz::Require(sections.SectionCount() == 0, "a file that fails to load leaves sections behind");
        return 0;
    }
    for (int i = 0; i < sections.SectionCount(); ++i) {
        // The first section of each name is the one found.
        const QString name = sections.Sections(i).Name();
        const QStringList* found = sections.GetSection(name);
        fuzz::Require(found != nullptr, "a section read is not found by its name");
    }

    const QStringList written = Text(sections);
    const QString saved = gFolder + QStringLiteral("/Saved.txt");
    sections.SaveToFile(saved);
    TSectionFileManager again;
    again.SetBrackets(sections.LeftBracket(), sections.RightBracket());
    fuzz::Require(again.LoadFromFile(saved), "a saved section file does not load");
    fuzz::Require(again.SectionCount() == sections.SectionCount(), "a saved section file has another section count");
    for (int i = 0; i < sections.SectionCount(); ++i)
        fuzz::Require(again.Sections(i).Name() == sections.Sections(i).Name()
                          && again.Sections(i).Strings() == sections.Sections(i).Strings(),
                      QStringLiteral("section %1 does not read back").arg(i));
    fuzz::Require(Text(again) == written, "a saved section file does not read back");
    fuzz::RequireNothingOutsideDataFolder(before, "section file");
    return 0;
}
