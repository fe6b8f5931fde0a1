/*
 * Implements the item list behind TListViewEx as a flat table model. Row r is the item at position
 * r; column 0 is its caption and column c is its sub-item c - 1. Every item change goes through
 * Changed to the owner, which emits dataChanged for the item's whole row. Adding, deleting and
 * clearing are wrapped in the model's begin/end calls so attached views follow. Selection and
 * focus are not kept in the items; they are read from and written to the view's selection model at
 * the item's row.
 */
#include "controls/ListItems.h"

#include "controls/ImageList.h"
#include "controls/ListViewEx.h"

#include <QItemSelectionModel>
#include <QPixmap>

// TListItem ------------------------------------------------------------------

TListViewEx* TListItem::ListView() const
{
    return FOwner->ListView();
}

void TListItem::Changed()
{
    // Changed reports by FIndex, which TListItems::Delete keeps equal to the item's current row.
    FOwner->ItemChanged(FIndex);
}

void TListItem::SetCaption(const QString& Value)
{
    // The setters return early on an equal value, so no repaint is signalled without a change.
    if (FCaption == Value)
        return;
    FCaption = Value;
    Changed();
}

void TListItem::SetImageIndex(int Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    Changed();
}

QString TListItem::SubItem(int i) const
{
    // Out-of-range indexes give an empty string (or nullptr below) instead of failing.
    return i >= 0 && i < FSubItems.size() ? FSubItems.at(i).Text : QString();
}

void* TListItem::SubItemObject(int i) const
{
    return i >= 0 && i < FSubItems.size() ? FSubItems.at(i).Object : nullptr;
}

void TListItem::SetSubItem(int i, const QString& Text)
{
    if (i < 0 || i >= FSubItems.size() || FSubItems.at(i).Text == Text)
        return;
    FSubItems[i].Text = Text;
    Changed();
}

void TListItem::AddSubItem(const QString& Text, void* Object)
{
    FSubItems.append(TSubItem{Text, Object});
    Changed();
}

void TListItem::ClearSubItems()
{
    if (FSubItems.isEmpty())
        return;
    FSubItems.clear();
    Changed();
}

void TListItem::SetSubItems(const QList<TSubItem>& Value)
{
    // Replacing the list notifies even when the contents are equal.
    FSubItems = Value;
    Changed();
}

void TListItem::PadSubItems(int Count)
{
    // Empty sub-items show nothing, so the views need not hear of them.
    while (FSubItems.size() < Count)
        FSubItems.append(TSubItem{});
}

bool TListItem::Selected() const
{
    const TListViewEx* v = ListView();
    // Returns false when no view or selection model is attached.
    return v && v->selectionModel() && v->selectionModel()->isRowSelected(FIndex, QModelIndex());
}

