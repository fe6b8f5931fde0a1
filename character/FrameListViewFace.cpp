/*
 * Builds the face page: a view panel with a hidden tool-button panel, a tool bar and the face
 * list; an edit panel holding the face editor; and a floating preview window. No click handler is
 * set. Only a double-click, through EditFace, puts the selected face's parts on the shared
 * picture, loads the face into the editor and opens edit mode. Editor changes rename the face from
 * the picture's switched-on layers, save the list and redraw its thumbnail. Every drag writes one
 * face-script alias. UpdateButtons re-derives the tool buttons' enabled states whenever rows or
 * selection change.
 */
#include "character/FrameListViewFace.h"

#include "character/PSDListFrameTools.h"
#include "character/SwitchedOnLayerNames.h"
#include "controls/FillLayout.h"
#include "controls/FrameToolBarAction.h"
#include "controls/RowPressSelect.h"
#include "host/AliasManager.h"
#include "platform/DebugOutput.h"

#include <QItemSelectionModel>
#include <QVBoxLayout>

#include <algorithm>

TFrameListViewFace::TFrameListViewFace(QWidget* AOwner) : QFrame(AOwner)
{
    resize(320, 480);
    auto* layout = FillLayout(this);

    PanelView = new QWidget(this);
    PanelView->setObjectName(QStringLiteral("PanelView"));
    auto* viewLayout = FillLayout(PanelView);
    PanelToolButton = new QWidget(PanelView);
    PanelToolButton->setObjectName(QStringLiteral("PanelToolButton"));
    HoldToolBarPanel(PanelToolButton, 41);
    PanelToolButton->hide();
    viewLayout->addWidget(PanelToolButton);

    ImageList1 = new TImageList(this);
    ToolBar1 = NewPictureToolBar(PanelView, ImageList1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // Each picture is added once and its index kept. Buttons are then built in tool bar order,
    // whatever order the pictures went in.
    const int add = ImageList1->Add(ToolBarActionPicture(TToolBarActionKind::taAdd));
    const int copy = ImageList1->Add(ToolBarActionPicture(TToolBarActionKind::taCopy));
    const int del = ImageList1->Add(ToolBarActionPicture(TToolBarActionKind::taDelete));
    const int refresh = ImageList1->Add(ToolBarActionPicture(TToolBarActionKind::taRefresh));
    const int up = ImageList1->Add(ToolBarActionPicture(TToolBarActionKind::taUp));
    const int down = ImageList1->Add(ToolBarActionPicture(TToolBarActionKind::taDown));
    const int zoomIn = ImageList1->Add(PSDListToolPicture(TPSDListToolPicture::tpZoomIn));
    const int zoomOut = ImageList1->Add(PSDListToolPicture(TPSDListToolPicture::tpZoomOut));
    // Tags 0 to 4 are the command numbers tbClick hands to RunPSDListCommand. Refresh and the zoom
    // buttons carry tag 0 but have their own handlers.
    tsAdd = AddPSDListToolButton(ToolBar1, QStringLiteral("追加"), QString(), 0, add);
    tbCopy = AddPSDListToolButton(ToolBar1, QStringLiteral("複製"), QStringLiteral("表情データをコピー"), 1, copy);
    tbDelete = AddPSDListToolButton(ToolBar1, QStringLiteral("削除"), QStringLiteral("表情データを削除"), 2, del);
    tbRefresh = AddPSDListToolButton(ToolBar1, QStringLiteral("更新"), QStringLiteral("サムネイル表示更新"), 0, refresh);
    // One separator between the list commands and the order and zoom ones:
    // two side by side would only draw a doubled line.
    ToolButton1 = AddPSDListToolButton(ToolBar1, {}, {}, 0, -1, TToolButtonStyle::tbsSeparator);
    tbUp = AddPSDListToolButton(ToolBar1, QStringLiteral("上へ"), QStringLiteral("上へ移動"), 3, up);
    tbDown = AddPSDListToolButton(ToolBar1, QStringLiteral("下へ"), QStringLiteral("下へ移動"), 4, down);
    tbZoomIn = AddPSDListToolButton(ToolBar1, QStringLiteral("拡大"), QStringLiteral("サムネイル拡大"), 0, zoomIn);
    tbZoomOut = AddPSDListToolButton(ToolBar1, QStringLiteral("縮小"), QStringLiteral("サムネイル縮小"), 0, zoomOut);
    // These five share one handler, which tells them apart only by the sender's tag.
    for (TToolButton* b : {tsAdd, tbCopy, tbDelete, tbUp, tbDown})
        b->OnClick = [this](QObject* Sender) { tbClick(Sender); };
    tbRefresh->OnClick = [this](QObject*) { FListView->Refresh(); };
    tbZoomIn->OnClick = [this](QObject*) { FListView->ZoomIn(); };
    tbZoomOut->OnClick = [this](QObject*) { FListView->ZoomOut(); };
    viewLayout->addWidget(ToolBar1);
    layout->addWidget(PanelView, 1);

    const TPSDListEditPanel edit = NewPSDListEditPanel(this);
    PanelEdit = edit.Panel;
    PanelMenu = edit.Menu;
    btnClose = edit.Close;
    // Closing goes through btnCloseClick, which also ends any thumbnail editing.
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    layout->addWidget(PanelEdit, 1);

    FFormPreview = new TFormPSDPreview(this);

    FListView = new TListViewFace(PanelView);
    // A double-click is the only way the editor receives a face.
    FListView->OnDblClick = [this](QObject*) { EditFace(); };
    // The editor gets a face only from a double-click: after a deletion,
    // which may have freed its face, it shows none.
    FListView->OnDelete = [this](QObject*) {
        platform::Guarded("TFrameListViewFace.ListDelete", [this] { FFrameEdit->ShowImage(nullptr); });
    };
    viewLayout->addWidget(FListView, 1);
    // The buttons follow the rows and the choice however they change.
    const auto follow = [this] { UpdateButtons(); };
    QAbstractItemModel* rows = FListView->Items();
    connect(rows, &QAbstractItemModel::rowsInserted, this, follow);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(rows, &QAbstractItemModel::rowsMoved, this, follow);
    connect(rows, &QAbstractItemModel::modelReset, this, follow);
    connect(FListView->selectionModel(), &QItemSelectionModel::selectionChanged, this, follow);
    connect(FListView->selectionModel(), &QItemSelectionModel::currentChanged, this, follow);
    // Run once before any list is shown. FFaces is null, so the count is 0 and every button it
    // sets, add included, starts disabled.
    UpdateButtons();

    FFrameEdit = new TFrameFaceEdit(PanelEdit);
    FFrameEdit->OnChange = [this](QObject*) { DoEditChange(); };
    edit.Layout->addWidget(FFrameEdit, 1);

    FDrag = new TDragShellFile(this);
    FDrag->Attach(FListView);
    FDrag->OnDragRequest = [this](QObject*, QStringList& FileNames) { DoDragRequest(FileNames); };
    SelectRowOnPress(FListView);
}

TFrameListViewFace::~TFrameListViewFace()
{
    FDrag->OnDragRequest = nullptr;
    FListView->OnDblClick = nullptr;
    FListView->OnDelete = nullptr;
    FListView->OnZoomChange = nullptr;
    FFrameEdit->OnChange = nullptr;
    // The preview window is freed only after the handlers are cleared.
    FreePSDPreview(FFormPreview);
}

// The same picture goes to list thumbnails, editor and preview. This frame does not own it.
void TFrameListViewFace::SetPsdImage(TPSDImageAviUtl2* Value)
{
    FPsdImage = Value;
    FListView->SetSharedPicture(Value);
    FFrameEdit->SetPsdImage(Value);
    EnsurePSDPreview(FFormPreview, this, Value)->ShowImage(Value);
}

void TFrameListViewFace::ShowList(const QString& PSDFileName, TCharaFaceList* Faces)
{
    FFaces = Faces;
    // The editor's elements are taken from the picture here. SetPsdImage does not update them, so
    // the picture should be set before ShowList.
    FFrameEdit->SetElements(FPsdImage ? FPsdImage->Elements() : nullptr);
    // The face the editor showed belonged to the list before, which its
    // owner may have emptied or refilled.
    FFrameEdit->ShowImage(nullptr);
    if (FFaces && FFaces->Count() == 0) {
        FFaces->AddNew();
        // Every window open on the character shows this face: one face of
        // the file once any of them saves.
        FFaces->RememberShown();
    }
    ViewChange(false);
    FListView->ShowList(PSDFileName, FFaces);
    ViewPreview();
    HidePSDListHorzScrollBar(FListView);
    // Called explicitly because the add button depends on FFaces, and no row or selection signal
    // reports a change of list.
    UpdateButtons();
}

void TFrameListViewFace::ViewChange(bool Edited)
{
    SwitchPSDListMode(Edited, PanelEdit, PanelView, FFormPreview, this, FPsdImage);
}

void TFrameListViewFace::EditFace()
{
    platform::Guarded("TFrameListViewFace.EditFace", [this] {
        TCharaFaceItem* face = SelectedFace();
        // Without a selected face or a picture, nothing changes and the page stays in list mode.
        if (!face || !FPsdImage)
            return;
        // The picture's visibility is reset with VisibleInit before the face's elements are
        // applied. The face is therefore shown from the reset state, not layered over what the
        // picture showed before.
        FPsdImage->VisibleInit();
        face->Faces()->ElementToPSD(FPsdImage);
        FFrameEdit->ShowImage(face->Faces());
        ViewChange(true);
    });
}

void TFrameListViewFace::DoEditChange()
{
    platform::Guarded("TFrameListViewFace.DoEditChange", [this] {
        TCharaFaceItem* face = SelectedFace();
        if (!face)
            return;
        // SelectedFace has already checked the index against both the faces and the rows, so
        // Item(i) below is in range.
        const int i = FListView->ItemIndex();
        // The parts the face switches on name it; a face that shows only
        // what the file shows is the plain new face again.
        face->SetName(SwitchedOnLayersName(FPsdImage, NewFaceCaption));
        ViewPreview();
        FListView->Items()->Item(i)->SetCaption(face->Name());
        // Saved before the thumbnail is redrawn. The thumbnail comes last, after name and caption
        // are stored.
        FListView->Save();
        FListView->ReLoadThumbnail(i);
    });
}

void TFrameListViewFace::DoDragRequest(QStringList& FileNames)
{
    TCharaFaceItem* face = SelectedFace();
    // Without a face or an alias manager, FileNames is left as the drag agent passed it.
    if (!face || !AliasManager)
        return;
    // AliasManager is shared. It is emptied first, so the saved alias holds only this one face
    // entry.
    AliasManager->SetObjectName(QString());
    AliasManager->Clear();
    AliasManager->AddFace()->SetFaceStr(face->FaceStr());
    AliasManager->SaveToAlias();
    FileNames.clear();
    FileNames.append(AliasManager->FileName());
}

void TFrameListViewFace::tbClick(QObject* Sender)
{
    if (auto* button = qobject_cast<TToolButton*>(Sender))
        RunPSDListCommand(FListView, button->Tag());
}

void TFrameListViewFace::btnCloseClick()
{
    platform::Guarded("TFrameListViewFace.btnCloseClick", [this] {
        ViewChange(false);
        // Thumbnail editing ends after the switch back to list mode.
        FListView->EndEditThumbnail();
    });
}

TCharaFaceItem* TFrameListViewFace::SelectedFace() const
{
    const int i = FListView->ItemIndex();
    // The faces and the rows are checked separately because their lengths may differ. An index
    // past either one gives nullptr.
    if (!FFaces || i < 0 || i >= FFaces->Count() || i >= FListView->Items()->Count())
        return nullptr;
    return FFaces->Faces(i);
}

void TFrameListViewFace::UpdateButtons()
{
    // Only positions present in both the face list and the rows count. Example: 3 faces, 3 rows,
    // index 2 enables copy, delete and up; down stays off because 3 < 3 fails. Index 0 turns up
    // off.
    const int count = FFaces ? std::min(FFaces->Count(), FListView->Items()->Count()) : 0;
    const int i = FListView->ItemIndex();
    const bool chosen = i >= 0 && i < count;
    tsAdd->setEnabled(FFaces != nullptr);
    tbCopy->setEnabled(chosen);
    tbDelete->setEnabled(chosen);
    tbUp->setEnabled(chosen && i > 0);
    tbDown->setEnabled(chosen && i + 1 < count);
}

void TFrameListViewFace::ViewPreview()
{
    // Only a redraw. Unlike the costume page, the preview's view is not replaced from the editor
    // here.
    if (FFormPreview)
        FFormPreview->View();
}

void TFrameListViewFace::FrameResize()
{
    HidePSDListHorzScrollBar(FListView);
}

void TFrameListViewFace::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize first. The scroll bar is then hidden for the new width.
    QFrame::resizeEvent(event);
    FrameResize();
}
