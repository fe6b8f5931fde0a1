/*
 * Builds the watched-folder page: a fixed-height list box of the watcher entries above a property
 * grid for one entry. ShowList fills the list and shows the entry that FillNameList returns. A
 * click on an entry loads that entry into the grid, and every grid edit fires OnChange.
 */
#include "dialogue/FrameSerifWatcherList.h"

#include "controls/FillLayout.h"
#include "dialogue/SerifGridRows.h"

#include <QVBoxLayout>

TFrameSerifWatcherList::TFrameSerifWatcherList(QWidget* AOwner) : QFrame(AOwner)
{
    auto* outer = FillLayout(this);

    PanelList = new QFrame(this);
    PanelList->setFixedHeight(89);
    auto* listLayout = NoMargins(new QVBoxLayout(PanelList));
    FListBox = new TListBoxExColor(PanelList);
    listLayout->addWidget(FListBox);
    outer->addWidget(PanelList);

    PanelInfo = new QFrame(this);
    auto* infoLayout = NoMargins(new QVBoxLayout(PanelInfo));
    FListView = new TListViewRTTI(PanelInfo);
    FListView->SetItemHeight(serifgrid::RowHeight);
    infoLayout->addWidget(FListView);
    outer->addWidget(PanelInfo, 1);

    FListBox->OnListClick = [this](QObject*) { ListClick(); };
    FListView->OnDataChange = [this](QObject*) { ListViewDataChange(); };
}

TFrameSerifWatcherList::~TFrameSerifWatcherList()
{
    // The callbacks are cleared before the controls are deleted, so nothing reaches this frame
    // while they are destroyed.
    FListBox->OnListClick = nullptr;
    FListView->OnDataChange = nullptr;
    delete FListView;
    delete FListBox;
}

void TFrameSerifWatcherList::ShowItem(TSerifWatcherItem* Item)
{
    using namespace serifgrid;
    TListViewRTTI* g = FListView;
    // The grid is cleared first, so a null entry leaves it empty.
    g->Clear();
    if (!Item)
        return;
    g->AddCaption(QStringLiteral("Folder"), QStringLiteral("監視フォルダ"),
                  QStringLiteral("音声合成ソフトが出力するフォルダ"), ColorGreen, EditFolderDialog);
    g->AddCaption(QStringLiteral("DelaySec"), QStringLiteral("出力待ち時間(秒)"),
                  QStringLiteral("出力が落ち着くまでの待ち時間(秒)"), ColorPink, EditText);
    g->LoadFromObject(Item);
    g->SetFixedWidth(NameColumnWidth);
}

void TFrameSerifWatcherList::ShowList(TSerifWatcherList* Wachers)
{
    FWachers = Wachers;
    ShowItem(serifgrid::FillNameList(FListBox, FWachers));
}

void TFrameSerifWatcherList::ListClick()
{
    ShowItem(serifgrid::SelectedItem<TSerifWatcherItem>(FListBox));
}

void TFrameSerifWatcherList::ListViewDataChange()
{
    DoChange();
}

void TFrameSerifWatcherList::DoChange()
{
    if (OnChange)
        OnChange(this);
}
