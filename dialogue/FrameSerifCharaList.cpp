/*
 * Draws and edits the cast page. TListBoxCharaColor paints each row from the TSerifCharaItem
 * stored as its object: the background comes from the selection, the hovered row or the speaker's
 * colour, and the text colour from SerifCharaTextColor. TFrameSerifCharaList keeps the cast
 * pointer given to ShowList without owning it. Every reorder, delete and copy is applied to both
 * the cast and the list box, so row i and cast entry i stay paired. Tool bar buttons and the
 * Ctrl+Up, Ctrl+Down and Delete keys reach the same methods, and each edit ends in one DoChange.
 */
#include "dialogue/FrameSerifCharaList.h"

#include "controls/FillLayout.h"
#include "controls/FrameToolBarAction.h"
#include "dialogue/SerifGridRows.h"
#include "platform/KeyCodes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

using platform::ColorToQColor;
using platform::ColorToRGB;
using platform::TColor;

namespace {

// The fill of a selected row, behind the white marker and frame.
constexpr TColor ColorSelected = platform::RGBColor(85, 85, 85);
constexpr TColor ColorHot = platform::RGBColor(238, 238, 238);

} // namespace

TColor SerifCharaTextColor(TColor Back)
{
    const TColor rgb = ColorToRGB(Back);
    // Red is taken from the low byte, green from the next and blue from the third byte of
    // ColorToRGB's result.
    const int r = rgb & 0xFF;
    const int g = (rgb >> 8) & 0xFF;
    const int b = (rgb >> 16) & 0xFF;
    // Luma scaled by 1000 avoids division. Mid grey (128,128,128) gives 128000, below 186000, so
    // the text is white. The hot grey (238,238,238) gives 238000, so black. Yellow (255,255,0)
    // gives 76245 + 149685 = 225930, so black.
    return 299 * r + 587 * g + 114 * b < 186 * 1000 ? platform::clWhite : platform::clBlack;
}

// TListBoxCharaColor ------------------------------------------------------------

TListBoxCharaColor::TListBoxCharaColor(QWidget* AOwner) : TListBoxEdit(AOwner)
{
    SetItemHeight(24);
    // Tracking on the viewport makes mouseMoveEvent arrive with no button held, so the hot row
    // follows the pointer.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

TListBoxCharaColor::~TListBoxCharaColor() = default;

void TListBoxCharaColor::SetHotIndex(int Index)
{
    // Moves within the same row, or outside all rows, cause no repaint.
    if (Index == FHotIndex)
        return;
    FHotIndex = Index;
    viewport()->update();
}

void TListBoxCharaColor::mouseMoveEvent(QMouseEvent* event)
{
    // Below the last row indexAt is invalid, so no row is hot there.
    const QModelIndex at = indexAt(event->position().toPoint());
    SetHotIndex(at.isValid() ? at.row() : -1);
    TListBoxEdit::mouseMoveEvent(event);
}

void TListBoxCharaColor::leaveEvent(QEvent* event)
{
    // Without this the last hovered row would stay light grey after the pointer leaves.
    SetHotIndex(-1);
    TListBoxEdit::leaveEvent(event);
}

void TListBoxCharaColor::DrawItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State)
{
    // A null result, for an object that is not a TSerifCharaItem, makes the row fall back to the
    // window colour and its own item text.
    const auto* chara = qobject_cast<const TSerifCharaItem*>(Objects(Index));
    const bool selected = State.testFlag(odSelected);
    TColor back;
    // Selection wins over hover, and hover wins over the speaker's colour.
    if (selected)
        back = ColorSelected;
    else if (Index == FHotIndex)
        back = ColorHot;
    else
        back = chara ? chara->FColorBack : platform::clWindow;
    Canvas->fillRect(Rect, ColorToQColor(back));

    // The text colour is chosen from the fill actually drawn, so a hovered row gets black text on
    // the light grey.
    const TColor text = selected ? platform::clHighlightText : SerifCharaTextColor(back);
    Canvas->setPen(ColorToQColor(text));
    const QString name = chara ? chara->FName : ItemText(Index);
    // The name starts 24 pixels in, leaving room for the marker drawn at 2 pixels.
    CanvasTextOut(Canvas, Rect, Rect.left() + 24, Rect.top() + 2, name);

    if (selected) {
        Canvas->setPen(Qt::white);
        CanvasTextOut(Canvas, Rect, Rect.left() + 2, Rect.top() + 2, QStringLiteral("●"));
        // A white frame two pixels wide along the edge, a black one-pixel
        // frame inside it.
        Canvas->setBrush(Qt::NoBrush);
        Canvas->fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 2), Qt::white);
        // QRect::bottom() is top + height - 1, so starting at bottom() - 1 covers the last two
        // pixel rows; the right strip uses right() the same way.
        Canvas->fillRect(QRect(Rect.left(), Rect.bottom() - 1, Rect.width(), 2), Qt::white);
        Canvas->fillRect(QRect(Rect.left(), Rect.top(), 2, Rect.height()), Qt::white);
        Canvas->fillRect(QRect(Rect.right() - 1, Rect.top(), 2, Rect.height()), Qt::white);
        const QRect inner = Rect.adjusted(2, 2, -2, -2);
        Canvas->setPen(Qt::black);
        // A one-pixel outline from drawRect covers width + 1 pixels, so shrinking by one keeps the
        // black line inside inner.
        Canvas->drawRect(inner.adjusted(0, 0, -1, -1));
    }
    // The focus frame is drawn last, over the selection frame.
    if (State.testFlag(odFocused)) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = Rect;
        focus.backgroundColor = ColorToQColor(back);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, Canvas, this);
    }
}

