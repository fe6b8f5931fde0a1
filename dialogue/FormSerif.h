#pragma once
// The dialogue tool window (tool 3, "Serif"). It owns every model of the tool
// and its eight pages, switched by the page buttons of its tool bar: project,
// script, lines, correction, cast, watched folders, settings and display.
// The watch status bar stands above the pages. The pages' changes are saved
// as they happen; a watched folder's settled files go through the analyzer
// and become lines of the shown scene. While its folder watchers run,
// closing the window only hides it and shows its tray icon; a click on the
// icon brings it back. RequestClose closes it for good.
#include "controls/OwedSaves.h"
#include "controls/ToolBar.h"
#include "controls/ToolBarPanelManager.h"
#include "dialogue/FrameSerifAlias.h"
#include "dialogue/FrameSerifCharaList.h"
#include "dialogue/FrameSerifConfig.h"
#include "dialogue/FrameSerifEdit.h"
#include "dialogue/FrameSerifProject.h"
#include "dialogue/FrameSerifScenario.h"
#include "dialogue/FrameSerifScene.h"
#include "dialogue/FrameSerifWatcher.h"
#include "dialogue/FrameSerifWatcherList.h"
#include "dialogue/SerifAnalyzer.h"
#include "dialogue/SerifBackgroundCopies.h"
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifConfigItem.h"
#include "dialogue/SerifOpenProject.h"
#include "dialogue/SerifProjectList.h"
#include "dialogue/SerifScenarioCharaList.h"
#include "dialogue/SerifScenarioMsgList.h"
#include "dialogue/SerifSceneList.h"
#include "dialogue/SerifTrayIcon.h"
#include "dialogue/SerifWatcherList.h"
#include "host/Form.h"
#include "controls/RTTIFormPosition.h"
#include "platform/FileLock.h"

