/*
 * Makes a tree view act as a report-style list view over a TListItems model: header sections are
 * the columns, each model row is an item, and column 0 is the item's caption while column c shows
 * sub-item c − 1. Rows take their height from RowHeightHint through the delegate. When owner
 * drawing is on, drawRow hands each row to DrawItem, and grid lines are painted over the result. A
 * caption edit runs edit → DoCaptionEditBegin, then commitData or closeEditor → EndCaptionEdit →
 * DoCaptionEdited. During the edit, FCaptionEditOpen and FCaptionEditRow hold its state, and the
 * control's popup menu is parked in FPopupMenu. Calls to BeginUpdate and EndUpdate must come in
 * pairs.
 */
#include "controls/ListViewEx.h"

#include <QSignalBlocker>

#include "platform/DebugOutput.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWheelEvent>

#include <exception>

using platform::ColorToQColor;

// Draws Text left- and top-aligned at (X, Y), inside Clip narrowed by any clip already set. The
// text box reaches at least to Clip's right and bottom edges. For example, with Clip.right() 199,
// X 150 and an advance of 80, the width is max(82, 50) = 82, and the clip cuts it at 199.
// save/restore puts the caller's clip and state back.
void CanvasTextOut(QPainter* Canvas, const QRect& Clip, int X, int Y, const QString& Text)
{
    if (Text.isEmpty() || Clip.isEmpty())
        return;
    Canvas->save();
    // Intersecting keeps a clip the caller already set, such as a cell, from being widened to
    // Clip.
    Canvas->setClipRect(Clip, Canvas->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    const int w = Canvas->fontMetrics().horizontalAdvance(Text) + 2;
    Canvas->drawText(QRect(X, Y, qMax(w, Clip.right() - X + 1), qMax(Canvas->fontMetrics().height(), Clip.bottom() - Y + 1)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text);
    Canvas->restore();
}

// Row heights come from the view, so that images and the font decide them
// for every column alike.
class TListViewExDelegate : public QStyledItemDelegate
{
public:
    // The delegate is a child of the view, so FView outlives every call made on it.
    explicit TListViewExDelegate(TListViewEx* AView) : QStyledItemDelegate(AView), FView(AView) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style's width is kept and only the height is replaced, which gives all rows the same
        // height.
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(FView->RowHeightHint());
        return s;
    }

    // The caption editor covers the caption only.
    void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        QStyledItemDelegate::updateEditorGeometry(Editor, option, index);
        if (index.column() != 0)
            return;
        // The base geometry is narrowed to the caption area the view reports for the row rect. If
        // the two don't overlap, the base geometry stays.
        const QRect caption = Editor->geometry().intersected(FView->CaptionRect(option.rect));
        if (!caption.isEmpty())
            Editor->setGeometry(caption);
    }

private:
    TListViewEx* FView;
};

