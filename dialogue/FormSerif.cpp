#include "dialogue/FormSerif.h"

#include "controls/FillLayout.h"
#include "controls/ProjectManagerListBox.h"
#include "controls/SaveFailure.h"
#include "dialogue/SerifToolBar.h"
#include "host/ToolTitles.h"
#include "persistence/AppFolder.h"
#include "persistence/LockWait.h"
#include "persistence/WriteFailure.h"
#include "platform/DebugOutput.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QSet>
#include <QVBoxLayout>

bool SerifOpen = false;

namespace {

const QString kToolFolder = QStringLiteral("Serif");
// The lock a dialogue window holds on the project it has open.
const QString kProjectLock = QStringLiteral("Serif.lock");

QIcon SerifIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 0, 128));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 2, 14, 10), 3, 3);
    painter.drawPolygon(QPolygonF({QPointF(4, 11), QPointF(4, 15), QPointF(8, 11)}));
    return QIcon(pixmap);
}

// Why the project's lock file cannot be made, in the words of a failed save:
// the file (the project's folder when it is gone) and the reason in the
// user's language.
EFWriteError LockFailure(const platform::TFileLock& Lock)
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
        throw LockFailure(lock);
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
            [&Document, Guard] {
                if (Guard)
                    Guard();
                Document.SaveToFile();
            },
            [&Document, LockFile] {
                auto copy = std::make_shared<T>();
                CopySerifDocument(Document, *copy);
                return TOwedCopy{[copy, LockFile] {
                                     if (LockFile.isEmpty())
                                         copy->SaveToFile();
                                     else
                                         SaveUnderProjectLock(LockFile, [&] { copy->SaveToFile(); });
                                 },
                                 std::any(copy)};
            },
            [&Document](const std::any& Kept) {
                const auto* copy = std::any_cast<std::shared_ptr<T>>(&Kept);
                if (copy)
                    CopySerifDocument(**copy, Document);
                return copy != nullptr;
            }};
}

// The files of a project folder the window reads and saves.
const char* const kProjectFiles[] = {"Scene.ini", "Charas.ini", "Watchers.ini", "Config.ini"};

// Puts Frame into Panel, filling it.
template <class F>
F* FillPanel(QWidget* Panel, F* Frame)
{
    Panel->layout()->addWidget(Frame);
    return Frame;
}

} // namespace

TFormSerif::TFormSerif(QObject* AOwner)
    : TToolForm(AOwner, std::make_unique<TRTTIFormBounds>(), kToolFolder, QStringLiteral("SerifWindow.ini"),
                SerifOpen)
{
    setWindowTitle(SerifWindowTitle);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    SetDesignFont(QStringLiteral("Segoe UI"), 12);
    resize(292, 441);
    SetSmallestSize(QSize(292, 260));
    setWindowIcon(SerifIcon());

    TraySerif = new TSerifTrayIcon(windowIcon(), this);
    connect(TraySerif, &TSerifTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason Reason) {
        if (Reason == QSystemTrayIcon::Trigger)
            platform::Guarded("TraySerifClick", [this] { TraySerifClick(); });
    });
    FormCreate();
}

TFormSerif::~TFormSerif()
{
    FormDestroy();
}

