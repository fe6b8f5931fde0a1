/*
 * Builds the list box on QListWidget. Each row keeps its text in the display role, an object
 * pointer in Qt::UserRole and, in the variable style, its own height in ItemHeightRole. A delegate
 * sizes rows from ItemHeights and passes owner-drawn rows to PaintItem, which prepares the painter
 * and calls DrawItem. The mouse and key handlers turn Qt events into calls of Click, DblClick,
 * KeyDown and KeyPress, each run inside Guarded. The in-place edit box translates keys the same
 * way for its own handlers.
 */
#include "controls/ListBox.h"

#include "platform/DebugOutput.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <exception>
#include <utility>

namespace {

// Where a row of the variable style keeps its own height.
constexpr int ItemHeightRole = Qt::UserRole + 1;

// No exception may leave a Qt event handler: the handlers of the list boxes
// run the owner's events (which may save files) inside this guard.
using platform::Guarded;

// The character that a key event types: Enter 13, Escape 27, else the first
// character of its text; character 0 when it types none.
QChar TypedChar(const QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        break;
    }
    const QString text = Event->text();
    return text.isEmpty() ? QChar(0) : text.at(0);
}

} // namespace

void DrawStripedListBoxItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State, const QString& Text)
{
    // A focused row gets the selection colours even when it is not selected; the other rows
    // alternate by index, so row 3 takes Stripe::Odd and row 4 Stripe::Even.
    const bool selected = State.testFlag(odSelected) || State.testFlag(odFocused);
    const QColor back = platform::ColorToQColor(selected ? Stripe::Selected
                                                : (Index % 2 != 0) ? Stripe::Odd
                                                                   : Stripe::Even);
    Canvas->setBrush(back);
    Canvas->fillRect(Rect, back);
    // Text is written without a background of its own, in the row's text colour.
    Canvas->setPen(platform::ColorToQColor(selected ? Stripe::SelectedText : Stripe::Text));
    CanvasTextOut(Canvas, Rect, Rect.left() + Stripe::TextLeft, Rect.top() + Stripe::TextTop, Text);
}

// TListBoxInPlaceEdit ------------------------------------------------------------

TListBoxInPlaceEdit::TListBoxInPlaceEdit(QWidget* Parent) : QLineEdit(Parent)
{
    hide();
}

void TListBoxInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    // Every key stays here: an ignored key would travel on to the list box
    // below and run its shortcuts.
    event->accept();
    // OnKeyDown sees the virtual key first, and setting it to 0 swallows the key before any
    // character is looked at. Otherwise OnKeyPress sees the typed character, and setting it to
    // null swallows it. A swallowed key never reaches QLineEdit, so it is not typed into the text.
    bool swallowed = false;
    Guarded("in-place edit key", [&] {
        quint16 key = platform::VirtualKeyFromKeyEvent(event);
        if (key != 0 && OnKeyDown) {
            // The handler is copied before the call, so the running function stays alive even if
            // the handler assigns OnKeyDown anew.
            const TKeyEvent handler = OnKeyDown;
            handler(this, key, platform::ShiftStateFromModifiers(event->modifiers()));
            if (key == 0) {
                swallowed = true;
                return;
            }
        }
        QChar c = TypedChar(event);
        if (!c.isNull() && OnKeyPress) {
            const TKeyPressEvent handler = OnKeyPress;
            handler(this, c);
            swallowed = c.isNull();
        }
    });
    if (!swallowed)
        QLineEdit::keyPressEvent(event);
    // Accepted again because QLineEdit::keyPressEvent ignores keys it has no use for, which would
    // then pass on to the list box.
    event->accept();
}

void TListBoxInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Another window or a popup taking the focus is no leaving: the edit box
    // is still the window's focused control.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Any other loss of focus, such as a tab or a click on another control of the window, fires
    // OnExit.
    Guarded("in-place edit exit", [&] {
        if (OnExit) {
            const TNotifyEvent handler = OnExit;
            handler(this);
        }
    });
}

// TListBox -----------------------------------------------------------------------

