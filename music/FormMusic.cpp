#include "music/FormMusic.h"

#include "controls/FileProblemNotice.h"
#include "controls/FillLayout.h"
#include "controls/OwedSaveMarkLine.h"
#include "controls/OwedSaves.h"
#include "controls/ProjectManagerListBox.h"
#include "controls/SaveFailure.h"
#include "host/AliasList.h"
#include "host/ToolTitles.h"
#include "music/MusicSongLoader.h"
#include "persistence/AppFolder.h"
#include "persistence/ReadFaultText.h"
#include "platform/DebugOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

#include <utility>

bool MusicOpen = false;

namespace {

const QString kToolFolder = QStringLiteral("Music");

// Puts Frame into Panel, filling it.
template <class F>
F* FillPanel(QWidget* Panel, F* Frame)
{
    Panel->layout()->addWidget(Frame);
    return Frame;
}

// A page button of the window's tool bar, appended after the others.
TToolButton* AddPageButton(TToolBar* Bar, const QString& Caption)
{
    auto* button = new TToolButton(Bar);
    button->SetCaption(Caption);
    button->SetToolBar(Bar, 1 << 24);
    return button;
}

} // namespace

TFormMusic::TFormMusic(QObject* AOwner)
    : TToolForm(AOwner, std::make_unique<TRTTIFormBounds>(), kToolFolder, QStringLiteral("MusicWindow.ini"),
                MusicOpen)
{
    setWindowTitle(MusicWindowTitle);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    resize(421, 553);
    SetSmallestSize(QSize(290, 300));
    FormCreate();
}

TFormMusic::~TFormMusic()
{
    FormDestroy();
}

void TFormMusic::FormCreate()
{
    // The window base has fixed the data folder and named the bounds' file.
    FMusicFolder = GetAppSubFolder(kToolFolder);
    FProjects = std::make_unique<TMusicProjectList>(FMusicFolder);
    // The list is owed as the project manager its list box saves.
    ReadOwedProjectIndex(this, static_cast<TProjectManager<TMusicProjectItem>&>(*FProjects), "LoadMusicProjects");
    FSongData = std::make_unique<TSongData>();

    DlgOpen = new TOpenDialog(this);
    // Every extension the song readers take.
    DlgOpen->SetFilter(OpenDialogFilter(QStringLiteral("音楽ファイル (*.mid *.midi *.smf *.ust *.vsq *.vsqx);;"
                                                       "MIDIファイル (*.mid *.midi *.smf);;"
                                                       "VSQXファイル (*.vsq *.vsqx);;"
                                                       "USTファイル (*.ust)")));

    auto* layout = FillLayout(this);
    // The window takes any size the user or its window file gives it; the
    // pages make do with the room they get.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    ToolBar1 = new TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->SetButtonWidth(44);
    ToolBar1->SetButtonHeight(23);
    ToolBar1->SetShowCaptions(true);
    ToolBar1->SetAutoSize(true);
    layout->addWidget(ToolBar1);
    tbProject = AddPageButton(ToolBar1, QStringLiteral("ファイル"));
    tbLipSync = AddPageButton(ToolBar1, QStringLiteral("口パク"));
    tbAliasSync = AddPageButton(ToolBar1, QStringLiteral("同期"));
    tbLyricTelop = AddPageButton(ToolBar1, QStringLiteral("歌詞"));
    tbPianoRoll = AddPageButton(ToolBar1, QStringLiteral("ピアノ"));
    ShowPageButtons(false);

    PanelProject = AddPage("PanelProject");
    PanelLipSync = AddPage("PanelLipSync");
    PanelAliasSync = AddPage("PanelAliasSync");
    PanelLyricTelop = AddPage("PanelLyricTelop");
    PanelPianoRoll = AddPage("PanelPianoRoll");

    FFrameProject = FillPanel(PanelProject, new TFrameMusicProject(PanelProject));
    FFrameProject->SetProjects(FProjects.get());
    FFrameProject->OnProjectOpen = [this](QObject* Sender, int Index) {
        platform::Guarded("OpenMusicProject", [&] { OpenMusicProject(Sender, Index); });
    };
    FFrameProject->OnFileOpenClick = [this](QObject* Sender) {
        platform::Guarded("AddMusicProjectFromDialog", [&] { AddMusicProjectFromDialog(Sender); });
    };
    FFrameProject->OnFileCopyOpenClick = [this](QObject* Sender) {
        platform::Guarded("ReplaceProjectMusicFile", [&] { ReplaceProjectMusicFile(Sender); });
    };
    FFrameProject->OnProjectDeleteIni = [this](QObject* Sender, int Index) {
        platform::Guarded("ReloadProjectSong", [&] { ReloadProjectSong(Sender, Index); });
    };
    // A project renamed in the list is told by its new name from now on.
    FFrameProject->FListBox->OnEdited = [this](QObject*, int Index, QString& Name) {
        if (Index >= 0 && Index < FProjects->Count())
            NameProject(FProjects->Projects(Index), Name);
    };

    FFrameLipSync = FillPanel(PanelLipSync, new TFrameMusicLipSync(PanelLipSync));
    FFrameAliasSync = FillPanel(PanelAliasSync, new TFrameMusicAliasSync(PanelAliasSync));
    FFrameLyricTelop = FillPanel(PanelLyricTelop, new TFrameMusicLyricTelop(PanelLyricTelop));
    FFramePianoRoll = FillPanel(PanelPianoRoll, new TFrameMusicPianoRoll(PanelPianoRoll));

    FTBarManager = std::make_unique<TToolBarPanelManager>();
    FTBarManager->OnChange = [this](QObject* Sender, qint32 Index) {
        platform::Guarded("MusicPageChanged", [&] { MusicPageChanged(Sender, Index); });
    };

    LabelStatus = NewOwedSaveMarkLine(this);
    layout->addWidget(LabelStatus);

    FDrop = std::make_unique<TDropFile>();
    FDrop->OnDropReceived = [this](QObject* Sender, QWidget* Control, const QStringList& FileNames) {
        platform::Guarded("MusicFilesDropped", [&] { MusicFilesDropped(Sender, Control, FileNames); });
    };
    FDrop->Attach(this);
}

