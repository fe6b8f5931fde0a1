/*
 * Tests of TListViewEx: cell reads and writes by column and row, swapping and inserting items,
 * stretching column 1 on resize, striped painting, top index and row selection, the wheel and hint
 * callbacks, row heights, and caption editing with its callbacks and debug output. The fixture
 * builds a 400x300 window holding the view with two columns, Fill adds numbered items, and Show
 * waits for the window to appear and then runs pending events so geometry is settled.
 * CaptionEditTest adds three items, a popup menu and a debug sink that collects text into FDebug,
 * and its TearDown clears the handlers and the sink. Many checks run events first because the view
 * posts some of its work to itself.
 */
#include "controls/ListViewEx.h"
#include "controls/RowPressSelect.h"
#include "platform/DebugOutput.h"
#include "support/QtPrinters.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A shown view with two columns and Count items "item<i>" (data = i + 1,
// image index i, sub-item "sub<i>" with an object on every other item).
class ListViewExTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The view is a Qt child of the window, so resetting FWindow also deletes it; that is why
        // FView is a raw pointer.
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(400, 300);
        FView = new TListViewEx(FWindow.get());
        FView->setGeometry(0, 0, 400, 300);
        // Widths 100 and 80 are what the resize test relies on: column 0 keeps 100 and column 1
        // takes the rest.
        FView->AddColumn(QStringLiteral("Name"), 100);
        FView->AddColumn(QStringLiteral("Value"), 80);
    }

    // Item i gets caption item<i>, image index i and data i + 1; only odd items get a sub-item
    // object, &FObjects[i % 4], so i = 3 gives &FObjects[3] and i = 2 gives null.
    void Fill(int Count, bool WithSubItems = true)
    {
        for (int i = 0; i < Count; ++i) {
            TListItem* it = FView->Items()->Add();
            it->SetCaption(QStringLiteral("item%1").arg(i));
            it->SetImageIndex(i);
            // Data is i + 1, so even item 0 carries a non-null pointer that differs from an unset
            // item's null.
            it->SetData(reinterpret_cast<void*>(quintptr(i + 1)));
            if (WithSubItems)
                it->AddSubItem(QStringLiteral("sub%1").arg(i), i % 2 ? &FObjects[i % 4] : nullptr);
        }
    }

    QStringList Captions() const
    {
        QStringList out;
        for (int i = 0; i < FView->Items()->Count(); ++i)
            out << FView->Items()->Item(i)->Caption();
        return out;
    }

    void Show()
    {
        // An ASSERT in a helper only returns from the helper, so a failed show still lets the
        // calling test run on.
        ASSERT_TRUE(ShowAndWait(FWindow.get()));
        QApplication::processEvents();
    }

    // Only the addresses matter: they are distinct sub-item objects whose identity the exchange
    // test follows.
    int FObjects[4] = {};
    std::unique_ptr<QWidget> FWindow;
    TListViewEx* FView = nullptr;
};