// Rows of the box's item height; owner-drawn rows are painted by the box.
class TListBoxDelegate : public QStyledItemDelegate
{
public:
    explicit TListBoxDelegate(TListBox* Owner) : QStyledItemDelegate(Owner), FOwner(Owner) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Rows of their own heights are drawn by their owner across the
        // whole box, and wrap their text there.
        const bool wholeRow = FOwner->Columns() > 0 || FOwner->Style() == TListBoxStyle::lbOwnerDrawVariable;
        // In columns or the variable style the width is ColumnWidth, which is the whole viewport
        // width with no columns; the height always comes from ItemHeights, so a variable row can
        // be taller than the item height.
        const int width = wholeRow ? FOwner->ColumnWidth() : QStyledItemDelegate::sizeHint(option, index).width();
        return QSize(width, FOwner->ItemHeights(index.row()));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // OwnerDrawn is true for both owner-draw styles; only the standard style keeps Qt's own
        // painting.
        if (FOwner->OwnerDrawn())
            FOwner->PaintItem(painter, option, index.row());
        else
            QStyledItemDelegate::paint(painter, option, index);
    }

private:
    TListBox* FOwner;
};

TListBox::TListBox(QWidget* AOwner) : QListWidget(AOwner)
{
    setItemDelegate(new TListBoxDelegate(this));
    // Uniform sizes hold until SetStyle chooses the variable style; rows start selectable one at a
    // time, not editable by the view and without drag and drop.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSpacing(0);
}

TListBox::~TListBox() = default;

QString TListBox::ItemText(int Index) const
{
    const QListWidgetItem* it = item(Index);
    return it ? it->text() : QString();
}

void TListBox::SetItemText(int Index, const QString& Value)
{
    if (QListWidgetItem* it = item(Index))
        it->setText(Value);
}

QObject* TListBox::Objects(int Index) const
{
    const QListWidgetItem* it = item(Index);
    // The object is stored as a QObject pointer in a QVariant, without ownership; a missing row
    // answers nullptr.
    return it ? it->data(Qt::UserRole).value<QObject*>() : nullptr;
}

void TListBox::SetObjects(int Index, QObject* Value)
{
    if (QListWidgetItem* it = item(Index))
        it->setData(Qt::UserRole, QVariant::fromValue(Value));
}

int TListBox::AddItem(const QString& Text, QObject* AObject)
{
    InsertItem(count(), Text, AObject);
    return count() - 1;
}

void TListBox::InsertItem(int Index, const QString& Text, QObject* AObject)
{
    auto* it = new QListWidgetItem(Text);
    // The flags leave out Qt::ItemIsEditable, so the view never opens its own editor on a row.
    it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    it->setData(Qt::UserRole, QVariant::fromValue(AObject));
    // Out-of-range indexes are clamped: -5 inserts first and Count() + 3 appends.
    const int row = qBound(0, Index, count());
    insertItem(row, it);
    if (FStyle == TListBoxStyle::lbOwnerDrawVariable) {
        // The measure handler starts from the item height and may change it; a result of 0 or less
        // is not stored, so ItemHeights falls back to the item height for that row.
        int height = FItemHeight;
        Guarded("list box measure", [&] { MeasureItem(row, height); });
        // The row may be gone when the measure handler changed the rows.
        if (item(row) == it && height > 0)
            it->setData(ItemHeightRole, height);
    }
}

void TListBox::DeleteItem(int Index)
{
    // takeItem answers null for an index outside the rows, and deleting null does nothing.
    delete takeItem(Index);
}

void TListBox::ExchangeItems(int Index1, int Index2)
{
    QListWidgetItem* a = item(Index1);
    QListWidgetItem* b = item(Index2);
    if (!a || !b || a == b)
        return;
    // A row's own height belongs to what it shows, so it moves along.
    for (const int role : {int(Qt::DisplayRole), int(Qt::UserRole), ItemHeightRole}) {
        // Only these three roles change places; flags and selection stay with the row positions.
        const QVariant value = a->data(role);
        a->setData(role, b->data(role));
        b->setData(role, value);
    }
}

void TListBox::ClearItems()
{
    clear();
}

void TListBox::BeginUpdate()
{
    // Nested calls only count: just the outermost pair turns repainting off and on, and an
    // EndUpdate without a matching BeginUpdate is ignored.
    if (FUpdateCount++ == 0)
        setUpdatesEnabled(false);
}