void TFormSerif::FormCreate()
{
    // The window base has fixed the data folder and named the bounds' file.
    FProjects = std::make_unique<TSerifProjectList>();
    // A change a window closed earlier could not write to the index comes
    // back with it (and is written now when it can be).
    ReadOwedProjectIndex(this, ProjectIndex(), "FormCreate");
    platform::Guarded("FormCreate", [this] { FProjects->SyncProjectFolders(); });

    FScenes = std::make_unique<TSerifSceneList>();
    FCharas = std::make_unique<TSerifCharaList>();
    FWatchers = std::make_unique<TSerifWatcherList>();
    FWatchers->ListSender = this;
    FWatchers->OnDetectedFiles = [this](QObject* Sender, QStringList& Files, int& ErrLine) {
        platform::Guarded("WatcherDetectedFiles", [&] { WatcherDetectedFiles(Sender, Files, ErrLine); });
    };
    FWatchers->OnWaitFiles = [this](QObject* Sender) {
        platform::Guarded("WatcherWaitFiles", [&] { WatcherWaitFiles(Sender); });
    };
    FWatchers->OnWaitReason = [this](QObject* Sender) {
        platform::Guarded("WatcherWaitReason", [&] { WatcherWaitReason(Sender); });
    };
    FAnalyzer = std::make_unique<TSerifAnalyzer>();
    FCopies = std::make_unique<TSerifBackgroundCopies>();
    FCopies->OnDone = [this] { platform::Guarded("CopyDone", [this] { ShowWatchText(); }); };
    FAnalyzer->Prepared = [this](const QString& Source, QString& Ready, QString& Reason) {
        return FCopies->Take(Source, Ready, Reason);
    };
    FLockRetry = new QTimer(this);
    FLockRetry->setInterval(LockRetryInterval);
    connect(FLockRetry, &QTimer::timeout, this,
            [this] { platform::Guarded("LockRetry", [this] { TakeProjectLock(); }); });
    FConfig = std::make_unique<TSerifConfigItem>();
    FMsgs = std::make_unique<TSerifSceneMsgList>();
    FScenarioCharas = std::make_unique<TSerifScenarioCharaList>();
    FScenarioMsgs = std::make_unique<TSerifScenarioMsgList>();
    const QString scenarioCharas = GetAppFilePath(kToolFolder, QStringLiteral("ScenarioChara.ini"));
    ReadOwedDocument(this, scenarioCharas, SerifDocument(*FScenarioCharas, nullptr, QString()), [&] {
        FScenarioCharas->SetFilename(scenarioCharas);
        platform::Guarded("FormCreate", [this] { FScenarioCharas->LoadFromFile(); });
    });
    const QString scenarioMsgs = GetAppFilePath(kToolFolder, QStringLiteral("ScenarioMsg.ini"));
    ReadOwedDocument(this, scenarioMsgs, SerifDocument(*FScenarioMsgs, nullptr, QString()), [&] {
        FScenarioMsgs->SetFilename(scenarioMsgs);
        platform::Guarded("FormCreate", [this] { FScenarioMsgs->LoadFromFile(); });
    });

    auto* layout = FillLayout(this);
    PanelToolBar = new QFrame(this);
    PanelToolBar->setObjectName(QStringLiteral("PanelToolBar"));
    PanelToolBar->setFrameStyle(QFrame::NoFrame);
    auto* barLayout = NoMargins(new QVBoxLayout(PanelToolBar));
    ToolBar1 = MakeSerifToolBar(PanelToolBar, 35, 23);
    barLayout->addWidget(ToolBar1);
    layout->addWidget(PanelToolBar);
    // The page manager binds the buttons' clicks when it is attached.
    const auto page = [this](const QString& Caption, TToolButtonStyle Style) {
        TToolButton* b = AddSerifToolButton(ToolBar1, Caption, QString(), [] {});
        b->SetStyle(Style);
        return b;
    };
    tbProject = page(QStringLiteral("台本"), TToolButtonStyle::tbsCheck);
    tbScenario = page(QStringLiteral("脚本"), TToolButtonStyle::tbsCheck);
    tbSerif = page(QStringLiteral("セリフ"), TToolButtonStyle::tbsCheck);
    tbEdit = page(QStringLiteral("修正"), TToolButtonStyle::tbsButton);
    tbChara = page(QStringLiteral("配役"), TToolButtonStyle::tbsButton);
    tbWatch = page(QStringLiteral("監視"), TToolButtonStyle::tbsButton);
    tbConfig = page(QStringLiteral("設定"), TToolButtonStyle::tbsButton);
    tbView = page(QStringLiteral("表示"), TToolButtonStyle::tbsButton);

    // The status bar sits between the tool bar and the pages.
    FFrameMonitor = new TFrameSerifWatcher(this);
    layout->addWidget(FFrameMonitor);

    PanelProject = AddPage("PanelProject");
    PanelScenario = AddPage("PanelScenario");
    PanelSerif = AddPage("PanelSerif");
    PanelEdit = AddPage("PanelEdit");
    PanelChara = AddPage("PanelChara");
    PanelWatcher = AddPage("PanelWatcher");
    PanelConfig = AddPage("PanelConfig");
    PanelView = AddPage("PanelView");

    FTBarManager = std::make_unique<TToolBarPanelManager>();
    FTBarManager->OnChange = [this](QObject* Sender, qint32 Index) {
        platform::Guarded("PageChange", [&] { PageChange(Sender, Index); });
    };
    for (QFrame* panel :
         {PanelProject, PanelScenario, PanelSerif, PanelEdit, PanelChara, PanelWatcher, PanelConfig, PanelView})
        FTBarManager->AddPanel(panel);

    FFrameProject = FillPanel(PanelProject, new TFrameSerifProject(PanelProject));
    FFrameProject->SetProjects(FProjects.get());
    FFrameProject->OnProjectOpen = [this](QObject* Sender, int Index) {
        platform::Guarded("ProjectOpen", [&] { ProjectOpen(Sender, Index); });
    };

    FFrameScenario = FillPanel(PanelScenario, new TFrameSerifScenario(PanelScenario));
    FFrameScenario->OnCharaChange = [this](QObject*) { SaveScenarioCharas(); };
    FFrameScenario->OnMsgChange = [this](QObject*) { SaveScenarioMsgs(); };

    FFrameScene = FillPanel(PanelSerif, new TFrameSerifScene(PanelSerif));
    FFrameScene->OnChange = [this](QObject*) { SaveScenes(); };
    FFrameScene->OnSceneChange = [this](QObject*) {
        // Looking at another scene changes nothing of the project: a read-only
        // window switches scenes freely and records none of it.
        if (!FReadOnly)
            SaveConfig();
    };
    FFrameScene->OnCharaChange = [this](QObject*) {
        FFrameChara->ShowList(FCharas.get());
        SaveCharas();
    };

    FFrameEdit = FillPanel(PanelEdit, new TFrameSerifEdit(PanelEdit));
    FFrameEdit->OnChange = [this](QObject*) { SaveScenes(); };

    FFrameChara = FillPanel(PanelChara, new TFrameSerifCharaList(PanelChara));
    FFrameChara->OnChange = [this](QObject*) {
        SaveCharas();
        platform::Guarded("CharaChange", [this] { FFrameScene->View(); });
    };

    FFrameWatcher = FillPanel(PanelWatcher, new TFrameSerifWatcherList(PanelWatcher));
    // A changed folder or delay takes effect at the next start: a watch that
    // went on under the old settings would no longer be what the page shows.
    FFrameWatcher->OnChange = [this](QObject*) {
        platform::Guarded("WatcherChange", [this] {
            StopWatching();
            FFrameMonitor->ShowStatus(FWatchers.get());
        });
        // After the stop, which clears the watch text: a failed save stays said.
        SaveWatchers();
    };

    FFrameMonitor->OnChange = [this](QObject* Sender, const TSerifWatchState& WatchState) {
        platform::Guarded("WatchStateChange", [&] { WatchStateChange(Sender, WatchState); });
    };

    FFrameConfig = FillPanel(PanelConfig, new TFrameSerifConfig(PanelConfig));
    FFrameConfig->OnChange = [this](QObject*) { SaveConfig(); };
    FFrameConfig->OnEnterPosChange = [this](QObject*) {
        SaveConfig();
        platform::Guarded("EnterPosChange", [this] { FFrameScene->SetLinePosition(FConfig->FEnterPos); });
        SaveScenes();
        platform::Guarded("EnterPosChange", [this] { FFrameScene->View(); });
    };

    FFrameAlias = FillPanel(PanelView, new TFrameSerifAlias(PanelView));

    // While anything is owed, the status bar says so.
    SetOwedSaveMark(this, [this](const QString& Mark) {
        FOwedMark = Mark;
        ShowWatchText();
    });
}