// TFrameSerifCharaList ------------------------------------------------------------

TFrameSerifCharaList::TFrameSerifCharaList(QWidget* AOwner)
    : QFrame(AOwner), FShortcuts(std::make_unique<TShortcutAction>())
{
    auto* outer = FillLayout(this);

    PanelList = new QFrame(this);
    PanelList->setFixedHeight(177);
    auto* listLayout = FillLayout(PanelList);
    ToolBar1 = NewPictureToolBar(PanelList);
    using K = TToolBarActionKind;
    tbDelete = AddToolBarActionButton(ToolBar1, K::taDelete, QStringLiteral("解除"), QStringLiteral("登録を解除"),
                                      [this] { ItemDelete(); });
    tbUp = AddToolBarActionButton(ToolBar1, K::taUp, QStringLiteral("上へ"), QStringLiteral("上へ移動"), [this] { ItemUp(); });
    tbDown =
        AddToolBarActionButton(ToolBar1, K::taDown, QStringLiteral("下へ"), QStringLiteral("下へ移動"), [this] { ItemDown(); });
    listLayout->addWidget(ToolBar1);
    FListBox = new TListBoxCharaColor(PanelList);
    listLayout->addWidget(FListBox, 1);
    outer->addWidget(PanelList);

    PanelInfo = new QFrame(this);
    auto* infoLayout = NoMargins(new QVBoxLayout(PanelInfo));
    FListView = new TListViewRTTI(PanelInfo);
    FListView->SetItemHeight(serifgrid::RowHeight);
    infoLayout->addWidget(FListView);
    outer->addWidget(PanelInfo, 1);

    FDialog = new TFormConfirmDialog(this);

    // These keys arrive through the list box's OnKeyDown below, so they act only while the list
    // has focus.
    FShortcuts->Add(platform::vkUp, Qt::ControlModifier, [this] { ItemUp(); });
    FShortcuts->Add(platform::vkDown, Qt::ControlModifier, [this] { ItemDown(); });
    FShortcuts->Add(platform::vkDelete, Qt::NoModifier, [this] { ItemDelete(); });
    FListBox->OnKeyDown = [this](QObject*, quint16& Key, TShiftState Shift) { FShortcuts->KeyDown(Key, Shift); };
    FListBox->OnClick = [this](QObject*) { ListClick(); };
    // Every grid edit goes through ListViewDataChange, which repaints the rows and then reports.
    FListView->OnDataChange = [this](QObject*) { ListViewDataChange(); };
}

TFrameSerifCharaList::~TFrameSerifCharaList()
{
    // The grid and the list box go before the shortcut table their handlers use.
    FListView->OnDataChange = nullptr;
    FListBox->OnKeyDown = nullptr;
    FListBox->OnClick = nullptr;
    delete FListView;
    delete FListBox;
}

void TFrameSerifCharaList::ShowItem(TSerifCharaItem* Item)
{
    using namespace serifgrid;
    FListView->Clear();
    // With no item the grid stays empty and no rows are added.
    if (!Item)
        return;
    TListViewRTTI* g = FListView;
    g->AddCaption(QStringLiteral("Name"), QStringLiteral("名称"), QStringLiteral("配役の名称としてわかりやすくする"),
                  ColorBlue, EditText);
    g->AddCaption(QStringLiteral("Keyword"), QStringLiteral("キーワード"), QStringLiteral("受け取るときの検索ワード"),
                  ColorBlue, EditText);
    g->AddCaption(QStringLiteral("Emotion"), QStringLiteral("感情"),
                  QStringLiteral("受け取るときの感情ワード（未使用）"), ColorBlue, EditText);
    // Layers are stored counted from 0 and shown counted from 1.
    SetLayerChoices(g->AddCaption(QStringLiteral("LayerSerif"), QStringLiteral("セリフレイヤー"),
                                  QStringLiteral("セリフテキストの送信先レイヤー"), ColorGreen, EditChoice),
                    0);
    SetLayerChoices(g->AddCaption(QStringLiteral("LayerWave"), QStringLiteral("音声レイヤー"),
                                  QStringLiteral("セリフ音声の送信先レイヤー"), ColorGreen, EditChoice),
                    0);
    g->AddCaption(QStringLiteral("Volume"), QStringLiteral("音量"), QStringLiteral("セリフの音量"), ColorGreen,
                  EditText);
    g->AddCaption(QStringLiteral("Pan"), QStringLiteral("位置"), QStringLiteral("セリフの発生位置"), ColorGreen,
                  EditText);
    g->AddCaption(QStringLiteral("ColorBack"), QStringLiteral("背景色"), QStringLiteral("このアプリでの表示色"),
                  ColorPink, EditColorDialog);
    g->AddCaption(QStringLiteral("ColorFont"), QStringLiteral("文字色"),
                  QStringLiteral("このアプリでの表示色（未使用）"), ColorPink, EditColorDialog);
    // Values load after all rows exist, so each named row gets its property value.
    g->LoadFromObject(Item);
    g->SetFixedWidth(NameColumnWidth);
}

