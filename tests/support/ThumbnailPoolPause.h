#pragma once
// Pauses the thumbnail pool that every thumbnail view shares: each of its
// threads is held by a blocker until Resume (or the end of the pause), so
// that jobs started meanwhile wait in the pool's queue, none running. The
// blockers wait on locks of the standard library, which ThreadSanitizer sees.
#include "controls/ThumbnailJobs.h"
#include "platform/ThreadHandOver.h"

#include <QRunnable>
#include <QThreadPool>

#include <condition_variable>
#include <memory>
#include <mutex>

class TThumbnailPoolPause
{
public:
    TThumbnailPoolPause()
    {
        QThreadPool* pool = ThumbnailPool();
        const int threads = pool->maxThreadCount();
        for (int i = 0; i < threads; ++i) {
            auto* blocker = new TBlocker(FState);
            platform::MarkHandOver();
            pool->start(blocker);
        }
        // Every thread holds a blocker (jobs queued before ran first).
        std::unique_lock<std::mutex> lock(FState->Lock);
        FState->Changed.wait(lock, [&] { return FState->Held == threads; });
    }
    ~TThumbnailPoolPause() { Resume(); }

    void Resume()
    {
        const std::lock_guard<std::mutex> lock(FState->Lock);
        FState->Resumed = true;
        FState->Changed.notify_all();
    }

private:
    struct TState
    {
        std::mutex Lock;
        std::condition_variable Changed;
        int Held = 0;
        bool Resumed = false;
    };
    class TBlocker : public QRunnable
    {
    public:
        explicit TBlocker(std::shared_ptr<TState> AState) : FState(std::move(AState)) {}
        void run() override
        {
            platform::TakeHandOver();
            std::unique_lock<std::mutex> lock(FState->Lock);
            ++FState->Held;
            FState->Changed.notify_all();
            FState->Changed.wait(lock, [this] { return FState->Resumed; });
        }

    private:
        std::shared_ptr<TState> FState;
    };
    // Shared with the blockers, which may run on after the pause is gone.
    std::shared_ptr<TState> FState = std::make_shared<TState>();
};
