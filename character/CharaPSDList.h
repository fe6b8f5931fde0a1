#pragma once
// The costumes of one character, kept in the character's costume file: a
// section text nested three levels deep, one "[i]" section per costume, its
// parts as "{Root}", "{Base}", ... sections, and the animations as "<j>"
// sections inside "{Anime}". Two programs may change one costume file at
// once: it is saved under its lock and merged with what the other program
// saved (persistence/ListMerge.h); a costume has no key of its own (names
// repeat, the file is the character's), so it is known by its whole text.
#include "character/CharaPSDItem.h"
#include "persistence/ListMerge.h"
#include "persistence/RTTIPersistentIniList.h"

class TCharaPSDList : public TRTTIPersistentIniList<TCharaPSDItem>
{
public:
    // A save merges with the file as it is now (controls/OwedSaves.h: an owed
    // save of it may go over another program's change, which it keeps).
    static constexpr bool MergesOnSave = true;

    // The costume file (the generic list's Filename stays unused).
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    // The costume at Index; an index outside the list raises the list's
    // range error.
    TCharaPSDItem* PSDs(int Index) const { return Items(Index); }

    // Appends the costumes of the file (the list is not cleared): the
    // sections "0", "1", ... up to the first missing number. A missing file
    // changes nothing. The costumes read are the base of the next merge.
    void LoadFromFile() override;
    // Writes every costume to the file, merged with the file as it is now,
    // under its lock; nothing while the list has no file. Raises
    // EFCreateError naming the file when the lock cannot be had or the file
    // not written. When the merged costumes are the file's as they stand,
    // nothing is written. A merge is never compared with the file: it takes
    // what stands there in.
    void SaveToFile(TReplaceCheck* = nullptr) override;
    // The costumes are what a window shows in place of those of the file,
    // which holds none (an empty list given a new costume to show): two
    // lists of the file that show them save them once (TListMerge::
    // RememberShown).
    void RememberShown();
    // Takes Source's costumes, file and merge base: a copy whose next save
    // merges as Source's would (a change still owed is kept in such a copy).
    void AssignWithBase(const TCharaPSDList& Source);

private:
    QString FFileName;
    TListMerge FMerge;

    // Appends the costumes of File; false when there is no file to read.
    bool ReadCostumes(const QString& File);
    // The merge's view of the costumes from First on.
    TListMergeEntries Entries(int First) const;
};
