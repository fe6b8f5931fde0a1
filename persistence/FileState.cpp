/*
 * Keeps process-wide records of file states, keyed by absolute cleaned path: the state last
 * written per file, and the set of files whose writes are noted, both guarded by one mutex.
 * TFileReadWatch objects form a per-thread stack linked through FOuter. Making one pushes it and
 * starts noting writes of its file, and NoteBytes or NoteState record a read's state into every
 * watch on the stack for that file. TReplaceCheck also starts noting its file, and it stores the
 * outcome a save reports through Done. A global compares-off flag makes reads record a constant
 * state and turns off noting and covering.
 */
#include "persistence/FileState.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <atomic>
#include <mutex>

#include <xxhash.h>

namespace {

// Guards GWritten and GNoted; every access to either takes it.
std::mutex GWrittenLock;
QHash<QString, QByteArray> GWritten;
// The files whose writes are noted (FileWritesNoted), by key.
QSet<QString> GNoted;
std::atomic<bool> GComparesOff{false};
// What a read notes while compares are off.
constexpr const char* kComparesOffState = "compares-off";

// The innermost watch of this thread; a read on one thread never reaches the watches of another.
thread_local TFileReadWatch* GReadWatch = nullptr;

} // namespace

QString FileStateKey(const QString& File)
{
    if (File.isEmpty())
        return QString();
    // Relative paths are made absolute against the current directory and their "." and ".."
    // segments are removed, so "dir/../b.ini" and "./b.ini" share a key.
    return QDir::cleanPath(QFileInfo(File).absoluteFilePath());
}

QByteArray FileStateOfBytes(const QByteArray& Bytes)
{
    const XXH128_hash_t hash = XXH3_128bits(Bytes.constData(), size_t(Bytes.size()));
    XXH128_canonical_t canonical;
    // The canonical digest is in big-endian order, so the hex text does not depend on the machine:
    // "xxh3:" plus 32 hex digits (16 bytes × 2).
    XXH128_canonicalFromHash(&canonical, hash);
    return "xxh3:" + QByteArray::fromRawData(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest)
                         .toHex();
}

QByteArray LastWrittenFileState(const QString& File)
{
    const std::lock_guard lock(GWrittenLock);
    // Empty for a file this program never wrote.
    return GWritten.value(FileStateKey(File));
}

void NoteFileWritten(const QString& File, const QByteArray& State)
{
    const std::lock_guard lock(GWrittenLock);
    GWritten.insert(FileStateKey(File), State);
}

namespace {

// From now on the writes of the file of Key are noted.
void NoteWritesOf(const QString& Key)
{
    // An empty key comes from an empty file name and is never recorded; while compares are off,
    // nothing is noted.
    if (Key.isEmpty() || GComparesOff.load(std::memory_order_relaxed))
        return;
    const std::lock_guard lock(GWrittenLock);
    GNoted.insert(Key);
}

} // namespace

bool FileWritesNoted(const QString& File)
{
    if (GComparesOff.load(std::memory_order_relaxed))
        return false;
    const QString key = FileStateKey(File);
    const std::lock_guard lock(GWrittenLock);
    return GNoted.contains(key);
}

void SetFileComparesOffForBenchmarks(bool Off)
{
    GComparesOff.store(Off);
}

// FOuter takes the current innermost watch before this one replaces it.
TFileReadWatch::TFileReadWatch(const QString& File) : FFile(FileStateKey(File)), FOuter(GReadWatch)
{
    NoteWritesOf(FFile);
    GReadWatch = this;
}

TFileReadWatch::~TFileReadWatch()
{
    // Restores the outer watch, so watches must end in reverse order of their making, as scoped
    // objects do.
    GReadWatch = FOuter;
}

namespace {

// The watches of FileName on this thread (the innermost first).
template <class Fn>
void ForEachWatchOf(const QString& FileName, Fn&& Each)
{
    if (!GReadWatch || FileName.isEmpty())
        return;
    const QString key = FileStateKey(FileName);
    // Nested watches of the same file each receive the state.
    for (TFileReadWatch* watch = GReadWatch; watch; watch = watch->Outer())
        if (watch->File() == key)
            Each(*watch);
}

} // namespace

void TFileReadWatch::NoteBytes(const QString& FileName, const QByteArray& Bytes)
{
    QByteArray state;
    ForEachWatchOf(FileName, [&](TFileReadWatch& Watch) {
        // The state is computed once and only when some watch matches, so reads that no watch
        // covers are never hashed.
        if (state.isEmpty())
            state = GComparesOff.load(std::memory_order_relaxed) ? QByteArray(kComparesOffState)
                                                                  : FileStateOfBytes(Bytes);
        Watch.FState = state;
    });
}

void TFileReadWatch::NoteState(const QString& FileName, const QByteArray& State)
{
    ForEachWatchOf(FileName, [&](TFileReadWatch& Watch) { Watch.FState = State; });
}

TReplaceCheck::TReplaceCheck(const QString& File, std::function<bool(const QByteArray&)> MayReplace,
                             const QString& Previous, const QByteArray& PreviousState)
    : FFile(FileStateKey(File)), FMayReplace(std::move(MayReplace)), FPrevious(Previous),
      FPreviousState(PreviousState)
{
    NoteWritesOf(FFile);
}

bool TReplaceCheck::Covers(const QString& FileName) const
{
    // An empty name is never covered, and while compares are off no write is covered.
    return !FileName.isEmpty() && !GComparesOff.load(std::memory_order_relaxed) && FileStateKey(FileName) == FFile;
}

void TReplaceCheck::Done(const QByteArray& Written, const QString& KeptAs, const QByteArray& Found)
{
    FWritten = Written;
    FKeptAs = KeptAs;
    FFound = Found;
}
