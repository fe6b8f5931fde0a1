#pragma once
// The music tool window (tool 5 "Music" of the desktop program): a tool bar
// of five page buttons over five pages. The first page lists the music
// projects; opening one loads its song into the window's one song (the song
// text file beside the music file serves as its cache) and unlocks the other
// pages: lip sync, beat sync, lyric telop and piano roll. Files dropped on
// the window become new projects. A line at the bottom marks what the window
// could not save while it is owed (controls/OwedSaves.h).
#include "controls/CommonDialogs.h"
#include "controls/ToolBar.h"
#include "controls/ToolBarPanelManager.h"
#include "host/Form.h"
#include "music/FrameMusicAliasSync.h"
#include "music/FrameMusicLipSync.h"
#include "music/FrameMusicLyricTelop.h"
#include "music/FrameMusicPianoRoll.h"
#include "music/FrameMusicProject.h"
#include "music/MusicProject.h"
#include "music/song/SongData.h"
#include "controls/DropFile.h"
#include "controls/RTTIFormPosition.h"

#include <QFrame>
#include <QLabel>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>

class TFormMusic : public TToolForm
{
    Q_OBJECT
public:
    // The page numbers, in the order of the page buttons.
    enum TMusicPage { mpProject, mpLipSync, mpAliasSync, mpLyricTelop, mpPianoRoll, MusicPageCount };

    explicit TFormMusic(QObject* AOwner = nullptr);
    ~TFormMusic() override;

    // The handlers bound on the parts of the window. None lets an exception
    // out; a song that cannot be read is shown to the user.
    // Opens project Index of the list (-1 does nothing): loads its song,
    // shows the page buttons and goes to the lip-sync page.
    void OpenMusicProject(QObject* Sender, int Index);
    // The files of Project's folder are told (in boxes and marks) as those
    // of the song of that name, as the project list names it.
    void NameProject(TMusicProjectItem* Project, const QString& Name);
    // A new project, first in the list, for the file chosen in DlgOpen.
    void AddMusicProjectFromDialog(QObject* Sender);
    // Another music file, chosen in DlgOpen, for the selected project, which
    // is then opened.
    void ReplaceProjectMusicFile(QObject* Sender);
    // Reads the song of project Index again from its music file and rebuilds
    // its song text file (-1 does nothing). The open project stays.
    void ReloadProjectSong(QObject* Sender, int Index);
    void MusicPageChanged(QObject* Sender, qint32 Index);
    // Each dropped file but the system's own "Temp.object" becomes a project
    // (AddMusicProjects).
    void MusicFilesDropped(QObject* Sender, QWidget* Control, const QStringList& FileNames);

    // The music folder, with a final "/".
    const QString& MusicFolder() const { return FMusicFolder; }
    TMusicProjectList* Projects() const { return FProjects.get(); }
    // The open project (none until one is opened); it belongs to Projects.
    TMusicProjectItem* Project() const { return FProject; }
    TSongData* SongData() const { return FSongData.get(); }
    TDropFile* Drop() const { return FDrop.get(); }
    TToolBarPanelManager* TBarManager() const { return FTBarManager.get(); }
    TFrameMusicProject* FrameProject() const { return FFrameProject; }
    TFrameMusicLipSync* FrameLipSync() const { return FFrameLipSync; }
    TFrameMusicAliasSync* FrameAliasSync() const { return FFrameAliasSync; }
    TFrameMusicLyricTelop* FrameLyricTelop() const { return FFrameLyricTelop; }
    TFrameMusicPianoRoll* FramePianoRoll() const { return FFramePianoRoll; }

    // The controls, as the layout names them.
    TToolBar* ToolBar1;
    TToolButton* tbProject;
    TToolButton* tbLipSync;
    TToolButton* tbAliasSync;
    TToolButton* tbLyricTelop;
    TToolButton* tbPianoRoll;
    QFrame* PanelProject;
    QFrame* PanelLipSync;
    QFrame* PanelAliasSync;
    QFrame* PanelLyricTelop;
    QFrame* PanelPianoRoll;
    // The owed-save mark; hidden while nothing is owed.
    QLabel* LabelStatus;
    TOpenDialog* DlgOpen;

protected:
    void FormCreate();
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void FormDestroy();

    // Tells the user that the song of FileName could not be read: a warning
    // box over the window in the user's words (UnreadableFileText); the
    // reader's own message goes to the debugger output.
    virtual void ShowSongError(const char* Where, const QString& FileName, const std::exception& Error);

private:
    QFrame* AddPage(const char* Name);
    void ShowPageButtons(bool Visible);
    // Loads the song of Project into the window's song; false (reported)
    // when it cannot be read.
    bool LoadProjectSong(TMusicProjectItem* Project, const char* Where);
    // Inserts a project for each of FileNames at the top of the list (the
    // last one first), shows and saves the list, then reads each song as
    // opening its project would (writing nothing): those that cannot be read
    // are named, each with why, in one message over the window, and their
    // rows say so.
    void AddMusicProjects(const QStringList& FileNames);
    // The pages leave the project they show: what they still owe its files
    // is written, or kept owed to them.
    void LeaveProject();
    // Names Project after FileName.
    static void SetProjectMusicFile(TMusicProjectItem* Project, const QString& FileName);
    // Saves the project list; a failure stays owed and is shown once.
    void SaveProjects();

    QString FMusicFolder;
    std::unique_ptr<TMusicProjectList> FProjects;
    TMusicProjectItem* FProject = nullptr;
    std::unique_ptr<TSongData> FSongData;
    std::unique_ptr<TDropFile> FDrop;
    std::unique_ptr<TToolBarPanelManager> FTBarManager;
    TFrameMusicProject* FFrameProject = nullptr;
    TFrameMusicLipSync* FFrameLipSync = nullptr;
    TFrameMusicAliasSync* FFrameAliasSync = nullptr;
    TFrameMusicLyricTelop* FFrameLyricTelop = nullptr;
    TFrameMusicPianoRoll* FFramePianoRoll = nullptr;
    // The page shown (TMusicPage), -1 before the first.
    int FShownPage = -1;
};

// True from the music window's show handler to its close handler.
extern bool MusicOpen;
