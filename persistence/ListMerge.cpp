#include "persistence/ListMerge.h"

#include "persistence/LockWait.h"

#include "persistence/TextFile.h"
#include "persistence/WriteFailure.h"

#include <QHash>

#include <cerrno>
#include <system_error>

namespace {

const QString& KeyOf(const TListMergeEntry& Entry)
{
    return Entry.Key.isEmpty() ? Entry.Text : Entry.Key;
}

// For each entry of List: which occurrence of its key it is (0 for the
// first entry of a key, 1 for the second, ...).
QList<int> Occurrences(const TListMergeEntries& List)
{
    QHash<QString, int> seen;
    QList<int> out;
    out.reserve(List.size());
    for (const TListMergeEntry& entry : List)
        out.append(seen[KeyOf(entry)]++);
    return out;
}

// The entries of List by key, in order.
QHash<QString, QList<int>> ByKey(const TListMergeEntries& List)
{
    QHash<QString, QList<int>> out;
    for (int i = 0; i < List.size(); ++i)
        out[KeyOf(List[i])].append(i);
    return out;
}

} // namespace

void TListMerge::Remember(const QString& File, const TListMergeEntries& Entries)
{
    FFile = File;
    FBase = Entries;
}

void TListMerge::Forget()
{
    FFile.clear();
    FBase.clear();
}

QList<TListMergePick> TListMerge::Merge(const QString& File, const TListMergeEntries& Mine,
                                        const TListMergeEntries& Disk, bool DiskRead) const
{
    static const TListMergeEntries NoBase;
    const TListMergeEntries& base = File == FFile ? FBase : NoBase;
    const QHash<QString, QList<int>> baseByKey = ByKey(base);
    const QHash<QString, QList<int>> diskByKey = ByKey(Disk);
    const QList<int> mineNth = Occurrences(Mine);
    const QList<int> diskNth = Occurrences(Disk);
    // The base entry of the n-th entry of a key, or -1 (new since).
    const auto baseOf = [&](const TListMergeEntry& Entry, int Nth) {
        const QList<int> at = baseByKey.value(KeyOf(Entry));
        return Nth < at.size() ? at[Nth] : -1;
    };

    QList<TListMergePick> merged;
    merged.reserve(Mine.size() + Disk.size());
    QList<int> pairOf(Disk.size(), -1); // the list's entry that is the file's entry
    for (int i = 0; i < Mine.size(); ++i) {
        const TListMergeEntry& mine = Mine[i];
        const int inBase = baseOf(mine, mineNth[i]);
        const bool unchanged = inBase >= 0 && base[inBase].Text == mine.Text;
        // The same entry in the file: through the base, or by a natural key
        // that both programs added.
        int there = -1;
        if (inBase >= 0 || !mine.Key.isEmpty()) {
            const QList<int> at = diskByKey.value(KeyOf(mine));
            there = mineNth[i] < at.size() ? at[mineNth[i]] : -1;
        }
        if (there >= 0) {
            pairOf[there] = i;
            merged.append({i, unchanged ? there : -1});
        } else if (!(unchanged && DiskRead)) {
            merged.append({i, -1}); // new or changed here; unchanged, it was removed there
        }
    }
    // The entries only the file has, each after the entry it followed there.
    int after = -1;
    for (int j = 0; j < Disk.size(); ++j) {
        if (pairOf[j] >= 0) {
            for (int k = 0; k < merged.size(); ++k)
                if (merged[k].Mine == pairOf[j])
                    after = k;
            continue;
        }
        if (baseOf(Disk[j], diskNth[j]) >= 0)
            continue; // deleted here
        merged.insert(++after, {-1, j});
    }
    return merged;
}

TListSaveLock::TListSaveLock(const QString& File) : FLock(File + QStringLiteral(".lock"))
{
    if (FLock.Lock(LockWaitMs(WaitMs)))
        return;
    RaiseLockFailure(File, FLock, QStringLiteral("Another program keeps it locked (\"%1\").").arg(FLock.Path()));
}

void TListSaveLock::RaiseLockFailure(const QString& File, const platform::TFileLock& Lock, const QString& HeldReason)
{
    if (Lock.State() == platform::TFileLock::TState::CannotCreate) {
        // The list's folder is gone (its disk away): that is what the user
        // needs to hear, not that a lock file could not be made in it.
        if (Lock.Error() == ENOENT)
            RaiseWriteError(File, ENOENT);
        const QString system = QString::fromStdString(std::generic_category().message(Lock.Error()));
        RaiseWriteError(File, QStringLiteral("Its lock file \"%1\" cannot be made: %2").arg(Lock.Path(), system),
                        QStringLiteral("ロックファイル「%1」を作れません: %2")
                            .arg(Lock.Path(), WriteFailureReason(Lock.Error())));
    }
    // Held by a running program: a later try may find it free.
    throw EFLockBusy(QStringLiteral("Cannot create file \"%1\". %2").arg(File, HeldReason).toStdString(), File,
                     QStringLiteral("ほかのプログラムが保存中です（ロックファイル「%1」が解放されません）").arg(Lock.Path()));
}