void TListItem::SetSelected(bool Value)
{
    TListViewEx* v = ListView();
    if (!v || !v->selectionModel())
        return;
    // The Rows flag selects or deselects every column of the row, not only column 0.
    v->selectionModel()->select(FOwner->index(FIndex, 0),
                                (Value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                    | QItemSelectionModel::Rows);
}

bool TListItem::Focused() const
{
    const TListViewEx* v = ListView();
    return v && v->currentIndex().isValid() && v->currentIndex().row() == FIndex;
}

void TListItem::SetFocused(bool Value)
{
    TListViewEx* v = ListView();
    if (!v || !v->selectionModel())
        return;
    // NoUpdate moves the current index without touching the selection. The current index is
    // cleared only when this item holds it, so another item's focus is left alone.
    if (Value)
        v->selectionModel()->setCurrentIndex(FOwner->index(FIndex, 0), QItemSelectionModel::NoUpdate);
    else if (Focused())
        v->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

QRect TListItem::DisplayRect() const
{
    const TListViewEx* v = ListView();
    return v ? v->ItemRect(FIndex) : QRect();
}

// TListItems -----------------------------------------------------------------

TListItems::TListItems(TListViewEx* AView) : QAbstractTableModel(AView), FView(AView) {}

TListItems::~TListItems() = default;

TListItem* TListItems::Item(int Index) const
{
    return Index >= 0 && Index < int(FItems.size()) ? FItems[size_t(Index)].get() : nullptr;
}

TListItem* TListItems::Add()
{
    // The new item's index is the old count, which is the row it is appended at.
    const int row = Count();
    beginInsertRows(QModelIndex(), row, row);
    FItems.push_back(std::unique_ptr<TListItem>(new TListItem(this, row)));
    endInsertRows();
    return FItems.back().get();
}

void TListItems::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    beginRemoveRows(QModelIndex(), Index, Index);
    FItems.erase(FItems.begin() + Index);
    // Later items shift down: deleting index 1 of 4 renumbers the former items 2 and 3 to 1 and 2.
    // The removed item is freed with its unique_ptr, so any pointer to it taken earlier is
    // invalid.
    for (int i = Index; i < Count(); ++i)
        FItems[size_t(i)]->FIndex = i;
    endRemoveRows();
}

void TListItems::Clear()
{
    if (FItems.empty())
        return;
    // A model reset rather than a row removal. Every item pointer obtained before the reset is
    // invalid afterwards.
    beginResetModel();
    FItems.clear();
    endResetModel();
}

QString TListItems::ColumnCaption(int Index) const
{
    return Index >= 0 && Index < FColumns.size() ? FColumns.at(Index) : QString();
}

void TListItems::SetColumnCaption(int Index, const QString& Caption)
{
    if (Index < 0 || Index >= FColumns.size())
        return;
    FColumns[Index] = Caption;
    emit headerDataChanged(Qt::Horizontal, Index, Index);
}

int TListItems::AddColumn(const QString& Caption)
{
    const int col = ColumnCount();
    beginInsertColumns(QModelIndex(), col, col);
    FColumns.append(Caption);
    endInsertColumns();
    return col;
}

void TListItems::ClearColumns()
{
    if (FColumns.isEmpty())
        return;
    // The early return matters here: with no columns the range would be 0..-1.
    beginRemoveColumns(QModelIndex(), 0, ColumnCount() - 1);
    FColumns.clear();
    endRemoveColumns();
}

void TListItems::ItemChanged(int Index)
{
    // Without columns there is no valid index to report, so nothing is emitted.
    if (Index < 0 || Index >= Count() || ColumnCount() == 0)
        return;
    emit dataChanged(index(Index, 0), index(Index, ColumnCount() - 1));
}

void TListItems::AllChanged()
{
    if (Count() == 0 || ColumnCount() == 0)
        return;
    emit dataChanged(index(0, 0), index(Count() - 1, ColumnCount() - 1));
}

int TListItems::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int TListItems::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount();
}

QVariant TListItems::data(const QModelIndex& index, int role) const
{
    const TListItem* item = Item(index.row());
    if (!item)
        return QVariant();
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Column 0 gives the caption and column 2 gives SubItem(1). Columns past the last sub-item
        // give an empty string.
        return col == 0 ? item->Caption() : item->SubItem(col - 1);
    case Qt::DecorationRole:
        if (col == 0 && FView && FView->SmallImages()) {
            // Only column 0 shows an icon, taken from the view's small image list at the item's
            // ImageIndex. A null image gives no decoration.
            const QImage img = FView->SmallImages()->Image(item->ImageIndex());
            if (!img.isNull())
                return QPixmap::fromImage(img);
        }
        return QVariant();
    default:
        return QVariant();
    }
}

bool TListItems::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TListItem* item = Item(index.row());
    // Only the caption column accepts edits. True is returned even when the caption was equal and
    // nothing changed.
    if (!item || index.column() != 0 || role != Qt::EditRole)
        return false;
    item->SetCaption(value.toString());
    return true;
}

QVariant TListItems::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ColumnCaption(section);
    return QVariant();
}

Qt::ItemFlags TListItems::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only column 0 becomes editable, and only while captions are editable.
    if (index.column() == 0 && FCaptionsEditable)
        f |= Qt::ItemIsEditable;
    return f;
}
