#pragma once
// What the property grids of the dialogue pages share: the ids of the cell
// editors they use, the colours of their name cells, the layer choices, and
// the name lists beside the grids that pick the item a grid shows.
#include "controls/ListBox.h"
#include "controls/ListViewRTTIList.h"
#include "platform/SystemColors.h"

namespace serifgrid {

// Cell editors: text, choice storing the entry's number, colour dialog,
// watched-folder dialog.
constexpr int EditText = 2;
constexpr int EditChoice = 6;
constexpr int EditColorDialog = 8;
constexpr int EditFolderDialog = 11;

// Name-cell colours.
constexpr platform::TColor ColorBlue = platform::RGBColor(166, 202, 240);
constexpr platform::TColor ColorGreen = platform::RGBColor(192, 220, 192);
constexpr platform::TColor ColorPink = platform::RGBColor(255, 192, 203);

// Width of the grids' name column.
constexpr int NameColumnWidth = 100;
constexpr int RowHeight = 24;

// Replaces Row's choices by "レイヤー 1" to "レイヤー 100", the first
// standing for FirstValue and each next one for one more.
void SetLayerChoices(TListViewRowItem* Row, int FirstValue);

// Refills List with the names of Items (null: none), each row holding its
// item, and selects the first row. Answers the first item, or null when the
// list stays empty.
template <class TItems>
auto FillNameList(TListBox* List, TItems* Items) -> decltype(Items->Items(0))
{
    List->BeginUpdate();
    List->ClearItems();
    if (Items)
        for (auto* item : *Items)
            List->AddItem(item->FName, item);
    List->EndUpdate();
    if (List->Count() == 0)
        return nullptr;
    List->SetItemIndex(0);
    return Items->Items(0);
}

// The item of List's selected row, or null.
template <class TItem>
TItem* SelectedItem(const TListBox* List)
{
    const int i = List->ItemIndex();
    return i >= 0 ? qobject_cast<TItem*>(List->Objects(i)) : nullptr;
}

} // namespace serifgrid
