#include "character/CharaPSDList.h"

#include "persistence/RTTIPersistent.h"
#include "persistence/RegularFileRead.h"
#include "persistence/SectionFileManager.h"
#include "persistence/TextAutoDetect.h"
#include "persistence/TextFile.h"
#include "persistence/UnreadableFile.h"

#include <QFileInfo>

namespace {

QStringList CostumeLines(TCharaPSDItem* Costume)
{
    QStringList lines;
    Costume->SaveToStrings(lines);
    return lines;
}

// Whether the sections read from File are a costume file: at least one
// numbered section, or nothing but blank lines (an empty list).
bool IsCostumeFile(const TSectionFileManager& Sections, const QString& File)
{
    for (int i = 0; i < Sections.SectionCount(); ++i)
        if (TSectionFileManager::SectionNumber(Sections.Sections(i).Name()) >= 0)
            return true;
    if (Sections.SectionCount() > 0)
        return false;
    // No section at all: the lines before the first header were dropped, so
    // only the file can tell an empty list from text of another kind.
    QByteArray bytes;
    QString error;
    if (!ReadSettingsFileBytes(File, bytes, error))
        return error.isEmpty();
    return IsItemListText(SplitTextLineViews(DecodeMarkedUtf8(bytes)));
}

} // namespace

bool TCharaPSDList::ReadCostumes(const QString& File)
{
    if (File.isEmpty() || !QFileInfo::exists(File))
        return false;
    TSectionFileManager file;
    if (!file.LoadFromFile(File))
        return false;
    if (!IsCostumeFile(file, File)) {
        // Text of another kind (written by a sync tool or another program)
        // is no list of costumes: kept aside, so that no save takes it for
        // one with every costume removed.
        KeepUnreadableFile(File, NotItemListText(File));
        return false;
    }
    // Each number needs a section of its own, so the count bounds the loop.
    for (int i = 0; i < file.SectionCount(); ++i) {
        const QStringList* lines = file.GetSection(QString::number(i));
        if (!lines)
            break;
        const QStringList costume = *lines;
        AddNew()->LoadFromStrings(costume);
    }
    return true;
}

TListMergeEntries TCharaPSDList::Entries(int First) const
{
    TListMergeEntries out;
    for (int i = First; i < Count(); ++i)
        out.append({QString(), JoinTextLines(CostumeLines(Items(i)))});
    return out;
}

void TCharaPSDList::LoadFromFile()
{
    FMerge.Forget();
    const int first = Count();
    if (ReadCostumes(FFileName))
        FMerge.Remember(FFileName, Entries(first));
}

void TCharaPSDList::AssignWithBase(const TCharaPSDList& Source)
{
    Assign(&Source);
    FFileName = Source.FFileName;
    FMerge = Source.FMerge;
}

void TCharaPSDList::SaveToFile()
{
    if (FFileName.isEmpty())
        return;
    const TListSaveLock lock(FFileName);
    TCharaPSDList disk;
    const bool read = disk.ReadCostumes(FFileName);
    const QList<TListMergePick> picks = FMerge.Merge(FFileName, Entries(0), disk.Entries(0), read);
    TSectionFileManager file;
    for (int i = 0; i < picks.size(); ++i) {
        TCharaPSDItem* costume = picks[i].Mine >= 0 ? Items(picks[i].Mine) : disk.Items(picks[i].Disk);
        if (picks[i].Mine >= 0 && picks[i].Disk >= 0)
            costume->Assign(disk.Items(picks[i].Disk)); // another program's newer values
        file.AddSection(QString::number(i), CostumeLines(costume));
    }
    file.SaveToFile(FFileName);
    FMerge.Remember(FFileName, Entries(0));
}