QFrame* TFormSerif::AddPage(const char* Name)
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QLatin1String(Name));
    panel->setFrameStyle(QFrame::NoFrame);
    FillLayout(panel);
    static_cast<QVBoxLayout*>(this->layout())->addWidget(panel, 1);
    return panel;
}

void TFormSerif::FormDestroy()
{
    // Scenes edited since their last save, unless the close saved them.
    if (FScenes && !FScenes->Filename().isEmpty() && !FScenesSavedAtClose)
        SaveScenes();
    // Nothing owed may outlive the documents freed here: what cannot be
    // written now is kept as copies and named (a close has done so already).
    EndOwedSaves(this);
    // The pages hold the models: they go first.
    for (QWidget* frame : std::initializer_list<QWidget*>{FFrameAlias, FFrameConfig, FFrameMonitor, FFrameWatcher,
                                                          FFrameChara, FFrameScene, FFrameEdit, FFrameScenario,
                                                          FFrameProject})
        delete frame;
    FFrameAlias = nullptr;
    FFrameConfig = nullptr;
    FFrameMonitor = nullptr;
    FFrameWatcher = nullptr;
    FFrameChara = nullptr;
    FFrameScene = nullptr;
    FFrameEdit = nullptr;
    FFrameScenario = nullptr;
    FFrameProject = nullptr;
    FTBarManager.reset();
    FScenarioMsgs.reset();
    FScenarioCharas.reset();
    FMsgs.reset();
    FConfig.reset();
    FAnalyzer.reset();
    FCopies.reset();
    // Freeing the entries stops every watch.
    if (FWatchers)
        FWatchers->Stop();
    FWatchers.reset();
    FCharas.reset();
    FScenes.reset();
    FProjects.reset();
    ReleaseProjectLock();
}

