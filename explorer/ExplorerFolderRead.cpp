#include "explorer/ExplorerFolderRead.h"

#include "platform/DebugOutput.h"
#include "platform/ThreadHandOver.h"

#include <QThreadPool>

namespace {

// The pool's task and the queued call are built inside Qt's calls, after any
// mark the giving thread could make. The giver holds this lock while it hands
// one over, and the taker takes it before it reads what it was given, so
// ThreadSanitizer sees the order that Qt's queues give.
std::mutex GHandOverLock;

void TakeHandOverLocked()
{
    { const std::lock_guard<std::mutex> taken(GHandOverLock); }
    platform::TakeHandOver();
}

} // namespace

std::shared_ptr<TExplorerFolderRead> TExplorerFolderRead::Start(QObject* Receiver,
                                                                std::function<void(const std::atomic<bool>&)> Work,
                                                                std::function<void()> Done)
{
    auto read = std::make_shared<TExplorerFolderRead>();
    read->FReceiver = Receiver;
    read->FWork = std::move(Work);
    read->FDone = std::move(Done);
    // The application waits for the global pool before it goes, so a read
    // still running then ends first.
    platform::MarkHandOver();
    const std::lock_guard<std::mutex> giving(GHandOverLock);
    QThreadPool::globalInstance()->start([read] {
        TakeHandOverLocked();
        platform::Guarded("FolderRead", [&] { read->FWork(read->FCancelled); });
        const std::lock_guard<std::mutex> lock(read->FLock);
        if (read->FCancelled.load() || !read->FReceiver)
            return;
        platform::MarkHandOver();
        const std::lock_guard<std::mutex> giving(GHandOverLock);
        QMetaObject::invokeMethod(
            read->FReceiver,
            [read] {
                TakeHandOverLocked();
                // A Cancel after the call was queued: the view has moved on.
                if (!read->FCancelled.load())
                    read->FDone();
            },
            Qt::QueuedConnection);
    });
    return read;
}

void TExplorerFolderRead::Cancel()
{
    FCancelled.store(true);
    const std::lock_guard<std::mutex> lock(FLock);
    FReceiver = nullptr;
}