#include <QFrame>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class TFormSerif : public TToolForm
{
    Q_OBJECT
public:
    // The page numbers, in the order of the page buttons.
    enum TSerifPage {
        spProject,
        spScenario,
        spSerif,
        spEdit,
        spChara,
        spWatch,
        spConfig,
        spView,
        SerifPageCount
    };

    explicit TFormSerif(QObject* AOwner = nullptr);
    ~TFormSerif() override;

    // Closes the window for good, even while watching and also while it is
    // hidden in the tray: watching stops, the place is stored, the window is
    // freed and the tray icon goes.
    void RequestClose();

    // The pages' and models' events.
    // Opens project Index of the project list on every page; opening the
    // open project again only switches to the lines page.
    void ProjectOpen(QObject* Sender, int Index);
    // The files of project Index are told (in boxes and marks) as those of
    // the project of that name, as the project list names it.
    void NameProject(int Index, const QString& Name);
    void PageChange(QObject* Sender, qint32 Index);
    void WatchStateChange(QObject* Sender, const TSerifWatchState& WatchState);
    void WatcherWaitFiles(QObject* Sender);
    // Why files of a watched folder wait changed: the status bar says it.
    void WatcherWaitReason(QObject* Sender);

    // The controls, as the layout names them.
    QFrame* PanelToolBar;
    TToolBar* ToolBar1;
    TToolButton* tbProject;
    TToolButton* tbScenario;
    TToolButton* tbSerif;
    TToolButton* tbEdit;
    TToolButton* tbChara;
    TToolButton* tbWatch;
    TToolButton* tbConfig;
    TToolButton* tbView;
    QFrame* PanelProject;
    QFrame* PanelScenario;
    QFrame* PanelSerif;
    QFrame* PanelEdit;
    QFrame* PanelChara;
    QFrame* PanelWatcher;
    QFrame* PanelConfig;
    QFrame* PanelView;
    TSerifTrayIcon* TraySerif = nullptr;

    // The page button of page Index.
    TToolButton* PageButton(int Index) const;

    TSerifProjectList* Projects() const { return FProjects.get(); }
    TSerifSceneList* Scenes() const { return FScenes.get(); }
    TSerifCharaList* Charas() const { return FCharas.get(); }
    TSerifWatcherList* Watchers() const { return FWatchers.get(); }
    TSerifAnalyzer* Analyzer() const { return FAnalyzer.get(); }
    // The copies of big voice files made on workers before their take.
    TSerifBackgroundCopies* Copies() const { return FCopies.get(); }
    TSerifConfigItem* Config() const { return FConfig.get(); }
    TSerifScenarioCharaList* ScenarioCharas() const { return FScenarioCharas.get(); }
    TSerifScenarioMsgList* ScenarioMsgs() const { return FScenarioMsgs.get(); }
    TToolBarPanelManager* TBarManager() const { return FTBarManager.get(); }
    // The open project's folder with a final "/"; empty until one is opened.
    const QString& SelectFolder() const { return FSelectFolder; }
    // The open project: its lock and the saves of its files
    // (dialogue/SerifOpenProject.h).
    TSerifOpenProject* OpenProject() const { return FOpen.get(); }
    // True while another dialogue window (of this or another program) has
    // the open project: this one shows it but saves nothing and takes no
    // voice files, so that neither writes over the other's lines. Each
    // change made in it is refused: a message says so and the project is
    // shown again as it is saved.
    bool ReadOnly() const { return FOpen->ReadOnly(); }
    // The open project's lock ("Serif.lock", held while the project is open
    // for writing); nil before a project is opened. A lock file that cannot
    // be made (a full disk) leaves the window waiting for it: it saves and
    // takes nothing, the status bar says why, and the lock is tried again at
    // every save and take and every LockRetryInterval until it is had.
    const platform::TFileLock* ProjectLock() const { return FOpen->Lock(); }
    static constexpr int LockRetryInterval = TSerifOpenProject::LockRetryInterval;
    // Tries the lock again every LockRetryInterval while it cannot be made.
    QTimer* LockRetryTimer() const { return FOpen->RetryTimer(); }
    // The message box that tells of a failed save or a read-only project;
    // nil until one was needed.
    QMessageBox* ProblemBox() const { return FProblemBox; }

    TFrameSerifProject* FrameProject() const { return FFrameProject; }
    TFrameSerifScenario* FrameScenario() const { return FFrameScenario; }
    TFrameSerifScene* FrameScene() const { return FFrameScene; }
    TFrameSerifEdit* FrameEdit() const { return FFrameEdit; }
    TFrameSerifCharaList* FrameChara() const { return FFrameChara; }
    // The watched-folder page.
    TFrameSerifWatcherList* FrameWatcher() const { return FFrameWatcher; }
    // The watch status bar above the pages.
    TFrameSerifWatcher* FrameMonitor() const { return FFrameMonitor; }
    TFrameSerifConfig* FrameConfig() const { return FFrameConfig; }
    TFrameSerifAlias* FrameAlias() const { return FFrameAlias; }

protected:
    void FormCreate();
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void FormDestroy();
    void TraySerifClick();
    // Whether the folder watchers run; closing then hides to the tray.
    virtual bool WatchersStarted() const;
    // A watched folder has settled: its files go through the analyzer and
    // the lines it makes are appended to the shown scene.
    virtual void WatcherDetectedFiles(QObject* Sender, QStringList& Files, int& ErrLine);

private:
    QFrame* AddPage(const char* Name);
    void ShowPageButtons(bool All);
    // Stops every watch and shows the status bar at standby.
    void StopWatching();
    // Each save goes through the owed saves (controls/OwedSaves.h): a save
    // that fails is told once over the window, marked in the status bar and
    // owed to its file until it is written (at the next save, when the
    // window leaves the project, closes or the tool ends). True when the
    // file was written (or nothing needed writing). A project file is
    // written only under the project's lock (FOpen): by the window that
    // holds it, or, for a change still owed to a project the window has
    // left, by a save that takes that lock for itself.
    bool SaveScenes() { return FOpen->SaveScenes(); }
    bool SaveCharas() { return FOpen->SaveCharas(); }
    bool SaveConfig() { return FOpen->SaveConfig(); }
    bool SaveWatchers() { return FOpen->SaveWatchers(); }
    // The script page's lists belong to the tool, not to the project: saved
    // by every window.
    bool SaveScenarioCharas();
    bool SaveScenarioMsgs();
    // The project list as the project page saves it (its owed saves know it
    // by that type: a copy of it reads nothing).
    TProjectManager<TSerifProjectItem>& ProjectIndex() const { return *FProjects; }
    // Another window took the project while this one waited for its lock:
    // it is shown again as it is saved, read-only.
    void ProjectTakenElsewhere();
    // Marks in the project list the project open (no row while none is).
    void MarkOpenProject();
    // Reads the project's files from Folder into the models; a read-only
    // window's lists keep no file name, so that nothing of them is ever
    // written. ShowProject shows the models on every page.
    void LoadProject(const QString& Folder);
    void ShowProject(const QString& Folder);
    // A change in a read-only window: says so and shows the project again as
    // it is saved (after the event that made the change has ended).
    void RefuseChange();
    // Puts right a take the program was ended in (needs the lock).
    void RecoverCopies();
    // Shows Text in the message box (one box, not modal, so that watching
    // goes on while it stands).
    void ShowProblem(const QString& Text);
    // The status bar's watch text: read-only, a failed save, skipped files,
    // or why files wait, in that order.
    QString WatchText() const;
    void ShowWatchText();

    std::unique_ptr<TSerifProjectList> FProjects;
    std::unique_ptr<TSerifSceneList> FScenes;
    std::unique_ptr<TSerifCharaList> FCharas;
    std::unique_ptr<TSerifWatcherList> FWatchers;
    std::unique_ptr<TSerifAnalyzer> FAnalyzer;
    std::unique_ptr<TSerifBackgroundCopies> FCopies;
    std::unique_ptr<TSerifConfigItem> FConfig;
    std::unique_ptr<TSerifSceneMsgList> FMsgs;
    std::unique_ptr<TSerifScenarioCharaList> FScenarioCharas;
    std::unique_ptr<TSerifScenarioMsgList> FScenarioMsgs;
    std::unique_ptr<TToolBarPanelManager> FTBarManager;
    TFrameSerifProject* FFrameProject = nullptr;
    TFrameSerifScenario* FFrameScenario = nullptr;
    TFrameSerifScene* FFrameScene = nullptr;
    TFrameSerifEdit* FFrameEdit = nullptr;
    TFrameSerifCharaList* FFrameChara = nullptr;
    TFrameSerifWatcherList* FFrameWatcher = nullptr;
    TFrameSerifWatcher* FFrameMonitor = nullptr;
    TFrameSerifConfig* FFrameConfig = nullptr;
    TFrameSerifAlias* FFrameAlias = nullptr;
    QString FSelectFolder;
    // The open project's lock, read-only mode and the saves of its files.
    std::unique_ptr<TSerifOpenProject> FOpen;
    bool FRefreshQueued = false;
    // The owed saves' mark: what the window could not save yet.
    QString FOwedMark;
    // Of the failed saves only the lock file that cannot be made: the others
    // are told by the owed saves.
    QPointer<QMessageBox> FProblemBox;
    bool FCloseRequested = false;
    // The close saved the scenes; freeing the window does not again.
    bool FScenesSavedAtClose = false;
    // Set by the first show; the window is freed when it closes for good.
    bool FShown = false;
};

// True from the dialogue window's first show to its final close; it stays
// true while the window hides in the tray.
extern bool SerifOpen;