QFrame* TFormMusic::AddPage(const char* Name)
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QLatin1String(Name));
    panel->setFrameStyle(QFrame::NoFrame);
    // Hidden until the page manager shows it.
    panel->hide();
    FillLayout(panel);
    static_cast<QVBoxLayout*>(this->layout())->addWidget(panel, 1);
    return panel;
}

void TFormMusic::FormDestroy()
{
    // The pages show the projects and the song: they go first.
    for (QWidget* frame : std::initializer_list<QWidget*>{FFrameProject, FFrameLipSync, FFrameAliasSync,
                                                          FFrameLyricTelop, FFramePianoRoll})
        delete frame;
    FFrameProject = nullptr;
    FFrameLipSync = nullptr;
    FFrameAliasSync = nullptr;
    FFrameLyricTelop = nullptr;
    FFramePianoRoll = nullptr;
    FDrop.reset();
    FTBarManager.reset();
    FProject = nullptr;
    FSongData.reset();
    FProjects.reset();
}

void TFormMusic::FormShow()
{
    TToolForm::FormShow();
    FTBarManager->Clear();
    FTBarManager->Attach(ToolBar1);
    // The first page added is shown at once, which hides the other buttons.
    for (QFrame* panel : {PanelProject, PanelLipSync, PanelAliasSync, PanelLyricTelop, PanelPianoRoll})
        FTBarManager->AddPanel(panel);
    FFrameProject->ShowList();
}

void TFormMusic::FormClose(TCloseAction& Action)
{
    // The lyric typed since the last save is not in the document yet: it is
    // saved now, and the window base writes what is still owed (each file
    // tried once) and names what cannot be written once.
    platform::Guarded("music close", [this] { FFrameLyricTelop->SaveLyricTelop(); });
    TToolForm::FormClose(Action);
}

void TFormMusic::ShowPageButtons(bool Visible)
{
    for (TToolButton* button : {tbLipSync, tbAliasSync, tbLyricTelop, tbPianoRoll})
        button->setVisible(Visible);
}

void TFormMusic::ShowSongError(const char* Where, const QString& FileName, const std::exception& Error)
{
    platform::OutputDebugString(
        QStringLiteral("TFormMusic.%1: %2: %3").arg(QLatin1String(Where), FileName, QString::fromUtf8(Error.what())));
    ShowWarningBox(this, UnreadableFileText(FileName, Error));
}

bool TFormMusic::LoadProjectSong(TMusicProjectItem* Project, const char* Where)
{
    try {
        LoadMusicProjectSong(*Project, *FSongData);
        FFrameProject->SetUnreadable(Project->MusicFileName(), false);
        return true;
    } catch (const std::exception& e) {
        FFrameProject->SetUnreadable(Project->MusicFileName(), true);
        ShowSongError(Where, Project->MusicFileName(), e);
    }
    return false;
}

void TFormMusic::LeaveProject()
{
    FFrameLyricTelop->LeaveProject();
    LeaveOwed(*FFrameLipSync->LipSyncs());
    LeaveOwed(*FFrameAliasSync->AliasSync());
    LeaveOwed(*FFramePianoRoll->PianoRoll());
}

void TFormMusic::OpenMusicProject(QObject*, int Index)
{
    if (Index < 0 || Index >= FProjects->Count())
        return;
    LeaveProject();
    FProject = FProjects->Projects(Index);
    // A page's file is told as this song's.
    NameProject(FProject, FProject->ProjectName());
    // A project whose folder is missing (made while the data folder could
    // not be written, or deleted by hand) has it made now; while it cannot
    // be (the data folder away) the pages' saves say why and stay owed.
    platform::Guarded("OpenMusicProject folder", [&] { FProjects->MakeFolder(Index); });
    if (!LoadProjectSong(FProject, "OpenMusicProject"))
        return;
    ShowPageButtons(true);
    FTBarManager->Activate(mpLipSync);
}

