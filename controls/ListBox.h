#pragma once
// TListBox: the plain list box that the list boxes of the control kit build
// on. Over QListWidget it offers rows addressed by index, each with a text and
// an object pointer (not owned), a fixed item height, owner drawing of
// fixed-height rows, the selected index, the top index, a popup menu, and the
// list box's own events: a click for every mouse click on the list and for
// every selection change made with the keyboard, a double click, key-down
// (virtual key and shift state) and key-press (typed character) events whose
// handlers swallow a key by setting it to 0.
//
// TListBoxInPlaceEdit is the edit box that the list boxes lay over a row to
// edit it; it keeps every key to itself and reports leaving through OnExit.
#include "controls/ListViewEx.h"
#include "platform/KeyCodes.h"
#include "controls/StripeColors.h"
#include "platform/SystemColors.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>

#include <functional>

// lbOwnerDrawVariable: owner-drawn rows, each as high as MeasureItem
// answered when the row was inserted (or as SetItemHeights set it later).
enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

using TDrawItemEvent =
    std::function<void(QObject* Sender, QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(QObject* Sender, int Index, int& Height)>;
using TKeyEvent = std::function<void(QObject* Sender, quint16& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;

// The colours of the striped list boxes and the tab strip.
// Paints one striped row: navy with white text when it is selected or
// focused, else the even or odd row colour with black text; Text is written
// clipped to Rect at (left + 5, top + 3).
void DrawStripedListBoxItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State, const QString& Text);

class TListBoxInPlaceEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TListBoxInPlaceEdit(QWidget* Parent);

    // Leaving the edit box for another control of the window (not losing
    // the focus to another window or to a popup).
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class TListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TListBox(QWidget* AOwner = nullptr);
    ~TListBox() override;

    // Rows ----------------------------------------------------------------------
    int Count() const { return count(); }
    QString ItemText(int Index) const;
    void SetItemText(int Index, const QString& Value);
    QObject* Objects(int Index) const;
    void SetObjects(int Index, QObject* Value);
    int AddItem(const QString& Text, QObject* AObject = nullptr);
    // Inserts a row at Index (0 to Count).
    void InsertItem(int Index, const QString& Text, QObject* AObject = nullptr);
    void DeleteItem(int Index);
    // Swaps the texts and objects of two rows; the selection stays in place.
    void ExchangeItems(int Index1, int Index2);
    void ClearItems();
    // While updates are open the box does not repaint.
    void BeginUpdate();
    void EndUpdate();

    // Selection and scrolling -------------------------------------------------
    // The selected row (with multiple selection: the row with the caret), -1
    // when none. Setting -1 clears the selection.
    int ItemIndex() const;
    void SetItemIndex(int Value);
    bool Selected(int Index) const;
    void SetSelected(int Index, bool Value);
    int SelCount() const;
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    // The first visible row; setting it scrolls the box so that the row is
    // at the top.
    int TopIndex() const;
    void SetTopIndex(int Value);

    // Look ------------------------------------------------------------------------
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    // The height of row Index: its own height in the variable style, else
    // the item height (0 for an index outside the rows).
    int ItemHeights(int Index) const;
    // Gives row Index a height of its own (variable style only; heights
    // below 1 are ignored) and lays the rows out again.
    void SetItemHeights(int Index, int Value);
    // 0: one column; otherwise the rows fill this many columns of equal width,
    // row by row.
    int Columns() const { return FColumns; }
    void SetColumns(int Value);
    // The width of one column (the client width when there are no columns).
    int ColumnWidth() const;
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle Value);
    // The rectangle of a row in client (viewport) coordinates; empty when
    // there is no such row.
    QRect ItemRect(int Index) const;
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }

    // Events -----------------------------------------------------------------------
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

protected:
    virtual void Click();
    virtual void DblClick();
    // Paints a row while owner drawing is on. The canvas comes prepared with
    // the box's font and, for a selected row, the selection colours as brush
    // and pen. Fires OnDrawItem; without a handler fills the row and writes
    // its text.
    virtual void DrawItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State);
    // Asks the height of a row of the variable style, once when the row is
    // inserted. Height comes in as the item height; fires OnMeasureItem.
    virtual void MeasureItem(int Index, int& Height);
    // The key-down handling: fires OnKeyDown. A key set to 0 is swallowed.
    virtual void KeyDown(quint16& Key, TShiftState Shift);
    // The typed-character handling: fires OnKeyPress. A character set to 0
    // is swallowed.
    virtual void KeyPress(QChar& Key);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TListBoxDelegate;
    void PaintItem(QPainter* Painter, const QStyleOptionViewItem& Option, int Index);
    void UpdateColumnGrid();
    bool OwnerDrawn() const { return FStyle != TListBoxStyle::lbStandard; }

    int FItemHeight = 16;
    int FColumns = 0;
    bool FMultiSelect = false;
    TListBoxStyle FStyle = TListBoxStyle::lbStandard;
    QPointer<QMenu> FPopupMenu;
    int FUpdateCount = 0;
    // A left button press on the list that has not been released yet; a
    // double click leaves it unset, so its release raises no click.
    bool FClickPending = false;
};
