#pragma once
// The parts of the folder watcher that only its own code and its tests use:
// the worker thread and the snapshot comparison it runs.
#include "persistence/FolderWatch.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QThread>

namespace platform {
class TChangeNotification;
class TWakeEvent;
} // namespace platform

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
    // The folder went away: reports it missing, then looks for it every wait
    // period until it is back (true, with a new handle and a scan) or the
    // worker is asked to end (false).
    bool AwaitFolder();

private:
    friend class TFolderWatch;

    QString FFolderPath;
    bool FFirstScanDone = false;
    // The owner's listing the first scan compares with, when given.
    TFolderSnapshot FFirstSnapshot;
    bool FHasFirstSnapshot = false;
    bool FIncludeSubFolders = false;
    std::uint32_t FNotifyFilter = 0;
    QStringList FExtFilters;
    TFolderWatch* FOwner;
    TFolderScanState FLastSnapshot;
    bool FFolderMissing = false;
    std::unique_ptr<platform::TChangeNotification> FNotificationHandle;
    std::unique_ptr<platform::TWakeEvent> FWake;
};
