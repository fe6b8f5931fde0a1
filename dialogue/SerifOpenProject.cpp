#include "dialogue/SerifOpenProject.h"

#include "controls/SaveFailure.h"
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifConfigItem.h"
#include "dialogue/SerifScenarioCharaList.h"
#include "dialogue/SerifScenarioMsgList.h"
#include "dialogue/SerifSceneList.h"
#include "dialogue/SerifWatcherList.h"
#include "persistence/LockWait.h"
#include "platform/DebugOutput.h"

#include <QFileInfo>
#include <QSet>
#include <QTimer>

namespace {

// Why the lock file of Lock cannot be made, in the words of a failed save:
// the file (the project's folder when it is gone) and the reason in the
// user's language.
EFWriteError LockFailureOf(const platform::TFileLock& Lock)
{
    return LockFileFailure(QFileInfo(Lock.Path()).absolutePath(), Lock);
}

// A save of a project another window has open.
EFWriteError OpenElsewhere(const QString& LockFile)
{
    return EFWriteError("the project is open in another window", LockFile,
                        QStringLiteral("このプロジェクトは別のウィンドウで開かれています"));
}

// The project locks the dialogue windows of this program hold. The system's
// lock is taken per opening, so a second take of one of these would find it
// held even though the project is ours.
QSet<QString>& HeldProjectLocks()
{
    static QSet<QString> held;
    return held;
}

// Saves a copy kept for a project the window has left, holding the
// project's lock meanwhile as every save of a project's files does: never
// while another program's window has the project open. When a window of
// this program holds the project, the copy is written as it is: that
// window's own saves come after it and write over it.
void SaveUnderProjectLock(const QString& LockFile, const std::function<void()>& Save)
{
    if (HeldProjectLocks().contains(LockFile)) {
        Save();
        return;
    }
    platform::TFileLock lock(LockFile);
    if (!lock.TryLock()) {
        if (lock.State() == platform::TFileLock::TState::HeldElsewhere)
            throw OpenElsewhere(LockFile);
        throw LockFailureOf(lock);
    }
    Save();
}

// Copies of the documents a window saves: everything their next save needs.
template <class T>
void CopySerifDocument(const TRTTIPersistentIniList<T>& From, TRTTIPersistentIniList<T>& To)
{
    To.Assign(&From);
    To.SetFilename(From.Filename());
}

void CopySerifDocument(const TSerifSceneList& From, TSerifSceneList& To)
{
    To.AssignScenes(From);
}

void CopySerifDocument(const TSerifConfigItem& From, TSerifConfigItem& To)
{
    To.Assign(const_cast<TSerifConfigItem*>(&From));
    To.SetFilename(From.Filename());
}

// Document as the owed saves see it: Guard runs before each save of it and
// raises when it may not be written; a copy kept for it is written under the
// lock LockFile (none: as it is).
template <class T>
TOwedDocument SerifDocument(T& Document, const std::function<void()>& Guard, const QString& LockFile)
{
    return {&Document,
            [&Document, Guard](TReplaceCheck* Check) {
                if (Guard)
                    Guard();
                Document.SaveToFile(Check);
            },
            [&Document, LockFile] {
                auto copy = std::make_shared<T>();
                CopySerifDocument(Document, *copy);
                return TOwedCopy{[copy, LockFile](TReplaceCheck* Check) {
                                     if (LockFile.isEmpty())
                                         copy->SaveToFile(Check);
                                     else
                                         SaveUnderProjectLock(LockFile, [&] { copy->SaveToFile(Check); });
                                 },
                                 std::any(copy)};
            },
            [&Document](const std::any& Kept) {
                const auto* copy = std::any_cast<std::shared_ptr<T>>(&Kept);
                if (copy)
                    CopySerifDocument(**copy, Document);
                return copy != nullptr;
            },
            // Each file is written whole: another program's change to it is
            // never written over.
            true, OwedDocumentLife(Document)};
}

} // namespace

QString TSerifOpenProject::LockFileName()
{
    return QStringLiteral("Serif.lock");
}

QStringList TSerifOpenProject::FileNames()
{
    return {QStringLiteral("Scene.ini"), QStringLiteral("Charas.ini"), QStringLiteral("Watchers.ini"),
            QStringLiteral("Config.ini")};
}

TSerifOpenProject::TSerifOpenProject()
{
    FRetry = new QTimer(this);
    FRetry->setInterval(LockRetryInterval);
    connect(FRetry, &QTimer::timeout, this, [this] { platform::Guarded("LockRetry", [this] { TakeLock(); }); });
}

TSerifOpenProject::~TSerifOpenProject()
{
    Release();
}

void TSerifOpenProject::SetDocuments(TSerifSceneList* Scenes, TSerifCharaList* Charas, TSerifWatcherList* Watchers,
                                     TSerifConfigItem* Config)
{
    FScenes = Scenes;
    FCharas = Charas;
    FWatchers = Watchers;
    FConfig = Config;
}

void TSerifOpenProject::Open(const QString& Folder)
{
    Release();
    FFolder = Folder;
    FLock = std::make_unique<platform::TFileLock>(Folder + LockFileName());
    FRetry->stop();
    FLockProblem.clear();
    FReadOnly = false;
    TakeLock();
}

void TSerifOpenProject::Release()
{
    if (FLock && FLock->IsLocked())
        HeldProjectLocks().remove(FLock->Path());
    FLock.reset();
}