TEST_F(ListViewExTest, CellsPadReadsAndIgnoreOutOfRange)
{
    // Four columns make index 3 the last valid column and 4 the first one past it.
    FView->AddColumn(QStringLiteral("Third"), 50);
    FView->AddColumn(QStringLiteral("Fourth"), 50);
    // With no sub-items to start, any padding done by GetCells shows up as a count rising from
    // zero.
    Fill(2, false);
    struct Case { const char* name; int col; int row; QString expected; int subItemsAfter; };
    const Case cases[] = {
        {"caption", 0, 0, QStringLiteral("item0"), 0},
        {"column 2 pads two empty sub-items", 2, 0, QString(), 2},
        {"column 3 pads a third", 3, 0, QString(), 3},
        {"column past the last", 4, 1, QString(), 0},
        {"negative column", -1, 1, QString(), 0},
        {"row past the last", 1, 2, QString(), 0},
        {"negative row", 1, -1, QString(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FView->GetCells(c.col, c.row), c.expected) << c.name;
        // The cases run in order and their effects add up: reading column 2 of row 0 pads two
        // sub-items and column 3 a third. Out-of-range rows are checked against row 1, which no
        // case pads, showing that failed reads add nothing.
        const int row = c.row >= 0 && c.row < 2 ? c.row : 1;
        EXPECT_EQ(FView->Items()->Item(row)->SubItemCount(), c.subItemsAfter) << c.name;
    }

    // Writing column 3 of row 1 pads sub-items 0 and 1 with empty text and sets sub-item 2; column
    // 4 and row 5 lie outside the view and add neither sub-items nor items.
    FView->SetCells(0, 1, QStringLiteral("renamed"));
    FView->SetCells(3, 1, QStringLiteral("d"));
    FView->SetCells(4, 1, QStringLiteral("ignored"));
    FView->SetCells(1, 5, QStringLiteral("ignored"));
    TListItem* it = FView->Items()->Item(1);
    EXPECT_EQ(it->Caption(), QStringLiteral("renamed"));
    ASSERT_EQ(it->SubItemCount(), 3);
    EXPECT_EQ(it->SubItem(0), QString());
    EXPECT_EQ(it->SubItem(2), QStringLiteral("d"));
    EXPECT_EQ(FView->Cells(3, 1), QStringLiteral("d"));
    EXPECT_EQ(FView->Items()->Count(), 2);
}

TEST_F(ListViewExTest, ExchangeSwapsContentsAndKeepsSelectionInPlace)
{
    struct Case { const char* name; int a; int b; QStringList expected; };
    const Case cases[] = {
        {"1 and 3", 1, 3, {"item0", "item3", "item2", "item1", "item4"}},
        {"3 and 1 alike", 3, 1, {"item0", "item3", "item2", "item1", "item4"}},
        {"outside the items", 0, 9, {"item0", "item1", "item2", "item3", "item4"}},
        {"negative index", -1, 2, {"item0", "item1", "item2", "item3", "item4"}},
    };
    for (const Case& c : cases) {
        // Each case starts again from item0 to item4 with only row 1 selected.
        FView->Clear();
        Fill(5);
        FView->Items()->Item(1)->SetSelected(true);
        FView->Exchange(c.a, c.b);
        EXPECT_EQ(Captions(), c.expected) << c.name;
        // Selection stays with the position, not the content: row 1 is still selected even when it
        // now holds item3.
        EXPECT_TRUE(FView->Items()->Item(1)->Selected()) << c.name;
        EXPECT_FALSE(FView->Items()->Item(3)->Selected()) << c.name;
    }
    // Everything of the item travels: image, data, sub-item texts and objects.
    FView->Clear();
    Fill(5);
    // A second sub-item on item 3 makes the swap carry sub-item counts both ways: row 1 ends with
    // 2 and row 3 with 1.
    FView->Items()->Item(3)->AddSubItem(QStringLiteral("extra"));
    FView->Exchange(3, 1);
    TListItem* at1 = FView->Items()->Item(1);
    TListItem* at3 = FView->Items()->Item(3);
    EXPECT_EQ(at1->ImageIndex(), 3);
    // Data 4 is item3's (3 + 1); the data 2 checked at row 3 is item1's.
    EXPECT_EQ(at1->Data(), reinterpret_cast<void*>(quintptr(4)));
    ASSERT_EQ(at1->SubItemCount(), 2);
    EXPECT_EQ(at1->SubItem(0), QStringLiteral("sub3"));
    EXPECT_EQ(at1->SubItemObject(0), &FObjects[3]);
    EXPECT_EQ(at3->SubItemCount(), 1);
    EXPECT_EQ(at3->SubItemObject(0), &FObjects[1]);
    EXPECT_EQ(at3->Data(), reinterpret_cast<void*>(quintptr(2)));
}

// Index 3 equals the item count, so the last case appends at the end.
TEST_F(ListViewExTest, InsertMovesTheNewItemDown)
{
    struct Case { int index; QStringList expected; };
    const Case cases[] = {
        {0, {"", "item0", "item1", "item2"}},
        {1, {"item0", "", "item1", "item2"}},
        {3, {"item0", "item1", "item2", ""}},
    };
    for (const Case& c : cases) {
        FView->Clear();
        Fill(3);
        TListItem* it = FView->Insert(c.index);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->Index(), c.index);
        EXPECT_EQ(it->ImageIndex(), -1);
        EXPECT_EQ(it->Data(), nullptr);
        EXPECT_EQ(it->SubItemCount(), 0);
        EXPECT_EQ(Captions(), c.expected) << c.index;
    }
    // The old items keep their images and data.
    EXPECT_EQ(FView->Items()->Item(2)->ImageIndex(), 2);
    EXPECT_EQ(FView->Items()->Item(2)->Data(), reinterpret_cast<void*>(quintptr(3)));
}

