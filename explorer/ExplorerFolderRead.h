#pragma once
// The reading of a long folder's rows off the user-interface thread: the
// work runs on a thread of Qt's global pool, and what it made is handed back
// to the view's thread by a queued call, unless the view cancelled first.
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// One reading of a folder's rows on a pooled thread. Work runs there; Done
// runs afterwards on the thread of Receiver, unless Cancel was called first
// (after Cancel nothing reaches Receiver, so a view cancels before it goes).
// What Work made is Done's to take: the hand-over in both directions is
// marked for ThreadSanitizer (platform/ThreadHandOver.h).
class TExplorerFolderRead
{
public:
    static std::shared_ptr<TExplorerFolderRead> Start(QObject* Receiver, std::function<void(const std::atomic<bool>&)> Work,
                                                      std::function<void()> Done);
    void Cancel();

private:
    std::mutex FLock;
    QObject* FReceiver = nullptr;
    std::atomic<bool> FCancelled{false};
    std::function<void(const std::atomic<bool>&)> FWork;
    std::function<void()> FDone;
};