TToolButton* TFormSerif::PageButton(int Index) const
{
    return ToolBar1->Buttons(Index);
}

void TFormSerif::ShowPageButtons(bool All)
{
    for (int i = 0; i < ToolBar1->ButtonCount(); ++i)
        ToolBar1->Buttons(i)->setVisible(All || i == spProject);
}

void TFormSerif::RequestClose()
{
    FCloseRequested = true;
    if (isVisible() || !FShown) {
        close();
        return;
    }
    // Qt sends no close event to a hidden window; the window in the tray
    // closes for good all the same.
    QCloseEvent event;
    QCoreApplication::sendEvent(this, &event);
}

void TFormSerif::FormShow()
{
    // Coming back from the tray: the window is still where it was. The
    // window's own first show is what counts, not the tool's open flag: a
    // second window of the tool (the plug-in's button and the navigation
    // window keep one each) finds the flag set by the first and would stay
    // without pages.
    if (FShown)
        return;
    FShown = true;
    TToolForm::FormShow();
    if (FProjects->Count() == 0) {
        platform::Guarded("FormShow", [this] {
            FProjects->ProjectAdd()->SetProjectName(QStringLiteral("新しいプロジェクト"));
        });
        SaveOrOwe(this, FProjects->Filename(), ProjectIndex());
    }
    ShowPageButtons(false);
    FTBarManager->Attach(ToolBar1);
    FTBarManager->Activate(spProject);
    FFrameProject->ShowList();
    FFrameMonitor->ShowStatus(FWatchers.get());
    FFrameScenario->ShowScenario(FScenarioCharas.get(), FScenarioMsgs.get());
}

void TFormSerif::FormClose(TCloseAction& Action)
{
    if (!FCloseRequested && WatchersStarted()) {
        TraySerif->show();
        Action = caHide;
        return;
    }
    if (FWatchers)
        FWatchers->Stop();
    // The scenes are saved as the window goes (edits whose keys' quiet time
    // has not ended yet): here, before the close names what it could not
    // write, rather than when the window is freed.
    if (FScenes && !FScenes->Filename().isEmpty())
        SaveScenes();
    FScenesSavedAtClose = true;
    TToolForm::FormClose(Action);
    TraySerif->hide();
}

void TFormSerif::TraySerifClick()
{
    show();
}

bool TFormSerif::WatchersStarted() const
{
    return FWatchers && FWatchers->IsStartd();
}

void TFormSerif::StopWatching()
{
    FWatchers->Stop();
    FCopies->Clear();
    FFrameScene->SetAutoSend(false);
    FFrameMonitor->ShowWatch(QString());
    FFrameMonitor->SetWatchState(TSerifWatchState::swsStandby);
}