TEST_F(ListViewExTest, ResizeStretchesTheSecondColumnOnceEventsRun)
{
    Fill(3);
    Show();
    FView->SetColumnWidth(1, 80);
    FView->resize(500, 200);
    // The stretch is a request the view posts to itself.
    EXPECT_EQ(FView->ColumnWidth(1), 80);
    QApplication::processEvents();
    EXPECT_EQ(FView->ColumnWidth(0), 100);
    // Column 1 takes the viewport width minus column 0's 100, so the columns fill it exactly and
    // no horizontal scroll bar shows; a 480-pixel viewport, for example, would give 380.
    EXPECT_EQ(FView->ColumnWidth(1), FView->viewport()->width() - 100);
    EXPECT_FALSE(FView->horizontalScrollBar()->isVisible());

    // With three columns the free width goes to column 1 only.
    FView->AddColumn(QStringLiteral("Third"), 60);
    FView->resize(450, 200);
    QApplication::processEvents();
    // The third column's 60 is taken off as well: viewport width − 100 − 60.
    EXPECT_EQ(FView->ColumnWidth(1), FView->viewport()->width() - 160);

    // Columns wider than the client: column 1 gets no negative width.
    FView->SetColumnWidth(0, 1000);
    // With column 0 at 1000 the free width is negative, and column 1 is clamped to 0.
    FView->AutoAdjustColumnWidth(1);
    EXPECT_EQ(FView->ColumnWidth(1), 0);
    FView->AutoAdjustColumnWidth(7);
    EXPECT_EQ(FView->ColumnWidth(1), 0);
}

