#include "controls/ListBoxEx.h"
#include "support/QtPrinters.h"
#include "ListBoxTestSupport.h"

#include <QMenu>
#include <QStringList>

#include <limits>
#include <gtest/gtest.h>

namespace {

// A shown TListBoxEx with the rows "zero" to "four", a popup menu, and
// handlers that log every event; OnEditStart offers "text<row>".
class ListBoxExTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FList = FWindow.Put(MakeList());
        for (const char* s : {"zero", "one", "two", "three", "four"})
            FList->AddItem(QString::fromUtf8(s));
        FList->SetPopupMenu(&FMenu);
        FList->OnListClick = [this](QObject* Sender) {
            EXPECT_EQ(Sender, FList);
            FLog << "click";
        };
        FList->OnEditStart = [this](QObject*, QString& Text) {
            FLog << "start";
            Text = QStringLiteral("text%1").arg(FList->ItemIndex());
        };
        FList->OnEditOk = [this](QObject*, QString Text) { FLog << "ok:" + Text; };
        FList->OnEditNg = [this](QObject*) { FLog << "ng"; };
        // The click block ends when the test says so, never by the clock.
        FBlockMs = FList->ClickBlock()->interval();
        FList->ClickBlock()->setInterval(std::numeric_limits<int>::max());
        ASSERT_TRUE(FWindow.Show());
        FList->setFocus();
    }

    virtual TListBoxEx* MakeList() { return new TListBoxEx; }

    bool Editing() const { return !FList->EditBox()->isHidden(); }

    // The block timer runs out: the next click is reported again.
    void WaitPastClickBlock()
    {
        if (FList->ClickBlock()->isActive())
            QMetaObject::invokeMethod(FList->ClickBlock(), "timeout");
    }

    // Starts an edit over Row the way the user does, and forgets the log.
    void StartEditOn(int Row)
    {
        FList->SetItemIndex(Row);
        DoubleClickRow(FList, Row);
        ASSERT_TRUE(Editing());
        WaitPastClickBlock();
        FLog.clear();
    }

    TListBoxWindow FWindow;
    QMenu FMenu;
    TListBoxEx* FList = nullptr;
    QStringList FLog;
    int FBlockMs = 0;
};

TEST_F(ListBoxExTest, OneClickRaisesOneListClickAndClicksWithinTheBlockRaiseNone)
{
    EXPECT_EQ(FList->ItemHeight(), 24);
    ClickRow(FList, 1);
    EXPECT_EQ(FList->ItemIndex(), 1);
    EXPECT_EQ(FLog, QStringList{"click"});
    EXPECT_EQ(FBlockMs, 10);
    EXPECT_TRUE(FList->ClickBlock()->isActive());

    // A second click before the block timer ran raises nothing.
    ClickRow(FList, 2);
    EXPECT_EQ(FLog, QStringList{"click"});

    WaitPastClickBlock();
    // A click on the row that is already selected raises one.
    ClickRow(FList, 2);
    EXPECT_EQ(FLog, (QStringList{"click", "click"}));
    WaitPastClickBlock();
    ClickRow(FList, 2);
    EXPECT_EQ(FLog.size(), 3);
}

TEST_F(ListBoxExTest, DoubleClickStartsAnEditOverTheSelectedRowWithoutTheMenu)
{
    FList->SetItemIndex(2);
    DoubleClickRow(FList, 2);
    // The press of the pair is a list click; the double click starts the edit.
    EXPECT_EQ(FLog, (QStringList{"click", "start"}));
    ASSERT_TRUE(Editing());
    QLineEdit* edit = FList->EditBox();
    EXPECT_EQ(edit->text(), "text2");
    EXPECT_EQ(edit->selectedText(), "text2");
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->geometry().topLeft(), QPoint(0, 2 * 24 + 1));
    EXPECT_EQ(edit->width(), FList->width());
    EXPECT_EQ(FList->PopupMenu(), nullptr);
}

