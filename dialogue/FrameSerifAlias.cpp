/*
 * Builds the display page: a caption label, a one-row list whose row carries the TSerifAliasItem
 * settings object, and a property grid that edits that same object's LayerSerif. ShowList refills
 * the row and the grid. Dragging the row out of the list makes the drag helper call DragRequest,
 * which adds one entry built from the layer chosen at that moment.
 */
#include "dialogue/FrameSerifAlias.h"

#include "controls/FillLayout.h"
#include "dialogue/SerifAviUtl2.h"
#include "dialogue/SerifGridRows.h"

#include <QVBoxLayout>

TFrameSerifAlias::TFrameSerifAlias(QWidget* AOwner) : QFrame(AOwner)
{
    auto* outer = FillLayout(this);

    Panel1 = new QLabel(this);
    Panel1->setTextFormat(Qt::PlainText);
    Panel1->setText(QStringLiteral("AviUtl2へD&Dでセリフ表示を送る"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFixedHeight(57);
    outer->addWidget(Panel1);

    PanelList = new QFrame(this);
    PanelList->setFixedHeight(89);
    auto* listLayout = NoMargins(new QVBoxLayout(PanelList));
    FListBox = new TListBoxEdit(PanelList);
    FListBox->SetItemHeight(24);
    listLayout->addWidget(FListBox);
    outer->addWidget(PanelList);

    PanelInfo = new QFrame(this);
    auto* infoLayout = NoMargins(new QVBoxLayout(PanelInfo));
    FListView = new TListViewRTTI(PanelInfo);
    FListView->SetItemHeight(serifgrid::RowHeight);
    infoLayout->addWidget(FListView);
    outer->addWidget(PanelInfo, 1);

    // FAlias is a child of the frame, so a chosen layer survives ShowList refills but not the
    // page.
    FAlias = new TSerifAliasItem(this);
    FDrag = new TDragShellFile(this);
    FDrag->Attach(FListBox);
    FDrag->OnDragRequest = [this](QObject*, QStringList& FileNames) { DragRequest(FileNames); };
}

TFrameSerifAlias::~TFrameSerifAlias()
{
    // The handler captures this, so it is cleared before FDrag goes and no drag request can reach
    // a frame being torn down.
    FDrag->OnDragRequest = nullptr;
    delete FDrag;
    delete FListView;
    delete FListBox;
}

void TFrameSerifAlias::ShowList()
{
    using namespace serifgrid;
    FListBox->BeginUpdate();
    FListBox->ClearItems();
    // The row's object and the grid's object are the same FAlias, so the dragged entry always uses
    // the layer last written by the grid.
    FListBox->AddItem(QStringLiteral("セリフ表示"), FAlias);
    FListBox->EndUpdate();

    TListViewRTTI* g = FListView;
    g->Clear();
    if (FListBox->Count() == 0)
        return;
    // This layer is counted from 1, unlike the cast's layers.
    SetLayerChoices(g->AddCaption(QStringLiteral("LayerSerif"), QStringLiteral("参照レイヤー"),
                                  QStringLiteral("参照するセリフレイヤーを指定"), ColorBlue, EditChoice),
                    1);
    // LoadFromObject reads the LayerSerif property, so the grid starts at the stored value, 1
    // unless changed.
    g->LoadFromObject(FAlias);
    g->SetFixedWidth(NameColumnWidth);
}

void TFrameSerifAlias::DragRequest(QStringList& FileNames)
{
    FileNames.append(BuildSerifViewAlias(FAlias->FLayerSerif));
}