void TFormSerif::ProjectOpen(QObject*, int Index)
{
    const QString absolute = FProjects->GetAbsoluteFolderByIndex(Index);
    // An entry without a usable folder opens nothing.
    if (absolute.isEmpty()) {
        MarkOpenProject();
        return;
    }
    const QString folder = absolute + u'/';
    if (folder != FSelectFolder) {
        // A project whose folder is missing (one made while the data folder
        // could not be written) has it made now; while it cannot be made the
        // project is not opened: the box says why, and the project open
        // stays open and marked, so that no edit goes into another project
        // than the one the list marks.
        QString problem;
        try {
            FProjects->MakeFolder(Index);
        } catch (const EFWriteError& e) {
            problem = e.FileName() + u'\n' + e.UserReason();
        } catch (const std::exception& e) {
            problem = absolute + u'\n' + SaveFailureReason(e);
        }
        if (!problem.isEmpty()) {
            MarkOpenProject();
            ShowWarningBox(this, QStringLiteral("このプロジェクトを開けません。\n") + problem);
            return;
        }
        // Nothing of the previous project may run on, nor stay behind to be
        // saved into this one when one of its files is missing.
        StopWatching();
        // Under the previous project's lock, still held here.
        LeaveProject();
        // One window at a time writes a project: the others show it as it
        // was read and write nothing, so that no window writes its scenes
        // over lines another one has taken in. The lock is the system's
        // open-file lock, which a program that ended no longer holds: a lock
        // file left by a kill, by another machine or naming some other
        // running program is taken over at once.
        ReleaseProjectLock();
        FProjectLock = std::make_unique<platform::TFileLock>(folder + kProjectLock);
        FLockRetry->stop();
        FLockProblem.clear();
        FReadOnly = false;
        TakeProjectLock();
        LoadProject(folder);
        FSelectFolder = folder;
        // Copies a take left behind when the program was ended half-way.
        if (FProjectLock->IsLocked())
            RecoverCopies();
        // A change owed to this project since the window left it.
        PayOwedProjectFiles();
        ShowProject(folder);
        ShowWatchText();
        if (FReadOnly) {
            ShowProblem(QStringLiteral("このプロジェクトは別のウィンドウで開かれています。\n"
                                       "読み取り専用で開きました。変更は保存されず、監視もできません。"));
        } else if (!FLockProblem.isEmpty()) {
            // Nothing was saved yet: the box says what is missing and what
            // the window does meanwhile; each save meanwhile only marks the
            // status bar.
            const EFWriteError failure = LockFailure(*FProjectLock);
            ShowProblem(QStringLiteral("このプロジェクトのロックファイルを作れません。\n%1\n%2\n"
                                       "作れるようになるまで、保存も取り込みもせずに待ちます。")
                            .arg(failure.FileName(), failure.UserReason()));
        }
    }
    ShowPageButtons(true);
    FTBarManager->Activate(spSerif);
}

void TFormSerif::MarkOpenProject()
{
    TProjectManagerListBox<TSerifProjectItem>* list = FFrameProject->ListBox();
    for (int row = 0; row < list->Count(); ++row) {
        const auto* project = qobject_cast<TSerifProjectItem*>(list->Objects(row));
        if (project && !FSelectFolder.isEmpty()
            && FProjects->ProjectFolder() + project->FolderName() + u'/' == FSelectFolder) {
            list->SetItemIndex(row);
            return;
        }
    }
    list->SetItemIndex(-1);
}

void TFormSerif::LoadProject(const QString& Folder)
{
    // Each file is read on its own: one that cannot be read leaves the
    // others to be read. A change still owed to one of them (kept when a
    // window left the project) comes back in its place and stays owed; a
    // read-only window shows the files as they are saved.
    const auto read = [&](auto& Document, const char* Name, const char* Where, const std::function<void()>& Load) {
        const QString file = Folder + QLatin1String(Name);
        ReadOwedDocument(this, FReadOnly ? QString() : file, ProjectDocument(Document, Folder), [&] {
            Document.SetFilename(file);
            platform::Guarded(Where, Load);
        });
    };
    read(*FScenes, "Scene.ini", "ProjectOpen Scene.ini", [this] { FScenes->LoadFromFile(); });
    read(*FCharas, "Charas.ini", "ProjectOpen Charas.ini", [this] {
        FCharas->Clear();
        FCharas->LoadFromFile();
    });
    read(*FWatchers, "Watchers.ini", "ProjectOpen Watchers.ini", [this] {
        FWatchers->Clear();
        FWatchers->LoadFromFile();
    });
    read(*FConfig, "Config.ini", "ProjectOpen Config.ini", [this] {
        TSerifConfigItem defaults;
        FConfig->Assign(&defaults);
        FConfig->LoadFromFile();
    });
    if (FWatchers->Count() == 0)
        FWatchers->AddNew()->FName = QStringLiteral("音声合成ソフト");
    if (FReadOnly) {
        // The pages save some lists themselves: without a file name nothing
        // of a read-only window reaches the disk.
        FScenes->SetFilename(QString());
        FCharas->SetFilename(QString());
        FWatchers->SetFilename(QString());
    }
}

