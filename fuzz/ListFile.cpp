// List files: the first input byte picks the list (alias objects, whose items
// carry nested lists in their values, thumbnail-cache entries, projects), the
// rest is the list file, read as UTF-8 or in the ANSI code page. The list read
// must be written and read back exactly, from its lines and from a saved file,
// and also as the numbered sections of a section text.
#include "fuzz/support/FuzzSupport.h"

#include "host/AliasList.h"
#include "persistence/BitmapCache.h"
#include "persistence/ProjectManager.h"

namespace {

QString gFolder;

template <class T>
QStringList Lines(TRTTIPersistentIniList<T>& List)
{
    QStringList lines;
    List.SaveToStrings(lines);
    return lines;
}

template <class T>
void Check(const QString& File, const char* What)
{
    TRTTIPersistentIniList<T> list;
    list.SetFilename(File);
    list.LoadFromFile();
    const QStringList written = Lines(list);

    TRTTIPersistentIniList<T> fromLines;
    fromLines.LoadFromStrings(written);
    fuzz::Require(Lines(fromLines) == written, QStringLiteral("%1: list text does not read back:\n%2\nas:\n%3")
                                                   .arg(QLatin1String(What), written.join(u'\n'),
                                                        Lines(fromLines).join(u'\n')));

    list.SetFilename(gFolder + QStringLiteral("/Saved.ini"));
    list.SaveToFile();
    TRTTIPersistentIniList<T> fromFile;
    fromFile.SetFilename(list.Filename());
    fromFile.LoadFromFile();
    fuzz::Require(Lines(fromFile) == written, QStringLiteral("%1: a saved list file does not read back").arg(What));

    TRTTISectionPersistentList<T> inSections;
    inSections.LoadFromStrings(written);
    QStringList sectionText;
    inSections.SaveToStrings(sectionText, QStringLiteral("{"), QStringLiteral("}"));
    TRTTISectionPersistentList<T> fromSections;
    fromSections.LoadFromStrings(sectionText, QStringLiteral("{"), QStringLiteral("}"));
    fuzz::Require(Lines(fromSections) == written, QStringLiteral("%1: a list in sections does not read back").arg(What));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    gFolder = fuzz::DataFolder() + QStringLiteral("FuzzLists");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 1)
        return 0;
    const fuzz::TTreeState before = fuzz::SnapshotOutsideDataFolder();
    const QString file = fuzz::WriteInputFile(gFolder, QStringLiteral("List.ini"), fuzz::Bytes(Data + 1, Size - 1));
    switch (Data[0] % 3) {
    case 0: Check<TALiasItem>(file, "alias objects"); break;
    case 1: Check<TBitmapCacheItem>(file, "thumbnail-cache entries"); break;
    default: Check<TProjectInfo>(file, "projects"); break;
    }
    fuzz::RequireNothingOutsideDataFolder(before, "list file");
    return 0;
}
