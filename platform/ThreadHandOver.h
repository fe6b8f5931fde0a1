#pragma once
// Work handed to another thread through Qt (a thread pool's queue, a posted
// event, the end of a QThread) is ordered by Qt's own locks, which
// ThreadSanitizer cannot see, as Qt is not built with it. A MarkHandOver on
// the giving thread before the hand-over and a TakeHandOver on the taking
// thread before it touches what it was given make that order visible: one
// atomic operation each, on one counter for the whole process.
#include <atomic>

namespace platform {

inline std::atomic<unsigned>& HandOverCounter()
{
    static std::atomic<unsigned> counter{0};
    return counter;
}

inline void MarkHandOver()
{
    HandOverCounter().fetch_add(1, std::memory_order_release);
}

inline void TakeHandOver()
{
    (void)HandOverCounter().load(std::memory_order_acquire);
}

} // namespace platform