void TFormSerif::ShowProject(const QString& Folder)
{
    // A project's first scene is saved as any change is (a read-only window
    // keeps it in memory).
    if (FFrameScene->ShowList(Folder, FScenes.get(), FCharas.get(), FWatchers.get(), FConfig.get()) && !FReadOnly)
        SaveScenes();
    FFrameEdit->ShowList(FScenes.get(), FCharas.get());
    FFrameWatcher->ShowList(FWatchers.get());
    FFrameMonitor->ShowStatus(FWatchers.get());
    FFrameChara->ShowList(FCharas.get());
    FFrameConfig->ShowItem(FConfig.get());
    FFrameAlias->ShowList();
}

void TFormSerif::RecoverCopies()
{
    platform::Guarded("ProjectOpen copies", [this] {
        QSet<QString> listed;
        for (const TSerifSceneItem* scene : *FScenes)
            for (const TSerifSceneMsgItem* line : *scene->Msgs())
                listed << line->FFileNameWave << line->FFileNameText;
        QStringList watched;
        for (const TSerifWatcherItem* watcher : *FWatchers)
            watched << watcher->FFolder;
        RecoverSerifCopies(FSelectFolder, listed, watched);
    });
}

bool TFormSerif::TakeProjectLock()
{
    if (!FProjectLock || FReadOnly)
        return false;
    // Not while the window is being freed (its pages and lists are gone).
    if (!FFrameMonitor)
        return FProjectLock->IsLocked();
    const bool waited = !FLockProblem.isEmpty();
    if (FProjectLock->TryLock()) {
        HeldProjectLocks().insert(FProjectLock->Path());
        if (waited) {
            // The lock could not be made until now: the project is this
            // window's from here on, and what a cut-off take left is put right.
            FLockProblem.clear();
            FLockRetry->stop();
            RecoverCopies();
            ShowWatchText();
            // What could not be saved meanwhile is written, once the save or
            // take that found the lock has ended.
            QTimer::singleShot(0, this, [this] {
                platform::Guarded("LockTaken", [this] { PayOwedProjectFiles(); });
            });
        }
        return true;
    }
    if (FProjectLock->State() == platform::TFileLock::TState::HeldElsewhere) {
        // Another window took the project while this one waited for room.
        FReadOnly = true;
        FLockProblem.clear();
        FLockRetry->stop();
        // Not inside the save or take that found it: the watcher that
        // handed files over must not be freed under its own feet.
        if (waited)
            QTimer::singleShot(0, this, [this] {
                platform::Guarded("LockTaken", [this] {
                    if (!FReadOnly)
                        return;
                    StopWatching();
                    // The project is the other window's now: what this one
                    // could not save meanwhile is not written over its work
                    // (the message says so).
                    for (const char* name : kProjectFiles)
                        DropOwedSaves(FSelectFolder + QLatin1String(name));
                    LoadProject(FSelectFolder);
                    ShowProject(FSelectFolder);
                    ShowWatchText();
                    ShowProblem(QStringLiteral("このプロジェクトは別のウィンドウで開かれました。\n"
                                               "読み取り専用になりました。変更は保存されず、監視もできません。"));
                });
            });
        return false;
    }
    FLockProblem = SaveFailureLine(LockFailure(*FProjectLock));
    FLockRetry->start();
    ShowWatchText();
    return false;
}

void TFormSerif::RefuseChange()
{
    ShowProblem(QStringLiteral("このプロジェクトは読み取り専用で開かれています。\n"
                               "変更は保存できないため、元に戻しました。"));
    if (FRefreshQueued)
        return;
    FRefreshQueued = true;
    // Not inside the event that made the change: its page may still be using
    // the entries that the reading replaces.
    QTimer::singleShot(0, this, [this] {
        FRefreshQueued = false;
        if (FReadOnly && !FSelectFolder.isEmpty())
            platform::Guarded("RefuseChange", [this] {
                LoadProject(FSelectFolder);
                ShowProject(FSelectFolder);
            });
    });
}

