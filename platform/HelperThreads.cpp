#include "platform/HelperThreads.h"
#include "platform/ThreadHandOver.h"

#include <QRunnable>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace {

// One helper: its share of the items, then its end, told under the lock the
// calling thread waits on.
class THelper : public QRunnable
{
public:
    THelper(const std::function<void()>& AWork, std::mutex& ALock, std::condition_variable& AFinished, int& ADone)
        : FWork(AWork), FLock(ALock), FFinished(AFinished), FDone(ADone)
    {
        setAutoDelete(true);
    }

    void run() override
    {
        platform::TakeHandOver();
        FWork();
        // Notified under the lock: the waiting frame may be gone as soon as
        // the lock is free.
        const std::lock_guard<std::mutex> end(FLock);
        ++FDone;
        FFinished.notify_all();
    }

private:
    const std::function<void()>& FWork;
    std::mutex& FLock;
    std::condition_variable& FFinished;
    int& FDone;
};

} // namespace

void RunWithFreeHelpers(QThreadPool* Pool, int Helpers, std::size_t Count, const std::function<void(std::size_t)>& Work)
{
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex errorLock;
    std::exception_ptr error;
    // Each thread takes items until none is left or one failed; the first
    // failure is kept for the calling thread.
    const std::function<void()> work = [&]() noexcept {
        try {
            for (std::size_t i = next++; i < Count && !stop.load(std::memory_order_relaxed); i = next++)
                Work(i);
        } catch (...) {
            stop = true;
            std::lock_guard<std::mutex> lock(errorLock);
            if (!error)
                error = std::current_exception();
        }
    };
    // The helpers' end is waited for on a standard mutex, which
    // ThreadSanitizer sees, unlike the pool's own locks.
    std::mutex handOver;
    std::condition_variable finished;
    int helpersDone = 0;
    int started = 0;
    for (int i = 0; Pool && i < Helpers; ++i) {
        auto* helper = new THelper(work, handOver, finished, helpersDone);
        platform::MarkHandOver();
        if (!Pool->tryStart(helper)) {
            delete helper;
            break;
        }
        ++started;
    }
    work();
    // Everything above lives in this frame: no helper may outlive it.
    std::unique_lock<std::mutex> wait(handOver);
    finished.wait(wait, [&] { return helpersDone == started; });
    if (error)
        std::rethrow_exception(error);
}
