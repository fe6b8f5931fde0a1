#pragma once
// The project a dialogue window has open, without the window: its folder,
// its lock and the saves of its four files (Scene.ini, Charas.ini,
// Watchers.ini, Config.ini) under that lock. No widget: the window holds one,
// asks it, and is told through the On... calls.
//
// One window at a time writes a project: the others show it as it was read
// and write nothing, so that no window writes its scenes over lines another
// one has taken in. Open takes "Serif.lock" in the project folder, the
// system's open-file lock (platform::TFileLock), which a program that ended
// no longer holds: a lock file left by a kill, by another machine or naming
// some other running program is taken over at once.
// - Held by another window (of this or another program): the project is
//   read-only; each save is refused (OnRefused) and writes nothing.
// - A lock file that cannot be made (a full disk, a folder in its place):
//   the project waits. LockProblem says why, each save meanwhile is owed
//   and only marked on the status line, and the lock is tried again at every
//   save and take and every LockRetryInterval (RetryTimer) until it is had.
//   Once had, OnLockTaken is told and what is owed to the project's files is
//   written when the event that found the lock has ended; when another
//   window took the project meanwhile, the project turns read-only and,
//   after that event, OnTakenElsewhere is told.
//
// The files are documents of the owed saves (controls/OwedSaves.h): a
// save raises unless this project holds its lock, and a copy kept for a
// project the window has left is written under that project's lock, taken
// for the save, or at once while a dialogue window of this program holds it
// (a second take in one process would find it held): the holder's own saves
// come after and write over it.
//
// Everything here runs on the application's thread.
#include "controls/OwedSaves.h"
#include "persistence/WriteFailure.h"
#include "platform/FileLock.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;
class TSerifCharaList;
class TSerifConfigItem;
class TSerifScenarioCharaList;
class TSerifScenarioMsgList;
class TSerifSceneList;
class TSerifWatcherList;

class TSerifOpenProject : public QObject
{
public:
    static constexpr int LockRetryInterval = 1000;
    // The lock file a dialogue window holds in the project folder it writes.
    static QString LockFileName();
    // The files of a project folder a window reads and saves.
    static QStringList FileNames();

    TSerifOpenProject();
    // Lets go of the lock.
    ~TSerifOpenProject() override;
    TSerifOpenProject(const TSerifOpenProject&) = delete;
    TSerifOpenProject& operator=(const TSerifOpenProject&) = delete;

    // The project's documents, which the window owns and shows; each may be
    // nil (nothing of it is saved then).
    void SetDocuments(TSerifSceneList* Scenes, TSerifCharaList* Charas, TSerifWatcherList* Watchers,
                      TSerifConfigItem* Config);

    // How a save reaches the owed saves: File, Document and how a failure is
    // shown. Unset, the saves are owed on behalf of no window.
    std::function<bool(const QString& File, const TOwedDocument& Document, TOwedNotice Notice)> Saver;
    // A save of a read-only project was refused.
    std::function<void()> OnRefused;
    // The lock, waited for, is had (within the save or take that found it).
    std::function<void()> OnLockTaken;
    // While this one waited, another window took the project: it is
    // read-only now and what it owed is not written (told after the event
    // that found it, and only while it is still read-only).
    std::function<void()> OnTakenElsewhere;
    // The lock file cannot be made: LockProblem says why.
    std::function<void()> OnWaiting;

    // Opens the project in Folder (with a final "/"): lets go of the
    // previous project's lock and takes this one's; read-only when another
    // window holds it, waiting when it cannot be made.
    void Open(const QString& Folder);
    // Lets go of the lock (the window leaves the project or is freed).
    void Release();
    // The window is being freed: no lock is tried any more, a take only
    // answers whether the lock is held.
    void StopTaking();

    // Takes the lock when it is not held yet: true when it is held.
    bool TakeLock();
    // Raises (EFWriteError naming the lock file) unless the lock is held.
    void RequireLock();

    // The open project's folder with a final "/"; empty before Open.
    const QString& Folder() const { return FFolder; }
    bool ReadOnly() const { return FReadOnly; }
    bool Held() const { return FLock && FLock->IsLocked(); }
    // Why the lock cannot be had yet, one status line; empty while it is
    // held or the project is read-only.
    const QString& LockProblem() const { return FLockProblem; }
    // The same as a failed save: the lock file (the folder when it is gone)
    // and the reason in the user's words.
    EFWriteError LockFailure() const;
    // The lock; nil before Open.
    const platform::TFileLock* Lock() const { return FLock.get(); }
    QTimer* RetryTimer() const { return FRetry; }

    // The project's documents as the owed saves see them: saved only while
    // this project holds its lock; a copy kept of one is written under the
    // lock of the project open when the document was made.
    TOwedDocument Document(TSerifSceneList& Document);
    TOwedDocument Document(TSerifCharaList& Document);
    TOwedDocument Document(TSerifWatcherList& Document);
    TOwedDocument Document(TSerifConfigItem& Document);
    // The script page's lists belong to the tool, not to a project: saved
    // as they are, by every window.
    static TOwedDocument ToolDocument(TSerifScenarioCharaList& Document);
    static TOwedDocument ToolDocument(TSerifScenarioMsgList& Document);

    // Saves one file of the project through Saver: refused while read-only,
    // only marked on the status line while waiting for the lock. True when
    // the file was written.
    bool SaveScenes();
    bool SaveCharas();
    bool SaveWatchers();
    bool SaveConfig();
    // The window lets go of the project's files (another project opens):
    // what they owe is written now, else kept for them.
    void Leave();
    // Writes what is owed to the project's files, once its lock is held.
    void PayOwed();
    // Forgets what is owed to the project's files (the project is another
    // window's now: nothing of this one is written over its work).
    void DropOwed();

private:
    template <class T>
    TOwedDocument ProjectDocument(T& Document);
    bool Save(const QString& File, const TOwedDocument& Document);

    QString FFolder;
    std::unique_ptr<platform::TFileLock> FLock;
    QTimer* FRetry = nullptr;
    QString FLockProblem;
    bool FReadOnly = false;
    bool FTakes = true;
    TSerifSceneList* FScenes = nullptr;
    TSerifCharaList* FCharas = nullptr;
    TSerifWatcherList* FWatchers = nullptr;
    TSerifConfigItem* FConfig = nullptr;
};
