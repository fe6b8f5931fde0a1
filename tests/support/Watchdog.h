#pragma once
// Bounded waiting for tests of threads and event loops.
//
// TWatchdog ends the whole program with a message naming what hung when it
// is not destroyed within its time, so a deadlock shows as a named failure
// instead of the test runner's time-out. WaitUntil polls a condition (with
// or without running the event loop) up to a bound and answers whether it
// came true; a negative bound waits for as long as the condition takes.
//
// Under ctest a test's own time-out is the guard against a hang: a loaded
// machine may take any time short of it. So a watchdog never ends a test
// before TestPatience (support/TestPatience.h), just short of that
// time-out; it only names the hang that ctest would otherwise end without a
// name.
#include "support/TestPatience.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The running test's full name ("Suite.Test"): what a watchdog names.
inline std::string CurrentTestName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("a test");
}

class TWatchdog
{
public:
    // Limit, or TestPatience where that is longer.
    TWatchdog(std::string What, std::chrono::seconds Limit) : FWhat(std::move(What))
    {
        Limit = std::max(Limit, TestPatience());
        FThread = std::thread([this, Limit] {
            std::unique_lock lock(FLock);
            if (!FDone.wait_for(lock, Limit, [this] { return FStopped; })) {
                std::fprintf(stderr, "watchdog: %s still running after %lld s; ending the test program\n",
                             FWhat.c_str(), static_cast<long long>(Limit.count()));
                std::fflush(stderr);
                std::_Exit(3);
            }
        });
    }
    ~TWatchdog()
    {
        {
            std::lock_guard lock(FLock);
            FStopped = true;
        }
        FDone.notify_all();
        FThread.join();
    }
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;

private:
    std::string FWhat;
    std::mutex FLock;
    std::condition_variable FDone;
    bool FStopped = false;
    std::thread FThread;
};

// Polls Condition every few milliseconds until it holds or TimeoutMs passed;
// with ProcessEvents the event loop runs in between (posted events, timers).
inline bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs, bool ProcessEvents = true)
{
    const QDeadlineTimer deadline(TimeoutMs);
    for (;;) {
        if (Condition())
            return true;
        if (deadline.hasExpired())
            return false;
        if (ProcessEvents)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
