#include "persistence/FolderWatch.h"
#include "persistence/FolderWatch_p.h"

#include "persistence/FolderList.h"
#include "platform/ChangeNotification.h"
#include "platform/DebugOutput.h"
#include "platform/ThreadHandOver.h"

#include <QCoreApplication>
#include <QEvent>

#include <exception>
#include <utility>

int FolderChangedEventType()
{
    return QEvent::User + WM_FOLDER_CHANGED;
}

// ---------------------------------------------------------------------------
// Snapshots

QString FolderWatchExtension(const QString& FileName)
{
    const qsizetype slash = FileName.lastIndexOf(u'/');
    const qsizetype dot = FileName.lastIndexOf(u'.');
    if (dot < 0 || dot < slash)
        return QString();
    return FileName.mid(dot).toLower();
}

bool IsIgnoredExtension(const QString& FileName, const QStringList& ExtFilters)
{
    const QString ext = FolderWatchExtension(FileName);
    if (ext.isEmpty())
        return false;
    for (const QString& filter : ExtFilters)
        if (filter.toLower() == ext)
            return true;
    return false;
}

namespace {

// Folder with exactly one trailing "/".
QString WithOneSlash(const QString& Folder)
{
    QString base = Folder;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + u'/';
}

} // namespace

TFolderSnapshot TakeFolderSnapshot(const QString& Folder, const QStringList& ExtFilters)
{
    if (Folder.isEmpty())
        return {};
    return FolderSnapshotOf(Folder, ListFolderEntries(WithOneSlash(Folder)), ExtFilters);
}

TFolderSnapshot FolderSnapshotOf(const QString& Folder, const QList<TFolderEntry>& Entries,
                                 const QStringList& ExtFilters)
{
    TFolderSnapshot result;
    const QString base = WithOneSlash(Folder);
    // Files (also hidden ones, dangling links, other non-folder entries and
    // names that are not UTF-8), never folders or links to folders.
    for (const TFolderEntry& entry : Entries) {
        if (entry.IsDir || IsIgnoredExtension(entry.Name, ExtFilters))
            continue;
        result.insert(base + entry.Name, entry.LastModified);
    }
    return result;
}

TFolderWatchBatch CompareFolderSnapshot(TFolderScanState& State, const TFolderSnapshot& Current,
                                        const QDateTime& Now)
{
    TFolderWatchBatch batch;
    QSet<QString> held;
    for (auto it = Current.cbegin(); it != Current.cend(); ++it) {
        const auto old = State.Snapshot.constFind(it.key());
        if (old == State.Snapshot.cend()) {
            batch.AddFiles.append(it.key());
        } else if (old.value() != it.value()) {
            // A file written again within a second of its previous write is
            // probably still being written: hold it back until it settles.
            if (old.value().msecsTo(Now) > 1000)
                batch.UpdateFiles.append(it.key());
            else
                held.insert(it.key());
        } else if (State.HeldUpdates.contains(it.key())) {
            batch.UpdateFiles.append(it.key());
        }
    }
    for (auto it = State.Snapshot.cbegin(); it != State.Snapshot.cend(); ++it)
        if (!Current.contains(it.key()))
            batch.DelFiles.append(it.key());
    State.Snapshot = Current;
    State.HeldUpdates = std::move(held);
    return batch;
}

// ---------------------------------------------------------------------------
// TFolderWatchThread

namespace {

constexpr int WaitPeriodMs = 500;
constexpr int SettlePauseMs = 500;

} // namespace

TFolderWatchThread::TFolderWatchThread(TFolderWatch* Owner)
    : FOwner(Owner), FWake(std::make_unique<platform::TWakeEvent>())
{
}

TFolderWatchThread::~TFolderWatchThread()
{
    // The watcher waits for the worker before it frees it; this is only a
    // guard against a worker freed while it runs.
    if (isRunning()) {
        Terminate();
        wait();
    }
}

void TFolderWatchThread::Terminate()
{
    requestInterruption();
    FWake->Set();
}

bool TFolderWatchThread::Terminated() const
{
    return isInterruptionRequested();
}

