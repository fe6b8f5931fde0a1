#pragma once
// Copies of big voice files made on worker threads before their pair is
// taken, so that the window's thread never spends longer on a file than one
// copy block: while a copy runs, its pair waits in its folder and everything
// else (the user, the other pairs) goes on. A finished copy is a synced
// temporary file (".copy-" and six characters) in the project folder; the
// take renames it to its pending name, as it does with a copy it makes
// itself, so every promise of the take stays (see SerifAnalyzer.h). A
// program ended during a copy leaves only such a temporary file, which the
// next opening of the project removes once it is a minute old.
//
// One worker thread per file being copied; each hands its result to the
// window's thread through a posted event (marked for ThreadSanitizer, see
// platform/ThreadHandOver.h), where OnDone is fired.
#include <QDateTime>
#include <QEvent>
#include <QList>
#include <QPair>
#include <QHash>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TSerifBackgroundCopies : public QObject
{
    Q_OBJECT
public:
    // Files larger than this are copied on a worker; smaller ones (one copy
    // block) are copied by the take itself.
    static constexpr qint64 Threshold = qint64(1) << 20;

    explicit TSerifBackgroundCopies(QObject* parent = nullptr);
    // Cancels every copy, waits for the workers and removes their files.
    ~TSerifBackgroundCopies() override;

    // Whether the take of Source into the project folder Folder must wait
    // for a copy: true while its copy runs, and when Source is big and has
    // no copy yet (its copy is started then).
    bool MustWait(const QString& Source, const QString& Folder);
    // A watched folder hands Files over: the big files of the voice pairs
    // among them get their copies (MustWait), and a copy that would never be
    // taken goes at once: its source is gone, or is handed over without its
    // pair. Answers the files that must wait for their copy. Nothing else is
    // ever copied: a big file that is no half of a pair stays where it is.
    QStringList Offer(const QStringList& Files, const QString& Folder);
    // For the take (TSerifAnalyzer::Prepared): true when a copy of Source
    // has ended, which is the caller's from then on: Ready is the copy when
    // it holds Source as it is now, else empty with Reason.
    bool Take(const QString& Source, QString& Ready, QString& Reason);
    // Cancels the copy of Source, waits for its worker and removes what it
    // made; nothing when there is none.
    void Drop(const QString& Source);
    // Cancels every copy and removes the finished ones.
    void Clear();
    // True while a copy runs.
    bool Busy() const;

    // A copy ended (on the window's thread).
    std::function<void()> OnDone;
    // Asked by each worker before every block it copies, with the copy's
    // cancel flag; tests hold the worker there. Answers false to cancel.
    static inline std::function<bool(const QString& Source, const std::atomic<bool>& Cancelled)> BlockHook;

protected:
    void customEvent(QEvent* Event) override;

private:
    static QEvent::Type FinishedEventType();
    struct TJob {
        QString Source;
        qint64 Size = -1;
        QDateTime Modified;
        std::atomic<bool> Cancel{false};
        std::thread Worker;
        // Written by the worker before it hands over, read after.
        QString Copy;
        QString Reason;
        bool Done = false; // the window's thread's view
        quint64 Id = 0;
    };
    void Finished(const QString& Source, quint64 Id);
    static void Cancel(TJob& Job);

    QHash<QString, std::shared_ptr<TJob>> FJobs;
    // The copies that ended, by source and job, until the posted event.
    std::mutex FFinishedLock;
    QList<QPair<QString, quint64>> FFinished;
    quint64 FNextId = 0;
};
