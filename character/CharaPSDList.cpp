#include "character/CharaPSDList.h"

#include "persistence/SectionFileManager.h"
#include "persistence/TextFile.h"

#include <QFileInfo>

namespace {

QStringList CostumeLines(TCharaPSDItem* Costume)
{
    QStringList lines;
    Costume->SaveToStrings(lines);
    return lines;
}

} // namespace

bool TCharaPSDList::ReadCostumes(const QString& File)
{
    if (File.isEmpty() || !QFileInfo::exists(File))
        return false;
    // Text of another kind (written by a sync tool or another program) is
    // no list of costumes: kept aside, so that no save takes it for one with
    // every costume removed.
    TSectionFileManager file;
    if (!file.LoadListFromFile(File))
        return false;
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

void TCharaPSDList::RememberShown()
{
    FMerge.RememberShown(FFileName, Entries(0));
}

void TCharaPSDList::AssignWithBase(const TCharaPSDList& Source)
{
    Assign(&Source);
    FFileName = Source.FFileName;
    FMerge = Source.FMerge;
}

void TCharaPSDList::SaveToFile(TReplaceCheck*)
{
    if (FFileName.isEmpty())
        return;
    const TListSaveLock lock(FFileName);
    TCharaPSDList disk;
    const bool read = disk.ReadCostumes(FFileName);
    const TListMergeEntries onDisk = disk.Entries(0);
    const QList<TListMergePick> picks = FMerge.Merge(FFileName, Entries(0), onDisk, read);
    TSectionFileManager file;
    TListMergeEntries written;
    for (int i = 0; i < picks.size(); ++i) {
        TCharaPSDItem* costume = picks[i].Mine >= 0 ? Items(picks[i].Mine) : disk.Items(picks[i].Disk);
        if (picks[i].Mine >= 0 && picks[i].Disk >= 0)
            costume->Assign(disk.Items(picks[i].Disk)); // another program's newer values
        const QStringList lines = CostumeLines(costume);
        written.append({QString(), JoinTextLines(lines)});
        file.AddSection(QString::number(i), lines);
    }
    // The file's costumes as they stand: nothing to write, and a file
    // another writer made keeps its own form.
    if (!read || written != onDisk)
        file.SaveToFile(FFileName);
    FMerge.Remember(FFileName, Entries(0));
}