void TListBox::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        setUpdatesEnabled(true);
}

int TListBox::ItemIndex() const
{
    // With multiple selection the caret row wins when it is selected; otherwise the lowest
    // selected row is answered. Rows 4 and 2 selected with the caret on 7 answer 2.
    if (FMultiSelect) {
        const int caret = currentRow();
        if (caret >= 0 && Selected(caret))
            return caret;
    }
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    int first = -1;
    for (const QModelIndex& i : selected)
        if (first < 0 || i.row() < first)
            first = i.row();
    return first;
}

void TListBox::SetItemIndex(int Value)
{
    if (Value < 0 || Value >= count()) {
        // The current index is dropped as well, so no row keeps the caret.
        clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    // ClearAndSelect leaves only this row selected, also with multiple selection.
    setCurrentRow(Value, QItemSelectionModel::ClearAndSelect);
}

bool TListBox::Selected(int Index) const
{
    const QListWidgetItem* it = item(Index);
    return it && it->isSelected();
}

void TListBox::SetSelected(int Index, bool Value)
{
    if (QListWidgetItem* it = item(Index))
        it->setSelected(Value);
}

int TListBox::SelCount() const
{
    return int(selectedItems().size());
}

void TListBox::SetMultiSelect(bool Value)
{
    FMultiSelect = Value;
    setSelectionMode(Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int TListBox::TopIndex() const
{
    // The row under the viewport point (1, 1); an empty list, or empty space there, answers 0.
    const QModelIndex index = indexAt(QPoint(1, 1));
    return index.isValid() ? index.row() : 0;
}

void TListBox::SetTopIndex(int Value)
{
    if (Value < 0 || Value >= count())
        return;
    scrollTo(model()->index(Value, 0), QAbstractItemView::PositionAtTop);
}

void TListBox::SetItemHeight(int Value)
{
    // Heights of 0 or less are ignored. The column grid is built from the item height, so it is
    // rebuilt before the rows are laid out again.
    if (Value <= 0 || Value == FItemHeight)
        return;
    FItemHeight = Value;
    UpdateColumnGrid();
    doItemsLayout();
}

void TListBox::SetColumns(int Value)
{
    // Negative counts become 0. Columns flow left to right, wrap and lay out again on resize, so
    // 10 rows in 3 columns fill lines of three, the last holding one.
    FColumns = qMax(0, Value);
    if (FColumns > 0) {
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
    } else {
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setResizeMode(QListView::Fixed);
    }
    UpdateColumnGrid();
    doItemsLayout();
}

int TListBox::ItemHeights(int Index) const
{
    const QListWidgetItem* it = item(Index);
    if (!it)
        return 0;
    // Only the variable style reads the stored height; a missing or non-positive value falls back
    // to FItemHeight.
    if (FStyle == TListBoxStyle::lbOwnerDrawVariable) {
        bool ok = false;
        const int height = it->data(ItemHeightRole).toInt(&ok);
        if (ok && height > 0)
            return height;
    }
    return FItemHeight;
}

void TListBox::SetItemHeights(int Index, int Value)
{
    QListWidgetItem* it = item(Index);
    // Outside the variable style the call does nothing, and an unchanged height skips the
    // relayout.
    if (!it || Value <= 0 || FStyle != TListBoxStyle::lbOwnerDrawVariable)
        return;
    if (it->data(ItemHeightRole).toInt() == Value)
        return;
    it->setData(ItemHeightRole, Value);
    doItemsLayout();
}

int TListBox::ColumnWidth() const
{
    const int width = viewport()->width();
    // Integer division: a 301-pixel viewport in 3 columns gives columns of 100 pixels.
    return FColumns > 0 ? width / FColumns : width;
}

void TListBox::UpdateColumnGrid()
{
    // An empty QSize turns the grid off in one-column mode; qMax keeps the grid at least one pixel
    // wide while the viewport has no width yet.
    setGridSize(FColumns > 0 ? QSize(qMax(1, ColumnWidth()), FItemHeight) : QSize());
}

void TListBox::SetStyle(TListBoxStyle Value)
{
    FStyle = Value;
    // Variable heights need non-uniform sizes, or Qt would size every row like the first.
    setUniformItemSizes(FStyle != TListBoxStyle::lbOwnerDrawVariable);
    doItemsLayout();
    viewport()->update();
}

QRect TListBox::ItemRect(int Index) const
{
    const QListWidgetItem* it = item(Index);
    return it ? visualItemRect(it) : QRect();
}

void TListBox::Click()
{
    if (OnClick)
        OnClick(this);
}

void TListBox::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TListBox::DrawItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Canvas, Index, Rect, State);
        return;
    }
    // Without a handler the row is filled with the brush that PaintItem prepared and its text is
    // written 2 pixels in.
    Canvas->fillRect(Rect, Canvas->brush());
    CanvasTextOut(Canvas, Rect, Rect.left() + 2, Rect.top(), ItemText(Index));
}

