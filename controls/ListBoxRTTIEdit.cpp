/*
 * Implements the operations of TListBoxRTTIEditBase. Each one changes the bound list and the rows
 * at the same index and in the same order, so row i keeps carrying list item i. The list is
 * reached only through the virtual List* accessors, which the template supplies.
 */
#include "controls/ListBoxRTTIEdit.h"

#include <QList>

TListBoxRTTIEditBase::TListBoxRTTIEditBase(QWidget* AOwner) : TListBoxEdit(AOwner)
{
    FDialog = new TFormConfirmDialog(this);
}

TListBoxRTTIEditBase::~TListBoxRTTIEditBase()
{
    delete FDialog;
    FDialog = nullptr;
}

void TListBoxRTTIEditBase::ShowRows()
{
    BeginUpdate();
    // The rows are rebuilt from scratch inside BeginUpdate/EndUpdate, and each row gets its item
    // as its object.
    ClearItems();
    for (int i = 0; i < ListCount(); ++i) {
        TListBoxRTTIItem* item = ListItem(i);
        AddItem(item->Caption(), item);
    }
    EndUpdate();
}

TListBoxRTTIItem* TListBoxRTTIEditBase::NewItem()
{
    if (!ListBound())
        return nullptr;
    const int i = ItemIndex();
    TListBoxRTTIItem* item;
    // With row 2 selected, the new item goes to list and row index 2 and the old row 2 moves to 3.
    // With no selection it is appended to both.
    if (i < 0) {
        item = ListAddNew();
        item->SetCaption(FDefaultCaption);
        AddItem(item->Caption(), item);
    } else {
        item = ListInsertNew(i);
        item->SetCaption(FDefaultCaption);
        InsertItem(i, item->Caption(), item);
    }
    DoDataChange();
    return item;
}

TListBoxRTTIItem* TListBoxRTTIEditBase::CopyItem()
{
    if (!ListBound())
        return nullptr;
    const int i = ItemIndex();
    if (i < 0)
        return nullptr;
    TListBoxRTTIItem* source = ListItem(i);
    TListBoxRTTIItem* copy = ListInsertNew(i + 1);
    try {
        copy->Assign(source);
    } catch (...) {
        // Rows and list stay aligned: the half-made copy goes again.
        ListDelete(i + 1);
        throw;
    }
    copy->SetCaption(copy->Caption() + QStringLiteral("（コピー）"));
    InsertItem(i + 1, copy->Caption(), copy);
    ListSaveToFile();
    DoDataChange();
    return copy;
}

void TListBoxRTTIEditBase::ItemDelete()
{
    if (!ListBound())
        return;
    if (FDialog->Execute(QStringLiteral("削除しますか？")) != mrOk)
        return;

    QList<int> selected;
    for (int i = 0; i < Count(); ++i)
        if (Selected(i))
            selected.append(i);
    // Example: 5 rows with 3 selected and a minimum of 3 gives 5 - 3 = 2, which is below 3, so
    // nothing is deleted even though the question was answered with OK.
    if (selected.isEmpty() || Count() - int(selected.size()) < FMinItemCount)
        return;

    int first = selected.first();
    // Going from the highest selected index down keeps the lower indexes still to be deleted
    // valid. The delete handler receives each item before it leaves the list.
    for (int k = int(selected.size()) - 1; k >= 0; --k) {
        const int index = selected.at(k);
        TListBoxRTTIItem* item = ListItem(index);
        item->DeleteItem();
        DoDeleteItem(item);
        ListDelete(index);
        TListBoxEdit::DeleteItem(index);
    }
    ListSaveToFile();

    // Clamp: with rows 0..4, deleting 3 and 4 leaves 3 rows, so first becomes 2. With every row
    // gone it becomes -1 and nothing is selected.
    if (first >= Count())
        first = Count() - 1;
    if (first >= 0) {
        SetItemIndex(first);
        SetTopIndex(first);
    }
}

void TListBoxRTTIEditBase::MoveItem(int From, int To)
{
    ListExchange(From, To);
    ExchangeItems(From, To);
    SetItemIndex(To);
    SetTopIndex(To);
    DoDataChange();
}

void TListBoxRTTIEditBase::ItemUp()
{
    if (!ListBound())
        return;
    const int i = ItemIndex();
    if (i <= 0)
        return;
    MoveItem(i, i - 1);
}

void TListBoxRTTIEditBase::ItemDown()
{
    if (!ListBound())
        return;
    const int i = ItemIndex();
    // The last row cannot move down.
    if (i < 0 || i + 1 >= Count())
        return;
    MoveItem(i, i + 1);
}

void TListBoxRTTIEditBase::ItemReName()
{
    if (!ListBound())
        return;
    BeginEdit(ItemIndex());
}

void TListBoxRTTIEditBase::DoEdited(int Index, QString& NewText)
{
    // Index is checked against the list's count, not the rows'.
    if (Index < 0 || !ListBound() || Index >= ListCount())
        return;
    TListBoxRTTIItem* item = ListItem(Index);
    if (!item)
        return;
    item->SetCaption(NewText);
    SetItemText(Index, NewText);
    DoDataChange();
    TListBoxEdit::DoEdited(Index, NewText);
}

void TListBoxRTTIEditBase::DoDeleteItem(TListBoxRTTIItem* Item)
{
    if (OnDeleteItem)
        OnDeleteItem(this, Item);
}

void TListBoxRTTIEditBase::DoDataChange()
{
    if (OnDataChange)
        OnDataChange(this);
}
