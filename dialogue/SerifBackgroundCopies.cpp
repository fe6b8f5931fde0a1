/*
 * Copies big voice files on one worker thread per file and hands each result back to the object's
 * own thread. MustWait records a job and starts its worker; the worker copies block by block,
 * checking the job's cancel flag and BlockHook before each block, stores the copy path and reason,
 * queues its source and job id under the mutex and posts an event. customEvent drains that queue
 * and Finished marks the job done and fires OnDone, after which Take removes the job and gives its
 * copy to the caller. Job ids let a result from a dropped job be ignored when the same source has
 * been queued again.
 */
#include "dialogue/SerifBackgroundCopies.h"

#include "dialogue/SerifAnalyzer.h"
#include "platform/DebugOutput.h"
#include "platform/ThreadHandOver.h"

#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QEvent>

TSerifBackgroundCopies::TSerifBackgroundCopies(QObject* parent) : QObject(parent) {}

TSerifBackgroundCopies::~TSerifBackgroundCopies()
{
    Clear();
}

void TSerifBackgroundCopies::Cancel(TJob& Job)
{
    // The flag is set before the join so that the worker's block callback answers false and the
    // worker stops at its next block instead of finishing the copy.
    Job.Cancel = true;
    if (Job.Worker.joinable())
        Job.Worker.join();
    // Joined: what the worker wrote is seen here.
    if (!Job.Copy.isEmpty())
        QFile::remove(Job.Copy);
    Job.Copy.clear();
}

void TSerifBackgroundCopies::Drop(const QString& Source)
{
    const auto it = FJobs.find(Source);
    if (it == FJobs.end())
        return;
    // The shared pointer is copied before the hash entry is erased so the job lives through
    // Cancel; destroying a TJob whose thread is still joinable would end the program.
    const std::shared_ptr<TJob> job = it.value();
    FJobs.erase(it);
    Cancel(*job);
}

void TSerifBackgroundCopies::Clear()
{
    // The destructor relies on this: every worker captures this and is joined here, so none runs
    // after the object is gone.
    for (const std::shared_ptr<TJob>& job : std::as_const(FJobs))
        Cancel(*job);
    FJobs.clear();
}

bool TSerifBackgroundCopies::Busy() const
{
    // Done is set only when the posted event has been handled, so a worker that has already ended
    // still counts as busy until then.
    for (const std::shared_ptr<TJob>& job : FJobs)
        if (!job->Done)
            return true;
    return false;
}

// A source already with a job waits only until that job is done. Otherwise the size decides:
// 1048576 bytes answers false and the take copies it itself, 1048577 starts a worker and answers
// true. A missing file reports size 0 and answers false.
bool TSerifBackgroundCopies::MustWait(const QString& Source, const QString& Folder)
{
    const auto it = FJobs.constFind(Source);
    if (it != FJobs.cend())
        return !it.value()->Done;
    const QFileInfo info(Source);
    if (info.size() <= Threshold)
        return false;
    auto job = std::make_shared<TJob>();
    job->Source = Source;
    job->Size = info.size();
    job->Modified = info.lastModified();
    // Ids start at 1 and rise with every job, so a re-queued source always gets a different id
    // from its dropped predecessor.
    job->Id = ++FNextId;
    FJobs.insert(Source, job);
    // The worker gets its own copies of what it reads; the job outlives it
    // (it is joined before the job goes).
    TJob* raw = job.get();
    const quint64 id = job->Id;
    // Source and Folder are captured by value, so the worker never reads the caller's strings; the
    // block callback refers to this lambda's own copy of Source.
    job->Worker = std::thread([this, raw, id, Source, Folder] {
        QString reason;
        const QString copy = CopySerifFileToTemp(Source, Folder, reason, [raw, &Source] {
            return !raw->Cancel && (!BlockHook || BlockHook(Source, raw->Cancel));
        });
        raw->Copy = copy;
        raw->Reason = reason;
        {
            const std::lock_guard lock(FFinishedLock);
            // The id goes with the source so Finished can tell this result from one of a later job
            // for the same source.
            FFinished.append({Source, id});
        }
        // The event is made before the hand-over is marked, so that what the
        // window's thread reads of it was written before the mark.
        auto* event = new QEvent(FinishedEventType());
        platform::MarkHandOver();
        QCoreApplication::postEvent(this, event);
    });
    return true;
}

// Jobs are dropped first, before new ones start: those whose source is handed over without being
// paired, and those whose source no longer exists. A job whose source is absent from Files but
// still exists is kept.
QStringList TSerifBackgroundCopies::Offer(const QStringList& Files, const QString& Folder)
{
    const QStringList paired = SerifPairFiles(Files);
    QStringList untakable;
    for (auto it = FJobs.cbegin(); it != FJobs.cend(); ++it)
        if ((Files.contains(it.key()) && !paired.contains(it.key())) || !QFileInfo::exists(it.key()))
            untakable << it.key();
    for (const QString& source : std::as_const(untakable))
        Drop(source);
    QStringList waiting;
    for (const QString& path : paired)
        if (MustWait(path, Folder))
            waiting << path;
    return waiting;
}

QEvent::Type TSerifBackgroundCopies::FinishedEventType()
{
    // Registered once on first use; later calls answer the same type.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void TSerifBackgroundCopies::customEvent(QEvent* Event)
{
    if (Event->type() != FinishedEventType())
        return;
    platform::TakeHandOver();
    QList<QPair<QString, quint64>> finished;
    {
        const std::lock_guard lock(FFinishedLock);
        // Swapping takes every queued result at once while holding the lock only briefly, so one
        // event may handle several copies and a later event may find the list empty.
        finished.swap(FFinished);
    }
    for (const auto& [source, id] : std::as_const(finished))
        Finished(source, id);
}

void TSerifBackgroundCopies::Finished(const QString& Source, quint64 Id)
{
    const auto it = FJobs.constFind(Source);
    // The job is missing when it was dropped or taken, and has another id when its source was
    // queued again after a drop.
    if (it == FJobs.cend() || it.value()->Id != Id)
        return; // cancelled meanwhile
    TJob& job = *it.value();
    // The worker has already queued its result and posted, so this join waits at most for its last
    // steps.
    job.Worker.join();
    job.Done = true;
    if (job.Copy.isEmpty())
        platform::OutputDebugString(QStringLiteral("Cannot copy \"%1\": %2").arg(Source, job.Reason));
    if (OnDone)
        OnDone();
}

bool TSerifBackgroundCopies::Take(const QString& Source, QString& Ready, QString& Reason)
{
    const auto it = FJobs.constFind(Source);
    // False while the copy runs or when no copy was started for Source; the job is removed only on
    // a true answer.
    if (it == FJobs.cend() || !it.value()->Done)
        return false;
    const std::shared_ptr<TJob> job = it.value();
    FJobs.erase(it);
    Ready.clear();
    Reason = job->Reason;
    // A failed copy is still a finished take: true, with empty Ready and the worker's reason.
    if (job->Copy.isEmpty())
        return true;
    // A source that changed after its copy began is copied again.
    const QFileInfo now(Source);
    // Size and modification time are compared with those read when the copy began; any difference
    // discards the copy.
    if (now.size() != job->Size || now.lastModified() != job->Modified) {
        QFile::remove(job->Copy);
        Reason = SerifCopyChangedReason();
        return true;
    }
    Ready = job->Copy;
    return true;
}
