#pragma once
// The project page of the music tool: the list of music projects with a tool
// bar of project commands above it. The page only reports what the user
// asks for (open a project, choose a music file, re-read a song); the window
// that owns the project list acts on it, and tells the page which songs it
// found it cannot read: their rows say so.
#include "controls/FrameToolBarAction.h"
#include "controls/ProjectManagerListBox.h"
#include "music/MusicProject.h"

#include <QFrame>
#include <QSet>
#include <QString>

#include <functional>

using TFrameProjectManagerOpen = std::function<void(QObject* Sender, const int Index)>;

class TFrameMusicProject : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameMusicProject(QWidget* AOwner = nullptr);
    ~TFrameMusicProject() override;

    // Shows one line per project (its name, in list order), selects the first
    // one and builds the tool bar anew.
    void ShowList();
    // The project list shown (not owned).
    void SetProjects(TMusicProjectList* Value);
    // The selected line, -1 when none.
    int ItemIndex() const;
    // Marks the projects of the music file FileName as ones whose song
    // cannot be read, or (Unreadable false) as readable again; the rows are
    // drawn anew.
    void SetUnreadable(const QString& FileName, bool Unreadable);
    // What row Index shows: its project's name, followed by "（読み込めません）"
    // while the song of its project is marked as one that cannot be read.
    QString RowText(int Index) const;

    // A double click on a project.
    TFrameProjectManagerOpen OnProjectOpen;
    // 更新: re-read the selected project's song.
    TFrameProjectManagerOpen OnProjectDeleteIni;
    // 開く: a new project from a chosen file.
    TNotifyEvent OnFileOpenClick;
    // 音楽: another music file for the selected project.
    TNotifyEvent OnFileCopyOpenClick;
    // Kept for the window's wiring; the page never fires it.
    TNotifyEvent OnProjectChange;

    QWidget* PanelTool;
    TFrameToolBarAction* FToolBar;
    TProjectManagerListBox<TMusicProjectItem>* FListBox;

protected:
    virtual void DoProjectOpen(int Index);
    virtual void DoProjectDeleteIni(int Index);
    virtual void DoFileOpenClick();
    virtual void DoFileCopyOpenClick();

private:
    void BuildToolBar();
    void ListBoxDblClick();

    TMusicProjectList* FProjects = nullptr;
    // The music files marked as ones whose song cannot be read.
    QSet<QString> FUnreadable;
};
