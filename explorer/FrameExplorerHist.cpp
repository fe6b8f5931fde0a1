/*
 * Implements the history frame and its list box. The list box paints each row as a style icon in a
 * square followed by the striped name. The frame builds its tool bar, list and shortcuts, then
 * turns each user action into a change of the history given to ShowList plus a call to one of its
 * events. Rows hold pointers to the history's own entries, so an edit changes the entry in place,
 * and moves and deletes change the history and the rows side by side. Renames, moves and deletes
 * save here; a style change does not.
 */
#include "explorer/FrameExplorerHist.h"

#include "controls/FillLayout.h"
#include "controls/FrameToolBarAction.h"
#include "controls/OwedSaves.h"
#include "explorer/ExplorerHistIcons.h"
#include "explorer/ExplorerListView.h"

#include <QPainter>
#include <QVBoxLayout>

// TListBoxExplorerHist -------------------------------------------------------------

void TListBoxExplorerHist::DrawItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State)
{
    // A row without an entry is drawn plainly by the base class.
    const TExplorerHistItem* entry = Entry(Index);
    if (!entry) {
        TListBoxEditColor::DrawItem(Canvas, Index, Rect, State);
        return;
    }
    // The striped background and the selection, without text yet.
    DrawStripedListBoxItem(Canvas, Index, Rect, State, QString());
    // The icon square is as wide as the row is tall; with the row height of 24, a row 200 wide at
    // left 0 gets a 24 by 24 square at its left edge.
    const QRect square(Rect.left(), Rect.top(), Rect.height(), Rect.height());
    // A white ground keeps the icon readable on the dark selection.
    if (State.testFlag(odSelected) || State.testFlag(odFocused))
        Canvas->fillRect(square, Qt::white);
    // Image index is style minus one, so style 0 and any style past the image count draw no icon;
    // style 1 draws image 0.
    if (FImageList && entry->FStyle >= 1 && entry->FStyle <= FImageList->Count()) {
        QImage icon = FImageList->Image(entry->FStyle - 1).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        Canvas->drawImage(square, icon);
    }
    // The text area runs from just past the square to the row's right edge: for a row from 0 to
    // 199, square.right() is 23, so the rest starts at 24 with width 199 - 23 = 176.
    const QRect rest(square.right() + 1, Rect.top(), Rect.right() - square.right(), Rect.height());
    // Drawn after the icon into the remaining area only, so the stripes and name do not cover the
    // icon.
    DrawStripedListBoxItem(Canvas, Index, rest, State, entry->FName);
}

// TFrameExplorerHist -------------------------------------------------------------------

TFrameExplorerHist::TFrameExplorerHist(QWidget* AOwner)
    : QFrame(AOwner), FShortCut(std::make_unique<TShortcutAction>())
{
    resize(383, 274);
    auto* layout = FillLayout(this);

    // ImageList1 feeds the tool bar; ImageListType is sized 24 by 24 to match the list's row
    // height and feeds the row icons.
    ImageList1 = new TImageList(this);
    ToolBar1 = NewPictureToolBar(this, ImageList1);
    FillExplorerHistToolIcons(*ImageList1);
    ImageListType = new TImageList(this);
    ImageListType->SetWidth(24);
    ImageListType->SetHeight(24);
    FillExplorerStyleIcons(*ImageListType);

    tbFolderOpen = ToolBar1->AddButton(QStringLiteral("開く"), QString(), [this] { tbFolderOpenClick(); }, 0);
    tbDelete = ToolBar1->AddButton(QStringLiteral("削除"), QStringLiteral("履歴から削除"), [this] { tbDeleteClick(); }, 1);
    tbUp = ToolBar1->AddButton(QStringLiteral("上へ"), QStringLiteral("上へ移動"), [this] { tbUpClick(); }, 2);
    tbDown = ToolBar1->AddButton(QStringLiteral("下へ"), QStringLiteral("下へ移動"), [this] { tbDownClick(); }, 3);
    // The moves keep their hints without showing them.
    tbUp->SetShowHint(false);
    tbDown->SetShowHint(false);
    ToolBar1->AddSeparator(8);
    // Each style button's tag is its loop index, 0 to 3; tbClick reads it back as the new style,
    // and ShowStyleButtons maps the style back to the button.
    const QString styles[] = {QStringLiteral("一般"), QStringLiteral("画像"), QStringLiteral("音声"),
                              QStringLiteral("Alias")};
    TToolButton** buttons[] = {&tbNon, &tbPicture, &tbSound, &tbAlias};
    for (int style = 0; style < 4; ++style) {
        TToolButton* b = ToolBar1->AddButton(styles[style], QString(), {}, 4 + style);
        b->SetStyle(TToolButtonStyle::tbsCheck);
        b->SetGrouped(true);
        b->SetTag(style);
        b->OnClick = [this](QObject* Sender) { tbClick(Sender); };
        *buttons[style] = b;
    }
    layout->addWidget(ToolBar1);

    DlgOpen = new TOpenDialog(this);

    // The list box draws from ImageListType without owning it; its handlers forward to the frame's
    // own methods.
    FListBox = new TListBoxExplorerHist(this);
    FListBox->SetItemHeight(24);
    FListBox->FImageList = ImageListType;
    FListBox->OnClick = [this](QObject*) { ListClick(); };
    FListBox->OnDblClick = [this](QObject*) { ListDblClick(); };
    FListBox->OnEdited = [this](QObject*, int Index, QString& NewText) { ListEdited(Index, NewText); };
    FListBox->OnKeyDown = [this](QObject*, quint16& Key, TShiftState Shift) { ListKeyDown(Key, Shift); };
    layout->addWidget(FListBox, 1);

    // These keys reach the shortcut table only through ListKeyDown, so they act while the list has
    // the focus.
    FShortCut->Add(platform::vkUp, Qt::ControlModifier, [this] { ItemUp(); });
    FShortCut->Add(platform::vkDown, Qt::ControlModifier, [this] { ItemDown(); });
    FShortCut->Add(platform::vkDelete, Qt::NoModifier, [this] { ItemDelete(); });
}