void TFolderWatchThread::run()
{
    try {
        Execute();
    } catch (const std::exception& e) {
        platform::OutputDebugString(QStringLiteral("TFolderWatchThread: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        platform::OutputDebugString(QStringLiteral("TFolderWatchThread: unknown exception"));
    }
    FNotificationHandle.reset();
    // The watch waits for the end of the thread, and then deletes it.
    platform::MarkHandOver();
}

void TFolderWatchThread::Execute()
{
    FNotificationHandle = platform::TChangeNotification::Open(FFolderPath, FIncludeSubFolders, FNotifyFilter);
    if (!FNotificationHandle)
        return;
    if (FHasFirstSnapshot) {
        // The owner's listing may hold files this watch never reports (its
        // ignored extensions): were they kept, the first look would report
        // them deleted. The listing is read by the rules of every later look.
        for (auto it = FFirstSnapshot.begin(); it != FFirstSnapshot.end();)
            it = IsIgnoredExtension(it.key(), FExtFilters) ? FFirstSnapshot.erase(it) : std::next(it);
        FLastSnapshot.Snapshot = std::move(FFirstSnapshot);
        FLastSnapshot.HeldUpdates.clear();
    } else if (FFirstScanDone) {
        InitialSnapshot();
    }
    Rescan();
    while (!Terminated()) {
        const platform::TWaitResult r = FNotificationHandle->Wait(WaitPeriodMs, FWake.get());
        if (r == platform::TWaitResult::Failed)
            break;
        if (r == platform::TWaitResult::Woken)
            continue;
        if (r == platform::TWaitResult::Timeout) {
            // Rewrites held back by the last scan are reported once the
            // files have kept still for a wait period.
            if (!FLastSnapshot.HeldUpdates.isEmpty())
                Rescan();
            continue;
        }
        if (Terminated())
            break;
        // Let a burst of changes end; what happens in the pause is seen by
        // the same scan.
        if (FWake->Wait(SettlePauseMs))
            continue;
        Rescan();
        if (FNotificationHandle->FolderGone()) {
            if (!AwaitFolder())
                break;
            continue;
        }
        if (!FNotificationHandle->Next())
            break;
    }
    FNotificationHandle.reset();
}

bool TFolderWatchThread::AwaitFolder()
{
    // The handle watched the folder that is gone; one made anew at its path
    // needs a handle of its own.
    FNotificationHandle.reset();
    for (;;) {
        FNotificationHandle = platform::TChangeNotification::Open(FFolderPath, FIncludeSubFolders, FNotifyFilter);
        if (FNotificationHandle) {
            // Files written into the new folder before this are added now.
            FFolderMissing = false;
            Rescan();
            return true;
        }
        if (!FFolderMissing) {
            FFolderMissing = true;
            Rescan();
        }
        if (FWake->Wait(WaitPeriodMs) || Terminated())
            return false;
    }
}

void TFolderWatchThread::InitialSnapshot()
{
    FLastSnapshot.Snapshot = TakeFolderSnapshot(FFolderPath, FExtFilters);
    FLastSnapshot.HeldUpdates.clear();
}

void TFolderWatchThread::Rescan()
{
    const TFolderSnapshot current = TakeFolderSnapshot(FFolderPath, FExtFilters);
    TFolderWatchBatch batch = CompareFolderSnapshot(FLastSnapshot, current, QDateTime::currentDateTime());
    batch.FolderMissing = FFolderMissing;
    FOwner->QueueBatch(std::move(batch));
}

// ---------------------------------------------------------------------------
// TFolderWatch

// The hidden receiver of WM_FOLDER_CHANGED; it lives on the creating thread.
class TFolderWatch::TMsgWnd : public QObject
{
public:
    explicit TMsgWnd(TFolderWatch* Owner) : FOwner(Owner) {}

    bool event(QEvent* e) override
    {
        platform::TakeHandOver();
        try {
            if (FOwner->WndProc(e))
                return true;
        } catch (const std::exception& ex) {
            platform::OutputDebugString(QStringLiteral("TFolderWatch: ") + QString::fromUtf8(ex.what()));
            return true;
        } catch (...) {
            platform::OutputDebugString(QStringLiteral("TFolderWatch: unknown exception"));
            return true;
        }
        return QObject::event(e);
    }

private:
    TFolderWatch* FOwner;
};

TFolderWatch::TFolderWatch(QObject* parent)
    : TPersistent(parent),
      FExtFilters{QStringLiteral(".crdownload"), QStringLiteral(".tmp"), QStringLiteral(".part")},
      FMsgWnd(std::make_unique<TMsgWnd>(this))
{
}

TFolderWatch::~TFolderWatch()
{
    Stop();
    // Freeing the receiver drops the messages still posted to it, and with
    // them the batches not yet delivered.
    FMsgWnd.reset();
    std::lock_guard lock(FQueueLock);
    FQueue.clear();
}

void TFolderWatch::Start()
{
    if (FThread)
        return;
    FFolderMissing = false;
    FThread = std::make_unique<TFolderWatchThread>(this);
    FThread->FFolderPath = FFolderPath;
    FThread->FIncludeSubFolders = FIncludeSubFolders;
    FThread->FNotifyFilter = FNotifyFilter;
    FThread->FFirstScanDone = FFirstScanDone;
    FThread->FFirstSnapshot = std::move(FFirstSnapshot);
    FThread->FHasFirstSnapshot = std::exchange(FHasFirstSnapshot, false);
    FFirstSnapshot.clear();
    FThread->FExtFilters = FExtFilters;
    FThread->start();
}

void TFolderWatch::Stop()
{
    if (!FThread)
        return;
    FThread->Terminate();
    FThread->wait();
    platform::TakeHandOver();
    FThread.reset();
}

void TFolderWatch::RestartAround(const std::function<void()>& Change)
{
    if (FThread && !FThread->isFinished()) {
        Stop();
        Change();
        Start();
    } else {
        Change();
    }
}

void TFolderWatch::SetFolderPath(const QString& Value)
{
    if (Value == FFolderPath)
        return;
    RestartAround([&] { FFolderPath = Value; });
}

void TFolderWatch::SetIncludeSubFolders(bool Value)
{
    if (Value == FIncludeSubFolders)
        return;
    RestartAround([&] { FIncludeSubFolders = Value; });
}

void TFolderWatch::SetNotifyFilter(std::uint32_t Value)
{
    if (Value == FNotifyFilter)
        return;
    RestartAround([&] { FNotifyFilter = Value; });
}

void TFolderWatch::QueueBatch(TFolderWatchBatch&& Batch)
{
    {
        std::lock_guard lock(FQueueLock);
        FQueue.push_back(std::move(Batch));
    }
    auto* event = new QEvent(QEvent::Type(FolderChangedEventType()));
    platform::MarkHandOver();
    QCoreApplication::postEvent(FMsgWnd.get(), event);
}

std::size_t TFolderWatch::QueuedBatches()
{
    std::lock_guard lock(FQueueLock);
    return FQueue.size();
}

bool TFolderWatch::WndProc(QEvent* Message)
{
    if (Message->type() != FolderChangedEventType())
        return false;
    std::deque<TFolderWatchBatch> batches;
    {
        std::lock_guard lock(FQueueLock);
        batches.swap(FQueue);
    }
    for (TFolderWatchBatch& batch : batches)
        DeliverBatch(batch);
    return true;
}

void TFolderWatch::DeliverBatch(TFolderWatchBatch& Batch)
{
    FAddBuffer = std::move(Batch.AddFiles);
    FDelBuffer = std::move(Batch.DelFiles);
    FModBuffer = std::move(Batch.UpdateFiles);
    FFolderMissing = Batch.FolderMissing;
    // Handlers get copies of the buffers, so a handler that lets another
    // batch be delivered (a nested event loop) cannot change the lists it
    // is reading.
    const QStringList added = FAddBuffer, deleted = FDelBuffer, updated = FModBuffer;
    DoFileChange(added, deleted, updated);
    if (!added.isEmpty())
        DoFileAdd(added);
    if (!deleted.isEmpty())
        DoFileDelete(deleted);
    if (!updated.isEmpty())
        DoFileUpdate(updated);
}

void TFolderWatch::DoFileChange(const QStringList& AddFiles, const QStringList& DelFiles,
                                const QStringList& UpdateFiles)
{
    if (OnFileChange)
        OnFileChange(this, AddFiles, DelFiles, UpdateFiles);
}

void TFolderWatch::DoFileAdd(const QStringList& FileNames)
{
    if (OnFileAdd)
        OnFileAdd(this, FileNames);
}

void TFolderWatch::DoFileDelete(const QStringList& FileNames)
{
    if (OnFileDelete)
        OnFileDelete(this, FileNames);
}

void TFolderWatch::DoFileUpdate(const QStringList& FileNames)
{
    if (OnFileUpdate)
        OnFileUpdate(this, FileNames);
}
