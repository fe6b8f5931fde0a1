#include "platform/HelperThreads.h"

#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

void RunWithFreeHelpers(QThreadPool* Pool, int Helpers, std::size_t Count, const std::function<void(std::size_t)>& Work)
{
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex errorLock;
    std::exception_ptr error;
    // Each thread takes items until none is left or one failed; the first
    // failure is kept for the calling thread.
    const auto work = [&]() noexcept {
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
    // The hand-over to the helpers and back goes through a standard mutex,
    // which tools that check threads (ThreadSanitizer) see, unlike the
    // pool's own locks.
    std::mutex handOver;
    std::condition_variable finished;
    int helpersDone = 0;
    { const std::lock_guard<std::mutex> setUp(handOver); }
    int started = 0;
    for (int i = 0; Pool && i < Helpers; ++i) {
        if (!Pool->tryStart([&] {
                { const std::lock_guard<std::mutex> begin(handOver); }
                work();
                // Notified under the lock: the waiting frame may be gone as
                // soon as the lock is free.
                const std::lock_guard<std::mutex> end(handOver);
                ++helpersDone;
                finished.notify_all();
            }))
            break;
        ++started;
    }
    work();
    // Everything above lives in this frame: no helper may outlive it.
    std::unique_lock<std::mutex> wait(handOver);
    finished.wait(wait, [&] { return helpersDone == started; });
    if (error)
        std::rethrow_exception(error);
}
