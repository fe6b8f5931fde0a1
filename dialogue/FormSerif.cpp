#include "dialogue/FormSerif.h"

#include "controls/FillLayout.h"
#include "controls/OwedSaves.h"
#include "controls/ProjectManagerListBox.h"
#include "controls/SaveFailure.h"
#include "dialogue/SerifToolBar.h"
#include "host/ToolTitles.h"
#include "persistence/AppFolder.h"
#include "persistence/WriteFailure.h"
#include "platform/DebugOutput.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QSet>
#include <QVBoxLayout>

bool SerifOpen = false;

namespace {

const QString kToolFolder = QStringLiteral("Serif");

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
    FConfig = std::make_unique<TSerifConfigItem>();
    FOpen = std::make_unique<TSerifOpenProject>();
    FOpen->SetDocuments(FScenes.get(), FCharas.get(), FWatchers.get(), FConfig.get());
    FOpen->Saver = [this](const QString& File, const TOwedDocument& Document, TOwedNotice Notice) {
        return SaveOrOweDocument(this, File, Document, Notice);
    };
    FOpen->OnRefused = [this] { RefuseChange(); };
    FOpen->OnWaiting = [this] { ShowWatchText(); };
    // Had at last: the project is this window's from here on, and what a
    // cut-off take left is put right.
    FOpen->OnLockTaken = [this] {
        RecoverCopies();
        ShowWatchText();
    };
    FOpen->OnTakenElsewhere = [this] { ProjectTakenElsewhere(); };
    FMsgs = std::make_unique<TSerifSceneMsgList>();
    FScenarioCharas = std::make_unique<TSerifScenarioCharaList>();
    FScenarioMsgs = std::make_unique<TSerifScenarioMsgList>();
    const QString scenarioCharas = GetAppFilePath(kToolFolder, QStringLiteral("ScenarioChara.ini"));
    // The script page's files are told as the script's.
    SetOwedSaveSubject(scenarioCharas, QStringLiteral("脚本"));
    ReadOwedDocument(this, scenarioCharas, TSerifOpenProject::ToolDocument(*FScenarioCharas), [&] {
        FScenarioCharas->SetFilename(scenarioCharas);
        platform::Guarded("FormCreate", [this] { FScenarioCharas->LoadFromFile(); });
    });
    const QString scenarioMsgs = GetAppFilePath(kToolFolder, QStringLiteral("ScenarioMsg.ini"));
    SetOwedSaveSubject(scenarioMsgs, QStringLiteral("脚本"));
    ReadOwedDocument(this, scenarioMsgs, TSerifOpenProject::ToolDocument(*FScenarioMsgs), [&] {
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
    // A project renamed in the list is told by its new name from now on.
    FFrameProject->ListBox()->OnEdited = [this](QObject*, int Index, QString& Name) { NameProject(Index, Name); };

    FFrameScenario = FillPanel(PanelScenario, new TFrameSerifScenario(PanelScenario));
    FFrameScenario->OnCharaChange = [this](QObject*) { SaveScenarioCharas(); };
    FFrameScenario->OnMsgChange = [this](QObject*) { SaveScenarioMsgs(); };

    FFrameScene = FillPanel(PanelSerif, new TFrameSerifScene(PanelSerif));
    FFrameScene->OnChange = [this](QObject*) { SaveScenes(); };
    FFrameScene->OnSceneChange = [this](QObject*) {
        // Looking at another scene changes nothing of the project: a read-only
        // window switches scenes freely and records none of it.
        if (!ReadOnly())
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
    // The status bar the mark is shown on goes with the window.
    SetOwedSaveMark(this, nullptr);
    // Scenes edited since their last save, unless the close saved them.
    if (FScenes && !FScenes->Filename().isEmpty() && !FScenesSavedAtClose)
        SaveScenes();
    // The pages hold the models: they go first. No lock is tried from here
    // on (a take that finds it would show what is gone).
    FOpen->StopTaking();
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
    FOpen->SetDocuments(nullptr, nullptr, nullptr, nullptr);
    FOpen->Release();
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
    // Nothing the window writes as it opens is the user's change.
    const TOwedOpeningSaves opening;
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
    // While the watch runs the window only hides, to the tray, from where a
    // click brings it back. A desktop without a tray would leave the user
    // no way back to a hidden window: there it closes, and the watch stops.
    if (!FCloseRequested && WatchersStarted() && TSerifTrayIcon::Available()) {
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

void TFormSerif::NameProject(int Index, const QString& Name)
{
    if (Index < 0 || Index >= FProjects->Count())
        return;
    if (const QString absolute = FProjects->GetAbsoluteFolderByIndex(Index); !absolute.isEmpty())
        SetOwedSaveSubject(absolute, QStringLiteral("プロジェクト「%1」").arg(Name));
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
        FOpen->Leave();
        // Its files are told as this project's, from the taking of its lock
        // on.
        NameProject(Index, FProjects->Projects(Index)->ProjectName());
        // One window at a time writes a project: another window's lock
        // makes this one read-only (dialogue/SerifOpenProject.h).
        FOpen->Open(folder);
        LoadProject(folder);
        FSelectFolder = folder;
        // Copies a take left behind when the program was ended half-way.
        if (FOpen->Held())
            RecoverCopies();
        // A change owed to this project since the window left it.
        FOpen->PayOwed();
        ShowProject(folder);
        ShowWatchText();
        if (ReadOnly()) {
            ShowProblem(QStringLiteral("このプロジェクトは別のウィンドウで開かれています。\n"
                                       "読み取り専用で開きました。変更は保存されず、監視もできません。"));
        } else if (!FOpen->LockProblem().isEmpty()) {
            // Nothing was saved yet: the box says what is missing and what
            // the window does meanwhile; each save meanwhile only marks the
            // status bar.
            const EFWriteError failure = FOpen->LockFailure();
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
        ReadOwedDocument(this, ReadOnly() ? QString() : file, FOpen->Document(Document), [&] {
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
    if (ReadOnly()) {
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
    if (FFrameScene->ShowList(Folder, FScenes.get(), FCharas.get(), FWatchers.get(), FConfig.get()) && !ReadOnly())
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

void TFormSerif::ProjectTakenElsewhere()
{
    StopWatching();
    // The project is the other window's now: what this one could not save
    // meanwhile is not written over its work (the message says so).
    FOpen->DropOwed();
    LoadProject(FSelectFolder);
    ShowProject(FSelectFolder);
    ShowWatchText();
    ShowProblem(QStringLiteral("このプロジェクトは別のウィンドウで開かれました。\n"
                               "読み取り専用になりました。変更は保存されず、監視もできません。"));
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
        if (ReadOnly() && !FSelectFolder.isEmpty())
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
    if (ReadOnly() && WatchState != TSerifWatchState::swsStandby) {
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
    if (ReadOnly())
        return QStringLiteral("読み取り専用（別のウィンドウで使用中）");
    if (!FOpen->LockProblem().isEmpty())
        return FOpen->LockProblem();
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
    if (!FOpen->TakeLock())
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

bool TFormSerif::SaveScenarioCharas()
{
    return SaveOrOweDocument(this, FScenarioCharas->Filename(), TSerifOpenProject::ToolDocument(*FScenarioCharas));
}

bool TFormSerif::SaveScenarioMsgs()
{
    return SaveOrOweDocument(this, FScenarioMsgs->Filename(), TSerifOpenProject::ToolDocument(*FScenarioMsgs));
}
