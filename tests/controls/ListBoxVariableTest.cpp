// Rows of their own heights: measured once when inserted, changed on request,
// moved along with their rows.
#include "controls/ListBox.h"
#include "support/QtPrinters.h"
#include "ListBoxTestSupport.h"

#include <gtest/gtest.h>

TEST(ListBoxVariable, RowsKeepTheHeightMeasuredAtInsertUntilChanged)
{
    TListBoxWindow window;
    TListBox* list = window.Put(new TListBox);
    list->SetStyle(TListBoxStyle::lbOwnerDrawVariable);
    QList<int> asked;
    // Records each index it is asked for and sets the height to 20 plus 10 per character, so "a"
    // gets 30, "bbb" 50 and "cc" 40.
    list->OnMeasureItem = [&](QObject*, int Index, int& Height) {
        asked << Index;
        EXPECT_EQ(Height, list->ItemHeight()) << "comes in as the item height";
        Height = 20 + 10 * list->ItemText(Index).size();
    };
    list->AddItem(QStringLiteral("a"));
    list->AddItem(QStringLiteral("bbb"));
    list->InsertItem(0, QStringLiteral("cc"));
    ASSERT_TRUE(window.Show());
    // Asked for rows 0 and 1 on the two appends, then row 0 again for the insert at the front; the
    // rows then read cc, a, bbb at 40, 30 and 50, so row 2 starts at 40+30=70.
    EXPECT_EQ(asked, (QList<int>{0, 1, 0}));
    EXPECT_EQ(list->ItemHeights(0), 40);
    EXPECT_EQ(list->ItemHeights(1), 30);
    EXPECT_EQ(list->ItemHeights(2), 50);
    EXPECT_EQ(list->ItemRect(2).top(), 70);
    EXPECT_EQ(list->ItemRect(2).height(), 50);

    list->SetItemText(1, QStringLiteral("longer"));
    EXPECT_EQ(list->ItemHeights(1), 30) << "measured only when inserted";
    list->SetItemHeights(1, 11);
    // After row 1 is set to 11, row 2 starts at 40+11=51.
    EXPECT_EQ(list->ItemRect(2).top(), 51);

    list->ExchangeItems(0, 2);
    EXPECT_EQ(list->ItemText(0), QStringLiteral("bbb"));
    EXPECT_EQ(list->ItemHeights(0), 50) << "the height moves with the row";
    EXPECT_EQ(list->ItemHeights(2), 40);
    EXPECT_EQ(list->ItemHeights(3), 0) << "no such row";

    // The fixed style ignores own heights.
    list->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
    // Under the fixed style every row reports the shared ItemHeight, and SetItemHeights has no
    // visible effect.
    EXPECT_EQ(list->ItemHeights(0), list->ItemHeight());
    list->SetItemHeights(0, 99);
    EXPECT_EQ(list->ItemHeights(0), list->ItemHeight());
}
