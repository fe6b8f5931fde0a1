#pragma once
// TListViewEx: the report-style list view that every list of the tools is
// built on. Over the plain list view it adds cells addressed by column and
// row, swapping and inserting items, caption editing reported through
// events, column sizing (one column stretched over the free width after each
// resize), striped owner drawing, a remembered hint per item under the mouse,
// a wheel event that can take over scrolling, and the top index.
#include "controls/ImageList.h"
#include "controls/ListItems.h"
#include "platform/SystemColors.h"

#include <QMenu>
#include <QPointer>
#include <QTreeView>

#include <functional>

class QPainter;

enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

// Keys held during a mouse or key event.
using TShiftState = Qt::KeyboardModifiers;

enum TOwnerDrawStateFlag { odSelected = 0x1, odFocused = 0x2, odHot = 0x4 };
Q_DECLARE_FLAGS(TOwnerDrawState, TOwnerDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOwnerDrawState)

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TListViewGetHintEvent = std::function<void(QObject* Sender, int Index, QString& AHint)>;
using TListViewExWheelScrollEvent =
    std::function<void(QObject* Sender, int WheelDelta, TShiftState Shift, bool& Handled)>;
using TListViewExCaptionEditBeginEvent = std::function<void(QObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TListViewExCaptionEditedEvent =
    std::function<void(QObject* Sender, TListItem* Item, const QString& NewCaption, bool& Accept)>;
// The plain list view's own events.
using TLVEditingEvent = std::function<void(QObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVDrawItemEvent =
    std::function<void(QObject* Sender, QPainter* Canvas, TListItem* Item, const QRect& Rect, TOwnerDrawState State)>;

// Draws Text with its top left corner at (X, Y), on one line, clipped to
// Clip, with the painter's current pen and font.
void CanvasTextOut(QPainter* Canvas, const QRect& Clip, int X, int Y, const QString& Text);

class TListViewEx : public QTreeView
{
    Q_OBJECT
public:
    explicit TListViewEx(QWidget* AOwner = nullptr);
    ~TListViewEx() override;

    // Items and columns ------------------------------------------------------
    TListItems* Items() const { return FItems; }
    int ColumnCount() const;
    int AddColumn(const QString& Caption, int Width = 50);
    void ClearColumns();
    QString ColumnCaption(int Index) const;
    int ColumnWidth(int Index) const;
    void SetColumnWidth(int Index, int Width);

    // The first selected item (nil when none) and its index (-1).
    TListItem* Selected() const;
    int ItemIndex() const;
    TListItem* ItemFocused() const;
    // The item at a point of the viewport, or nil.
    TListItem* GetItemAt(int X, int Y) const;
    // The whole row of item Index in viewport coordinates (all columns).
    QRect ItemRect(int Index) const;

    // While updates are suspended the view does not repaint.
    void BeginUpdate();
    void EndUpdate();

    // Plain list-view state -------------------------------------------------
    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle Value) { FViewStyle = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool Value);
    QMenu* PopupMenu() const { return FControlPopupMenu; }
    void SetPopupMenu(QMenu* Value) { FControlPopupMenu = Value; }
    TImageList* LargeImages() const { return FLargeImages; }
    void SetLargeImages(TImageList* Value) { FLargeImages = Value; }
    TImageList* SmallImages() const { return FSmallImages; }
    void SetSmallImages(TImageList* Value);
    // The view's own hint, shown while ShowHint is on.
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value) { FHint = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) { FShowHint = Value; }
    // Lines between the cells of the report view.
    bool GridLines() const { return FGridLines; }
    void SetGridLines(bool Value);

    // Cells -------------------------------------------------------------------
    // Column 0 is the caption, column c > 0 sub-item c - 1; reading pads the
    // item's sub-items up to the column. Out of range: empty / nothing.
    QString GetCells(int ACol, int ARow);
    void SetCells(int ACol, int ARow, const QString& Value);
    QString Cells(int ACol, int ARow) { return GetCells(ACol, ARow); }

    TImageList* Images() const { return FImages; }
    int ImageSize() const;
    void SetImageSize(int Value) { SetImageSizeWH(Value, Value); }
    int ItemHeight();
    void SetItemHeight(int Value);
    int TopIndex() const;
    void SetTopIndex(int Value);
    bool RowColorStriped() const { return FRowColorStriped; }
    void SetRowColorStriped(bool Value);
    void SetHorzScrollBarVisible(bool Value);
    void SetVertScrollBarVisible(bool Value);
    bool CaptionEditing() const { return FCaptionEditing; }
    int LastHintIndex() const { return FLastIndex; }
    QString LastHintText() const { return FLastHintText; }

    // Operations --------------------------------------------------------------
    virtual void Clear();
    // Adds an item and moves it to Index (0 .. item count); returns it.
    TListItem* Insert(int Index);
    // Swaps caption, image, data and sub-items; selection stays in place.
    void Exchange(int Index1, int Index2);
    void EnableIcons(TViewStyle AViewStyle, int IconSize);
    void DisableIcons();
    void SetImageSizeWH(int Width, int Height);
    void selectAll() override;
    void SelectAll() { selectAll(); }
    void SelectClear();
    // Selects only item Index, focuses it and scrolls it into view; an index
    // outside the items leaves no item selected.
    void SelectRow(int Index);
    // Starts editing the caption of item Index.
    void BeginEdit(int Index);
    // Where a row draws its caption within Cell, the rectangle of its first
    // column: the caption editor covers this and leaves the rest of the row
    // (a picture in front of the caption) in view. The whole cell here.
    virtual QRect CaptionRect(const QRect& Cell) const { return Cell; }
    void ColumnAlign(int aColmun);
    void AdjustColumnsToHeader();
    void AutoAdjustColumnWidth(int TargetColumn);
    int ColumnLeft(int aCol) const;
    int ColumnRight(int aCol) const;
    // The height that shows every item without scrolling.
    int GetViewHeight() const;

    // Events --------------------------------------------------------------------
    TListViewGetHintEvent OnGetHint;
    TListViewExWheelScrollEvent OnWheelScrollRequest;
    TListViewExCaptionEditedEvent OnCaptionEdited;
    TListViewExCaptionEditBeginEvent OnCaptionEditBegin;
    // The plain list view's caption-edit permission and owner-draw events.
    TLVEditingEvent OnEditing;
    TLVDrawItemEvent OnDrawItem;

protected:
    // Paints one item while owner drawing is on; Rect spans all columns.
    virtual void DrawItem(QPainter* Canvas, TListItem* Item, const QRect& Rect, TOwnerDrawState State);
    virtual void DoGetHint(int Index, QString& AHint);
    virtual void UpdateHintAt(int X, int Y);
    virtual void DoWheelScroll(int WheelDelta, TShiftState Shift, bool& Handled);
    virtual void DoCaptionEditBegin(TListItem* Item, bool& AllowEdit);
    virtual void DoCaptionEdited(TListItem* Item, const QString& NewCaption, bool& Accept);
    // The column-width request the view posts to itself after every resize;
    // runs once the resize has finished.
    virtual void WMColumnAutoWidth();
    void PostColumnAutoWidth();

    int HotIndex() const { return FHotIndex; }
    // Row height of an item: the text height, or the small images' height
    // when that is larger.
    int RowHeightHint() const;

    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class TListViewExDelegate;
    void SetHotIndex(int Index);
    void ImagesChanged();
    void DrawRowContent(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void EndCaptionEdit(const QString* NewText);

    TListItems* FItems;
    // Fields of the extended view.
    TImageList* FImages;
    bool FRowColorStriped = false;
    int FItemHeight = 24;
    bool FCaptionEditing = false;
    QString FLastHintText;
    int FLastIndex = -1;
    QPointer<QMenu> FPopupMenu;  // put aside while a caption is edited

    // State of the plain list view.
    TViewStyle FViewStyle = TViewStyle::vsReport;
    bool FReadOnly = false;
    bool FMultiSelect = false;
    bool FOwnerDraw = false;
    QPointer<QMenu> FControlPopupMenu;
    QPointer<TImageList> FLargeImages;
    QPointer<TImageList> FSmallImages;
    QString FHint;
    bool FShowHint = false;
    bool FGridLines = false;
    int FHotIndex = -1;
    int FUpdateCount = 0;
    // A forced scroll-bar state lasts until the columns change.
    bool FScrollBarsForced = false;
    // The caption edit under way (row), between its begin and end.
    bool FCaptionEditOpen = false;
    int FCaptionEditRow = -1;
};
