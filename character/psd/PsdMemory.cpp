#include "character/psd/PsdMemory.h"
#include "character/psd/PsdPeakCount_p.h"
#include "persistence/RegularFileRead.h"

#include <QFile>
#include <QMutex>
#include <QString>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QM_PSD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_PSD_ASAN 1
#endif
#endif
#ifdef QM_PSD_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace psdmem {
namespace {

// Blocks below this size come from malloc and are not kept: they are cheap
// to get and would only fill the kept list.
constexpr qint64 LargeBlock = 256 * 1024;
constexpr qint64 HugePage = 2 * 1024 * 1024;
// What the kept blocks may hold together: a picture of a few hundred
// layer-megapixels reloads without touching fresh memory.
constexpr qint64 KeptCap = 256 * 1024 * 1024;

// The blocks handed out: small ones by the allocator's size of them, large
// ones by the size asked for (the rest of a large block's capacity is never
// touched).
TPsdPeakCount LiveTotal;

void CountLive(qint64 Bytes)
{
    LiveTotal.Add(Bytes);
}

struct TPool
{
    QMutex Mutex;
    // Large blocks handed out: their capacity and the size asked for.
    std::unordered_map<quint8*, std::pair<qint64, qint64>> Live;
    std::vector<std::pair<quint8*, qint64>> Kept;
    qint64 KeptTotal = 0;
};

TPool& Pool()
{
    // Never destroyed: pictures freed by static destructors still give their
    // blocks back.
    static TPool* pool = new TPool;
    return *pool;
}

void Poison(quint8* Block, qint64 Size, bool On)
{
#ifdef QM_PSD_ASAN
    // A kept block reads as freed memory to the address checker.
    if (On)
        ASAN_POISON_MEMORY_REGION(Block, size_t(Size));
    else
        ASAN_UNPOISON_MEMORY_REGION(Block, size_t(Size));
#else
    Q_UNUSED(Block);
    Q_UNUSED(Size);
    Q_UNUSED(On);
#endif
}

// A block of Capacity bytes for a request of Size.
quint8* AllocateLarge(qint64 Capacity, qint64 Size)
{
    void* p = nullptr;
    if (posix_memalign(&p, size_t(HugePage), size_t(Capacity)) != 0)
        return nullptr;
#ifdef MADV_HUGEPAGE
    // Advice only: where the system offers no huge pages nothing changes.
    // Only the whole huge pages of the request: a huge page under its last
    // bytes would make the rest of that page resident for nothing.
    if (const qint64 whole = Size / HugePage * HugePage; whole > 0)
        madvise(p, size_t(whole), MADV_HUGEPAGE);
#else
    Q_UNUSED(Size);
#endif
    return static_cast<quint8*>(p);
}

// The number a memory limit file of the control group holds; 0 for "max"
// (no limit), a missing file or anything else.
qint64 LimitInFile(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 value = file.read(64).trimmed().toLongLong(&ok);
    return ok && value > 0 ? value : 0;
}

// True when a block of Size bytes fits in memory: at most half of the
// physical memory, of the memory the process's control group may use and of
// the address space the process may use.
bool FitsInMemory(qint64 Size)
{
    // A picture past that would push everything else out of memory (or,
    // where the system grants it anyway, be written page by page until it
    // does, or until the group's limit ends the program). Asked each time:
    // the limit of the address space can change. The group's limit is read
    // once.
    qint64 budget = std::numeric_limits<qint64>::max();
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        budget = qint64(pages) / 2 * pageSize;
    static const std::optional<qint64> groupLimit = [] {
        QFile own(QStringLiteral("/proc/self/cgroup"));
        return own.open(QIODevice::ReadOnly) ? ControlGroupMemoryLimit(own.readAll(), QStringLiteral("/sys/fs/cgroup"))
                                             : std::nullopt;
    }();
    if (groupLimit)
        budget = std::min(budget, *groupLimit / 2);
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        budget = std::min<qint64>(budget, qint64(std::min<rlim_t>(limit.rlim_cur / 2, rlim_t(budget))));
    return Size <= budget;
}

} // namespace

std::optional<qint64> ControlGroupMemoryLimit(const QByteArray& OwnGroups, const QString& GroupRoot)
{
    std::optional<qint64> limit;
    const auto take = [&](const QString& Root, QString Group, const QString& File) {
        // From the process's group up: where the process's view does not
        // reach its group's folder, the limits found on the way up still
        // count.
        for (;;) {
            if (const qint64 value = LimitInFile(Root + Group + QLatin1Char('/') + File); value > 0)
                limit = limit ? std::min(*limit, value) : value;
            if (Group.isEmpty() || Group == QLatin1String("/"))
                break;
            Group.truncate(std::max<qsizetype>(Group.lastIndexOf(QLatin1Char('/')), 0));
        }
    };
    // Lines "id:controllers:path": "0::path" for the unified hierarchy, a
    // list holding "memory" for the older one.
    for (const QByteArray& line : OwnGroups.split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < 3)
            continue;
        const QString group = QString::fromUtf8(line.mid(fields[0].size() + fields[1].size() + 2));
        if (fields[0] == "0" && fields[1].isEmpty())
            take(GroupRoot, group, QStringLiteral("memory.max"));
        else if (fields[1].split(',').contains("memory"))
            take(GroupRoot + QStringLiteral("/memory"), group, QStringLiteral("memory.limit_in_bytes"));
    }
    return limit;
}

