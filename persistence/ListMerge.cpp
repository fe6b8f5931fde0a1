#include "persistence/ListMerge.h"

#include "persistence/LockWait.h"

#include "persistence/TextFile.h"
#include "persistence/WriteFailure.h"

#include <QHash>
#include <QPair>

#include <cerrno>
#include <system_error>

namespace {

const QString& KeyOf(const TListMergeEntry& Entry)
{
    return Entry.Key.isEmpty() ? Entry.Text : Entry.Key;
}

// Indexes taken in their order.
struct TQueue
{
    QList<int> At;
    qsizetype Next = 0;
    int Take() { return Next < At.size() ? At[Next++] : -1; }
};

// Pairs the entries FromAt of From with the entries ToAt of To that are the
// same entry: among the entries of one key, those of equal text first (the
// n-th with the n-th), then the rest of that key in their order. Sets
// ToFrom[t] and FromTo[f] of each pair.
void PairEntries(const TListMergeEntries& From, const QList<int>& FromAt, const TListMergeEntries& To,
                 const QList<int>& ToAt, QList<int>& ToFrom, QList<int>& FromTo)
{
    QHash<QPair<QString, QString>, TQueue> byText;
    for (const int f : FromAt)
        byText[{KeyOf(From[f]), From[f].Text}].At.append(f);
    QList<int> restTo;
    for (const int t : ToAt) {
        const auto found = byText.find({KeyOf(To[t]), To[t].Text});
        const int f = found == byText.end() ? -1 : found->Take();
        if (f < 0) {
            restTo.append(t);
            continue;
        }
        ToFrom[t] = f;
        FromTo[f] = t;
    }
    if (restTo.isEmpty())
        return;
    QHash<QString, TQueue> byKey;
    for (const int f : FromAt)
        if (FromTo[f] < 0)
            byKey[KeyOf(From[f])].At.append(f);
    for (const int t : restTo) {
        const auto found = byKey.find(KeyOf(To[t]));
        const int f = found == byKey.end() ? -1 : found->Take();
        if (f < 0)
            continue;
        ToFrom[t] = f;
        FromTo[f] = t;
    }
}

// The entries of one side that the other side does not hold and that are
// written, by the other side's entry they follow on their side: [0] the
// top, [k + 1] after the other side's entry k. PartnerOf gives an entry's
// entry on the other side (-1: none).
QList<QList<int>> Followers(const QList<int>& PartnerOf, const QList<bool>& Written, qsizetype OtherCount)
{
    QList<QList<int>> after(OtherCount + 1);
    int anchor = -1;
    for (qsizetype k = 0; k < PartnerOf.size(); ++k) {
        if (PartnerOf[k] >= 0)
            anchor = PartnerOf[k];
        else if (Written[k])
            after[anchor + 1].append(int(k));
    }
    return after;
}

QList<int> AllOf(qsizetype Count)
{
    QList<int> out(Count);
    for (qsizetype i = 0; i < Count; ++i)
        out[i] = int(i);
    return out;
}

// Pairs every entry of Mine with its entry of Base (MineBase[i], -1: new
// here; BaseMine[b], -1: deleted here).
void PairWithBase(const TListMergeEntries& Base, const TListMergeEntries& Mine, QList<int>& MineBase,
                  QList<int>& BaseMine)
{
    MineBase.fill(-1, Mine.size());
    BaseMine.fill(-1, Base.size());
    PairEntries(Base, AllOf(Base.size()), Mine, AllOf(Mine.size()), MineBase, BaseMine);
}

bool ChangedSinceBase(const TListMergeEntries& Base, int B, const TListMergeEntry& Entry)
{
    return B < 0 || Base[B].Text != Entry.Text;
}

const TListMergeEntries NoBase;

} // namespace

void TListMerge::Remember(const QString& File, const TListMergeEntries& Entries)
{
    FFile = File;
    FBase = Entries;
    FShown = false;
}

void TListMerge::Forget()
{
    FFile.clear();
    FBase.clear();
    FShown = false;
}

void TListMerge::RememberShown(const QString& File, const TListMergeEntries& Shown)
{
    if (!FShown && !BaseOf(File).isEmpty())
        return;
    FFile = File;
    FBase = Shown;
    FShown = true;
}

const TListMergeEntries& TListMerge::BaseOf(const QString& File) const
{
    return File == FFile ? FBase : NoBase;
}

QList<bool> TListMerge::ChangedHere(const QString& File, const TListMergeEntries& Mine) const
{
    const TListMergeEntries& base = BaseOf(File);
    QList<int> mineBase, baseMine;
    PairWithBase(base, Mine, mineBase, baseMine);
    QList<bool> changed(Mine.size());
    for (qsizetype i = 0; i < Mine.size(); ++i)
        changed[i] = ChangedSinceBase(base, mineBase[i], Mine[i]);
    return changed;
}

