/*
 * Builds the costume page: an edit panel holding the costume editor, and a view panel with a tool
 * bar over the costume list, plus a floating preview window. A click on a row goes through
 * SelectedCostume to ShowCostume, which puts the costume's layers on the shared picture, loads the
 * costume into the editor and redraws the preview. A double-click switches to edit mode through
 * ViewChange. Editor reports come back through DoEditChange and DoEditDataChange, which store the
 * picture's layer string and a name built from the switched-on layers, then save the list. A drag
 * asks DoDragRequest, which picks one of three file builders by the checked road button. Several
 * picture paths return early while FPsdImage is null, so SetPsdImage must be called first.
 */
#include "character/FrameListViewCharaPSD.h"

#include "character/PSDListFrameTools.h"
#include "character/SwitchedOnLayerNames.h"
#include "controls/FillLayout.h"
#include "controls/FrameToolBarAction.h"
#include "controls/RowPressSelect.h"
#include "host/AliasBuilders.h"
#include "host/AliasManager.h"
#include "host/PluginOnlyCommand.h"
#include "persistence/AppFolder.h"
#include "persistence/BitmapEx.h"
#include "platform/DebugOutput.h"

#include <QVBoxLayout>

TFrameListViewCharaPSD::TFrameListViewCharaPSD(QWidget* AOwner)
    : QFrame(AOwner), FShortcuts(std::make_unique<TShortcutAction>())
{
    resize(320, 480);
    auto* layout = FillLayout(this);

    const TPSDListEditPanel edit = NewPSDListEditPanel(this);
    PanelEdit = edit.Panel;
    PanelMenu = edit.Menu;
    btnClose = edit.Close;
    // Closing the editor only switches back to list mode. The editor keeps the costume it shows.
    connect(btnClose, &QPushButton::clicked, this,
            [this] { platform::Guarded("TFrameListViewCharaPSD.btnCloseClick", [this] { ViewChange(false); }); });
    layout->addWidget(PanelEdit, 1);

    PanelView = new QWidget(this);
    PanelView->setObjectName(QStringLiteral("PanelView"));
    auto* viewLayout = FillLayout(PanelView);
    ImageList1 = new TImageList(this);
    ToolBar1 = NewPictureToolBar(PanelView, ImageList1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // Each helper adds one picture to ImageList1 and returns its index. The order of the calls
    // below therefore fixes each button's picture index.
    auto action = [this](TToolBarActionKind Kind) { return ImageList1->Add(ToolBarActionPicture(Kind)); };
    auto own = [this](TPSDListToolPicture Kind) { return ImageList1->Add(PSDListToolPicture(Kind)); };
    const auto sep = TToolButtonStyle::tbsSeparator;
    const auto check = TToolButtonStyle::tbsCheck;
    // The fourth argument is the button's tag. Only the five buttons wired to tsClick at the loop
    // below use it, as the command number handed to RunPSDListCommand. Buttons with their own
    // OnClick carry tag 0 without it ever being read.
    tsAdd = AddPSDListToolButton(ToolBar1, QStringLiteral("追加"), QStringLiteral("データを新規作成"), 0,
                                 action(TToolBarActionKind::taAdd));
    tbCopy = AddPSDListToolButton(ToolBar1, QStringLiteral("複製"), QStringLiteral("データをコピー"), 1,
                                  action(TToolBarActionKind::taCopy));
    tbDelete = AddPSDListToolButton(ToolBar1, QStringLiteral("削除"), QStringLiteral("データを削除する"), 2,
                                    action(TToolBarActionKind::taDelete));
    tbRefresh = AddPSDListToolButton(ToolBar1, QStringLiteral("更新"), QString(), 0,
                                     action(TToolBarActionKind::taRefresh));
    tbUp = AddPSDListToolButton(ToolBar1, QStringLiteral("上へ"), QStringLiteral("上へ移動"), 3,
                                action(TToolBarActionKind::taUp));
    // A separator has no picture (index -1) and no handler.
    ToolButton1 = AddPSDListToolButton(ToolBar1, {}, {}, 0, -1, sep);
    tbDown = AddPSDListToolButton(ToolBar1, QStringLiteral("下へ"), QStringLiteral("下へ移動"), 4,
                                  action(TToolBarActionKind::taDown));
    tbRead = AddPSDListToolButton(ToolBar1, QStringLiteral("読込"), QStringLiteral("選択中のオブジェクトから立ち絵の設定を読込"), 0,
                                  action(TToolBarActionKind::taRead));
    tbWrite = AddPSDListToolButton(ToolBar1, QStringLiteral("書込"), QStringLiteral("立ち絵の設定を反映"), 0,
                                   action(TToolBarActionKind::taWrite));
    ToolButton2 = AddPSDListToolButton(ToolBar1, {}, {}, 0, -1, sep);
    // The three road buttons are check-style. GetDragMode reads which one is down.
    tbPSD = AddPSDListToolButton(ToolBar1, QStringLiteral("立絵"), QStringLiteral("立ち絵をD&D"), 0,
                                 own(TPSDListToolPicture::tpPSD), check);
    tbWear = AddPSDListToolButton(ToolBar1, QStringLiteral("服装"), QStringLiteral("服装設定をD&D"), 0,
                                  own(TPSDListToolPicture::tpWear), check);
    tbPicture = AddPSDListToolButton(ToolBar1, QStringLiteral("画像"), QStringLiteral("画像をD&D"), 0,
                                     own(TPSDListToolPicture::tpPicture), check);
    ToolButton3 = AddPSDListToolButton(ToolBar1, {}, {}, 0, -1, sep);
    tbZoomIn = AddPSDListToolButton(ToolBar1, QStringLiteral("拡大"), QStringLiteral("サムネイル表示を拡大"), 0,
                                    own(TPSDListToolPicture::tpZoomIn));
    tbZoomOut = AddPSDListToolButton(ToolBar1, QStringLiteral("縮小"), QStringLiteral("サムネイル表示を縮小"), 0,
                                     own(TPSDListToolPicture::tpZoomOut));
    // Add, copy, delete, up and down share one handler. It tells them apart only by the sender's
    // tag.
    for (TToolButton* b : {tsAdd, tbCopy, tbDelete, tbUp, tbDown})
        b->OnClick = [this](QObject* Sender) { tsClick(Sender); };
    tbRefresh->OnClick = [this](QObject*) { FListView->Refresh(); };
    tbRead->OnClick = [this](QObject*) { ItemRead(); };
    tbWrite->OnClick = [this](QObject*) { ItemWrite(); };
    tbZoomIn->OnClick = [this](QObject*) { FListView->ZoomIn(); };
    tbZoomOut->OnClick = [this](QObject*) { FListView->ZoomOut(); };
    // The three roads are one group: road 1 is chosen at creation.
    for (TToolButton* b : {tbPSD, tbWear, tbPicture})
        b->SetGrouped(true);
    tbPSD->SetDown(true);
    OfferInPluginOnly(tbRead, tbRead->Hint());
    OfferInPluginOnly(tbWrite, tbWrite->Hint());
    viewLayout->addWidget(ToolBar1);
    layout->addWidget(PanelView, 1);
    MenuPop = new QMenu(this);

    // FFormPreview is a QPointer. If the preview window is destroyed elsewhere it reads null, and
    // ViewPreview then returns without drawing.
    FFormPreview = new TFormPSDPreview(this);

    FListView = new TCharaListView(PanelView);
    FListView->OnClick = [this](QObject*) { ListClick(); };
    FListView->OnDblClick = [this](QObject*) { ViewChange(true); };
    // The deleted costume may be the editor's: the editor takes the new
    // selection, or nothing.
    FListView->OnDelete = [this](QObject*) {
        platform::Guarded("TFrameListViewCharaPSD.ListDelete", [this] { ShowCostume(SelectedCostume()); });
    };
    // The shortcuts below fire only from this key-down handler. They act only while the list view
    // has the keyboard.
    FListView->OnKeyDown = [this](QObject*, quint16& Key, TShiftState Shift) { ListKeyDown(Key, Shift); };
    viewLayout->addWidget(FListView, 1);

    FFrameEdit = new TFrameCharaPSDEdit(PanelEdit);
    FFrameEdit->OnChange = [this](QObject*) { DoEditChange(); };
    FFrameEdit->OnDataChange = [this](QObject*) { DoEditDataChange(); };
    FFrameEdit->OnPreview = [this](QObject*) { ViewPreview(); };
    FFrameEdit->OnEditCancel = [](QObject*) {};
    edit.Layout->addWidget(FFrameEdit, 1);

    using namespace platform;
    FShortcuts->Add(vkUp, Qt::ControlModifier, [this] { FListView->ItemUp(); });
    FShortcuts->Add(vkDown, Qt::ControlModifier, [this] { FListView->ItemDown(); });
    // vkF1 + 1 is the F2 key code. Unmodified F2 calls ItemEditName on the list.
    FShortcuts->Add(quint16(vkF1 + 1), Qt::NoModifier, [this] { FListView->ItemEditName(); });

    FDrag = new TDragShellFile(this);
    // DoDragRequest builds its file from the selected row. Row selection on press matters here
    // because a drag starts with a press.
    FDrag->Attach(FListView);
    FDrag->OnDragRequest = [this](QObject*, QStringList& FileNames) { DoDragRequest(FileNames); };
    SelectRowOnPress(FListView);
}

TFrameListViewCharaPSD::~TFrameListViewCharaPSD()
{
    // Nothing of this frame may hear of the editor while its parts are
    // being freed.
    FFrameEdit->OnChange = nullptr;
    FFrameEdit->OnDataChange = nullptr;
    FFrameEdit->OnPreview = nullptr;
    FFrameEdit->OnEditCancel = nullptr;
    FDrag->OnDragRequest = nullptr;
    FListView->OnClick = nullptr;
    FListView->OnDblClick = nullptr;
    FListView->OnDelete = nullptr;
    FListView->OnKeyDown = nullptr;
    FListView->OnZoomChange = nullptr;
    // The preview window is freed only after every handler above is cleared, so freeing it cannot
    // call back into this frame.
    FreePSDPreview(FFormPreview);
}

// One picture pointer goes to the list thumbnails, the editor and the preview, so all three work
// on the same picture. This frame does not own it.
void TFrameListViewCharaPSD::SetPsdImage(TPSDImageAviUtl2* Value)
{
    FPsdImage = Value;
    FListView->SetSharedPicture(Value);
    FFrameEdit->SetPsdImage(Value);
    EnsurePSDPreview(FFormPreview, this, Value)->ShowImage(Value);
}

// Order matters. The list is stored, an empty list gets its first costume, then the editor is
// loaded, then the list view filled. Example: an empty list gets one costume named
// NewCostumeCaption, Count() becomes 1, and the editor gets PSDs(0). With a null list the editor
// gets nullptr.
void TFrameListViewCharaPSD::ShowList(const QString& PSDFileName, TCharaPSDList* CharaPSDs,
                                      TPSDElementList* Elements)
{
    FPSDFileName = PSDFileName;
    FCharaPSDs = CharaPSDs;
    FElements = Elements;
    if (FCharaPSDs && FCharaPSDs->Count() == 0) {
        FCharaPSDs->AddNew()->SetName(NewCostumeCaption);
        // Every window open on the character shows this costume: one costume
        // of the file once any of them saves.
        FCharaPSDs->RememberShown();
    }
    // Without costumes the editor lets go of the one it showed: it belonged
    // to the list before, which its owner may have emptied.
    FFrameEdit->ShowPSD(FCharaPSDs && FCharaPSDs->Count() > 0 ? FCharaPSDs->PSDs(0) : nullptr, FElements);
    FListView->ShowList(PSDFileName, FCharaPSDs);
    ViewChange(false);
    ViewPreview();
    // Done after the list view is filled, and again on every resize through FrameResize.
    HidePSDListHorzScrollBar(FListView);
}

void TFrameListViewCharaPSD::ViewChange(bool Edited)
{
    SwitchPSDListMode(Edited, PanelEdit, PanelView, FFormPreview, this, FPsdImage);
    // A preview window made anew knows nothing of the editor's viewing.
    if (Edited)
        ViewPreview();
}

// The buttons are tested in road order and the first one down wins. With none down the result is
// 0, and DoDragRequest builds no file.
int TFrameListViewCharaPSD::GetDragMode() const
{
    if (tbPSD->Down())
        return 1;
    if (tbWear->Down())
        return 2;
    if (tbPicture->Down())
        return 3;
    return 0;
}

void TFrameListViewCharaPSD::ListClick()
{
    platform::Guarded("TFrameListViewCharaPSD.ListClick", [this] {
        // An empty selection leaves the editor and picture as they were. Only the OnDelete path
        // passes nullptr on to ShowCostume.
        if (TCharaPSDItem* costume = SelectedCostume())
            ShowCostume(costume);
    });
}

void TFrameListViewCharaPSD::ShowCostume(TCharaPSDItem* Costume)
{
    // The picture's own visibility becomes the costume; the preview draws
    // it into a composition of its own, the picture's bitmap is not needed.
    if (Costume && FPsdImage)
        FPsdImage->ShowCostume(Costume->Dress()->LayerStr(), Costume->Base()->Inversion());
    // A null costume empties the editor and also drops its element list.
    FFrameEdit->ShowPSD(Costume, Costume ? FElements : nullptr);
    // A viewing the editor ended shows no longer.
    ViewPreview();
}

void TFrameListViewCharaPSD::DoEditChange()
{
    platform::Guarded("TFrameListViewCharaPSD.DoEditChange", [this] {
        // SelectedCostume has already checked the index against both the costume list and the
        // rows, so Item(i) below is in range.
        TCharaPSDItem* costume = SelectedCostume();
        if (!costume || !FPsdImage)
            return;
        const int i = FListView->ItemIndex();
        // Written straight into the dress field from the picture's current visibility. This is
        // what the editor just changed.
        costume->Dress()->FLayerStr = FPsdImage->CostumeLayerString();
        // Named as a face is: a costume of the file's own parts is the plain
        // new costume again.
        costume->SetName(SwitchedOnLayersName(FPsdImage, NewCostumeCaption));
        FListView->Items()->Item(i)->SetCaption(costume->Name());
        ViewPreview();
        SaveList();
        // The thumbnail is redrawn last, after the costume's layers, name and caption are all
        // stored.
        FListView->ReLoadThumbnail(i);
    });
}

// Data other than layers changes neither the caption nor the thumbnail, so only a save is needed.
void TFrameListViewCharaPSD::DoEditDataChange()
{
    SaveList();
}

void TFrameListViewCharaPSD::ItemRead()
{
    platform::Guarded("TFrameListViewCharaPSD.ItemRead", [this] {
        TCharaPSDItem* costume = SelectedCostume();
        if (!costume)
            return;
        // A read that found nothing to read changed nothing and saves nothing.
        if (costume->Base()->LoadFromAviUtl2Object())
            SaveList();
        // The editor is redrawn whether or not the read found anything.
        FFrameEdit->View();
    });
}

void TFrameListViewCharaPSD::ItemWrite()
{
    platform::Guarded("TFrameListViewCharaPSD.ItemWrite", [this] {
        // Only the host object changes. The costume and the list are left as they are, so nothing
        // is saved.
        if (TCharaPSDItem* costume = SelectedCostume())
            costume->Base()->SaveToAviUtl2Object();
    });
}

void TFrameListViewCharaPSD::DoDragRequest(QStringList& FileNames)
{
    TCharaPSDItem* costume = SelectedCostume();
    // Without a selection FileNames is left exactly as the drag agent passed it. Each builder
    // below replaces it with one file.
    if (!costume)
        return;
    switch (GetDragMode()) {
    case 1: DragObjectFile(costume, FileNames); break;
    case 2: DragDressFile(costume, FileNames); break;
    case 3: DragPictureFile(costume, FileNames); break;
    default: break;
    }
}

void TFrameListViewCharaPSD::DragObjectFile(TCharaPSDItem* Item, QStringList& FileNames)
{
    // Road 1 needs both the shared picture and the alias manager. Lacking either, FileNames stays
    // untouched.
    if (!FPsdImage || !AliasManager)
        return;
    const QString file = MakePSDAlias(FPSDFileName, FPsdImage, Item, false);
    FileNames.clear();
    FileNames.append(file);
}

void TFrameListViewCharaPSD::DragDressFile(TCharaPSDItem* Item, QStringList& FileNames)
{
    if (!AliasManager)
        return;
    // AliasManager is shared. Its object name and content are emptied first, so the saved alias
    // holds only this one dress entry.
    AliasManager->SetObjectName(QString());
    AliasManager->Clear();
    AliasManager->AddDress()->SetDressStr(Item->Dress()->LayerStr());
    AliasManager->SaveToAlias();
    FileNames.clear();
    FileNames.append(AliasManager->FileName());
}

void TFrameListViewCharaPSD::DragPictureFile(TCharaPSDItem* Item, QStringList& FileNames)
{
    // Without a picture there is nothing to render, and FileNames stays untouched.
    if (!FPsdImage)
        return;
    // The composition itself: the picture carries the costume's layers (the
    // mirror-layer variant its flip chose) but is not mirrored; the host
    // mirrors a costume by its 反転 setting, which a picture does not carry.
    // It is drawn from a view into a composition of its own: the picture and
    // the costume being edited stay as they are.
    const TPSDImageView costume = FPsdImage->CostumeView(Item->Dress()->LayerStr(), Item->Base()->Inversion());
    TPsdComposition composition;
    TBitmapEx bitmap(FPsdImage->Render(costume, composition));
    // Every picture drag writes this same path. A later drag replaces the file an earlier one
    // wrote.
    const QString file = GetAppFilePath(QStringLiteral("Temp"), QStringLiteral("Temp.png"));
    bitmap.SaveToFile(file);
    FileNames.clear();
    FileNames.append(file);
}

void TFrameListViewCharaPSD::tsClick(QObject* Sender)
{
    // A sender that is not a tool button runs no command.
    if (auto* button = qobject_cast<TToolButton*>(Sender))
        RunPSDListCommand(FListView, button->Tag());
}

void TFrameListViewCharaPSD::ListKeyDown(quint16& Key, TShiftState Shift)
{
    FShortcuts->KeyDown(Key, Shift);
}

TCharaPSDItem* TFrameListViewCharaPSD::SelectedCostume() const
{
    const int i = FListView->ItemIndex();
    // The rows and the costume list are checked separately because their lengths may differ.
    // Example: 3 costumes, 2 rows, index 2 gives nullptr.
    if (!FCharaPSDs || i < 0 || i >= FCharaPSDs->Count() || i >= FListView->Items()->Count())
        return nullptr;
    return FCharaPSDs->PSDs(i);
}

void TFrameListViewCharaPSD::ViewPreview()
{
    if (!FFormPreview)
        return;
    // The preview gets the editor's current view before it redraws, so it shows exactly what the
    // editor shows.
    FFormPreview->SetView(FFrameEdit->ShownView());
    FFormPreview->View();
}

void TFrameListViewCharaPSD::SaveList()
{
    // Without a list nothing is saved. The list view performs the save itself.
    if (FCharaPSDs)
        FListView->Save();
}

void TFrameListViewCharaPSD::FrameResize()
{
    HidePSDListHorzScrollBar(FListView);
}

void TFrameListViewCharaPSD::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize first. The scroll bar is then hidden for the new width.
    QFrame::resizeEvent(event);
    FrameResize();
}