// Calling setModel first creates the selection model that ItemIndex, SelectClear and the selection
// calls below rely on. The settings make a flat single-level list with whole-row single selection.
TListViewEx::TListViewEx(QWidget* AOwner) : QTreeView(AOwner)
{
    FItems = new TListItems(this);
    setModel(FItems);
    setItemDelegate(new TListViewExDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // SetReadOnly switches between this same trigger set and no triggers.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(0);
    header()->setSectionsMovable(false);
    // A scroll bar forced on or off lasts until the columns change, as the
    // list view recomputes its scroll bars then.
    auto releaseScrollBars = [this]() {
        // Returns at once unless one of the Set…ScrollBarVisible calls forced a policy, so
        // ordinary column changes leave the policies alone.
        if (!FScrollBarsForced)
            return;
        FScrollBarsForced = false;
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    };
    connect(header(), &QHeaderView::sectionResized, this, releaseScrollBars);
    connect(header(), &QHeaderView::sectionCountChanged, this, releaseScrollBars);

    // The image list is a child of the view, which frees it.
    FImages = new TImageList(this);
}

TListViewEx::~TListViewEx() = default;

// Items and columns -------------------------------------------------------

int TListViewEx::ColumnCount() const
{
    return FItems->ColumnCount();
}

int TListViewEx::AddColumn(const QString& Caption, int Width)
{
    const int col = FItems->AddColumn(Caption);
    header()->resizeSection(col, Width);
    return col;
}

void TListViewEx::ClearColumns()
{
    FItems->ClearColumns();
}

QString TListViewEx::ColumnCaption(int Index) const
{
    return FItems->ColumnCaption(Index);
}

int TListViewEx::ColumnWidth(int Index) const
{
    // Out-of-range indexes give 0, not an error.
    return Index >= 0 && Index < ColumnCount() ? header()->sectionSize(Index) : 0;
}

void TListViewEx::SetColumnWidth(int Index, int Width)
{
    // Negative widths are clamped to 0.
    if (Index >= 0 && Index < ColumnCount())
        header()->resizeSection(Index, qMax(Width, 0));
}

TListItem* TListViewEx::Selected() const
{
    return FItems->Item(ItemIndex());
}

// Returns the lowest selected row, or -1 when nothing is selected or there is no selection model.
// With rows 5, 2 and 7 selected, it returns 2.
int TListViewEx::ItemIndex() const
{
    if (!selectionModel())
        return -1;
    int best = -1;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        if (best < 0 || i.row() < best)
            best = i.row();
    return best;
}

TListItem* TListViewEx::ItemFocused() const
{
    return currentIndex().isValid() ? FItems->Item(currentIndex().row()) : nullptr;
}

TListItem* TListViewEx::GetItemAt(int X, int Y) const
{
    const QModelIndex i = indexAt(QPoint(X, Y));
    return i.isValid() ? FItems->Item(i.row()) : nullptr;
}

// Gives the whole row across all columns in viewport coordinates, its left edge shifted by the
// horizontal scroll. The rect is empty for a bad index, a list without columns, or a row that has
// no visual rect.
QRect TListViewEx::ItemRect(int Index) const
{
    if (Index < 0 || Index >= FItems->Count() || ColumnCount() == 0)
        return QRect();
    const QRect r = visualRect(FItems->index(Index, 0));
    if (!r.isValid())
        return QRect();
    return QRect(-horizontalOffset(), r.top(), header()->length(), r.height());
}

void TListViewEx::BeginUpdate()
{
    // Updates are switched off only on the outermost call, so nested pairs cost nothing.
    if (FUpdateCount++ == 0)
        setUpdatesEnabled(false);
}

void TListViewEx::EndUpdate()
{
    // An unmatched EndUpdate while the count is 0 is ignored. The repaint comes only when the
    // outermost pair closes.
    if (FUpdateCount > 0 && --FUpdateCount == 0) {
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

void TListViewEx::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    FItems->SetCaptionsEditable(!Value);
    setEditTriggers(Value ? QAbstractItemView::NoEditTriggers
                          : QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
}

void TListViewEx::SetMultiSelect(bool Value)
{
    FMultiSelect = Value;
    setSelectionMode(Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TListViewEx::SetOwnerDraw(bool Value)
{
    if (FOwnerDraw == Value)
        return;
    FOwnerDraw = Value;
    viewport()->update();
}

void TListViewEx::SetGridLines(bool Value)
{
    if (FGridLines == Value)
        return;
    FGridLines = Value;
    viewport()->update();
}

// Signals from the old list to this view are cut before the new list is connected, so a list that
// is no longer used cannot trigger relayouts.
void TListViewEx::SetSmallImages(TImageList* Value)
{
    if (FSmallImages == Value)
        return;
    if (FSmallImages)
        disconnect(FSmallImages, nullptr, this, nullptr);
    FSmallImages = Value;
    if (Value)
        connect(Value, &TImageList::Changed, this, &TListViewEx::ImagesChanged);
    ImagesChanged();
}

void TListViewEx::ImagesChanged()
{
    // Uniform row heights are cached, so a delayed layout is needed to pick up a new
    // RowHeightHint.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

int TListViewEx::RowHeightHint() const
{
    // For example, a font 13 pixels high gives 17; with 24-pixel images it gives 24.
    int h = fontMetrics().height() + 4;
    if (FSmallImages)
        h = qMax(h, FSmallImages->Height());
    return h;
}

// Cells -----------------------------------------------------------------------

QString TListViewEx::GetCells(int ACol, int ARow)
{
    // Column 0 is the caption and column c is sub-item c − 1. Bad rows or columns give an empty
    // string.
    TListItem* item = FItems->Item(ARow);
    if (!item || ACol < 0 || ACol >= ColumnCount())
        return QString();
    if (ACol == 0)
        return item->Caption();
    // Pads the item's sub-items for ACol before reading, which is why this getter changes the item
    // and is not const.
    item->PadSubItems(ACol);
    return item->SubItem(ACol - 1);
}

void TListViewEx::SetCells(int ACol, int ARow, const QString& Value)
{
    TListItem* item = FItems->Item(ARow);
    if (!item || ACol < 0 || ACol >= ColumnCount())
        return;
    if (ACol == 0) {
        item->SetCaption(Value);
        return;
    }
    item->PadSubItems(ACol);
    item->SetSubItem(ACol - 1, Value);
}

int TListViewEx::ImageSize() const
{
    return FImages->Width();
}

int TListViewEx::ItemHeight()
{
    // The laid-out height of row 0 is preferred. RowHeightHint is used when the list is empty or
    // not laid out yet.
    if (FItems->Count() > 0) {
        const int h = rowHeight(FItems->index(0, 0));
        if (h > 0)
            return h;
    }
    return RowHeightHint();
}

void TListViewEx::SetItemHeight(int Value)
{
    FItemHeight = Value;
    // Row height comes from RowHeightHint, which takes at least the image list's height. A
    // 1-pixel-wide list of height Value therefore sets the rows to at least Value.
    SetImageSizeWH(1, Value);
}

int TListViewEx::TopIndex() const
{
    if (FItems->Count() == 0)
        return 0;
    // Vertical scrolling goes by items, so the scroll position is the index
    // of the topmost visible item.
    return qBound(0, verticalScrollBar()->value(), FItems->Count() - 1);
}

void TListViewEx::SetTopIndex(int Value)
{
    if (Value < 0 || Value >= FItems->Count())
        return;
    const QModelIndex idx = FItems->index(Value, 0);
    // Moves the current index without touching the selection.
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    // Partly visible is enough.
    if (!visualRect(idx).intersects(viewport()->rect()))
        scrollTo(idx, QAbstractItemView::EnsureVisible);
}

void TListViewEx::SetRowColorStriped(bool Value)
{
    FRowColorStriped = Value;
    SetOwnerDraw(Value);
}

void TListViewEx::SetHorzScrollBarVisible(bool Value)
{
    setHorizontalScrollBarPolicy(Value ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The policy set here lasts until the next column resize or column-count change, when
    // releaseScrollBars resets both policies.
    FScrollBarsForced = true;
    viewport()->update();
}

void TListViewEx::SetVertScrollBarVisible(bool Value)
{
    setVerticalScrollBarPolicy(Value ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    FScrollBarsForced = true;
    viewport()->update();
}

// Operations ------------------------------------------------------------------

void TListViewEx::Clear()
{
    FItems->Clear();
    FImages->Clear();
}

TListItem* TListViewEx::Insert(int Index)
{
    // Add appends at the end, and the loop then moves the new empty content down to Index by
    // swapping contents. With 5 items, Insert(2) adds item 5 and then swaps (5,4), (4,3) and
    // (3,2).
    FItems->Add();
    {
        // The views hear of the moved items once, not once per swap: a long
        // list stays quick to insert into.
        const QSignalBlocker quiet(FItems);
        for (int i = FItems->Count() - 1; i > Index; --i)
            Exchange(i, i - 1);
    }
    // A single dataChanged covers rows Index to the end, making up for the signals blocked above.
    if (Index >= 0 && Index < FItems->Count() && FItems->ColumnCount() > 0)
        emit FItems->dataChanged(FItems->index(Index, 0),
                                 FItems->index(FItems->Count() - 1, FItems->ColumnCount() - 1));
    return FItems->Item(Index);
}

// Swaps the contents (caption, image, data, sub-items) rather than the item objects, so an item
// pointer stays tied to its position. Selection and focus are not swapped.
void TListViewEx::Exchange(int Index1, int Index2)
{
    const int a = qMin(Index1, Index2);
    const int b = qMax(Index1, Index2);
    TListItem* ia = FItems->Item(a);
    TListItem* ib = FItems->Item(b);
    if (!ia || !ib || a == b)
        return;
    const QString caption = ia->Caption();
    const int image = ia->ImageIndex();
    void* data = ia->Data();
    const QList<TSubItem> subs = ia->SubItems();
    ia->SetCaption(ib->Caption());
    ia->SetImageIndex(ib->ImageIndex());
    ia->SetData(ib->Data());
    ia->SetSubItems(ib->SubItems());
    ib->SetCaption(caption);
    ib->SetImageIndex(image);
    ib->SetData(data);
    ib->SetSubItems(subs);
}

void TListViewEx::EnableIcons(TViewStyle AViewStyle, int IconSize)
{
    SetViewStyle(AViewStyle);
    SetImageSize(IconSize);
}

void TListViewEx::DisableIcons()
{
    SetLargeImages(nullptr);
    SetSmallImages(nullptr);
}

void TListViewEx::SetImageSizeWH(int Width, int Height)
{
    // SetSmallImages returns early when the list is unchanged, so the lists are detached first.
    // This makes re-attaching FImages run ImagesChanged and relayout the rows.
    SetLargeImages(nullptr);
    SetSmallImages(nullptr);
    SetLargeImages(FImages);
    SetSmallImages(FImages);
    FImages->SetWidth(Width);
    FImages->SetHeight(Height);
}

void TListViewEx::selectAll()
{
    // With single selection, select-all does nothing.
    if (FMultiSelect)
        QTreeView::selectAll();
}

void TListViewEx::SelectClear()
{
    if (selectionModel())
        selectionModel()->clearSelection();
}

void TListViewEx::SelectRow(int Index)
{
    SelectClear();
    if (Index < 0 || Index >= FItems->Count())
        return;
    TListItem* item = FItems->Item(Index);
    item->SetSelected(true);
    item->SetFocused(true);
    scrollTo(FItems->index(Index, 0));
}

void TListViewEx::BeginEdit(int Index)
{
    // Read-only views and icon style open no editor.
    if (Index < 0 || Index >= FItems->Count() || FReadOnly || FViewStyle == TViewStyle::vsIcon)
        return;
    const QModelIndex idx = FItems->index(Index, 0);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setFocus();
    // This public call reaches the edit override below with all triggers, so the caption-begin
    // notifications run just as for a key or a click.
    QAbstractItemView::edit(idx);
}

void TListViewEx::ColumnAlign(int aColmun)
{
    if (aColmun >= 0 && aColmun < ColumnCount())
        resizeColumnToContents(aColmun);
}

void TListViewEx::AdjustColumnsToHeader()
{
    // The final widths come from ColumnAlign and the automatic width; the
    // last column is sized to its header meanwhile.
    if (ColumnCount() > 0)
        ColumnAlign(ColumnCount() - 1);
}

void TListViewEx::AutoAdjustColumnWidth(int TargetColumn)
{
    if (TargetColumn < 0 || TargetColumn >= ColumnCount())
        return;
    // Column TargetColumn gets whatever width the other columns leave in the viewport. For
    // example, a viewport of 400 with others at 120 and 80 gives 200. If the others are wider than
    // the viewport, the width is 0.
    int others = 0;
    for (int i = 0; i < ColumnCount(); ++i)
        if (i != TargetColumn)
            others += header()->sectionSize(i);
    // Widths are in device-independent pixels, so no display scale applies.
    header()->resizeSection(TargetColumn, qMax(viewport()->width() - others, 0));
}

// Sums the widths of the columns before aCol in unscrolled content coordinates. An aCol past the
// last column gives the total width.
int TListViewEx::ColumnLeft(int aCol) const
{
    int x = 0;
    for (int i = 0; i < aCol && i < ColumnCount(); ++i)
        x += header()->sectionSize(i);
    return x;
}

int TListViewEx::ColumnRight(int aCol) const
{
    if (aCol < 0 || aCol >= ColumnCount())
        return 0;
    return ColumnLeft(aCol) + header()->sectionSize(aCol);
}

int TListViewEx::GetViewHeight() const
{
    int headerHeight = header()->height();
    if (headerHeight <= 0)
        headerHeight = 20;
    int rowH = 0;
    if (FItems->Count() > 0)
        rowH = rowHeight(FItems->index(0, 0));
    if (rowH <= 0)
        rowH = QFontInfo(font()).pixelSize() + 6;
    // Leaves room for one extra row. For example, a 24-pixel header, 18-pixel rows and 3 items
    // give 24 + 72 + 4 = 100. The fallbacks apply when the header or the rows have no height yet.
    return headerHeight + rowH * (FItems->Count() + 1) + 4;
}

// Virtual operations ------------------------------------------------------------

void TListViewEx::DrawItem(QPainter* Canvas, TListItem* Item, const QRect& Rect, TOwnerDrawState State)
{
    // The handler runs first, and the default background and texts are then painted into the same
    // Rect.
    if (OnDrawItem)
        OnDrawItem(this, Canvas, Item, Rect, State);
    QColor back;
    QColor text;
    if (State & odSelected) {
        back = ColorToQColor(platform::clNavy);
        text = ColorToQColor(platform::clWhite);
    } else if (State & odHot) {
        back = ColorToQColor(platform::clGradientInactiveCaption);
        text = ColorToQColor(platform::clWhite);
    } else {
        // Unselected, non-hot rows alternate by index: even rows get the grey 0xF0F0F0 and odd
        // rows get white.
        back = ColorToQColor(Item->Index() % 2 == 0 ? platform::TColor(0xF0F0F0) : platform::clWhite);
        text = ColorToQColor(platform::clBlack);
    }
    Canvas->fillRect(Rect, back);
    Canvas->setPen(text);
    Canvas->setBrush(Qt::NoBrush);
    int x = 5;
    for (int i = 0; i < ColumnCount(); ++i) {
        const QString s = i == 0 ? Item->Caption() : Item->SubItem(i - 1);
        // Each column's text starts 5 pixels past that column's left edge and is clipped to the
        // whole row, not to its column.
        CanvasTextOut(Canvas, Rect, Rect.left() + x, Rect.top() + 2, s);
        x += header()->sectionSize(i);
    }
}

void TListViewEx::DoGetHint(int Index, QString& AHint)
{
    if (OnGetHint)
        OnGetHint(this, Index, AHint);
}

// Caches the index and hint of the item under (X, Y) for the next tooltip event. Points outside
// any item leave the cache unchanged.
void TListViewEx::UpdateHintAt(int X, int Y)
{
    TListItem* item = GetItemAt(X, Y);
    if (!item || item->Index() == -1)
        return;
    const int index = item->Index();
    QString hint;
    DoGetHint(index, hint);
    if (index != FLastIndex || hint != FLastHintText) {
        FLastIndex = index;
        FLastHintText = hint;
    }
}

void TListViewEx::DoWheelScroll(int WheelDelta, TShiftState Shift, bool& Handled)
{
    if (OnWheelScrollRequest)
        OnWheelScrollRequest(this, WheelDelta, Shift, Handled);
}

void TListViewEx::DoCaptionEditBegin(TListItem* Item, bool& AllowEdit)
{
    // The control's menu is parked in FPopupMenu so that contextMenuEvent falls through to the
    // base class while the caption is edited. A second begin does not overwrite the parked menu.
    if (!FPopupMenu) {
        // The edit box's own menu must work meanwhile.
        FPopupMenu = FControlPopupMenu;
        FControlPopupMenu = nullptr;
    }
    FCaptionEditing = true;
    if (OnCaptionEditBegin)
        OnCaptionEditBegin(this, Item, AllowEdit);
    // A refusal from the handler puts the menu back and clears the editing flag, as if the edit
    // never began.
    if (!AllowEdit) {
        if (FPopupMenu) {
            FControlPopupMenu = FPopupMenu;
            FPopupMenu = nullptr;
        }
        FCaptionEditing = false;
    }
}

void TListViewEx::DoCaptionEdited(TListItem* Item, const QString& NewCaption, bool& Accept)
{
    // The menu comes back before the handler runs. The handler may clear Accept to keep the old
    // caption.
    if (FPopupMenu) {
        FControlPopupMenu = FPopupMenu;
        FPopupMenu = nullptr;
    }
    FCaptionEditing = false;
    if (OnCaptionEdited)
        OnCaptionEdited(this, Item, NewCaption, Accept);
}

void TListViewEx::WMColumnAutoWidth()
{
    // Column 1 fills the space left by the others. With fewer than two columns nothing changes.
    AutoAdjustColumnWidth(1);
}

void TListViewEx::PostColumnAutoWidth()
{
    // Queued, so that it runs after the resize has finished; dropped when the
    // view is gone by then.
    QMetaObject::invokeMethod(this, [this]() { WMColumnAutoWidth(); }, Qt::QueuedConnection);
}

void TListViewEx::SetHotIndex(int Index)
{
    if (Index == FHotIndex)
        return;
    const int old = FHotIndex;
    FHotIndex = Index;
    if (FOwnerDraw) {
        viewport()->update(ItemRect(old));
        viewport()->update(ItemRect(Index));
    }
}

// Qt events -------------------------------------------------------------------

void TListViewEx::resizeEvent(QResizeEvent* event)
{
    // Each resize queues the column-1 fill and forces the horizontal bar off. When the queued
    // width differs, its section resize releases that forcing again.
    QTreeView::resizeEvent(event);
    PostColumnAutoWidth();
    SetHorzScrollBarVisible(false);
}

void TListViewEx::mouseMoveEvent(QMouseEvent* event)
{
    QTreeView::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    TListItem* item = GetItemAt(p.x(), p.y());
    SetHotIndex(item ? item->Index() : -1);
    UpdateHintAt(p.x(), p.y());
}

void TListViewEx::wheelEvent(QWheelEvent* event)
{
    bool handled = false;
    // A handler that sets Handled takes the wheel instead of the scroll.
    DoWheelScroll(event->angleDelta().y(), event->modifiers(), handled);
    if (handled) {
        event->accept();
        return;
    }
    QTreeView::wheelEvent(event);
    // After scrolling, a different row may lie under the cursor, so the hint cache is refreshed
    // from the cursor position.
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    UpdateHintAt(p.x(), p.y());
}

void TListViewEx::contextMenuEvent(QContextMenuEvent* event)
{
    // Outside a caption edit, the control's menu replaces the default context handling.
    if (FControlPopupMenu) {
        FControlPopupMenu->popup(event->globalPos());
        event->accept();
        return;
    }
    QTreeView::contextMenuEvent(event);
}

bool TListViewEx::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* he = static_cast<QHelpEvent*>(event);
        QString text;
        // A fixed hint (FShowHint with FHint set) wins. Otherwise the cached per-item hint is used
        // only when the cursor is over the row it was cached for.
        if (FShowHint && !FHint.isEmpty()) {
            text = FHint;
        } else {
            TListItem* item = GetItemAt(he->pos().x(), he->pos().y());
            if (item && item->Index() == FLastIndex)
                text = FLastHintText;
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), text, viewport());
        // The event is consumed either way, so the base class shows no tooltip of its own.
        return true;
    }
    case QEvent::Leave:
        // Leaving the viewport clears hot tracking.
        SetHotIndex(-1);
        break;
    default:
        break;
    }
    return QTreeView::viewportEvent(event);
}

void TListViewEx::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    DrawRowContent(painter, option, index);
    if (!FGridLines)
        return;
    // Grid lines go over whatever the row drew: the bottom of the row and
    // the right edge of every column.
    painter->save();
    painter->setPen(QColor(0xD8, 0xD8, 0xD8));
    const int bottom = option.rect.bottom();
    // The bottom line spans the columns' total width in viewport coordinates. Each vertical line
    // sits one pixel inside a column's right edge.
    painter->drawLine(-horizontalOffset(), bottom, header()->length() - horizontalOffset() - 1, bottom);
    for (int i = 0; i < ColumnCount(); ++i) {
        const int x = ColumnRight(i) - horizontalOffset() - 1;
        painter->drawLine(x, option.rect.top(), x, bottom);
    }
    painter->restore();
}

void TListViewEx::DrawRowContent(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!FOwnerDraw) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    TListItem* item = FItems->Item(index.row());
    if (!item)
        return;
    // Owner drawing gets the full row width, scrolled with the header, not the first cell.
    const QRect rect(-horizontalOffset(), option.rect.top(), header()->length(), option.rect.height());
    TOwnerDrawState state;
    // The state flags gather selection, focus (only while the view has focus) and hot tracking for
    // DrawItem.
    if (selectionModel() && selectionModel()->isRowSelected(index.row(), QModelIndex()))
        state |= odSelected;
    if (currentIndex().isValid() && currentIndex().row() == index.row() && hasFocus())
        state |= odFocused;
    if (index.row() == FHotIndex)
        state |= odHot;
    painter->save();
    painter->setFont(font());
    // Owner drawing changes the view's drawing state (settings' values,
    // padded cells), as the drawing of the list control does.
    try {
        // Exceptions from DrawItem or its handler are written to the debug output instead of
        // leaving the paint event.
        const_cast<TListViewEx*>(this)->DrawItem(painter, item, rect, state);
    } catch (const std::exception& e) {
        platform::OutputDebugString(QStringLiteral("DrawItem: ") + QString::fromUtf8(e.what()));
    }
    painter->restore();
}

bool TListViewEx::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Only a caption edit that the base would open now is reported; a
    // click on a selected item only arms the delayed edit, which comes back
    // here with all triggers.
    const bool captionTrigger = index.isValid() && index.column() == 0 && state() != EditingState
        && (trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger))
        && (FItems->flags(index) & Qt::ItemIsEditable) && FViewStyle != TViewStyle::vsIcon;
    // The conditions mirror what the base class checks before opening an editor. They also exclude
    // a second edit while one is open, and icon style.
    TListItem* item = captionTrigger ? FItems->Item(index.row()) : nullptr;
    if (captionTrigger && OnEditing) {
        // The plain list view's permission comes first: a refusal arms
        // nothing and reports nothing.
        bool allow = true;
        OnEditing(this, item, allow);
        if (!allow)
            return false;
    }
    // A click on a selected item goes to the base class without begin notifications. OnEditing
    // runs on that click and again when the delayed edit returns here.
    if (!captionTrigger || trigger == QAbstractItemView::SelectedClicked)
        return QTreeView::edit(index, trigger, event);

    const int n = index.row();
    if (n >= 0) {
        bool allowEdit = true;
        DoCaptionEditBegin(item, allowEdit);
        if (!allowEdit)
            return false;
    }
    platform::OutputDebugString(QStringLiteral("LVN_BEGINLABELEDIT 発生"));
    // The row is recorded because commitData and closeEditor receive only the editor widget.
    FCaptionEditOpen = true;
    FCaptionEditRow = n;
    if (QTreeView::edit(index, trigger, event))
        return true;
    // Nothing opened after all: end the edit as cancelled.
    EndCaptionEdit(nullptr);
    return false;
}

