/*
 * Lists the music projects as owner-drawn striped rows under a tool bar, and turns user actions
 * into callbacks for the window that owns the project list. ShowList fills the box from the list
 * given to SetProjects and keeps each project as its row's object, then rebuilds the tool bar. At
 * draw time RowText reads that object back to add the unreadable mark from the set kept by
 * SetUnreadable. Double clicks and the refresh button report the selected index, and do nothing
 * while no row is selected.
 */
#include "music/FrameMusicProject.h"

#include "controls/FillLayout.h"

#include <QVBoxLayout>

namespace {

// The project list box, each row drawn with the text its page gives it.
class TMusicProjectListBox : public TProjectManagerListBox<TMusicProjectItem>
{
public:
    TMusicProjectListBox(TFrameMusicProject* Page) : TProjectManagerListBox<TMusicProjectItem>(Page), FPage(Page) {}

protected:
    void DrawItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State) override
    {
        // The text is asked of the page on every paint, so a mark change shows as soon as the row
        // is repainted.
        DrawStripedListBoxItem(Canvas, Index, Rect, State, FPage->RowText(Index));
    }

private:
    const TFrameMusicProject* FPage;
};

} // namespace

TFrameMusicProject::TFrameMusicProject(QWidget* AOwner) : QFrame(AOwner)
{
    resize(320, 400);
    auto* layout = FillLayout(this);

    const TToolBarActionPanel tool = AddToolBarActionPanel(layout, 42, QString());
    PanelTool = tool.Panel;
    FToolBar = tool.ToolBar;

    FListBox = new TMusicProjectListBox(this);
    FListBox->SetItemHeight(24);
    FListBox->OnDblClick = [this](QObject*) { ListBoxDblClick(); };
    layout->addWidget(FListBox, 1);
}

TFrameMusicProject::~TFrameMusicProject()
{
    FListBox->OnDblClick = nullptr;
}

void TFrameMusicProject::SetProjects(TMusicProjectList* Value)
{
    FProjects = Value;
    FListBox->SetProjects(Value);
}

int TFrameMusicProject::ItemIndex() const
{
    return FListBox->ItemIndex();
}

void TFrameMusicProject::SetUnreadable(const QString& FileName, bool Unreadable)
{
    if (Unreadable)
        FUnreadable.insert(FileName);
    else
        FUnreadable.remove(FileName);
    // Repainting is enough: row texts are not stored, and RowText is asked again when each row is
    // drawn.
    FListBox->viewport()->update();
}

QString TFrameMusicProject::RowText(int Index) const
{
    const QString name = FListBox->ItemText(Index);
    // qobject_cast gives null for a row object that is not a project, and such a row shows its
    // bare name. A project with an empty music file name never gets the mark.
    const auto* project = qobject_cast<const TMusicProjectItem*>(FListBox->Objects(Index));
    if (project && !project->MusicFileName().isEmpty() && FUnreadable.contains(project->MusicFileName()))
        return name + QStringLiteral("（読み込めません）");
    return name;
}

void TFrameMusicProject::ShowList()
{
    FListBox->BeginUpdate();
    FListBox->ClearItems();
    if (FProjects)
        for (TMusicProjectItem* project : *FProjects)
            FListBox->AddItem(project->ProjectName(), project);
    // An empty list is left with no selection.
    if (FListBox->Count() > 0)
        FListBox->SetItemIndex(0);
    FListBox->EndUpdate();
    BuildToolBar();
}

void TFrameMusicProject::BuildToolBar()
{
    // Cleared first, so repeated ShowList calls do not add a second set of buttons.
    FToolBar->Clear();
    FToolBar->Add(TToolBarActionKind::taOpen, [this] { DoFileOpenClick(); });
    FToolBar->Add(TToolBarActionKind::taMusic, [this] { DoFileCopyOpenClick(); });
    FToolBar->Add(TToolBarActionKind::taCopy, [this] { FListBox->ItemCopy(); });
    FToolBar->Add(TToolBarActionKind::taDelete, [this] { FListBox->ItemDelete(); });
    FToolBar->Add(TToolBarActionKind::taRefresh, [this] {
        const int i = ItemIndex();
        if (i >= 0)
            DoProjectDeleteIni(i);
    });
    FToolBar->AddSeparator(8);
    FToolBar->Add(TToolBarActionKind::taUp, [this] { FListBox->ItemUp(); });
    FToolBar->Add(TToolBarActionKind::taDown, [this] { FListBox->ItemDown(); });
}

void TFrameMusicProject::ListBoxDblClick()
{
    const int i = ItemIndex();
    if (i >= 0)
        DoProjectOpen(i);
}

void TFrameMusicProject::DoProjectOpen(int Index)
{
    if (OnProjectOpen)
        OnProjectOpen(this, Index);
}

void TFrameMusicProject::DoProjectDeleteIni(int Index)
{
    if (OnProjectDeleteIni)
        OnProjectDeleteIni(this, Index);
}

void TFrameMusicProject::DoFileOpenClick()
{
    if (OnFileOpenClick)
        OnFileOpenClick(this);
}

void TFrameMusicProject::DoFileCopyOpenClick()
{
    if (OnFileCopyOpenClick)
        OnFileCopyOpenClick(this);
}
