#pragma once
// TFolderWatch: reports the files added to, deleted from and rewritten in one
// folder, on the thread that created the watcher. A worker thread waits for
// the system's change notifications, compares a snapshot of the folder's
// files (full path -> last-write time) before and after, and hands each
// result over as one batch through a locked queue; a posted
// WM_FOLDER_CHANGED makes the watcher take the queued batches and raise its
// events. Nothing of the folder is read on the creating thread.
#include "persistence/Persistent.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QEvent;

namespace platform {
class TChangeNotification;
class TWakeEvent;
} // namespace platform

class TFolderWatch;

// The message that tells the watcher that batches are queued; both of its
// parameters are 0. It travels as a posted event of the type
// FolderChangedEventType() to the watcher's hidden receiver.
constexpr int WM_FOLDER_CHANGED = 0x4600;
int FolderChangedEventType();

using TFolderWatchAllEvent = std::function<void(QObject* Sender, const QStringList& AddFiles,
                                                const QStringList& DelFiles, const QStringList& UpdateFiles)>;
using TFolderWatchEvent = std::function<void(QObject* Sender, const QStringList& FileNames)>;

// Full path -> last-write time of every file directly in a folder.
using TFolderSnapshot = QMap<QString, QDateTime>;

// The result of one scan: full paths, each list in no particular order.
struct TFolderWatchBatch {
    QStringList AddFiles;
    QStringList DelFiles;
    QStringList UpdateFiles;
};

// What a worker keeps between two scans: the files of the last scan, and the
// rewrites that came too soon after the previous write to be reported at
// once. Those are reported by a later scan, so the final content of a file
// that was written in quick steps always raises its update.
struct TFolderScanState {
    TFolderSnapshot Snapshot;
    QSet<QString> HeldUpdates;
};

// The extension of a file name: from its last dot on, dot included, lower
// case; empty for a name without a dot.
QString FolderWatchExtension(const QString& FileName);
// True when the extension of FileName is one of ExtFilters (ignoring case).
// The empty extension is never ignored.
bool IsIgnoredExtension(const QString& FileName, const QStringList& ExtFilters);

// The snapshot of every entry directly in Folder that is not a folder and
// whose extension is not ignored (hidden files too; nothing below
// sub-folders). Keys are the folder with one trailing "/", then the name. A
// folder that cannot be read gives an empty snapshot.
TFolderSnapshot TakeFolderSnapshot(const QString& Folder, const QStringList& ExtFilters);

// Compares Current with the state of the last scan at the time Now:
// - a path not known before is added;
// - a known path with another time is updated when its previous time lies
//   more than one second before Now; otherwise the rewrite is held back;
// - a held-back path whose time did not change since is updated now (it has
//   settled);
// - a known path that is gone is deleted (and no longer held).
// State becomes Current with the paths held back by this comparison.
TFolderWatchBatch CompareFolderSnapshot(TFolderScanState& State, const TFolderSnapshot& Current,
                                        const QDateTime& Now);

// The worker of a TFolderWatch. It copies the watcher's settings when made
// and never reads them again; it ends by itself when the folder cannot be
// watched or the notification handle fails, and is freed by the watcher.
class TFolderWatchThread : public QThread
{
    Q_OBJECT
public:
    explicit TFolderWatchThread(TFolderWatch* Owner);
    ~TFolderWatchThread() override;

    // Asks the worker to end; it notices at once, even inside a wait or the
    // settling pause (a scan under way is finished first).
    void Terminate();
    bool Terminated() const;

protected:
    void run() override;
    virtual void Execute();
    // Takes a snapshot and keeps it without reporting anything.
    void InitialSnapshot();
    // Takes a snapshot, compares it with the last one and hands the batch
    // over (also when it is empty).
    void Rescan();

private:
    friend class TFolderWatch;

    QString FFolderPath;
    bool FFirstScanDone = false;
    bool FIncludeSubFolders = false;
    std::uint32_t FNotifyFilter = 0;
    QStringList FExtFilters;
    TFolderWatch* FOwner;
    TFolderScanState FLastSnapshot;
    std::unique_ptr<platform::TChangeNotification> FNotificationHandle;
    std::unique_ptr<platform::TWakeEvent> FWake;
};

class TFolderWatch : public TPersistent
{
    Q_OBJECT
public:
    // File-name changes plus last-write changes.
    static constexpr std::uint32_t DefaultNotifyFilter = 17;

    explicit TFolderWatch(QObject* parent = nullptr);
    ~TFolderWatch() override;

    // Starts a worker over the current settings; nothing when a worker
    // exists already (running, or finished by itself).
    void Start();
    // Ends the worker, waits for it and forgets it. Batches already queued
    // are still delivered by the messages posted for them.
    void Stop();

    const QString& FolderPath() const { return FFolderPath; }
    // The three setters restart a running worker around a change; setting the
    // value that is already there does nothing. Paths are compared exactly.
    void SetFolderPath(const QString& Value);
    bool IncludeSubFolders() const { return FIncludeSubFolders; }
    void SetIncludeSubFolders(bool Value);
    std::uint32_t NotifyFilter() const { return FNotifyFilter; }
    void SetNotifyFilter(std::uint32_t Value);
    // When set, the files present at start are not reported as added. Read
    // by Start only.
    bool FirstScanDone() const { return FFirstScanDone; }
    void SetFirstScanDone(bool Value) { FFirstScanDone = Value; }
    // Extensions never reported (with their dot, any case); read by Start.
    QStringList& ExtFilters() { return FExtFilters; }
    const QStringList& ExtFilters() const { return FExtFilters; }

    // The worker, or null while stopped.
    TFolderWatchThread* Thread() const { return FThread.get(); }
    // The batches the worker queued that were not delivered yet.
    std::size_t QueuedBatches();

    // The lists handed to the events belong to the watcher and are valid
    // during the call only. Sender is the watcher.
    TFolderWatchAllEvent OnFileChange;
    TFolderWatchEvent OnFileAdd;
    TFolderWatchEvent OnFileDelete;
    TFolderWatchEvent OnFileUpdate;

protected:
    virtual void DoFileChange(const QStringList& AddFiles, const QStringList& DelFiles,
                              const QStringList& UpdateFiles);
    virtual void DoFileAdd(const QStringList& FileNames);
    virtual void DoFileDelete(const QStringList& FileNames);
    virtual void DoFileUpdate(const QStringList& FileNames);

    // The hidden receiver's message handler: on WM_FOLDER_CHANGED, delivers
    // every queued batch, oldest first. True when the message was handled.
    virtual bool WndProc(QEvent* Message);

    // Applies Change; a worker that is running is stopped before and started
    // again after it.
    void RestartAround(const std::function<void()>& Change);

private:
    friend class TFolderWatchThread;
    class TMsgWnd;

    // Worker side: queues one whole batch and posts WM_FOLDER_CHANGED.
    void QueueBatch(TFolderWatchBatch&& Batch);
    void DeliverBatch(TFolderWatchBatch& Batch);

    QString FFolderPath;
    bool FIncludeSubFolders = false;
    std::uint32_t FNotifyFilter = DefaultNotifyFilter;
    std::unique_ptr<TFolderWatchThread> FThread;
    bool FFirstScanDone = false;
    QStringList FExtFilters;
    std::unique_ptr<QObject> FMsgWnd;
    QStringList FAddBuffer;
    QStringList FDelBuffer;
    QStringList FModBuffer;

    std::mutex FQueueLock;
    std::deque<TFolderWatchBatch> FQueue;
};