void TFormMusic::NameProject(TMusicProjectItem* Project, const QString& Name)
{
    if (const QString folder = MusicProjectPageFile(FMusicFolder, Project, QString()); !folder.isEmpty())
        SetOwedSaveSubject(QDir::cleanPath(folder), QStringLiteral("曲「%1」").arg(Name));
}

void TFormMusic::SetProjectMusicFile(TMusicProjectItem* Project, const QString& FileName)
{
    Project->SetMusicFileName(FileName);
    Project->SetProjectName(QFileInfo(FileName).completeBaseName());
}

void TFormMusic::AddMusicProjects(const QStringList& FileNames)
{
    for (const QString& name : FileNames)
        SetProjectMusicFile(FProjects->ProjectInsert(0), name);
    FFrameProject->ShowList();
    SaveProjects();
    // Each song is read now as its project's opening will read it, so that
    // one that cannot be read is told at once, in one message for all of
    // them, and its row says so; the project stays, as one made before.
    QStringList unreadable;
    for (int i = 0; i < FileNames.size(); ++i) {
        TMusicProjectItem* project = FProjects->Projects(int(FileNames.size()) - 1 - i);
        QString why;
        try {
            CheckMusicProjectSong(*project);
        } catch (const std::exception& e) {
            platform::OutputDebugString(QStringLiteral("TFormMusic.AddMusicProjects: %1: %2")
                                            .arg(project->MusicFileName(), QString::fromUtf8(e.what())));
            why = UnreadableFileText(project->MusicFileName(), e);
        }
        FFrameProject->SetUnreadable(project->MusicFileName(), !why.isEmpty());
        if (!why.isEmpty())
            unreadable.append(why);
    }
    ShowUnreadableFiles(this, unreadable);
}

void TFormMusic::SaveProjects()
{
    // A project list that cannot be written (a full disk) is shown; the
    // projects stay in the list, owed to its file, and the next save, a
    // close or the tool's end writes them.
    FFrameProject->FListBox->SaveToFile();
}

void TFormMusic::AddMusicProjectFromDialog(QObject*)
{
    if (!DlgOpen->Execute(this))
        return;
    AddMusicProjects({DlgOpen->FileName()});
}

void TFormMusic::ReplaceProjectMusicFile(QObject* Sender)
{
    const int index = FFrameProject->ItemIndex();
    if (index < 0 || index >= FProjects->Count() || !DlgOpen->Execute(this))
        return;
    SetProjectMusicFile(FProjects->Projects(index), DlgOpen->FileName());
    FFrameProject->ShowList();
    SaveProjects();
    OpenMusicProject(Sender, index);
}

void TFormMusic::ReloadProjectSong(QObject*, int Index)
{
    if (Index < 0 || Index >= FProjects->Count())
        return;
    const QString music = FProjects->Projects(Index)->MusicFileName();
    try {
        ReloadMusicProjectSong(*FProjects->Projects(Index), *FSongData);
        FFrameProject->SetUnreadable(music, false);
    } catch (const std::exception& e) {
        FFrameProject->SetUnreadable(music, true);
        ShowSongError("ReloadProjectSong", music, e);
    }
}

void TFormMusic::MusicFilesDropped(QObject*, QWidget*, const QStringList& FileNames)
{
    QStringList songs;
    for (const QString& name : FileNames)
        if (QFileInfo(name).fileName() != TempAliasFileName)
            songs.append(name);
    AddMusicProjects(songs);
}

void TFormMusic::MusicPageChanged(QObject*, qint32 Index)
{
    // The lyric typed is saved when the user goes to another page.
    if (std::exchange(FShownPage, Index) == mpLyricTelop && Index != mpLyricTelop)
        FFrameLyricTelop->SaveLyricTelop();
    // A page's preview windows belong to that page only.
    FFrameLyricTelop->PreviewHide();
    FFramePianoRoll->PreviewHide();
    switch (Index) {
    case mpProject:
        // A project must be opened again to reach the other pages.
        ShowPageButtons(false);
        break;
    case mpLipSync:
        FFrameLipSync->ShowList(FMusicFolder, FProject, FSongData.get());
        break;
    case mpAliasSync:
        FFrameAliasSync->ShowItem(FMusicFolder, FProject, FSongData.get());
        break;
    case mpLyricTelop:
        FFrameLyricTelop->ShowItem(FMusicFolder, FProject, FSongData.get());
        break;
    case mpPianoRoll:
        FFramePianoRoll->ShowItem(FMusicFolder, FProject, FSongData.get());
        break;
    default:
        break;
    }
}
