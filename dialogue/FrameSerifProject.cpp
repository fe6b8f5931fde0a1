/*
 * Builds the project-list page: a tool bar whose six buttons each forward to the matching command
 * of the project list box, with the list box below it filling the rest of the frame. SetProjects
 * gives the same list to the frame and to the box, and ShowList then fills the box from it. A
 * double-click goes through ListBoxDblClick, which checks the row, and DoProjectOpen to
 * OnProjectOpen with that row's index.
 */
#include "dialogue/FrameSerifProject.h"

#include "controls/FillLayout.h"
#include "controls/FrameToolBarAction.h"
#include "dialogue/SerifToolBar.h"

#include <QVBoxLayout>

TFrameSerifProject::TFrameSerifProject(QWidget* AOwner) : QFrame(AOwner)
{
    auto* layout = FillLayout(this);

    ImageList1 = new TImageList(this);
    ImageList1->SetWidth(32);
    ImageList1->SetHeight(32);
    // 39 wide and 54 high: a 32 x 32 picture with its caption below.
    ToolBar1 = MakeSerifToolBar(this, 39, 54);
    ToolBar1->SetImages(ImageList1);
    using K = TToolBarActionKind;
    tsAdd = AddToolBarActionButton(ToolBar1, K::taAdd, QStringLiteral("追加"), QString(), [this] { FListBox->ItemAdd(); });
    tbCopy = AddToolBarActionButton(ToolBar1, K::taCopy, QStringLiteral("複製"), QString(), [this] { FListBox->ItemCopy(); });
    tbDelete =
        AddToolBarActionButton(ToolBar1, K::taDelete, QStringLiteral("削除"), QString(), [this] { FListBox->ItemDelete(); });
    tbReName =
        AddToolBarActionButton(ToolBar1, K::taRename, QStringLiteral("改名"), QString(), [this] { FListBox->ItemReName(); });
    AddSerifToolSeparator(ToolBar1);
    tbUp = AddToolBarActionButton(ToolBar1, K::taUp, QStringLiteral("上へ"), QStringLiteral("上へ移動"),
                                  [this] { FListBox->ItemUp(); });
    tbDown = AddToolBarActionButton(ToolBar1, K::taDown, QStringLiteral("下へ"), QStringLiteral("下へ移動"),
                                    [this] { FListBox->ItemDown(); });
    layout->addWidget(ToolBar1);

    FListBox = new TProjectManagerListBox<TSerifProjectItem>(this);
    FListBox->SetItemHeight(24);
    // The list box only reports the double-click; ListBoxDblClick decides whether it names a
    // project.
    FListBox->OnDblClick = [this](QObject*) { ListBoxDblClick(); };
    layout->addWidget(FListBox, 1);
}

TFrameSerifProject::~TFrameSerifProject()
{
    // The handler captures this, so it is cleared before the frame goes and the box can no longer
    // call into it.
    FListBox->OnDblClick = nullptr;
}

void TFrameSerifProject::SetProjects(TSerifProjectList* Value)
{
    FProjects = Value;
    FListBox->SetProjects(Value);
}

void TFrameSerifProject::ShowList()
{
    // The clear and the refill sit between BeginUpdate and EndUpdate. Each row shows a project's
    // name and carries the project itself as its object.
    FListBox->BeginUpdate();
    FListBox->ClearItems();
    if (FProjects)
        for (int i = 0; i < FProjects->Count(); ++i)
            FListBox->AddItem(FProjects->Projects(i)->ProjectName(), FProjects->Projects(i));
    FListBox->EndUpdate();
    // An empty list is left with no selection; otherwise row 0 is selected.
    if (FListBox->Count() > 0)
        FListBox->SetItemIndex(0);
}

void TFrameSerifProject::ListBoxDblClick()
{
    const int i = FListBox->ItemIndex();
    // A negative or too-large index, or a row whose object is not a TSerifProjectItem, is ignored,
    // so OnProjectOpen only ever gets the index of a project row.
    if (i < 0 || i >= FListBox->Count() || !qobject_cast<TSerifProjectItem*>(FListBox->Objects(i)))
        return;
    DoProjectOpen(i);
}

void TFrameSerifProject::DoProjectOpen(int Index)
{
    // With no handler set, the request is dropped.
    if (OnProjectOpen)
        OnProjectOpen(this, Index);
}