QList<TListMergePick> TListMerge::Merge(const QString& File, const TListMergeEntries& Mine,
                                        const TListMergeEntries& Disk, bool DiskRead,
                                        const TListMergeRules& Rules) const
{
    // What the list shows in place of none is new while the file still
    // holds none: no other list has saved its own yet.
    const TListMergeEntries& base = FShown && Disk.isEmpty() ? NoBase : BaseOf(File);
    QList<int> mineBase, baseMine;
    PairWithBase(base, Mine, mineBase, baseMine);
    QList<int> diskBase, baseDisk;
    PairWithBase(base, Disk, diskBase, baseDisk);

    // The file's entry that is the list's entry: through the base, or by a
    // natural key that both programs added.
    QList<int> mineDisk(Mine.size(), -1), diskMine(Disk.size(), -1);
    for (qsizetype b = 0; b < base.size(); ++b)
        if (baseMine[b] >= 0 && baseDisk[b] >= 0) {
            mineDisk[baseMine[b]] = baseDisk[b];
            diskMine[baseDisk[b]] = baseMine[b];
        }
    QList<int> newMine, newDisk;
    for (qsizetype i = 0; i < Mine.size(); ++i)
        if (mineBase[i] < 0 && !Mine[i].Key.isEmpty())
            newMine.append(int(i));
    for (qsizetype j = 0; j < Disk.size(); ++j)
        if (diskBase[j] < 0 && !Disk[j].Key.isEmpty())
            newDisk.append(int(j));
    if (!newMine.isEmpty() && !newDisk.isEmpty())
        PairEntries(Disk, newDisk, Mine, newMine, mineDisk, diskMine);

    // What is written, and with whose values.
    QList<bool> keepMine(Mine.size(), true);
    QList<int> takeDisk(Mine.size(), -1);
    for (qsizetype i = 0; i < Mine.size(); ++i) {
        const int b = mineBase[i];
        const bool changed = ChangedSinceBase(base, b, Mine[i]);
        if (mineDisk[i] >= 0) {
            if (!changed)
                takeDisk[i] = mineDisk[i]; // another program's newer values
        } else if (b >= 0 && DiskRead) {
            // Removed there: gone unless changed here.
            keepMine[i] = Rules.KeepRemovedThere ? Rules.KeepRemovedThere(int(i)) : changed;
        }
    }
    QList<bool> keepDisk(Disk.size(), false);
    for (qsizetype j = 0; j < Disk.size(); ++j)
        if (diskMine[j] < 0 && diskBase[j] < 0) // added there; in the base, it was deleted here
            keepDisk[j] = !Rules.TakeAddedThere || Rules.TakeAddedThere(int(j));

    // Whether this list moved an entry: the entries both sides still hold
    // stand here in another order than in the base.
    bool moved = false;
    int last = -1;
    for (qsizetype i = 0; i < Mine.size() && !moved; ++i) {
        if (mineBase[i] < 0 || mineDisk[i] < 0)
            continue;
        moved = mineBase[i] < last;
        last = mineBase[i];
    }

    // The order of one side, the entries only the other side has each after
    // the entry it followed there. New entries of both sides that follow one
    // entry: the file's first, whichever order is written.
    QList<TListMergePick> merged;
    merged.reserve(Mine.size() + Disk.size());
    const auto mine = [&](int i) { merged.append({i, takeDisk[i]}); };
    const auto disk = [&](int j) { merged.append({-1, j}); };
    if (moved || !DiskRead) {
        const QList<QList<int>> after = Followers(diskMine, keepDisk, Mine.size());
        const auto flush = [&](int At) {
            for (const int j : after[At])
                disk(j);
        };
        flush(0);
        for (qsizetype i = 0; i < Mine.size(); ++i) {
            if (!keepMine[i])
                continue;
            mine(int(i));
            if (mineDisk[i] >= 0)
                flush(int(i) + 1);
        }
    } else {
        const QList<QList<int>> after = Followers(mineDisk, keepMine, Disk.size());
        int pending = 0;
        const auto flush = [&] {
            for (const int i : after[pending])
                mine(i);
        };
        for (qsizetype j = 0; j < Disk.size(); ++j) {
            if (diskMine[j] >= 0) {
                flush();
                pending = int(j) + 1;
                mine(diskMine[j]);
            } else if (keepDisk[j]) {
                disk(int(j));
            }
        }
        flush();
    }
    return merged;
}

TListSaveLock::TListSaveLock(const QString& File) : FLock(File + QStringLiteral(".lock"))
{
    if (FLock.Lock(LockWaitMs(WaitMs)))
        return;
    if (FLock.State() == platform::TFileLock::TState::CannotCreate) {
        const EFWriteError failure = LockFileFailure(File, FLock);
        // The list's folder gone (its disk away): said as a failed write of
        // the list, not as a lock file that could not be made in it.
        if (failure.FileName() == File)
            throw failure;
        // The list is what could not be saved; the lock file is why.
        RaiseWriteError(File, QString::fromUtf8(failure.what()),
                        QStringLiteral("ロックファイル「%1」を作れません: %2").arg(failure.FileName(), failure.UserReason()));
    }
    // Held by a running program: a later try may find it free. The user
    // reads, in plain words, what holds the save up and what to do about it;
    // the lock file's name goes to the debugger output only.
    throw EFLockBusy(WriteErrorMessage(File, QStringLiteral("Another program keeps it locked (\"%1\").").arg(FLock.Path())),
                     File, QStringLiteral("ほかのプログラムが保存中です。しばらく待つか、そのプログラムを閉じてください"));
}
