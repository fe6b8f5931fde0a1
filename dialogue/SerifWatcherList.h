#pragma once
// The watched output folders of a dialogue project ("Watchers.ini"). While
// watching, each entry collects the files added to or rewritten in its
// folder, waits until the folder has been quiet for its settle delay, and
// hands the collected paths, in the order they last changed, to one handler
// (which runs the analyzer on them).
//
// The handler gets the paths by reference and leaves in them the paths it
// could not take yet (a text whose voice file is still missing), with
// ErrLine their number, or -1 when it left none. The entry hands those paths
// over again, first, with its next batch; a path leaves that order when it
// is taken, when it is no longer in the folder at a tick, or when the watch
// stops. An answer that grows beyond the last one asks for one more tick,
// so a quiet folder is never polled in a loop.
//
// A file is handed over only once it has settled: its size and last-write
// time are what they were at the previous look (the report that named it, or
// the last tick), no program holds it open for writing (where the system can
// tell), and a ".wav" is whole as far as its own sizes tell; a ".wav" whose
// header holds placeholder sizes tells nothing, so it must also have stayed
// unchanged for PlaceholderSettle, long enough for a writer that pauses.
// Only regular files are handed over: a folder, pipe, socket or device, a
// link that leads back to itself and a name that cannot be read back from
// the system are skipped at once (they never wait) and named in Skipped. A
// file still being written waits, without holding back the others, and is looked
// at again after the retry delay. So is a text and voice pair that the
// handler handed back whole (it could not be copied): it is offered again
// with the next batch or after the retry delay, whichever comes first. A
// watched folder that goes away is waited for and watched again when it is
// back. WaitReason tells the window why files wait.
#include "persistence/FolderWatch.h"
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIPersistentIniList.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;

using TSerifVoiceWatcherEvent = std::function<void(QObject* Sender, QStringList& Files, int& ErrLine)>;
using TSerifNotifyEvent = std::function<void(QObject* Sender)>;

// Why files of a watched folder wait, the most pressing last.
enum class TSerifWaitReason {
    swrNone,
    swrWriting,       // a file is still being written
    swrCopyRefused,   // a pair could not be copied into the project
    swrFolderMissing, // the watched folder is gone
};

// The size and last-write time of a file at one look.
struct TSerifFileLook {
    qint64 Size = -1;
    QDateTime Modified;
    bool operator==(const TSerifFileLook&) const = default;
};

class TSerifWatcherItem : public TRTTIPersistentIni
{
    Q_OBJECT
    // The voice-synthesis program's name, shown in the list.
    Q_PROPERTY(QString Name MEMBER FName)
    // The output folder to watch.
    Q_PROPERTY(QString Folder MEMBER FFolder)
    // Settle delay in seconds.
    Q_PROPERTY(double DelaySec MEMBER FDelaySec)
public:
    explicit TSerifWatcherItem(QObject* parent = nullptr);
    ~TSerifWatcherItem() override;

    // Reads the delay and the folder again and starts watching; files already
    // in the folder are not reported.
    void Start();
    // Ends the watch (its thread has ended when Stop returns), stops the
    // settle timer and forgets the collected paths.
    void Stop();

    // The settle delay in milliseconds: DelaySec × 1000 rounded half to even;
    // a negative or non-numeric DelaySec counts as 0.
    int SettleInterval() const;

    QString FName;
    QString FFolder;
    double FDelaySec = 0.5;

    TSerifVoiceWatcherEvent OnDetectedFiles;
    TSerifNotifyEvent OnWaitFiles;

    // Fired when WaitReason changes.
    TSerifNotifyEvent OnWaitReason;

    // The delay after which files that wait for their writer or for a
    // refused copy are looked at again.
    static constexpr int RetryInterval = 1000;
    // How long a ".wav" with placeholder sizes in its header must stay
    // unchanged before it is taken.
    static constexpr int PlaceholderSettle = 5000;

    // The names of the files skipped since the watch started, in the order
    // they were met.
    const QStringList& Skipped() const { return FSkipped; }

    TFolderWatch* Watch() const { return FWatch.get(); }
    QTimer* Timer() const { return FTimer; }
    // Runs while files wait for their writer or a refused copy.
    QTimer* RetryTimer() const { return FRetryTimer; }
    const QStringList& ChangeOrder() const { return FChangeOrder; }
    int ErrLine() const { return FErrLine; }
    TSerifWaitReason WaitReason() const;

protected:
    // The folder watch's report: restarts the settle timer and moves every
    // added or rewritten path to the end of the change order.
    virtual void DoFileChange(const QStringList& AddFiles, const QStringList& DelFiles, const QStringList& UpdateFiles);
    // The settle tick: hands over the paths of the change order that are
    // still in the folder.
    virtual void DoTimer();

private:
    // Whether Path has settled since its previous look; records this look.
    bool Settled(const QString& Path);
    void SetWaitState(bool Writing, bool CopyRefused, bool FolderMissing);

    std::unique_ptr<TFolderWatch> FWatch;
    QTimer* FTimer = nullptr;
    QTimer* FRetryTimer = nullptr;
    QStringList FChangeOrder;
    TFolderSnapshot FFileAfters;
    QHash<QString, TSerifFileLook> FLooks;
    // When each file's current look was first seen (a steady clock, ms).
    QHash<QString, qint64> FSince;
    QStringList FSkipped;
    int FErrLine = -2;
    bool FWriting = false;
    bool FCopyRefused = false;
    bool FFolderMissing = false;
};

class TSerifWatcherList : public TRTTIPersistentIniList<TSerifWatcherItem>
{
public:
    TSerifWatcherItem* GetWatchers(int Index) const { return Items(Index); }
    TSerifWatcherItem* Watchers(int Index) const { return Items(Index); }

    // True between Start and Stop.
    bool IsStartd() const { return FIsStartd; }

    // Starts every entry in order with its events relayed to the list's. An
    // entry that watches the project folder itself (the folder of Filename,
    // links resolved) is skipped and reported to the debugger output: the
    // analyzer would take its own copies again and earlier lines would lose
    // their files.
    void Start();
    void Stop();

    // The most pressing reason why files of an entry wait.
    TSerifWaitReason WaitReason() const;
    // The files every started entry skipped.
    QStringList Skipped() const;

    // Repeat the events of every started entry, with ListSender as Sender
    // (the list itself is no object; its owner sets ListSender).
    TSerifVoiceWatcherEvent OnDetectedFiles;
    TSerifNotifyEvent OnWaitFiles;
    TSerifNotifyEvent OnWaitReason;
    QObject* ListSender = nullptr;

private:
    bool FIsStartd = false;
};
