#pragma once
// TFolderWatch: reports the files added to, deleted from and rewritten in one
// folder, on the thread that created the watcher. A worker thread waits for
// the system's change notifications, compares a snapshot of the folder's
// files (full path -> last-write time) before and after, and hands each
// result over as one batch through a locked queue; a posted
// WM_FOLDER_CHANGED makes the watcher take the queued batches and raise its
// events. Nothing of the folder is read on the creating thread.
#include "persistence/FolderList.h"
#include "persistence/Persistent.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QEvent;

class TFolderWatch;
class TFolderWatchThread;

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

// The snapshot of every entry directly in Folder that is not a folder and
// whose extension is not ignored (hidden files too; nothing below
// sub-folders). Keys are the folder with one trailing "/", then the name. A
// folder that cannot be read gives an empty snapshot.
TFolderSnapshot TakeFolderSnapshot(const QString& Folder, const QStringList& ExtFilters);
// The same from a listing of Folder taken already (ListFolderEntries).
TFolderSnapshot FolderSnapshotOf(const QString& Folder, const QList<TFolderEntry>& Entries,
                                 const QStringList& ExtFilters);

// The result of one scan: full paths, each list in no particular order.
struct TFolderWatchBatch {
    QStringList AddFiles;
    QStringList DelFiles;
    QStringList UpdateFiles;
    // The watched folder was gone at this scan.
    bool FolderMissing = false;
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
    // The folder as the owner listed it before (FolderSnapshotOf): the first
    // scan reports what changed since that listing, so nothing that came or
    // went between the listing and the start is lost. The listing is taken by
    // the watch's own rules (files of ignored extensions in it are dropped),
    // so a file the watch never reports is not reported deleted either.
    // Taken by the next Start, where it stands for FirstScanDone.
    void SetFirstSnapshot(TFolderSnapshot Value) { FFirstSnapshot = std::move(Value); FHasFirstSnapshot = true; }
    // Extensions never reported (with their dot, any case); read by Start.
    QStringList& ExtFilters() { return FExtFilters; }
    const QStringList& ExtFilters() const { return FExtFilters; }

    // True while the watched folder is gone: a folder that is deleted or moved
    // away after the start is reported as missing with the next batch, looked
    // for every wait period and watched again when a folder of its path is
    // back (the files in it then count as added). Set before the events of
    // the batch that tells it are raised.
    bool FolderMissing() const { return FFolderMissing; }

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
    TFolderSnapshot FFirstSnapshot;
    bool FHasFirstSnapshot = false;
    QStringList FExtFilters;
    std::unique_ptr<QObject> FMsgWnd;
    QStringList FAddBuffer;
    QStringList FDelBuffer;
    QStringList FModBuffer;
    bool FFolderMissing = false;

    std::mutex FQueueLock;
    std::deque<TFolderWatchBatch> FQueue;
};