quint8* Acquire(qint64 Size)
{
    if (Size <= 0)
        return nullptr;
    if (Size < LargeBlock) {
        auto* block = static_cast<quint8*>(std::malloc(size_t(Size)));
        if (block)
            CountLive(qint64(malloc_usable_size(block)));
        return block;
    }
    const qint64 capacity = (Size + HugePage - 1) / HugePage * HugePage;
    if (capacity < Size || !FitsInMemory(Size))
        return nullptr;
    TPool& pool = Pool();
    {
        QMutexLocker lock(&pool.Mutex);
        // The smallest kept block that holds Size without wasting more than
        // itself.
        auto best = pool.Kept.end();
        for (auto it = pool.Kept.begin(); it != pool.Kept.end(); ++it)
            if (it->second >= capacity && it->second <= 2 * capacity
                && (best == pool.Kept.end() || it->second < best->second))
                best = it;
        if (best != pool.Kept.end()) {
            const auto block = *best;
            pool.Kept.erase(best);
            pool.KeptTotal -= block.second;
            pool.Live.emplace(block.first, std::pair(block.second, Size));
            Poison(block.first, block.second, false);
            CountLive(Size);
            return block.first;
        }
    }
    quint8* block = AllocateLarge(capacity, Size);
    if (!block) {
        // Kept blocks of the wrong sizes may stand in the way.
        Trim();
        block = AllocateLarge(capacity, Size);
        if (!block)
            return nullptr;
    }
    QMutexLocker lock(&pool.Mutex);
    pool.Live.emplace(block, std::pair(capacity, Size));
    CountLive(Size);
    return block;
}

void Release(quint8* Block)
{
    if (!Block)
        return;
    TPool& pool = Pool();
    QMutexLocker lock(&pool.Mutex);
    const auto live = pool.Live.find(Block);
    if (live == pool.Live.end()) {
        lock.unlock();
        CountLive(-qint64(malloc_usable_size(Block)));
        std::free(Block);
        return;
    }
    const auto [capacity, size] = live->second;
    pool.Live.erase(live);
    CountLive(-size);
    if (capacity > KeptCap) {
        lock.unlock();
        std::free(Block);
        return;
    }
    // The oldest blocks go first when the cap would be passed.
    while (pool.KeptTotal + capacity > KeptCap && !pool.Kept.empty()) {
        Poison(pool.Kept.front().first, pool.Kept.front().second, false);
        std::free(pool.Kept.front().first);
        pool.KeptTotal -= pool.Kept.front().second;
        pool.Kept.erase(pool.Kept.begin());
    }
    Poison(Block, capacity, true);
    pool.Kept.emplace_back(Block, capacity);
    pool.KeptTotal += capacity;
}

void Trim()
{
    TPool& pool = Pool();
    QMutexLocker lock(&pool.Mutex);
    for (const auto& [block, capacity] : pool.Kept) {
        Poison(block, capacity, false);
        std::free(block);
    }
    pool.Kept.clear();
    pool.KeptTotal = 0;
}

qint64 KeptBytes()
{
    TPool& pool = Pool();
    QMutexLocker lock(&pool.Mutex);
    return pool.KeptTotal;
}

qint64 LiveBytes()
{
    return LiveTotal.Now();
}

qint64 PeakLiveBytes()
{
    return LiveTotal.Peak();
}

void ResetPeakLiveBytes()
{
    LiveTotal.ResetPeak();
}

QImage NewImage(int Width, int Height)
{
    if (Width <= 0 || Height <= 0)
        return QImage();
    const qint64 bytes = qint64(Width) * Height * 4;
    if (qint64(Width) * 4 > std::numeric_limits<int>::max())
        return QImage();
    quint8* block = Acquire(bytes);
    if (!block)
        return QImage();
    QImage image(block, Width, Height, qsizetype(Width) * 4, QImage::Format_ARGB32,
                 [](void* Info) { Release(static_cast<quint8*>(Info)); }, block);
    if (image.isNull())
        Release(block);
    return image;
}

QString NotEnoughMemoryMessage(qint64 Width, qint64 Height)
{
    return QStringLiteral("%1 x %2 の画像を描くメモリが足りません").arg(Width).arg(Height);
}

QString NoMemoryToReadMessage(const QString& FileName, qint64 Bytes)
{
    return QStringLiteral("「%1」を読み込むメモリが足りません（%2）。読み込みません。")
        .arg(FileName, FileSizeText(Bytes, true));
}

} // namespace psdmem