TEST_F(ListViewExTest, StripedRowsAndSelectedRow)
{
    Fill(8);
    FView->SetRowColorStriped(true);
    FView->Items()->Item(2)->SetSelected(true);
    Show();
    // The viewport is grabbed once after showing, and every probe reads this image rather than the
    // live widget.
    const QImage shot = FView->viewport()->grab().toImage();
    // A point inside each row right of any text.
    auto probe = [&](int row) {
        const QRect r = FView->ItemRect(row);
        // x 170 lies inside column 1, which spans 100 to 180 after the 100-wide column 0.
        return QColor(shot.pixel(170, r.center().y()));
    };
    // Row 4 is grey and row 5 white, so even rows are the grey stripes; the selected row 2 is navy
    // instead.
    EXPECT_EQ(probe(4), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(probe(5), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(probe(2), QColor(0, 0, 0x80));
    // The selected row's text is white, another row's black.
    // Text pixels are anti-aliased: count clearly dark and clearly light ones.
    auto countInk = [&](int row, bool dark) {
        const QRect r = FView->ItemRect(row);
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = 5; x < 60; ++x) {
                // The thresholds of 60 and 200 skip anti-aliased edge pixels, and x 5 to 59 stays
                // in column 0 where the caption is drawn.
                const int l = QColor(shot.pixel(x, y)).lightness();
                n += dark ? l < 60 : l > 200;
            }
        return n;
    };
    EXPECT_GT(countInk(2, false), 0); // white text on navy
    EXPECT_GT(countInk(4, true), 0);  // black text on grey

    FView->SetRowColorStriped(false);
    // Striping depends on owner draw, so turning striping off is expected to turn owner draw off
    // too.
    EXPECT_FALSE(FView->OwnerDraw());
}

TEST_F(ListViewExTest, TopIndex)
{
    Fill(40);
    // At 120 pixels high only a few of the 40 rows fit, so the view can scroll.
    FView->resize(400, 120);
    Show();
    EXPECT_EQ(FView->TopIndex(), 0);
    TListItem* focused = FView->ItemFocused();
    // A negative index is ignored: neither the top row nor the focus changes.
    FView->SetTopIndex(-1);
    EXPECT_EQ(FView->TopIndex(), 0);
    EXPECT_EQ(FView->ItemFocused(), focused);

    FView->SetTopIndex(30);
    EXPECT_EQ(FView->ItemFocused(), FView->Items()->Item(30));
    EXPECT_TRUE(FView->ItemRect(30).intersects(FView->viewport()->rect()));
    // Row 30 must be visible in a short viewport, so the top row moves well past 20.
    EXPECT_GT(FView->TopIndex(), 20);

    // An item already visible is only focused.
    const int top = FView->TopIndex();
    // Row top + 1 is already visible, so the view does not scroll and only the focus moves.
    FView->SetTopIndex(top + 1);
    EXPECT_EQ(FView->TopIndex(), top);
    EXPECT_EQ(FView->ItemFocused(), FView->Items()->Item(top + 1));
}

// Selecting a row drops every other selection, moves the focus there and
// brings the row into view; an index outside the items only clears.
TEST_F(ListViewExTest, SelectRowSelectsOnlyThatRowAndShowsIt)
{
    Fill(40);
    FView->resize(400, 120);
    Show();
    const auto selectedRows = [this] {
        QList<int> rows;
        for (int i = 0; i < FView->Items()->Count(); ++i)
            if (FView->Items()->Item(i)->Selected())
                rows << i;
        return rows;
    };
    // Multi-select lets SelectAll select all 40 rows, so SelectRow visibly drops the others.
    FView->SetMultiSelect(true);
    FView->SelectAll();
    ASSERT_EQ(selectedRows().size(), 40);

    FView->SelectRow(33);
    EXPECT_EQ(selectedRows(), QList<int>{33});
    EXPECT_EQ(FView->ItemFocused(), FView->Items()->Item(33));
    // contains, not intersects: the selected row must be fully in view.
    EXPECT_TRUE(FView->viewport()->rect().contains(FView->ItemRect(33)));

    FView->SelectRow(2);
    EXPECT_EQ(selectedRows(), QList<int>{2});
    EXPECT_TRUE(FView->viewport()->rect().contains(FView->ItemRect(2)));

    // -1 and 40 both lie outside rows 0 to 39.
    for (int outside : {-1, 40}) {
        FView->SelectRow(outside);
        EXPECT_TRUE(selectedRows().isEmpty()) << outside;
    }
}

TEST_F(ListViewExTest, WheelHandlerCanTakeOverScrolling)
{
    Fill(60);
    FView->resize(400, 120);
    Show();
    int seenDelta = 0;
    bool handle = true;
    // The handler sees the raw delta and modifiers; setting Handled to true stops the view's own
    // scrolling, and false lets it scroll.
    FView->OnWheelScrollRequest = [&](QObject*, int WheelDelta, TShiftState Shift, bool& Handled) {
        seenDelta = WheelDelta;
        EXPECT_EQ(Shift, Qt::ControlModifier);
        Handled = handle;
    };
    auto wheel = [&]() {
        const QPointF pos(50, 30);
        // A delta of (0, -120) is one notch down; sending the event straight to the viewport
        // delivers it at once, without a real mouse.
        QWheelEvent e(pos, FView->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(FView->viewport(), &e);
    };
    wheel();
    EXPECT_EQ(seenDelta, -120);
    // The handler took the wheel, so the scroll bar has not moved.
    EXPECT_EQ(FView->verticalScrollBar()->value(), 0);
    handle = false;
    wheel();
    EXPECT_GT(FView->verticalScrollBar()->value(), 0);
}

TEST_F(ListViewExTest, HintOfTheItemUnderTheMouse)
{
    Fill(5);
    Show();
    QList<int> asked;
    FView->OnGetHint = [&](QObject*, int Index, QString& AHint) {
        asked << Index;
        AHint = QStringLiteral("hint %1").arg(Index);
    };
    QTest::mouseMove(FView->viewport(), FView->ItemRect(3).center());
    EXPECT_EQ(FView->LastHintIndex(), 3);
    EXPECT_EQ(FView->LastHintText(), QStringLiteral("hint 3"));
    // Over no item the last pair stays.
    QTest::mouseMove(FView->viewport(), QPoint(50, FView->viewport()->height() - 2));
    EXPECT_EQ(FView->LastHintIndex(), 3);
    // Moving over no item does not ask the handler again.
    EXPECT_EQ(asked, QList<int>{3});
}

TEST_F(ListViewExTest, ViewHeightAndItemHeight)
{
    Fill(4);
    Show();
    const int row = FView->ItemRect(0).height();
    EXPECT_EQ(FView->ItemHeight(), row);
    // The height counts one row more than the four items, plus 4: with a 20-pixel header and
    // 18-pixel rows, 20 + 90 + 4 = 114.
    EXPECT_EQ(FView->GetViewHeight(), FView->header()->height() + row * 5 + 4);

    FView->SetItemHeight(40);
    // The new row height is applied only once events have run.
    QApplication::processEvents();
    EXPECT_EQ(FView->ItemHeight(), 40);
    EXPECT_EQ(FView->ImageSize(), 1);
    EXPECT_EQ(FView->SmallImages(), FView->Images());
    EXPECT_EQ(FView->LargeImages(), FView->Images());
    FView->DisableIcons();
    EXPECT_EQ(FView->SmallImages(), nullptr);
}

// Caption editing ----------------------------------------------------------------

class CaptionEditTest : public ListViewExTest
{
protected:
    void SetUp() override
    {
        // The menu and the sink are set before showing so that every edit in the tests goes
        // through them.
        ListViewExTest::SetUp();
        Fill(3);
        FMenu = std::make_unique<QMenu>();
        FView->SetPopupMenu(FMenu.get());
        platform::SetDebugOutputSink([this](const QString& t) { FDebug << t; });
        Show();
    }
    void TearDown() override
    {
        // The handlers capture locals of the test by reference, which die when it ends, so they
        // are cleared here; the sink captures this and is cleared for the same reason.
        FView->OnCaptionEdited = nullptr;
        FView->OnCaptionEditBegin = nullptr;
        platform::SetDebugOutputSink({});
    }

    // The open caption editor (closed ones linger hidden until deleted).
    QLineEdit* Editor() const
    {
        for (QLineEdit* e : FView->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }

    std::unique_ptr<QMenu> FMenu;
    QStringList FDebug;
};

TEST_F(CaptionEditTest, RefusedBeginKeepsThePopupMenu)
{
    // While the begin handler runs, the view has already taken its popup menu away and reports
    // that it is editing; a refusal must give the menu back.
    FView->OnCaptionEditBegin = [&](QObject*, TListItem* Item, bool& AllowEdit) {
        EXPECT_EQ(Item->Index(), 1);
        EXPECT_EQ(FView->PopupMenu(), nullptr);
        EXPECT_TRUE(FView->CaptionEditing());
        AllowEdit = false;
    };
    FView->BeginEdit(1);
    QApplication::processEvents();
    EXPECT_EQ(FView->PopupMenu(), FMenu.get());
    EXPECT_FALSE(FView->CaptionEditing());
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_TRUE(FDebug.isEmpty());
}

TEST_F(CaptionEditTest, CommitAndCancel)
{
    struct Seen { QString text; bool accept; };
    QList<Seen> seen;
    bool answer = true;
    // Accept arrives as the view's own verdict, true for Enter and false for Escape; the handler
    // can only narrow it, so answer false turns a commit into a refusal.
    FView->OnCaptionEdited = [&](QObject*, TListItem*, const QString& NewCaption, bool& Accept) {
        seen << Seen{NewCaption, Accept};
        EXPECT_EQ(FView->PopupMenu(), FMenu.get());
        Accept = Accept && answer;
    };

    // Enter commits.
    FView->BeginEdit(1);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(FView->PopupMenu(), nullptr);
    EXPECT_TRUE(FView->Items()->Item(1)->Selected());
    Editor()->setText(QStringLiteral("new name"));
    // Return commits, and running events lets the editor finish closing before the checks.
    QTest::keyClick(Editor(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].text, QStringLiteral("new name"));
    EXPECT_TRUE(seen[0].accept);
    EXPECT_EQ(FView->Items()->Item(1)->Caption(), QStringLiteral("new name"));
    // The debug lines come in order: one at the start of the edit, one at its end, then the new
    // caption.
    EXPECT_EQ(FDebug, (QStringList{QStringLiteral("LVN_BEGINLABELEDIT 発生"), QStringLiteral("LVN_ENDLABELEDIT 発生"),
                                    QStringLiteral("New Caption = new name")}));

    // Escape cancels: empty text, Accept false.
    FDebug.clear();
    FView->BeginEdit(2);
    ASSERT_NE(Editor(), nullptr);
    Editor()->setText(QStringLiteral("dropped"));
    QTest::keyClick(Editor(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(seen.size(), 2);
    // Escape reports an empty caption with Accept false, and the caption stays item2.
    EXPECT_EQ(seen[1].text, QString());
    EXPECT_FALSE(seen[1].accept);
    EXPECT_EQ(FView->Items()->Item(2)->Caption(), QStringLiteral("item2"));
    EXPECT_TRUE(FDebug.contains(QStringLiteral("pszText = nil → キャンセル判定")));

    // A handler that refuses keeps the old caption.
    answer = false;
    FView->BeginEdit(0);
    ASSERT_NE(Editor(), nullptr);
    Editor()->setText(QStringLiteral("refused"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(FView->Items()->Item(0)->Caption(), QStringLiteral("item0"));
    EXPECT_EQ(FView->PopupMenu(), FMenu.get());
    EXPECT_FALSE(FView->CaptionEditing());
}

TEST_F(CaptionEditTest, NoEditOnReadOnlyViewOrOutOfRange)
{
    int begins = 0;
    FView->OnCaptionEditBegin = [&](QObject*, TListItem*, bool&) { ++begins; };
    // Row 3 is past the last of three items and -1 is negative; with the read-only view that makes
    // three edits that must never reach the begin handler.
    FView->BeginEdit(3);
    FView->BeginEdit(-1);
    FView->SetReadOnly(true);
    FView->BeginEdit(0);
    EXPECT_EQ(begins, 0);
    EXPECT_EQ(Editor(), nullptr);
}

// Clicks as the window system delivers them (press and release to the
// window), on a view that selects the pressed row before anything else sees
// the press: only a click on the row that was already selected renames it,
// once the double-click time has passed; a double-click renames nothing.
TEST_F(CaptionEditTest, OnlyASlowClickOnTheSelectedRowRenamesIt)
{
    // A button another test left held would turn these clicks' releases
    // into releases of that button, and nothing would be clicked.
    ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton) << "a button is still held from an earlier test";
    SelectRowOnPress(FView);
    QWindow* window = FWindow->windowHandle();
    auto at = [&](int Row) {
        const QRect r = FView->visualRect(FView->Items()->index(Row, 0));
        // Points are mapped into window coordinates because the clicks are sent to the QWindow,
        // not the viewport.
        return FView->viewport()->mapTo(FWindow.get(), r.center());
    };
    // Waiting past the double-click interval plus 200 ms keeps the next click from pairing with
    // this one into a double-click, and lets any delayed edit start.
    auto settle = [] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < QApplication::doubleClickInterval() + 200)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    struct TCase
    {
        const char* Name;
        int Row;
        bool Double;
        bool Renames;
    };
    // The cases build on each other: row 1 is clicked, a double-click selects row 2, a second
    // double-click lands on the now-selected row 2, and only the final single click on it opens
    // the editor.
    for (const TCase& c : {TCase{"click selects", 1, false, false}, TCase{"double-click selects", 2, true, false},
                           TCase{"double-click on the selected row", 2, true, false},
                           TCase{"click on the selected row", 2, false, true}}) {
        SCOPED_TRACE(c.Name);
        if (c.Double)
            QTest::mouseDClick(window, Qt::LeftButton, {}, at(c.Row));
        else
            QTest::mouseClick(window, Qt::LeftButton, {}, at(c.Row));
        settle();
        EXPECT_EQ(FView->ItemIndex(), c.Row);
        EXPECT_EQ(Editor() != nullptr, c.Renames);
    }
}

} // namespace
