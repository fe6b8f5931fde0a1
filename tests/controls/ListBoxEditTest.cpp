/*
 * Tests the in-place editing of TListBoxEdit, which lays an edit box over one row and offers that
 * row's text, selected. Enter or moving the focus away stores the typed text through OnEdited,
 * while Escape, a new BeginEdit or removal of the row drops it. OnGetEditText changes the offered
 * text and OnGetDisplayText what a plain row draws. The fixture builds its list through the
 * virtual MakeList, so the striped TListBoxEditColor test starts from the same four rows, log and
 * focus.
 */
#include "controls/ListBoxEdit.h"
#include "support/QtPrinters.h"
#include "ListBoxTestSupport.h"

#include <QFontMetrics>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A shown TListBoxEdit with the rows "zero" to "three" whose OnEdited logs
// "edited:<index>:<text>".
class ListBoxEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // MakeList is called here, so a derived fixture's list gets the rows, handler and showing
        // below unchanged.
        FList = FWindow.Put(MakeList());
        for (const char* s : {"zero", "one", "two", "three"})
            FList->AddItem(QString::fromUtf8(s));
        FList->OnEdited = [this](QObject*, int Index, QString& NewText) {
            FLog << QStringLiteral("edited:%1:%2").arg(Index).arg(NewText);
        };
        // A fatal failure in SetUp skips the test body, so no test runs against a list that never
        // showed.
        ASSERT_TRUE(FWindow.Show());
        FList->setFocus();
    }

    virtual TListBoxEdit* MakeList() { return new TListBoxEdit; }

    // Begins editing Row and types Text in place of the offered text.
    void EditRow(int Row, const QString& Text)
    {
        FList->BeginEdit(Row);
        ASSERT_TRUE(FList->IsEditing());
        QTest::keyClicks(FList->EditBox(), Text); // the offered text is selected, so typing replaces it
    }

    TListBoxWindow FWindow;
    TListBoxEdit* FList = nullptr;
    QStringList FLog;
};