TFrameExplorerHist::~TFrameExplorerHist()
{
    // The shortcuts go first and every list-box handler is cleared before the box is deleted, so
    // nothing calls back into the frame during teardown.
    FShortCut.reset();
    FListBox->OnClick = nullptr;
    FListBox->OnDblClick = nullptr;
    FListBox->OnEdited = nullptr;
    FListBox->OnKeyDown = nullptr;
    delete FListBox;
    FListBox = nullptr;
}

void TFrameExplorerHist::SaveHists()
{
    // A failure stays owed to the history's file and is shown once.
    SaveOrOwe(this, FHists->Filename(), *FHists);
}

TExplorerHistItem* TFrameExplorerHist::SelectedEntry() const
{
    const int i = FListBox->ItemIndex();
    // A selected row is not enough: before ShowList has given a history, no entry counts as
    // selected.
    return FHists && i >= 0 ? FListBox->Entry(i) : nullptr;
}

void TFrameExplorerHist::ShowList(TExplorerHistList* Hists)
{
    // Only the pointer is kept; the frame never deletes the history.
    FHists = Hists;
    FListBox->BeginUpdate();
    FListBox->ClearItems();
    if (FHists)
        for (TExplorerHistItem* entry : *FHists)
            FListBox->AddItem(ExplorerLastPathPart(entry->FName), entry);
    FListBox->EndUpdate();
    // An empty history leaves no row selected and the style buttons as they were.
    if (FListBox->Count() > 0) {
        FListBox->SetItemIndex(0);
        ShowStyleButtons(FListBox->Entry(0));
    }
}

void TFrameExplorerHist::ViewList()
{
    FListBox->viewport()->update();
}

void TFrameExplorerHist::SetSelectFolder(const QString& Value)
{
    for (int i = 0; i < FListBox->Count(); ++i) {
        const TExplorerHistItem* entry = FListBox->Entry(i);
        if (entry && entry->FFolderName == Value) {
            FListBox->SetItemIndex(i);
            FListBox->SetTopIndex(i);
            // The buttons show the style of what is selected, however it got
            // selected.
            ShowStyleButtons(entry);
            return;
        }
    }
}

void TFrameExplorerHist::MoveSelected(int Step)
{
    const int i = FListBox->ItemIndex();
    const int j = i + Step;
    // Both bounds are checked so history and list stay in step; with 5 rows, row 4 and Step 1 give
    // j = 5 and nothing moves, as does row 0 with Step -1.
    if (!SelectedEntry() || j < 0 || j >= FListBox->Count() || j >= FHists->Count())
        return;
    // History and rows are swapped alike, so row i keeps holding entry i.
    FHists->Exchange(i, j);
    FListBox->ExchangeItems(i, j);
    SaveHists();
    FListBox->SetItemIndex(j);
    FListBox->SetTopIndex(j);
}

void TFrameExplorerHist::ItemUp()
{
    MoveSelected(-1);
}