void TSerifOpenProject::StopTaking()
{
    FTakes = false;
    FRetry->stop();
}

bool TSerifOpenProject::TakeLock()
{
    if (!FLock || FReadOnly)
        return false;
    if (!FTakes)
        return FLock->IsLocked();
    const bool waited = !FLockProblem.isEmpty();
    if (FLock->TryLock()) {
        HeldProjectLocks().insert(FLock->Path());
        if (waited) {
            // The lock could not be made until now: the project is this
            // window's from here on.
            FLockProblem.clear();
            FRetry->stop();
            if (OnLockTaken)
                OnLockTaken();
            // What could not be saved meanwhile is written, once the save or
            // take that found the lock has ended.
            QTimer::singleShot(0, this, [this] { platform::Guarded("LockTaken", [this] { PayOwed(); }); });
        }
        return true;
    }
    if (FLock->State() == platform::TFileLock::TState::HeldElsewhere) {
        // Another window took the project while this one waited for room.
        FReadOnly = true;
        FLockProblem.clear();
        FRetry->stop();
        // Not inside the save or take that found it: the watcher that
        // handed files over must not be freed under its own feet.
        if (waited)
            QTimer::singleShot(0, this, [this] {
                platform::Guarded("LockTaken", [this] {
                    if (FReadOnly && OnTakenElsewhere)
                        OnTakenElsewhere();
                });
            });
        return false;
    }
    // The status line names the lock file as the project's.
    const EFWriteError failure = LockFailureOf(*FLock);
    FLockProblem =
        SaveFailureLine(EFWriteError(failure.what(), OwedSaveFileText(failure.FileName()), failure.UserReason()));
    FRetry->start();
    if (OnWaiting)
        OnWaiting();
    return false;
}

void TSerifOpenProject::RequireLock()
{
    if (TakeLock())
        return;
    const QString lock = FLock ? FLock->Path() : FFolder + LockFileName();
    if (FReadOnly || !FLock)
        throw OpenElsewhere(lock);
    throw LockFailureOf(*FLock);
}

EFWriteError TSerifOpenProject::LockFailure() const
{
    if (!FLock)
        return OpenElsewhere(FFolder + LockFileName());
    return LockFailureOf(*FLock);
}

template <class T>
TOwedDocument TSerifOpenProject::ProjectDocument(T& Document)
{
    return SerifDocument(Document, [this] { RequireLock(); }, FFolder + LockFileName());
}

TOwedDocument TSerifOpenProject::Document(TSerifSceneList& Document)
{
    return ProjectDocument(Document);
}

TOwedDocument TSerifOpenProject::Document(TSerifCharaList& Document)
{
    return ProjectDocument(Document);
}

TOwedDocument TSerifOpenProject::Document(TSerifWatcherList& Document)
{
    return ProjectDocument(Document);
}

TOwedDocument TSerifOpenProject::Document(TSerifConfigItem& Document)
{
    return ProjectDocument(Document);
}

TOwedDocument TSerifOpenProject::ToolDocument(TSerifScenarioCharaList& Document)
{
    return SerifDocument(Document, nullptr, QString());
}

TOwedDocument TSerifOpenProject::ToolDocument(TSerifScenarioMsgList& Document)
{
    return SerifDocument(Document, nullptr, QString());
}

bool TSerifOpenProject::Save(const QString& File, const TOwedDocument& Document)
{
    if (FReadOnly) {
        if (OnRefused)
            OnRefused();
        return false;
    }
    // While the project waits for its lock, the window has said why nothing
    // is saved: the saves meanwhile are only marked on the status line.
    const TOwedNotice notice = FLockProblem.isEmpty() ? TOwedNotice::Message : TOwedNotice::StatusLine;
    if (Saver)
        return Saver(File, Document, notice);
    return SaveOrOweDocument(nullptr, File, Document, notice);
}

bool TSerifOpenProject::SaveScenes()
{
    return FScenes && Save(FScenes->Filename(), Document(*FScenes));
}

bool TSerifOpenProject::SaveCharas()
{
    return FCharas && Save(FCharas->Filename(), Document(*FCharas));
}

bool TSerifOpenProject::SaveWatchers()
{
    return FWatchers && Save(FWatchers->Filename(), Document(*FWatchers));
}

bool TSerifOpenProject::SaveConfig()
{
    return FConfig && Save(FConfig->Filename(), Document(*FConfig));
}

void TSerifOpenProject::Leave()
{
    if (FScenes)
        LeaveOwed(*FScenes);
    if (FCharas)
        LeaveOwed(*FCharas);
    if (FWatchers)
        LeaveOwed(*FWatchers);
    if (FConfig)
        LeaveOwed(*FConfig);
}

void TSerifOpenProject::PayOwed()
{
    if (FReadOnly || FFolder.isEmpty() || !Held())
        return;
    if (FScenes && IsSaveOwed(FScenes->Filename()))
        SaveScenes();
    if (FCharas && IsSaveOwed(FCharas->Filename()))
        SaveCharas();
    if (FWatchers && IsSaveOwed(FWatchers->Filename()))
        SaveWatchers();
    if (FConfig && IsSaveOwed(FConfig->Filename()))
        SaveConfig();
}

void TSerifOpenProject::DropOwed()
{
    for (const QString& name : FileNames())
        DropOwedSaves(FFolder + name);
}