void TListViewEx::EndCaptionEdit(const QString* NewText)
{
    FCaptionEditOpen = false;
    platform::OutputDebugString(QStringLiteral("LVN_ENDLABELEDIT 発生"));
    TListItem* item = FItems->Item(FCaptionEditRow);
    // The caption row is looked up again because items may have been removed during the edit.
    if (!item) {
        // The item went away during the edit: only the view's state is put
        // back.
        if (FPopupMenu) {
            FControlPopupMenu = FPopupMenu;
            FPopupMenu = nullptr;
        }
        FCaptionEditing = false;
        return;
    }
    bool accept = true;
    if (NewText) {
        platform::OutputDebugString(QStringLiteral("New Caption = ") + *NewText);
    } else {
        platform::OutputDebugString(QStringLiteral("pszText = nil → キャンセル判定"));
        accept = false;
    }
    DoCaptionEdited(item, NewText ? *NewText : QString(), accept);
    // The caption is written to the item directly, not through the model, and only when the
    // handler kept Accept and text was given.
    if (accept && NewText)
        item->SetCaption(*NewText);
}

void TListViewEx::commitData(QWidget* editor)
{
    if (!FCaptionEditOpen) {
        QTreeView::commitData(editor);
        return;
    }
    // A line edit's text is read directly. Other editors are read through their "text" property.
    const auto* line = qobject_cast<QLineEdit*>(editor);
    const QString text = line ? line->text() : editor->property("text").toString();
    // The text goes to EndCaptionEdit instead of the base commit, so the caption is never written
    // through the model's own editing path.
    EndCaptionEdit(&text);
}

void TListViewEx::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // An editor closed without a commit, as by Escape, ends the edit as cancelled. After
    // commitData the flag is already clear, so the end never runs twice.
    if (FCaptionEditOpen)
        EndCaptionEdit(nullptr);
    QTreeView::closeEditor(editor, hint);
}