void TFrameExplorerHist::ItemDown()
{
    MoveSelected(1);
}

void TFrameExplorerHist::ItemDelete()
{
    TExplorerHistItem* entry = SelectedEntry();
    // A history with a single entry keeps it.
    if (!entry || FHists->Count() <= 1)
        return;
    const int i = FListBox->ItemIndex();
    // The event fires while the entry still exists; it is removed only afterwards.
    DoListDelete(entry->FFolderName);
    FListBox->DeleteItem(i);
    // The entry is found by IndexOf rather than by the row number.
    FHists->DeleteHist(FHists->IndexOf(entry));
    SaveHists();
    const int row = i;
    // Deleting row 2 of 5 leaves 4 rows and selects the new row 2; deleting row 4 of 5 selects row
    // 3.
    const int next = row < FListBox->Count() ? row : FListBox->Count() - 1;
    FListBox->SetItemIndex(next);
    if (const TExplorerHistItem* selected = FListBox->Entry(next)) {
        ShowStyleButtons(selected);
        DoListClick(selected->FFolderName);
    }
}

void TFrameExplorerHist::tbFolderOpenClick()
{
    // Folder picking is added to the dialog's current options; the chosen folder only goes out
    // through OnFolderOpen, and the history is untouched here.
    DlgOpen->SetOptions(DlgOpen->Options() | ofPickFolders);
    DlgOpen->SetTitle(QStringLiteral("フォルダの選択"));
    if (DlgOpen->Execute(this))
        DoFolderOpen(DlgOpen->FileName());
}

void TFrameExplorerHist::tbDeleteClick()
{
    ItemDelete();
}

void TFrameExplorerHist::tbUpClick()
{
    ItemUp();
}

void TFrameExplorerHist::tbDownClick()
{
    ItemDown();
}

void TFrameExplorerHist::tbClick(QObject* Sender)
{
    auto* button = qobject_cast<TToolButton*>(Sender);
    TExplorerHistItem* entry = SelectedEntry();
    if (!button || !entry)
        return;
    // The entry changes in place and is not saved here.
    entry->FStyle = int(button->Tag());
    DoStyleChange(entry->FFolderName, entry->FStyle);
    ShowStyleButtons(entry);
}

void TFrameExplorerHist::ListClick()
{
    if (const TExplorerHistItem* entry = SelectedEntry()) {
        ShowStyleButtons(entry);
        DoListClick(entry->FFolderName);
    }
}

void TFrameExplorerHist::ListDblClick()
{
    // A double-click starts an in-place rename; ListEdited receives the result.
    FListBox->BeginEdit(FListBox->ItemIndex());
}

void TFrameExplorerHist::ListEdited(int Index, const QString& Text)
{
    // -1 means no row was edited; without a history there is nothing to save.
    if (Index == -1 || !FHists)
        return;
    if (TExplorerHistItem* entry = FListBox->Entry(Index)) {
        // Only the shown name changes; the folder stays, so SetSelectFolder still finds the entry.
        entry->FName = Text;
        SaveHists();
    }
}

void TFrameExplorerHist::ListKeyDown(quint16& Key, TShiftState Shift)
{
    // Every key goes to the shortcut table, which runs the action bound to it.
    FShortCut->KeyDown(Key, Shift);
}

void TFrameExplorerHist::ShowStyleButtons(const TExplorerHistItem* Entry)
{
    if (!Entry)
        return;
    switch (Entry->FStyle) {
    case ExplorerStyleNormal:
        tbNon->SetDown(true);
        break;
    case ExplorerStylePicture:
        tbPicture->SetDown(true);
        break;
    case ExplorerStyleSound:
        tbSound->SetDown(true);
        break;
    case ExplorerStyleAlias:
        tbAlias->SetDown(true);
        break;
    default:
        break;
    }
}

void TFrameExplorerHist::DoListClick(const QString& FolderName)
{
    // Each Do method fires its event only when a handler is set.
    if (OnListClick)
        OnListClick(this, FolderName);
}

void TFrameExplorerHist::DoStyleChange(const QString& FolderName, int Style)
{
    if (OnStyleChange)
        OnStyleChange(this, FolderName, Style);
}

void TFrameExplorerHist::DoListDelete(const QString& FolderName)
{
    if (OnListDelete)
        OnListDelete(this, FolderName);
}

void TFrameExplorerHist::DoFolderOpen(const QString& FolderName)
{
    if (OnFolderOpen)
        OnFolderOpen(this, FolderName);
}
