/*
 * Shows the properties of one object as a read-only two-column grid, names on the left and values
 * drawn by edit plugins on the right. LoadFromObject fills the property list and keeps as visible
 * only the row settings whose edit type is not 0. It then rebuilds the columns, and Refresh copies
 * each visible setting's name and value into the list items. Visible row i maps through
 * VisibleIndexes to a row setting, and VisibleSetting returns nil when either index is out of
 * range. An edit runs DoChanging, which seeds the editor with the current value, then DoChange,
 * which writes the text back to the object, refreshes and notifies.
 */
#include "controls/ListViewRTTI.h"

#include "controls/ListViewEditPlugin.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

using platform::ColorToQColor;

TListViewRTTI::TListViewRTTI(QWidget* AOwner)
    : TListViewEdit(AOwner), FPropertys(std::make_unique<TRTTIPropertyList>())
{
    SetFixedStyle(TListViewEditFixedStyle::fsVerticalFixedColumn);
    // The least width of the name column; NameColumnWidth widens it when a caption needs more
    // room.
    FFixedWidth = 160;
    header()->setSectionsClickable(false);
    SetGridLines(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    SetViewStyle(TViewStyle::vsReport);
    // The list view never edits captions itself.
    SetReadOnly(true);
    // Qt widgets paint double-buffered already.
}

TListViewRTTI::~TListViewRTTI() = default;

TListViewRowItem* TListViewRTTI::AddCaption(const QString& PName, const QString& Caption, const QString& Hint,
                                            platform::TColor aColor, int aType)
{
    // Adds the caption to the row setting named PName and returns that same setting.
    TListViewRowItem* row = GetRTTINames(PName);
    row->AddCaption(Caption, Hint, aColor, aType);
    return row;
}

TListViewRowItem* TListViewRTTI::GetRTTINames(const QString& Name)
{
    // A new row setting starts with editor 2, a button-face name cell and
    // black name text.
    return RowSettings()->GetPName(Name);
}

void TListViewRTTI::LoadFromObject(QObject* aObject)
{
    // The rows are laid out anew: an edit still open refers to the old ones.
    CancelEdit(this);
    FPropertys->LoadFromObject(aObject);
    BeginUpdate();
    Items()->Clear();
    // Visible rows come before the columns, because NameColumnWidth measures only the captions of
    // visible settings.
    BuildVisibleRows();
    BuildColumns();
    EndUpdate();
    Refresh();
    // As after a resize: the value column takes the free width once the
    // posted request arrives.
    PostColumnAutoWidth();
    // This forced state lasts until the columns change again.
    SetHorzScrollBarVisible(false);
}

void TListViewRTTI::BuildVisibleRows()
{
    VisibleIndexes()->Clear();
    for (int i = 0; i < RowSettings()->Count(); ++i)
        if (RowSettings()->GetRows(i)->EditType() != 0)
            VisibleIndexes()->Add(i);
}

void TListViewRTTI::BuildColumns()
{
    ClearColumns();
    AddColumn(QStringLiteral("名称"), NameColumnWidth());
    AddColumn(QStringLiteral("値"));
    AdjustColumnsToHeader();
    ColumnAlign(1);
}

TListViewRowItem* TListViewRTTI::VisibleSetting(int Index) const
{
    if (Index < 0 || Index >= VisibleIndexes()->Count())
        return nullptr;
    const int s = VisibleIndexes()->GetRows(Index);
    return s >= 0 && s < RowSettings()->Count() ? RowSettings()->GetRows(s) : nullptr;
}

void TListViewRTTI::Refresh()
{
    BeginUpdate();
    for (int i = 0; i < VisibleIndexes()->Count(); ++i) {
        // Existing items are reused, and an item is added only when there are fewer items than
        // visible rows.
        TListItem* item = i < Items()->Count() ? Items()->Item(i) : Items()->Add();
        // Cleared first so that a row whose setting is missing shows an empty caption.
        item->SetCaption(QString());
        if (TListViewRowItem* setting = VisibleSetting(i)) {
            item->SetCaption(setting->PName());
            item->ClearSubItems();
            item->AddSubItem(setting->Value());
        }
    }
    EndUpdate();
    viewport()->update();
}

void TListViewRTTI::Clear()
{
    CancelEdit(this);
    // The base clear runs before the columns are rebuilt, so the columns are added to the emptied
    // view.
    TListViewEx::Clear();
    BeginUpdate();
    BuildColumns();
    Items()->Clear();
    RowSettings()->Clear();
    VisibleIndexes()->Clear();
    EndUpdate();
}

void TListViewRTTI::SetFixedWidth(int Value)
{
    FFixedWidth = Value;
    SetColumnWidth(0, NameColumnWidth());
}

int TListViewRTTI::NameColumnWidth() const
{
    // A caption is never cut: the name column is as wide as the page asks,
    // or as the longest caption shown with the cell's insets (see DrawItem).
    const QFontMetrics metrics(viewport()->font());
    int need = 0;
    for (int i = 0; i < VisibleIndexes()->Count(); ++i)
        if (const TListViewRowItem* setting = VisibleSetting(i)) {
            const QString text = setting->Caption().isEmpty() ? setting->PName() : setting->Caption();
            // The 16 pixels cover the cell's insets. For example, a caption 100 pixels wide needs
            // 116, so with FFixedWidth 160 the result is 160.
            need = qMax(need, metrics.horizontalAdvance(text) + 16);
        }
    return qMax(FFixedWidth, need);
}

void TListViewRTTI::DrawItem(QPainter* Canvas, TListItem* Item, const QRect& Rect, TOwnerDrawState State)
{
    if (!Canvas || !Item)
        return;
    // Column edges are in content coordinates, so every cell is shifted left by the horizontal
    // scroll offset.
    const int p = horizontalScrollBar()->value();
    const int row = Item->Index();

    // Row background, and the name cell raised like a button.
    Canvas->setPen(Qt::NoPen);
    Canvas->fillRect(Rect, (State & (odFocused | odSelected)) ? QColor(0xCC, 0xCC, 0xCC) : QColor(Qt::white));
    TListViewRowItem* shown = VisibleSetting(row);
    if (ColumnCount() > 0 && !VisibleIndexes()->IsEmpty() && shown) {
        const int left = Rect.left();
        const int top = Rect.top();
        const int right = Rect.left() + ColumnWidth(0);
        const int bottom = Rect.top() + Rect.height() - 1; // one above the item's end
        if (right > left && bottom > top)
            Canvas->fillRect(QRect(left, top, right - left, bottom - top), ColorToQColor(shown->ColorBack()));
        Canvas->setBrush(Qt::NoBrush);
        Canvas->setPen(QPen(Qt::white, 1));
        // A white top and left edge with a gray right and bottom edge give the raised look.
        Canvas->drawLine(left, bottom, left, top);
        Canvas->drawLine(left, top, right, top);
        Canvas->setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        Canvas->drawLine(right, top, right, bottom);
        Canvas->drawLine(right, bottom, left, bottom);
    }

    const int inset = 5;
    Canvas->setBrush(Qt::NoBrush);
    for (int i = 0; i < ColumnCount(); ++i) {
        TListViewRowItem* setting = GetRowSetting(i, row);
        setting->SetValue(GetCells(i, row));
        // The cell ends 9 pixels short of its column's right edge. For a column from 0 to 160 with
        // no scroll, the cell spans 0 to 151.
        QRect cell(QPoint(ColumnLeft(i) - p, Rect.top()), QPoint(ColumnRight(i) - p - 8 - 1, Rect.bottom()));
        if (i == 0) {
            Canvas->setPen(ColorToQColor(setting->ColorFont()));
            const QString text = setting->Caption().isEmpty() ? Item->Caption() : setting->Caption();
            CanvasTextOut(Canvas, cell, cell.left() + inset, cell.top() + 2, text);
        } else if (i == 1) {
            Canvas->setPen(Qt::black);
            cell.setLeft(cell.left() + inset);
            // The cell always shows the object's current value.
            setting->SetValue(FPropertys->GetValue(setting->PName()));
            // The plugin is chosen by the setting's edit type. With no plugin the value cell stays
            // blank, and a plugin's instance is created on first draw.
            TListViewEditPluginItem* entry = GEditPluginList ? GEditPluginList->Items(setting->EditType()) : nullptr;
            if (!entry)
                continue;
            if (!entry->Instance())
                GEditPluginList->CreateInstance(setting->EditType());
            if (entry->Instance())
                entry->Instance()->Draw(Canvas, cell, setting);
        }
    }
}

void TListViewRTTI::DoChanging(QString& EditStr, int /*aColumn*/, int aIndex)
{
    // The editor starts from the object's current value.
    if (TListViewRowItem* setting = VisibleSetting(aIndex))
        EditStr = FPropertys->GetValue(setting->PName());
}

void TListViewRTTI::DoChange(const QString& EditStr, int aColumn, int aIndex)
{
    TListViewRowItem* setting = VisibleSetting(aIndex);
    if (!setting)
        return;
    FPropertys->SetValue(setting->PName(), EditStr);
    // The cached value is kept equal to the object's before Refresh copies it into the items; the
    // base handler and OnDataChange run after that.
    setting->SetValue(EditStr);
    Refresh();
    TListViewEdit::DoChange(EditStr, aColumn, aIndex);
    if (OnDataChange)
        OnDataChange(this);
}
