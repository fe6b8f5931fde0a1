// Work shared with helper threads: every item once, helpers only from free
// threads, and a failure on any thread raised on the calling one after every
// helper has finished.
#include "platform/HelperThreads.h"

#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Waits (at most a few seconds, so a fault shows as a failure) until Ready.
template <class F>
void WaitFor(F Ready)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Ready() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

TEST(HelperThreads, EveryItemRunsOnceOnFreeThreadsOnly)
{
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    const struct
    {
        const char* Name;
        int Busy; // pool threads kept busy during the run
        bool HelpersExpected;
    } cases[] = {{"free pool", 0, true}, {"busy pool", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QSemaphore release;
        QSemaphore busyStarted;
        for (int i = 0; i < c.Busy; ++i)
            ASSERT_TRUE(pool.tryStart([&] {
                busyStarted.release();
                release.acquire();
            }));
        busyStarted.acquire(c.Busy);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::atomic<int>> runs(200);
        std::atomic<int> onHelpers{0};
        RunWithFreeHelpers(&pool, 3, runs.size(), [&](std::size_t i) {
            runs[i]++;
            if (std::this_thread::get_id() != caller)
                onHelpers++;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
        for (std::size_t i = 0; i < runs.size(); ++i)
            ASSERT_EQ(runs[i], 1) << "item " << i;
        EXPECT_EQ(onHelpers > 0, c.HelpersExpected);
        release.release(c.Busy);
        pool.waitForDone();
    }
}

// A failure (a decode error, or memory running out) on the calling thread or
// on a helper: raised on the calling thread as it was thrown, and only once
// no helper works on anything any more.
TEST(HelperThreads, AFailureOnAnyThreadIsRaisedAfterEveryHelperHasFinished)
{
    enum class TWhere { Caller, Helper };
    for (const TWhere where : {TWhere::Caller, TWhere::Helper}) {
        SCOPED_TRACE(where == TWhere::Caller ? "on the calling thread" : "on a helper");
        QThreadPool pool;
        pool.setMaxThreadCount(4);
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<int> running{0};
        std::atomic<bool> helperBegan{false};
        std::atomic<bool> callerBegan{false};
        int runningAtRaise = -1;
        try {
            RunWithFreeHelpers(&pool, 3, 64, [&](std::size_t) {
                const bool onCaller = std::this_thread::get_id() == caller;
                (onCaller ? callerBegan : helperBegan) = true;
                running++;
                // Both sides are inside an item when the failure comes.
                WaitFor([&] { return helperBegan && callerBegan; });
                if (where == TWhere::Caller && onCaller) {
                    running--;
                    throw std::bad_alloc();
                }
                if (where == TWhere::Helper && !onCaller) {
                    running--;
                    throw std::runtime_error("cannot decode");
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                running--;
            });
            ADD_FAILURE() << "nothing was raised";
        } catch (const std::bad_alloc&) {
            runningAtRaise = running;
            EXPECT_EQ(where, TWhere::Caller);
        } catch (const std::runtime_error& e) {
            runningAtRaise = running;
            EXPECT_EQ(where, TWhere::Helper);
            EXPECT_STREQ(e.what(), "cannot decode");
        }
        EXPECT_TRUE(helperBegan) << "no helper took part";
        EXPECT_EQ(runningAtRaise, 0) << "raised while helpers still worked";
        pool.waitForDone();
    }
}