void TListBox::MeasureItem(int Index, int& Height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

void TListBox::PaintItem(QPainter* Painter, const QStyleOptionViewItem& Option, int Index)
{
    TOwnerDrawState state;
    // Qt's view state is mapped to the owner-draw state: selected and focused only.
    if (Option.state.testFlag(QStyle::State_Selected))
        state |= odSelected;
    if (Option.state.testFlag(QStyle::State_HasFocus))
        state |= odFocused;
    // Save and restore undo whatever the drawing handler changes on the painter, so the next row
    // starts from the same state.
    Painter->save();
    Painter->setFont(font());
    const bool selected = state.testFlag(odSelected);
    Painter->setBrush(palette().brush(selected ? QPalette::Highlight : QPalette::Base));
    Painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    Guarded("list box drawing", [&] { DrawItem(Painter, Index, Option.rect, state); });
    Painter->restore();
}

void TListBox::KeyDown(quint16& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TListBox::KeyPress(QChar& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, so the selection has already moved when the click fires on
    // release.
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        FClickPending = true;
}

void TListBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press and release on the list, and the release must land inside the
    // viewport: dragging out of the box and letting go raises nothing.
    const bool click = FClickPending && event->button() == Qt::LeftButton;
    if (event->button() == Qt::LeftButton)
        FClickPending = false;
    QListWidget::mouseReleaseEvent(event);
    if (click && viewport()->rect().contains(event->position().toPoint()))
        Guarded("list box click", [&] { Click(); });
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QListWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The first press of the pair has already selected the row and raised
    // its click; the double click raises only the double-click event.
    FClickPending = false;
    // The left double click never reaches the base handler, so Qt's own double-click handling,
    // such as the doubleClicked signal, does not run for it.
    event->accept();
    Guarded("list box double click", [&] { DblClick(); });
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    // The same translation as the edit box: KeyDown can swallow the key by setting it to 0, then
    // KeyPress by setting the character to null. A swallowed key skips Qt's navigation.
    bool swallowed = false;
    Guarded("list box key", [&] {
        quint16 key = platform::VirtualKeyFromKeyEvent(event);
        if (key != 0) {
            KeyDown(key, platform::ShiftStateFromModifiers(event->modifiers()));
            if (key == 0) {
                swallowed = true;
                return;
            }
        }
        QChar c = TypedChar(event);
        if (!c.isNull()) {
            KeyPress(c);
            swallowed = c.isNull();
        }
    });
    if (swallowed) {
        event->accept();
        return;
    }
    // A selection that the keys move raises the click event, as a click does.
    const int before = ItemIndex();
    QListWidget::keyPressEvent(event);
    // Comparing before and after means that a key which leaves the selection in place, such as
    // Down on the last row, raises no click.
    if (ItemIndex() != before)
        Guarded("list box click", [&] { Click(); });
}

void TListBox::contextMenuEvent(QContextMenuEvent* event)
{
    // A popup menu, when set, replaces Qt's handling and opens at the event's global position;
    // QPointer makes a deleted menu read as none.
    if (FPopupMenu) {
        FPopupMenu->popup(event->globalPos());
        event->accept();
        return;
    }
    QListWidget::contextMenuEvent(event);
}

void TListBox::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    // Column widths follow the viewport width, so the grid is worked out again after every resize.
    if (FColumns > 0)
        UpdateColumnGrid();
}