void TFormSerif::PageChange(QObject*, qint32 Index)
{
    if (Index == spEdit)
        FFrameEdit->ViewList();
}

void TFormSerif::WatchStateChange(QObject*, const TSerifWatchState& WatchState)
{
    if (FReadOnly && WatchState != TSerifWatchState::swsStandby) {
        FFrameMonitor->SetWatchState(TSerifWatchState::swsStandby);
        ShowWatchText();
        ShowProblem(QStringLiteral("このプロジェクトは読み取り専用で開かれています。監視はできません。"));
        return;
    }
    switch (WatchState) {
    case TSerifWatchState::swsStandby:
        FWatchers->Stop();
        FFrameScene->SetAutoSend(false);
        break;
    case TSerifWatchState::swsWatch:
        FWatchers->Start();
        FFrameScene->SetAutoSend(false);
        break;
    case TSerifWatchState::swsSend:
        FWatchers->Start();
        FFrameScene->SetAutoSend(true);
        break;
    }
    FFrameMonitor->ShowStatus(FWatchers.get());
}

void TFormSerif::WatcherWaitFiles(QObject*)
{
    const QString why = WatchText();
    FFrameMonitor->ShowWatch(why.isEmpty() ? QStringLiteral("解析中") : why);
}

void TFormSerif::WatcherWaitReason(QObject*)
{
    ShowWatchText();
}

QString TFormSerif::WatchText() const
{
    if (FReadOnly)
        return QStringLiteral("読み取り専用（別のウィンドウで使用中）");
    if (!FLockProblem.isEmpty())
        return FLockProblem;
    if (!FOwedMark.isEmpty())
        return FOwedMark;
    if (FCopies && FCopies->Busy())
        return QStringLiteral("大きなファイルをコピー中");
    if (!FWatchers)
        return QString();
    const TSerifWaitReason reason = FWatchers->WaitReason();
    const QString why = SerifWaitText(reason);
    // A refused copy says why (a full disk, ...), as a failed save does.
    if (reason == TSerifWaitReason::swrCopyRefused && !FAnalyzer->Failures().isEmpty())
        return QStringLiteral("%1（%2）").arg(why, FAnalyzer->Failures().first());
    if (!why.isEmpty())
        return why;
    const QStringList skipped = FWatchers->Skipped();
    return skipped.isEmpty() ? QString() : QStringLiteral("飛ばしたファイル: ") + skipped.join(QStringLiteral("、"));
}

void TFormSerif::ShowWatchText()
{
    if (FFrameMonitor)
        FFrameMonitor->ShowWatch(WatchText());
}

void TFormSerif::WatcherDetectedFiles(QObject*, QStringList& Files, int& ErrLine)
{
    // What still waits from the last look stays said; the watcher tells
    // when that changes.
    ShowWatchText();
    // Without the project's lock nothing is taken: the files wait in their
    // folder and are offered again.
    if (!TakeProjectLock())
        return;
    // A big voice file is copied on a worker first: its pair waits in its
    // folder meanwhile, offered again, while the other pairs are taken. Only
    // the files of pairs are copied, and a copy whose pair is no longer
    // handed over whole goes at once.
    const QStringList copying = FCopies->Offer(Files, FSelectFolder);
    for (const QString& path : copying)
        Files.removeAll(path);
    const auto waitForCopies = qScopeGuard([&] {
        for (const QString& path : std::as_const(copying))
            if (!Files.contains(path))
                Files.append(path);
        ErrLine = Files.isEmpty() ? -1 : int(Files.size());
    });
    if (!FAnalyzer->Execute(FMsgs.get(), FCharas.get(), FSelectFolder, Files, FConfig.get(), ErrLine))
        return;
    // The new lines are in the saved scene file before anything shows or
    // sends them, and before their sources are deleted: a scene that cannot
    // be saved (a full disk) gives the copies back and leaves the sources
    // to wait in their folder for the next try.
    bool saved = false;
    if (TSerifSceneItem* target = FFrameScene->SceneForAdds()) {
        TSerifSceneMsgList* lines = target->Msgs();
        const int before = lines->Count();
        for (TSerifSceneMsgItem* line : *FMsgs)
            lines->AddNew()->Assign(line);
        saved = SaveScenes();
        while (lines->Count() > before)
            lines->Delete(lines->Count() - 1);
    }
    if (!saved) {
        for (const QString& path : FAnalyzer->Rollback())
            if (!Files.contains(path))
                Files.append(path);
        ErrLine = Files.isEmpty() ? -1 : int(Files.size());
        return;
    }
    FAnalyzer->Commit();
    TSerifSceneMsgListEx made;
    for (TSerifSceneMsgItem* line : *FMsgs)
        made.Add(line);
    FFrameScene->AddsMsg(&made);
    FFrameChara->ShowList(FCharas.get());
    SaveScenes();
    SaveCharas();
}

