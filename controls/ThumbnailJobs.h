#pragma once
// The making of thumbnails off the user-interface thread: one pool of worker
// threads that every thumbnail view shares, and each view's set of jobs on
// it. A job paints one picture (and writes its PNG into a cache folder) on a
// worker; the view takes the finished pictures on its own thread, where it
// places them and enters their PNG files in the cache.
//
// A job touches only what it was handed when it started; the view's jobs
// post a wake-up event to the view when results are waiting, and never once
// their set was cancelled, so a view that cancels before it goes is never
// reached by a job.
#include "persistence/BitmapCache.h"
#include "persistence/BitmapEx.h"

#include <QEvent>
#include <QHash>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QThreadPool;
struct TThumbnailWork;

// The making of one picture off the user-interface thread.
struct TThumbnailJob
{
    // What the picture shows (the cache key): it is placed in the rows whose
    // key still answers this key.
    QString Key;
    // Runs on a worker of the pool and paints the picture into Picture,
    // which comes blank at the thumbnail's size. It must touch nothing the
    // user-interface thread may change meanwhile (capture values, not the
    // view). An exception leaves the picture as painted so far, uncached.
    std::function<void(TBitmapEx& Picture)> Paint;
    // When given, the picture's PNG is written into this cache's folder on
    // the worker and entered in the cache by the user-interface thread. The
    // cache must outlive the jobs (see TThumbnailJobs::Cancel).
    TBitmapCache* Cache = nullptr;
};

// What a job hands back to the thread that started it.
struct TThumbnailResult
{
    QString Key;
    quint64 Serial = 0;
    // The view's thumbnail generation when the job started (its size).
    int Generation = 0;
    TBitmapEx Picture;
    TBitmapCache* Cache = nullptr;
    TBitmapCacheFile File;
    QString Error;
};

// The pool every thumbnail view shares: one thread per core, so that views
// filling at once share the processors instead of each asking for all of
// them. The PSD decode keeps Qt's global pool: it takes only threads that are
// free at the moment, and a fill that keeps this pool busy must not take them
// from the picture the user just opened.
QThreadPool* ThumbnailPool();

// One view's jobs on the shared pool, used on the view's thread only.
class TThumbnailJobs
{
public:
    // Receiver is posted an event of type WakeUp when finished jobs are
    // waiting to be taken (one event for a run of them).
    TThumbnailJobs(QObject* Receiver, QEvent::Type WakeUp);
    // Cancels what is still under way.
    ~TThumbnailJobs();

    TThumbnailJobs(const TThumbnailJobs&) = delete;
    TThumbnailJobs& operator=(const TThumbnailJobs&) = delete;

    // Starts Job for Row with a blank picture of Size. A newer job of the
    // key takes over the rows of an older one, whose picture may show what
    // the source held before.
    void Start(int Row, TThumbnailJob&& Job, QSize Size, int Generation);
    // True while jobs started have not been taken back (superseded ones
    // among them).
    bool Pending() const { return FOutstanding > 0; }
    // True when the pending job of Key waits to be placed in Row.
    bool Makes(const QString& Key, int Row) const;

    // Takes the next finished job: true with its result and the rows that
    // wait for it; a superseded job is thrown away (its file deleted) and
    // the next one looked at. False when none is waiting.
    bool Take(TThumbnailResult& Result, std::vector<int>& Rows);
    bool HasResults() const;

    // Drops the jobs not yet started, waits for the running ones and throws
    // their results away (their PNG files too). Answers the rows that
    // waited for them: their pictures are not coming.
    std::vector<int> Cancel();

private:
    struct TPending
    {
        quint64 Serial = 0;
        std::vector<int> Rows;
    };

    QObject* FReceiver;
    QEvent::Type FWakeUp;
    std::shared_ptr<TThumbnailWork> FWork;
    QHash<QString, TPending> FPending;
    quint64 FSerial = 0;
    int FOutstanding = 0;
};
