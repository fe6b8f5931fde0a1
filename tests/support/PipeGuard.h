#pragma once
// For tests of code that must never wait on a pipe (a pipe named like a
// document: opening it to read waits until something writes to it).
//
// While a TPipeGuard lives, a thread of its own waits for Finish. When the
// test has not called it within Limit (under ctest at the earliest just
// short of the test's own time-out, TestPatience: a loaded machine may be
// slow), the code under test is taken to hang on one of the pipes, and the guard opens each pipe for writing and closes
// it again, over and over until Finish, which ends any such wait (the open
// returns, and a read then finds the end of the pipe). Finish answers false
// then: the test fails by itself and the program goes on with the next test,
// instead of a watchdog ending the whole program.
#include "support/TestPatience.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

class TPipeGuard
{
public:
    explicit TPipeGuard(const QStringList& Pipes, std::chrono::seconds Limit = std::chrono::seconds(20))
    {
        for (const QString& pipe : Pipes)
            FPipes.push_back(QFile::encodeName(pipe));
        Limit = std::max(Limit, TestPatience());
        FThread = std::thread([this, Limit] {
            std::unique_lock lock(FLock);
            if (FDone.wait_for(lock, Limit, [this] { return FFinished; }))
                return;
            FHung = true;
            while (!FFinished) {
                lock.unlock();
                for (const QByteArray& pipe : FPipes) {
                    const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0)
                        ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                lock.lock();
            }
        });
    }
    ~TPipeGuard() { Finish(); }
    TPipeGuard(const TPipeGuard&) = delete;
    TPipeGuard& operator=(const TPipeGuard&) = delete;

    // Ends the guard; true when the code never waited on a pipe.
    bool Finish()
    {
        {
            std::lock_guard lock(FLock);
            FFinished = true;
        }
        FDone.notify_all();
        if (FThread.joinable())
            FThread.join();
        return !FHung;
    }

private:
    std::vector<QByteArray> FPipes;
    std::mutex FLock;
    std::condition_variable FDone;
    bool FFinished = false;
    bool FHung = false;
    std::thread FThread;
};
