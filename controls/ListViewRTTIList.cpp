/*
 * Implements the row-setting lists: TListViewRowList owns its TListViewRowItem entries and finds
 * or appends them by PName, while TListViewRowListEx keeps integer positions into such a list;
 * both GetRows throw std::out_of_range outside their range.
 */
#include "controls/ListViewRTTIList.h"

#include <stdexcept>

void TListViewRowItem::AddCaption(const QString& ACaption, const QString& AHint, platform::TColor aColor, int aType)
{
    FCaption = ACaption;
    FHint = AHint;
    FEditType = aType;
    FColorBack = aColor;
}

TListViewRowItem* TListViewRowList::AddNew()
{
    FItems.push_back(std::make_unique<TListViewRowItem>());
    return FItems.back().get();
}

TListViewRowItem* TListViewRowList::GetRows(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("Argument out of range");
    return FItems[size_t(Index)].get();
}

int TListViewRowList::IndexOfPName(const QString& PName) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->PName() == PName)
            return i;
    return -1;
}

// A name already present returns its first match, so repeated calls with one name give the same
// row; otherwise the appended row keeps the defaults, such as editor id 2.
TListViewRowItem* TListViewRowList::GetPName(const QString& PName)
{
    const int i = IndexOfPName(PName);
    if (i >= 0)
        return FItems[size_t(i)].get();
    TListViewRowItem* row = AddNew();
    row->SetPName(PName);
    return row;
}

int TListViewRowListEx::GetRows(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("Argument out of range");
    return FItems.at(Index);
}
