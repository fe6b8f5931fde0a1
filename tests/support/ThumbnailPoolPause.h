#pragma once
// Pauses the thumbnail pool that every thumbnail view shares: each of its
// threads is held by a blocker until Resume (or the end of the pause), so
// that jobs started meanwhile wait in the pool's queue, none running. The
// blockers wait on locks of the standard library, which ThreadSanitizer sees.
#include "controls/ThumbnailJobs.h"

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
        for (int i = 0; i < threads; ++i)
            pool->start([state = FState] {
                std::unique_lock<std::mutex> lock(state->Lock);
                ++state->Held;
                state->Changed.notify_all();
                state->Changed.wait(lock, [&] { return state->Resumed; });
            });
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
    // Shared with the blockers, which may run on after the pause is gone.
    std::shared_ptr<TState> FState = std::make_shared<TState>();
};
