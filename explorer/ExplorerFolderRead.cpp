#include "explorer/ExplorerFolderRead.h"

#include "platform/DebugOutput.h"
#include "platform/ThreadHandOver.h"

#include <QThreadPool>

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
    QThreadPool::globalInstance()->start([read] {
        platform::TakeHandOver();
        platform::Guarded("FolderRead", [&] { read->FWork(read->FCancelled); });
        const std::lock_guard<std::mutex> lock(read->FLock);
        if (read->FCancelled.load() || !read->FReceiver)
            return;
        platform::MarkHandOver();
        QMetaObject::invokeMethod(
            read->FReceiver,
            [read] {
                platform::TakeHandOver();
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
