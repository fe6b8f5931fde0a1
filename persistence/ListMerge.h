#pragma once
// Lists that two programs may write at once (the character list, the face
// lists, the costume files, the explorer's folder and history lists, the
// project indexes): a save takes the list's lock, reads the file as another
// program may have left it, and writes this program's list merged with it,
// so that nothing either program added is lost.
//
// An entry is known by its key. A list whose entries have a natural key
// gives it (a character's PSD file, an explorer folder, a project folder);
// an entry without one (a face, a costume: names repeat and may be empty) is
// known by its whole text, so that an edit of it is its removal and a new
// entry in its place.
//
// The merge compares three states: the entries as this list last read or
// wrote them (the base), the list now, and the file now. Each of the two is
// paired with the base entry by entry: among the entries of one key, those
// of equal text first (the n-th with the n-th), then the rest of that key in
// their order (an edit). A key each side holds once is so one entry
// whatever its text. A key that repeats (files written by hand or by an
// older program) is followed occurrence by occurrence: an occurrence left
// as it was is found by its text wherever it stands, so that an edit,
// addition or deletion of another is not taken for its; an occurrence
// removed and another of that key added on one side read as one edited.
// - An entry in the list and in the file: written with this list's values
//   when it changed here since the base, else with the file's (another
//   program's edit is kept). The list takes those values too.
// - An entry only in the list: written when it is new here, or changed here;
//   not written when it was in the base unchanged and another program has
//   removed it from the file.
// - An entry only in the file: written when another program added it; not
//   written when it was in the base and this list deleted it.
// - Two programs that added an entry of one natural key added one entry:
//   this list's values are written. Entries without a natural key are never
//   taken for one another unless both came from the base.
// The order is merged like the entries: when this list moved an entry since
// the base (entries the file holds too stand in another order), this list's
// order is written, else the file's, so that another program's move is kept
// whichever program saves. The entries only one side has go after the entry
// they followed on that side (at the top when they were first); where both
// sides put new entries after one entry, the file's come first. A save with
// nothing changed writes the file as it found it.
// A save whose merged list is the file's entries as they stand, in their
// order, writes nothing: a file another writer made (other line ends, no
// byte-order mark, keys in another order, blank lines, keys this program
// does not know, values left to their defaults) stays as it was.
// The list keeps its own entries in their places (views hold them by index):
// the other program's entries and order are in the file and show at the
// next load.
#include "platform/FileLock.h"

#include <QList>
#include <QString>

#include <functional>

struct TListMergeEntry
{
    // Empty when the entry has no natural key: its text is its key then.
    QString Key;
    QString Text;

    friend bool operator==(const TListMergeEntry&, const TListMergeEntry&) = default;
};
using TListMergeEntries = QList<TListMergeEntry>;

// One entry of the merged list: this list's entry Mine (with Disk, the
// file's entry whose values it takes, or -1), or the file's entry Disk.
struct TListMergePick
{
    int Mine = -1;
    int Disk = -1;
};

// What a list decides for itself where the merge would drop or take an
// entry; a rule left empty is the merge's own.
struct TListMergeRules
{
    // This list's entry Mine was in the base and the file no longer holds it:
    // written when this answers true (the merge's own: when changed here).
    std::function<bool(int Mine)> KeepRemovedThere;
    // The file's entry Disk was added by another program: written when this
    // answers true (the merge's own: always).
    std::function<bool(int Disk)> TakeAddedThere;
};

class TListMerge
{
public:
    // Remembers Entries as the state of File that the list last read or
    // wrote (nothing of File read: an empty base).
    void Remember(const QString& File, const TListMergeEntries& Entries);
    void Forget();
    // The list shows Shown in place of the entries of File, which holds none
    // (a window gives an empty list a new entry to show): while the file
    // holds none, a save writes them as new; once it holds entries (another
    // list of File saved meanwhile, its shown entries with its first change),
    // they are the base, as if the file had held them, so that equal entries
    // there are taken for these and not written beside them. Nothing changes
    // while the base of File holds entries of a read or a write (a list that
    // still owes their removal).
    void RememberShown(const QString& File, const TListMergeEntries& Shown);

    // The merged list of Mine (the list now) and Disk (File now; DiskRead
    // false when there is no file to read, so that nothing counts as
    // removed by another program). A base remembered for another file is
    // no base.
    QList<TListMergePick> Merge(const QString& File, const TListMergeEntries& Mine, const TListMergeEntries& Disk,
                                bool DiskRead, const TListMergeRules& Rules = {}) const;

    // Whether each entry of Mine is new or changed since the base of File,
    // paired with the base as Merge pairs it: an entry that is neither, and
    // that the file no longer holds, is one Merge drops (unless a rule keeps
    // it).
    QList<bool> ChangedHere(const QString& File, const TListMergeEntries& Mine) const;

private:
    QString FFile;
    TListMergeEntries FBase;
    // FBase holds what the list shows in place of none (RememberShown).
    bool FShown = false;

    // The base remembered for File; none for another file.
    const TListMergeEntries& BaseOf(const QString& File) const;
};

// The lock a save of a merged list (a project index too) holds while it
// reads, merges and writes: the file "<File>.lock", an open-file lock that
// the system keeps for its holder (platform/FileLock.h). A lock file that no
// running program holds (left empty by a program killed while making it,
// written on another machine, naming a process id that is now someone
// else's) is taken at once; while a running program holds it, the save waits
// up to WaitMs (not at all under a TNoLockWait, persistence/LockWait.h:
// EFLockBusy at once). A save never goes ahead without it: when it cannot be
// had, the constructor raises EFWriteError naming File, with the reason in
// the user's words for the message (the system's words when the lock file
// cannot be made).
class TListSaveLock
{
public:
    explicit TListSaveLock(const QString& File);
    TListSaveLock(const TListSaveLock&) = delete;
    TListSaveLock& operator=(const TListSaveLock&) = delete;

    // How long a save waits for a lock another program holds (a save takes
    // milliseconds); tests shorten it.
    static inline int WaitMs = 5000;

private:
    platform::TFileLock FLock;
};
