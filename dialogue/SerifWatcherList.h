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
#include "persistence/FolderWatch.h"
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIPersistentIniList.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;

using TSerifVoiceWatcherEvent = std::function<void(QObject* Sender, QStringList& Files, int& ErrLine)>;
using TSerifNotifyEvent = std::function<void(QObject* Sender)>;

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

    TFolderWatch* Watch() const { return FWatch.get(); }
    QTimer* Timer() const { return FTimer; }
    const QStringList& ChangeOrder() const { return FChangeOrder; }
    int ErrLine() const { return FErrLine; }

protected:
    // The folder watch's report: restarts the settle timer and moves every
    // added or rewritten path to the end of the change order.
    virtual void DoFileChange(const QStringList& AddFiles, const QStringList& DelFiles, const QStringList& UpdateFiles);
    // The settle tick: hands over the paths of the change order that are
    // still in the folder.
    virtual void DoTimer();

private:
    std::unique_ptr<TFolderWatch> FWatch;
    QTimer* FTimer = nullptr;
    QStringList FChangeOrder;
    TFolderSnapshot FFileAfters;
    int FErrLine = -2;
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

    // Repeat the events of every started entry, with ListSender as Sender
    // (the list itself is no object; its owner sets ListSender).
    TSerifVoiceWatcherEvent OnDetectedFiles;
    TSerifNotifyEvent OnWaitFiles;
    QObject* ListSender = nullptr;

private:
    bool FIsStartd = false;
};