void TFrameSerifCharaList::ShowList(TSerifCharaList* Charas)
{
    FCharas = Charas;
    // The cast is stored before filling, so the later moves, deletes and copies act on it.
    ShowItem(serifgrid::FillNameList(FListBox, FCharas));
}

void TFrameSerifCharaList::ListClick()
{
    ShowItem(serifgrid::SelectedItem<TSerifCharaItem>(FListBox));
}

void TFrameSerifCharaList::ListViewDataChange()
{
    // Rows are drawn from their entries: a new name or colour shows at once.
    FListBox->viewport()->update();
    DoChange();
}

void TFrameSerifCharaList::Exchange(int From, int To)
{
    // The cast and the list rows swap together, and the selection follows the moved entry to To
    // and is scrolled into view.
    FCharas->Exchange(From, To);
    FListBox->ExchangeItems(From, To);
    FListBox->SetItemIndex(To);
    FListBox->scrollToItem(FListBox->item(To));
    DoChange();
}

void TFrameSerifCharaList::ItemUp()
{
    const int i = FListBox->ItemIndex();
    // With three entries, i = 2 swaps with 1. The top row (0) and no selection (-1) stop here.
    if (!FCharas || i <= 0 || i >= FCharas->Count())
        return;
    Exchange(i, i - 1);
}

void TFrameSerifCharaList::ItemDown()
{
    const int i = FListBox->ItemIndex();
    // Both counts are checked so the swap reaches past the end of neither list. With three
    // entries, i = 2 gives i + 1 = 3, which stops here.
    if (!FCharas || i < 0 || i + 1 >= FCharas->Count() || i + 1 >= FListBox->Count())
        return;
    Exchange(i, i + 1);
}

void TFrameSerifCharaList::ItemDelete()
{
    // A cancelled dialog leaves the cast and the list untouched.
    if (FDialog->Execute(QStringLiteral("削除しますか？")) != mrOk)
        return;
    const int i = FListBox->ItemIndex();
    if (!FCharas || i < 0)
        return;
    // The object is read before its row is removed, and the cast entry is removed by pointer
    // rather than by index.
    auto* chara = qobject_cast<TSerifCharaItem*>(FListBox->Objects(i));
    FListBox->DeleteItem(i);
    if (chara)
        FCharas->DeleteItem(chara);
    // The entry above takes the selection; deleting the first leaves none.
    const int above = i - 1;
    // Deleting row 3 selects row 2. Deleting row 0 gives -1, which clears the selection and the
    // grid.
    FListBox->SetItemIndex(above);
    if (above >= 0 && above < FListBox->Count())
        ShowItem(qobject_cast<TSerifCharaItem*>(FListBox->Objects(above)));
    else
        ShowItem(nullptr);
    // One report for the one edit: the window saves the cast once.
    DoChange();
}

void TFrameSerifCharaList::ItemCopy()
{
    const int i = FListBox->ItemIndex();
    if (!FCharas || i < 0 || i >= FCharas->Count())
        return;
    TSerifCharaItem* source = FCharas->Items(i);
    // The new entry is inserted at i + 1 and takes the source's values through Assign; only the
    // name differs, for example "speaker" becomes "speakerコピー".
    TSerifCharaItem* copy = FCharas->InsertNew(i + 1);
    copy->Assign(source);
    copy->FName += QStringLiteral("コピー");
    // The row is inserted at the same index as the cast entry, keeping rows and entries paired.
    FListBox->InsertItem(i + 1, copy->FName, copy);
    FListBox->SetItemIndex(i + 1);
    ShowItem(copy);
    DoChange();
}

void TFrameSerifCharaList::DoChange()
{
    // OnChange may be unset. DoChange is virtual, so a subclass can report edits another way.
    if (OnChange)
        OnChange(this);
}
