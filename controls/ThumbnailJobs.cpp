#include "controls/ThumbnailJobs.h"

#include "platform/ThreadHandOver.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <unordered_set>

// Shared by one set of jobs and its runnables on the pool: the finished
// results in the order they finished, the runnables not yet begun (so that a
// cancel can take them back out of the pool's queue) and the running count
// a cancel waits for.
struct TThumbnailWork
{
    std::mutex Lock;
    std::condition_variable Idle;
    std::deque<TThumbnailResult> Results;
    std::unordered_set<QRunnable*> Queued;
    int Running = 0;
    bool Cancelled = false;
    QObject* Receiver = nullptr;
    QEvent::Type WakeUp = QEvent::None;
};

namespace {

class TThumbnailRunnable : public QRunnable
{
public:
    TThumbnailRunnable(std::shared_ptr<TThumbnailWork> AWork, TThumbnailResult&& AResult,
                       std::function<void(TBitmapEx&)>&& APaint, QString AFolder, quint64 ACacheGeneration, QSize ASize)
        : FWork(std::move(AWork)), FResult(std::move(AResult)), FPaint(std::move(APaint)), FFolder(std::move(AFolder)),
          FCacheGeneration(ACacheGeneration), FSize(ASize)
    {
        setAutoDelete(true);
    }

    void run() override
    {
        platform::TakeHandOver();
        TThumbnailWork& work = *FWork;
        {
            std::lock_guard<std::mutex> lock(work.Lock);
            work.Queued.erase(this);
            if (work.Cancelled)
                return;
            ++work.Running;
        }
        try {
            FResult.Picture.SetSize(FSize.width(), FSize.height());
            if (FPaint)
                FPaint(FResult.Picture);
            if (!FFolder.isEmpty())
                FResult.File = TBitmapCache::WriteCacheFile(FFolder, FCacheGeneration, FResult.Picture);
        } catch (const std::exception& ex) {
            FResult.Error = QString::fromUtf8(ex.what());
        } catch (...) {
            FResult.Error = QStringLiteral("unknown error");
        }
        std::lock_guard<std::mutex> lock(work.Lock);
        --work.Running;
        if (work.Cancelled) {
            // Nobody takes the picture: its file goes with it.
            TBitmapCache::DiscardCacheFile(FResult.File);
        } else {
            // One wake-up for a run of results: the receiver takes every
            // result queued when it comes.
            const bool wake = work.Results.empty();
            work.Results.push_back(std::move(FResult));
            if (wake) {
                auto* event = new QEvent(work.WakeUp);
                platform::MarkHandOver();
                QCoreApplication::postEvent(work.Receiver, event);
            }
        }
        work.Idle.notify_all();
    }

private:
    std::shared_ptr<TThumbnailWork> FWork;
    TThumbnailResult FResult;
    std::function<void(TBitmapEx&)> FPaint;
    QString FFolder;
    quint64 FCacheGeneration;
    QSize FSize;
};

} // namespace

QThreadPool* ThumbnailPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(qMax(QThread::idealThreadCount(), 1));
        return p;
    }();
    return pool;
}

TThumbnailJobs::TThumbnailJobs(QObject* Receiver, QEvent::Type WakeUp) : FReceiver(Receiver), FWakeUp(WakeUp) {}

TThumbnailJobs::~TThumbnailJobs()
{
    Cancel();
}

void TThumbnailJobs::Start(int Row, TThumbnailJob&& Job, QSize Size, int Generation)
{
    if (!FWork) {
        FWork = std::make_shared<TThumbnailWork>();
        FWork->Receiver = FReceiver;
        FWork->WakeUp = FWakeUp;
    }
    TPending& pending = FPending[Job.Key];
    pending.Serial = ++FSerial;
    ++FOutstanding;
    if (std::find(pending.Rows.begin(), pending.Rows.end(), Row) == pending.Rows.end())
        pending.Rows.push_back(Row);

    TThumbnailResult result;
    result.Key = Job.Key;
    result.Serial = pending.Serial;
    result.Generation = Generation;
    result.Cache = Job.Cache;
    const bool cached = Job.Cache && Job.Cache->HasCacheFolder();
    auto* runnable = new TThumbnailRunnable(FWork, std::move(result), std::move(Job.Paint),
                                            cached ? Job.Cache->CacheFolder() : QString(),
                                            cached ? Job.Cache->Generation() : 0, Size);
    {
        std::lock_guard<std::mutex> lock(FWork->Lock);
        FWork->Queued.insert(runnable);
    }
    platform::MarkHandOver();
    ThumbnailPool()->start(runnable);
}

bool TThumbnailJobs::Makes(const QString& Key, int Row) const
{
    const auto job = FPending.constFind(Key);
    return job != FPending.cend() && std::find(job->Rows.begin(), job->Rows.end(), Row) != job->Rows.end();
}

bool TThumbnailJobs::HasResults() const
{
    if (!FWork)
        return false;
    std::lock_guard<std::mutex> lock(FWork->Lock);
    return !FWork->Results.empty();
}

bool TThumbnailJobs::Take(TThumbnailResult& Result, std::vector<int>& Rows)
{
    if (!FWork)
        return false;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(FWork->Lock);
            if (FWork->Results.empty())
                return false;
            Result = std::move(FWork->Results.front());
            FWork->Results.pop_front();
        }
        --FOutstanding;
        const auto job = FPending.find(Result.Key);
        if (job == FPending.end() || job->Serial != Result.Serial) {
            // A newer job of the key is under way.
            TBitmapCache::DiscardCacheFile(Result.File);
            continue;
        }
        Rows = std::move(job->Rows);
        FPending.erase(job);
        return true;
    }
}

std::vector<int> TThumbnailJobs::Cancel()
{
    std::vector<int> rows;
    for (const TPending& job : std::as_const(FPending))
        rows.insert(rows.end(), job.Rows.begin(), job.Rows.end());
    FPending.clear();
    FOutstanding = 0;
    if (!FWork)
        return rows;
    std::deque<TThumbnailResult> results;
    {
        std::unique_lock<std::mutex> lock(FWork->Lock);
        FWork->Cancelled = true;
        // A runnable still listed has not begun: while the lock is held it
        // cannot begin, so it is either still in the pool's queue or about
        // to find the set cancelled.
        QThreadPool* pool = ThumbnailPool();
        for (QRunnable* queued : FWork->Queued)
            if (pool->tryTake(queued))
                delete queued;
        FWork->Queued.clear();
        FWork->Idle.wait(lock, [this] { return FWork->Running == 0; });
        results.swap(FWork->Results);
    }
    for (const TThumbnailResult& r : results)
        TBitmapCache::DiscardCacheFile(r.File);
    // A wake-up still queued finds no results; new jobs start a new set.
    FWork.reset();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