TEST_F(ListBoxEditTest, EnterAndLeavingStoreTheTextEscapeDropsIt)
{
    struct Case
    {
        const char* name;
        int key; // Qt::Key_unknown: leave the edit box for the other control
        const char* row;
        QStringList log;
    };
    const Case cases[] = {
        {"Enter", Qt::Key_Return, "new", {"edited:1:new"}},
        {"Escape", Qt::Key_Escape, "one", {}},
        {"leaving", Qt::Key_unknown, "new", {"edited:1:new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 1 and the log are reset in every case, since the Enter and leaving cases leave "new"
        // stored and logged.
        FList->SetItemText(1, "one");
        FLog.clear();
        EditRow(1, "new");
        // Key_unknown takes the leaving path: the focus goes to the other control and no key is
        // sent.
        if (c.key == Qt::Key_unknown)
            FWindow.Other()->setFocus();
        else
            QTest::keyClick(FList->EditBox(), Qt::Key(c.key));
        EXPECT_EQ(FList->ItemText(1), QString::fromUtf8(c.row));
        EXPECT_EQ(FLog, c.log);
        EXPECT_FALSE(FList->IsEditing());
        // Each way out clears the index to -1 as well as hiding the box.
        EXPECT_EQ(FList->EditingIndex(), -1);
        EXPECT_TRUE(FList->EditBox()->isHidden());
    }
}

TEST_F(ListBoxEditTest, EnterGivesTheFocusBackToTheList)
{
    EditRow(2, "x");
    QTest::keyClick(FList->EditBox(), Qt::Key_Return);
    EXPECT_TRUE(FList->hasFocus());
}

TEST_F(ListBoxEditTest, HandlersChangeTheOfferedAndTheStoredText)
{
    // Worked example: row 2 holds "two", so the box offers "<2:two>", selected. Typing "abc"
    // replaces it, OnEdited logs "abc" and upper-cases the text, and the row stores "ABC".
    FList->OnGetEditText = [](QObject*, int Index, QString& Text) { Text = QStringLiteral("<%1:%2>").arg(Index).arg(Text); };
    FList->OnEdited = [this](QObject*, int, QString& NewText) {
        FLog << NewText;
        NewText = NewText.toUpper();
    };
    FList->BeginEdit(2);
    EXPECT_EQ(FList->EditBox()->text(), "<2:two>");
    QTest::keyClicks(FList->EditBox(), "abc");
    QTest::keyClick(FList->EditBox(), Qt::Key_Return);
    EXPECT_EQ(FLog, QStringList{"abc"});
    EXPECT_EQ(FList->ItemText(2), "ABC");
}

TEST_F(ListBoxEditTest, BeginEditOnAnotherRowDropsTheFirstEdit)
{
    EditRow(1, "lost");
    // Starting on row 3 during an edit of row 1 drops "lost" without calling OnEdited. The box
    // moves to row 3's top and offers "three", which Enter then stores unchanged.
    FList->BeginEdit(3);
    EXPECT_EQ(FList->EditingIndex(), 3);
    EXPECT_EQ(FList->EditBox()->text(), "three");
    EXPECT_EQ(FList->EditBox()->y(), FList->ItemRect(3).top());
    EXPECT_TRUE(FLog.isEmpty());
    QTest::keyClick(FList->EditBox(), Qt::Key_Return);
    EXPECT_EQ(FList->ItemText(1), "one");
    EXPECT_EQ(FLog, QStringList{"edited:3:three"});
}

TEST_F(ListBoxEditTest, BeginEditOutsideTheRowsAndEndEditWhenIdleDoNothing)
{
    EXPECT_FALSE(FList->IsEditing());
    // Below the first row, one past the last (4) and far past it all leave the box hidden.
    for (int index : {-1, 4, 100}) {
        FList->BeginEdit(index);
        EXPECT_FALSE(FList->IsEditing()) << index;
        EXPECT_TRUE(FList->EditBox()->isHidden());
    }
    FList->EndEdit(true);
    EXPECT_TRUE(FLog.isEmpty());

    EditRow(0, "x");
    FList->EndEdit(false);
    // The edit was already cancelled, so this EndEdit(true) finds nothing to store and row 0 stays
    // "zero".
    FList->EndEdit(true);
    EXPECT_EQ(FList->ItemText(0), "zero");
    EXPECT_TRUE(FLog.isEmpty());
}

TEST_F(ListBoxEditTest, TheEditBoxLiesOverTheRowWithTheHeightOfItsText)
{
    // The expected box height is this one-line text height plus 6, whatever the row height.
    const int textHeight = QFontMetrics(FList->font()).size(Qt::TextSingleLine, QStringLiteral("あ")).height();
    for (int itemHeight : {16, 40}) {
        for (int charaHeight : {0, 5}) {
            SCOPED_TRACE(testing::Message() << itemHeight << " " << charaHeight);
            FList->SetItemHeight(itemHeight);
            FList->SetCharaHeight(charaHeight);
            FList->BeginEdit(2);
            const QRect row = FList->ItemRect(2);
            // For example, with itemHeight 40 and charaHeight 5, the box starts 5 pixels below the
            // row's top, spans the row's width and is textHeight + 6 high.
            EXPECT_EQ(FList->EditBox()->geometry(), QRect(row.left(), row.top() + charaHeight, row.width(), textHeight + 6));
            FList->EndEdit(false);
        }
    }
}

TEST_F(ListBoxEditTest, FinishingAfterTheRowWasRemovedStoresNothing)
{
    EditRow(2, "orphan");
    // After the delete, "three" sits at index 2, and the Enter below must not write "orphan" into
    // it.
    FList->DeleteItem(2);
    QTest::keyClick(FList->EditBox(), Qt::Key_Return);
    EXPECT_FALSE(FList->IsEditing());
    EXPECT_TRUE(FList->EditBox()->isHidden());
    EXPECT_TRUE(FLog.isEmpty());
    EXPECT_EQ(FList->Count(), 3);
    EXPECT_EQ(FList->ItemText(2), "three");

    // Rows inserted or removed in front of the edited row move the edit with it.
    EditRow(2, "moved");
    // The insert shifts the edited row from 2 to 3, so OnEdited gets index 3 and "one" moves to
    // index 2.
    FList->InsertItem(0, "first");
    QTest::keyClick(FList->EditBox(), Qt::Key_Return);
    EXPECT_EQ(FLog, QStringList{"edited:3:moved"});
    EXPECT_EQ(FList->ItemText(3), "moved");
    EXPECT_EQ(FList->ItemText(2), "one");

    FLog.clear();
    EditRow(1, "gone");
    // Once the rows are cleared, the edited row is gone, so EndEdit(true) stores and logs nothing.
    FList->ClearItems();
    FList->EndEdit(true);
    EXPECT_TRUE(FLog.isEmpty());
    EXPECT_FALSE(FList->IsEditing());
}

TEST_F(ListBoxEditTest, DisplayTextChangesWhatAPlainRowShows)
{
    FWindow.Other()->setFocus();
    QApplication::processEvents();
    EXPECT_GT(InkInRow(FList, 1), 0);
    FList->OnGetDisplayText = [](QObject*, int Index, QString& Text) {
        if (Index == 1)
            Text.clear();
    };
    FList->viewport()->update();
    EXPECT_EQ(InkInRow(FList, 1), 0);
    EXPECT_GT(InkInRow(FList, 0), 0);
}

class ListBoxEditColorTest : public ListBoxEditTest
{
protected:
    TListBoxEdit* MakeList() override { return new TListBoxEditColor; }
};

TEST_F(ListBoxEditColorTest, RowsAreStripedAndDrawTheirOwnText)
{
    FWindow.Other()->setFocus();
    FList->SetItemIndex(1);
    FList->OnGetDisplayText = [](QObject*, int, QString& Text) { Text.clear(); };
    QApplication::processEvents();
    // The mask drops the alpha byte before comparing RGB. Unselected rows stripe by parity, so
    // rows 0 and 2 are light and row 3 is darker, while the selected row 1 is navy.
    EXPECT_EQ(RowColour(FList, 0), qRgb(240, 240, 255) & 0xFFFFFF);
    EXPECT_EQ(RowColour(FList, 1), qRgb(0, 0, 128) & 0xFFFFFF);
    EXPECT_EQ(RowColour(FList, 2), qRgb(240, 240, 255) & 0xFFFFFF);
    EXPECT_EQ(RowColour(FList, 3), qRgb(192, 192, 255) & 0xFFFFFF);
    // The display-text event does not reach the striped drawing.
    EXPECT_GT(InkInRow(FList, 0), 0);
    EXPECT_GT(InkInRow(FList, 1), 0);

    // A focused row is drawn as a selected one.
    FList->SetItemIndex(-1);
    // NoUpdate makes row 3 current without selecting it. With the focus back on the list it is
    // drawn navy, and row 1, no longer selected, returns to its stripe.
    FList->setCurrentRow(3, QItemSelectionModel::NoUpdate);
    FList->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(RowColour(FList, 1), qRgb(192, 192, 255) & 0xFFFFFF);
    EXPECT_EQ(RowColour(FList, 3), qRgb(0, 0, 128) & 0xFFFFFF);
}

} // namespace
