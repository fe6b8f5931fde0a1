#pragma once
// TFrameSerifProject: the page "台本" of the dialogue window, the list of
// dialogue projects. The tool bar adds, copies, deletes, renames and moves
// projects (every change saves the project list at once); a double-click on
// a project asks the window to open it.
#include "controls/ProjectManagerListBox.h"
#include "controls/ToolBar.h"
#include "dialogue/SerifProjectList.h"

#include <QFrame>

#include <functional>

// A project is to be opened: its index in the project list.
using TFrameProjectManagerOpen = std::function<void(QObject* Sender, int Index)>;

class TFrameSerifProject : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSerifProject(QWidget* AOwner = nullptr);
    ~TFrameSerifProject() override;

    // The window's project list (not owned), also handed to the list box.
    void SetProjects(TSerifProjectList* Value);
    // Fills the list with every project in order and selects the first.
    void ShowList();

    TProjectManagerListBox<TSerifProjectItem>* ListBox() const { return FListBox; }

    TFrameProjectManagerOpen OnProjectOpen;

    TToolBar* ToolBar1 = nullptr;
    TImageList* ImageList1 = nullptr;
    TToolButton* tsAdd = nullptr;
    TToolButton* tbCopy = nullptr;
    TToolButton* tbDelete = nullptr;
    TToolButton* tbReName = nullptr;
    TToolButton* tbUp = nullptr;
    TToolButton* tbDown = nullptr;

protected:
    virtual void DoProjectOpen(int Index);

private:
    void ListBoxDblClick();

    TSerifProjectList* FProjects = nullptr;
    TProjectManagerListBox<TSerifProjectItem>* FListBox = nullptr;
};