TEST_F(ListBoxExTest, EnterHandsTheTextOverAndEscapeOrLeavingDropIt)
{
    struct Case
    {
        const char* name;
        std::function<void(TListBoxEx*, QWidget*)> end;
        QStringList log;
    };
    const Case cases[] = {
        {"Enter", [](TListBoxEx* l, QWidget*) { QTest::keyClick(l->EditBox(), Qt::Key_Return); }, {"ok:text1x"}},
        {"Escape", [](TListBoxEx* l, QWidget*) { QTest::keyClick(l->EditBox(), Qt::Key_Escape); }, {"ng"}},
        {"leaving", [](TListBoxEx*, QWidget* other) { other->setFocus(); }, {"ng"}},
        {"list click", [](TListBoxEx* l, QWidget*) { ClickRow(l, 3); }, {"ng", "click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartEditOn(1);
        QTest::keyClick(FList->EditBox(), Qt::Key_End);
        QTest::keyClick(FList->EditBox(), Qt::Key_X);
        c.end(FList, FWindow.Other());
        EXPECT_EQ(FLog, c.log);
        EXPECT_FALSE(Editing());
        EXPECT_EQ(FList->PopupMenu(), &FMenu);
        // The box never changes its rows itself.
        EXPECT_EQ(FList->ItemText(1), "one");
        WaitPastClickBlock();
    }
}

TEST_F(ListBoxExTest, DoubleClickWithoutHandlerOrSelectionStartsNothing)
{
    FList->SetItemIndex(-1);
    FList->EditStart(); // the owner may call it; the double click may not
    QTest::keyClick(FList->EditBox(), Qt::Key_Escape);
    FLog.clear();

    FList->SetItemIndex(-1);
    QTest::mouseDClick(FList->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 280));
    EXPECT_FALSE(Editing());

    FList->OnEditStart = nullptr;
    FList->SetItemIndex(1);
    DoubleClickRow(FList, 1);
    EXPECT_FALSE(Editing());
    EXPECT_FALSE(FLog.contains("start"));
}

TEST_F(ListBoxExTest, EditStartDuringAnEditCommitsItFirst)
{
    StartEditOn(1);
    FList->EditBox()->setText("renamed");
    FList->SetItemIndex(3);
    FList->EditStart();
    EXPECT_EQ(FLog, (QStringList{"ok:renamed", "start"}));
    EXPECT_TRUE(Editing());
    EXPECT_EQ(FList->EditBox()->text(), "text3");
    EXPECT_EQ(FList->PopupMenu(), nullptr);
    QTest::keyClick(FList->EditBox(), Qt::Key_Escape);
    // The menu put aside by the first edit is the one given back.
    EXPECT_EQ(FList->PopupMenu(), &FMenu);
}

TEST_F(ListBoxExTest, EditDisabledIgnoresKeysAndLeavingButNotEditStartOrClicks)
{
    FList->SetEditDisabled(true);
    FList->SetItemIndex(1);
    DoubleClickRow(FList, 1);
    EXPECT_FALSE(Editing());
    WaitPastClickBlock();
    FLog.clear();

    FList->EditStart();
    ASSERT_TRUE(Editing());
    QTest::keyClick(FList->EditBox(), Qt::Key_Return);
    QTest::keyClick(FList->EditBox(), Qt::Key_Escape);
    FWindow.Other()->setFocus();
    EXPECT_TRUE(Editing());
    EXPECT_EQ(FLog, QStringList{"start"});

    FList->EditStart();
    EXPECT_EQ(FLog, (QStringList{"start", "ok:text1", "start"}));
    FLog.clear();
    ClickRow(FList, 2);
    EXPECT_EQ(FLog, (QStringList{"ng", "click"}));
    EXPECT_FALSE(Editing());

    FList->SetEditDisabled(false);
    WaitPastClickBlock();
    FLog.clear();
    DoubleClickRow(FList, 2);
    EXPECT_TRUE(Editing());
}

TEST_F(ListBoxExTest, TheEditBoxFollowsTheTopIndex)
{
    FList->resize(300, 60); // two rows visible
    StartEditOn(3);
    QTest::keyClick(FList->EditBox(), Qt::Key_Escape);
    FList->SetTopIndex(2);
    ASSERT_EQ(FList->TopIndex(), 2);
    FList->EditStart();
    EXPECT_EQ(FList->EditBox()->y(), (3 - 2) * 24 + 1);
}

TEST_F(ListBoxExTest, DestroyingTheBoxCancelsARunningEdit)
{
    StartEditOn(1);
    QStringList log;
    FList->OnEditNg = [&log](QObject*) { log << "ng"; };
    FList->OnEditOk = [&log](QObject*, QString) { log << "ok"; };
    delete FList;
    EXPECT_EQ(log, QStringList{"ng"});
}

// The striped variant: row 0 RGB 240, 240, 255, row 1 RGB 192, 192, 255,
// the selected row navy.
class ListBoxExColorTest : public ListBoxExTest
{
protected:
    TListBoxEx* MakeList() override { return new TListBoxExColor; }
};

TEST_F(ListBoxExColorTest, RowsAreStripedAndTheSelectedRowIsNavy)
{
    FWindow.Other()->setFocus();
    FList->SetItemIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(RowColour(FList, 0), qRgb(240, 240, 255) & 0xFFFFFF);
    EXPECT_EQ(RowColour(FList, 1), qRgb(192, 192, 255) & 0xFFFFFF);
    EXPECT_EQ(RowColour(FList, 2), qRgb(0, 0, 128) & 0xFFFFFF);
    EXPECT_EQ(RowColour(FList, 3), qRgb(192, 192, 255) & 0xFFFFFF);
    EXPECT_GT(InkInRow(FList, 0), 0);
}

} // namespace
