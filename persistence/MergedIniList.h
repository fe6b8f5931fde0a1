#pragma once
// An item list whose file two programs may write at once: it is saved under
// its lock and merged with what the other program saved (persistence/
// ListMerge.h). The entries of the list as last read or written are the
// merge's base; MergeKey gives an entry's natural key, empty for lists
// whose entries have none (they are then known by their whole text).
#include "persistence/ListMerge.h"
#include "persistence/RTTIPersistentIniList.h"

template <class T>
class TMergedIniList : public TRTTIPersistentIniList<T>
{
public:
    // A save merges with the file as it is now (controls/OwedSaves.h: an owed
    // save of it may go over another program's change, which it keeps).
    static constexpr bool MergesOnSave = true;

    // Reads the list file (see TRTTIPersistentIniList) and remembers its
    // entries as the base of the next save's merge; without a file to read
    // there is no base.
    void LoadFromFile() override
    {
        FMerge.Forget();
        if (this->ReadListFile(this->Filename()))
            FMerge.Remember(this->Filename(), Entries(*this, this->Count()));
    }

    // Writes the list merged with the file as it is now, under the list's
    // lock; nothing while the list has no file name. The file is read as the
    // load reads it: one that is no list now (another program or a sync tool
    // wrote something else there) is kept aside and reported, and this list
    // is written whole. Raises EFCreateError naming the file when the lock
    // cannot be had or the file not written. When the merged list is the
    // file's entries as they stand, nothing is written. A merge is never
    // compared with the file: it takes what stands there in.
    void SaveToFile(TReplaceCheck* = nullptr) override
    {
        const QString file = this->Filename();
        if (file.isEmpty())
            return;
        const TListSaveLock lock(file);
        TRTTIPersistentIniList<T> disk;
        const bool read = disk.ReadListFile(file);
        TListMergeRules rules;
        PrepareMerge(rules, disk);
        const int stored = this->StoredCount();
        const TListMergeEntries onDisk = Entries(disk, disk.Count());
        const QList<TListMergePick> picks = FMerge.Merge(file, Entries(*this, stored), onDisk, read, rules);
        TRTTIPersistentIniList<T> merged;
        merged.SetOwnsObjects(false);
        merged.SetFilename(file);
        for (const TListMergePick& pick : picks) {
            if (pick.Mine < 0) {
                merged.Add(disk.Items(pick.Disk));
                continue;
            }
            T* item = this->Items(pick.Mine);
            if (pick.Disk >= 0)
                item->Assign(disk.Items(pick.Disk)); // another program's newer values
            merged.Add(item);
        }
        // The file's entries as they stand: nothing to write, and a file
        // another writer made keeps its own form.
        if (!read || Entries(merged, merged.Count()) != onDisk)
            merged.TRTTIPersistentIniList<T>::SaveToFile();
        FMerge.Remember(file, Entries(*this, stored));
    }

    // The list's entries are what a window shows in place of those of its
    // file, which holds none (an empty list given a new entry to show): two
    // lists of the file that show them save them once (TListMerge::
    // RememberShown).
    void RememberShown() { FMerge.RememberShown(this->Filename(), Entries(*this, this->StoredCount())); }

    // Takes Source's entries, file and merge base: a copy whose next save
    // merges as Source's would (a change still owed to the file is kept in
    // such a copy when its window lets go of the list).
    void AssignWithBase(const TMergedIniList& Source)
    {
        this->Assign(&Source);
        this->SetFilename(Source.Filename());
        FMerge = Source.FMerge;
    }

protected:
    // The entry's natural key; empty: none, the entry is known by its text.
    virtual QString MergeKey(const T*) const { return QString(); }
    // Called under the lock with the file as it is now, before the merge: a
    // list may change its own new entries so that they do not clash with the
    // other program's, and set rules of its own (ListMerge.h), Mine counting
    // its entries, Disk those of the file.
    virtual void PrepareMerge(TListMergeRules&, const TRTTIPersistentIniList<T>& /*Disk*/) {}
    // Whether each of this list's stored entries (StoredCount) is new or
    // changed here since the list last read or wrote its file
    // (TListMerge::ChangedHere). An entry that is neither is written only
    // while the file still holds it; changed by PrepareMerge, it would be
    // written again.
    QList<bool> ChangedSinceRead() const
    {
        return FMerge.ChangedHere(this->Filename(), Entries(*this, this->StoredCount()));
    }

private:
    TListMerge FMerge;

    TListMergeEntries Entries(const TRTTIPersistentIniList<T>& List, int Count) const
    {
        TListMergeEntries out;
        out.reserve(Count);
        for (int i = 0; i < Count; ++i) {
            T* item = List.Items(i);
            out.append({MergeKey(item), item->SerializeToText(item)});
        }
        return out;
    }
};