bool TFormSerif::SaveFile(const QString& File, const TOwedDocument& Document)
{
    if (FReadOnly) {
        RefuseChange();
        return false;
    }
    // While the window waits for the project's lock, its box has said why
    // nothing is saved: the saves meanwhile are only marked in the status bar.
    const TOwedNotice notice = FLockProblem.isEmpty() ? TOwedNotice::Message : TOwedNotice::StatusLine;
    return SaveOrOweDocument(this, File, Document, notice);
}

template <class T>
TOwedDocument TFormSerif::ProjectDocument(T& Document, const QString& Folder)
{
    return SerifDocument(Document, [this] { RequireProjectLock(); }, Folder + kProjectLock);
}

void TFormSerif::ReleaseProjectLock()
{
    if (FProjectLock && FProjectLock->IsLocked())
        HeldProjectLocks().remove(FProjectLock->Path());
    FProjectLock.reset();
}

void TFormSerif::RequireProjectLock()
{
    if (TakeProjectLock())
        return;
    const QString lock = FProjectLock ? FProjectLock->Path() : FSelectFolder + kProjectLock;
    if (FReadOnly || !FProjectLock)
        throw OpenElsewhere(lock);
    throw LockFailure(*FProjectLock);
}

void TFormSerif::LeaveProject()
{
    LeaveOwed(*FScenes);
    LeaveOwed(*FCharas);
    LeaveOwed(*FWatchers);
    LeaveOwed(*FConfig);
}

void TFormSerif::PayOwedProjectFiles()
{
    if (FReadOnly || FSelectFolder.isEmpty() || !FProjectLock || !FProjectLock->IsLocked())
        return;
    if (IsSaveOwed(FScenes->Filename()))
        SaveScenes();
    if (IsSaveOwed(FCharas->Filename()))
        SaveCharas();
    if (IsSaveOwed(FWatchers->Filename()))
        SaveWatchers();
    if (IsSaveOwed(FConfig->Filename()))
        SaveConfig();
}

void TFormSerif::ShowProblem(const QString& Text)
{
    // Not while the window is being freed (its pages are gone then).
    if (!FFrameMonitor)
        return;
    if (!FProblemBox) {
        FProblemBox = NewWarningBox(this);
        FProblemBox->setModal(false);
    }
    FProblemBox->setText(Text);
    FProblemBox->show();
}

bool TFormSerif::SaveScenes()
{
    return SaveFile(FScenes->Filename(), ProjectDocument(*FScenes, FSelectFolder));
}

bool TFormSerif::SaveCharas()
{
    return SaveFile(FCharas->Filename(), ProjectDocument(*FCharas, FSelectFolder));
}

bool TFormSerif::SaveConfig()
{
    return SaveFile(FConfig->Filename(), ProjectDocument(*FConfig, FSelectFolder));
}

bool TFormSerif::SaveWatchers()
{
    return SaveFile(FWatchers->Filename(), ProjectDocument(*FWatchers, FSelectFolder));
}

bool TFormSerif::SaveScenarioCharas()
{
    return SaveOrOweDocument(this, FScenarioCharas->Filename(), SerifDocument(*FScenarioCharas, nullptr, QString()));
}

bool TFormSerif::SaveScenarioMsgs()
{
    return SaveOrOweDocument(this, FScenarioMsgs->Filename(), SerifDocument(*FScenarioMsgs, nullptr, QString()));
}
