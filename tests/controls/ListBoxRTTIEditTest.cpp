/*
 * Tests the RTTI edit list box bound to a TListBoxRTTIList: binding, insert, copy, delete, move
 * and rename, each judged by the order of logged events, by what is on disk and by whether rows
 * and list items stay index-aligned. The fixture builds a shown striped box and sends the item's
 * static delete hook and the box's three events to one log, so each test compares that log with an
 * expected sequence. SavedList reads the list file back through a fresh list, so a test can see
 * what had been saved when an event fired. Captions checks alignment before returning the
 * captions, so every caption check also checks the pairing.
 */
#include "controls/ListBoxRTTIEdit.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"
#include "ListBoxTestSupport.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

// An item with a value of its own, a caption from its constructor, and a
// delete hook that logs.
class TTestRTTIItem : public TListBoxRTTIItem
{
    Q_OBJECT
    Q_PROPERTY(int Value MEMBER FValue)
public:
    // The constructor gives a non-empty caption, so the ItemNew test can show that the box
    // replaces it with the default caption, which is empty when none is set.
    explicit TTestRTTIItem(QObject* parent = nullptr) : TListBoxRTTIItem(parent) { FCaption = QStringLiteral("ctor"); }
    // Logs "hook:" plus the caption, so the delete tests can check that the item's own hook runs
    // before the box's OnDeleteItem for each item.
    void DeleteItem() override
    {
        if (HookLog)
            *HookLog << "hook:" + FCaption;
    }
    int FValue = 0;
    // Shared by every item: SetUp points it at the fixture log and TearDown clears it, and the
    // hook checks for null, so a deletion outside a test writes into no log that is gone.
    static inline QStringList* HookLog = nullptr;
};

namespace {

using TTestList = TListBoxRTTIList<TTestRTTIItem>;

// A shown striped box bound to a list of the given captions whose file is
// "list.ini" in the temporary home; every event logs.
class ListBoxRTTIEditTest : public TempHomeTest
{
protected:
    // The hook log and the file name are set before any item exists, and the box is given its
    // events before the window is shown; focus goes to the box last, and the striped-row test
    // moves it away on purpose.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        TTestRTTIItem::HookLog = &FLog;
        FFile = HomePath("list.ini");
        FList.SetFilename(FFile);
        FBox = FWindow.Put(new TListBoxRTTIEditColor<TTestRTTIItem>);
        // Besides logging, every data change must name the box itself as its sender.
        FBox->OnDataChange = [this](QObject* Sender) {
            EXPECT_EQ(Sender, FBox);
            FLog << "change";
        };
        FBox->OnDeleteItem = [this](QObject*, TListBoxRTTIItem* Item) { FLog << "delete:" + Item->Caption(); };
        // Logs the text as it arrives, so a handler that alters NewText does not show in the log
        // entry.
        FBox->OnEdited = [this](QObject*, int Index, QString& NewText) {
            FLog << QStringLiteral("edited:%1:%2").arg(Index).arg(NewText);
        };
        ASSERT_TRUE(FWindow.Show());
        FBox->setFocus();
    }

    void TearDown() override
    {
        TTestRTTIItem::HookLog = nullptr;
        TempHomeTest::TearDown();
    }

    // Each item's value is its caption length, so "A" holds 1; this is why one-letter captions are
    // saved as "caption/1". Items go into FList before ShowList, so the box sees the full list at
    // once.
    void Bind(const QStringList& Captions)
    {
        for (const QString& c : Captions) {
            TTestRTTIItem* item = FList.AddNew();
            item->SetCaption(c);
            item->FValue = int(c.size());
        }
        FBox->ShowList(&FList);
    }

    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < FBox->Count(); ++i)
            rows << FBox->ItemText(i);
        return rows;
    }

    // Checks that rows and list are index-aligned and returns the captions.
    QStringList Captions() const
    {
        QStringList captions;
        // A count mismatch is reported, but the loop still walks the list so the captions can be
        // compared as well.
        EXPECT_EQ(FBox->Count(), FList.Count());
        for (int i = 0; i < FList.Count(); ++i) {
            EXPECT_EQ(FBox->Objects(i), FList.Items(i)) << i;
            captions << FList.Items(i)->Caption();
        }
        EXPECT_EQ(captions, Rows());
        return captions;
    }

    // The list file as "caption/value" per block, read back from disk; empty
    // when there is no file.
    QStringList SavedList() const
    {
        // A missing file gives an empty list, while tests that need to tell "not saved" apart from
        // "saved empty" check QFile::exists directly.
        if (!QFile::exists(FFile))
            return {};
        // A fresh list rather than FList, so the result comes only from the file.
        TTestList read;
        read.SetFilename(FFile);
        read.LoadFromFile();
        QStringList out;
        for (TTestRTTIItem* item : read)
            out << QStringLiteral("%1/%2").arg(item->Caption()).arg(item->FValue);
        return out;
    }

    TListBoxWindow FWindow;
    TTestList FList;
    QString FFile;
    TListBoxRTTIEditColor<TTestRTTIItem>* FBox = nullptr;
    QStringList FLog;
};

TEST_F(ListBoxRTTIEditTest, ShowListFillsTheRowsAndSelectsNothing)
{
    // Binding selects nothing and fires no event.
    Bind({"A", "B", "C"});
    EXPECT_EQ(Captions(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(FBox->ItemIndex(), -1);
    EXPECT_TRUE(FLog.isEmpty());

    // Rebinding rebuilds the rows and leaves the old list alone.
    TTestList other;
    other.AddNew()->SetCaption("X");
    // Rebinding to another list replaces every row, and the first list keeps its three items.
    FBox->ShowList(&other);
    EXPECT_EQ(Rows(), QStringList{"X"});
    EXPECT_EQ(FList.Count(), 3);
}

TEST_F(ListBoxRTTIEditTest, ItemNewInsertsBeforeTheSelectionOrAppendsWithTheDefaultCaption)
{
    Bind({"A", "B", "C"});
    // With row 1 selected, ItemNew inserts at index 1, ahead of "B", and fires one change.
    FBox->SetItemIndex(1);
    TTestRTTIItem* inserted = FBox->ItemNew();
    // No default caption set: empty, whatever the constructor gave.
    EXPECT_EQ(inserted->Caption(), "");
    EXPECT_EQ(FList.IndexOf(inserted), 1);
    EXPECT_EQ(Captions(), (QStringList{"A", "", "B", "C"}));
    EXPECT_EQ(FLog, QStringList{"change"});

    FBox->SetDefaultCaption("new");
    // With no selection the item is appended at index 4 of five, and the selection stays at -1.
    FBox->SetItemIndex(-1);
    TTestRTTIItem* appended = FBox->ItemNew();
    EXPECT_EQ(FList.IndexOf(appended), 4);
    EXPECT_EQ(Captions(), (QStringList{"A", "", "B", "C", "new"}));
    EXPECT_EQ(FBox->ItemIndex(), -1);
    // New items are not saved by the box.
    EXPECT_FALSE(QFile::exists(FFile));
}

TEST_F(ListBoxRTTIEditTest, ItemCopyPutsTheCopyBelowAndSavesBeforeReporting)
{
    Bind({"A", "B"});
    // This handler reads the file back at the moment of the report, so its log entry proves the
    // save came before the change event.
    FBox->OnDataChange = [this](QObject*) { FLog << "change:" + SavedList().join(u','); };
    EXPECT_EQ(FBox->ItemCopy(), nullptr); // nothing selected
    EXPECT_FALSE(QFile::exists(FFile));
    EXPECT_TRUE(FLog.isEmpty());

    FBox->SetItemIndex(0);
    // The copy goes in at index 1, just below its source, and the selection stays on the source at
    // 0.
    TTestRTTIItem* copy = FBox->ItemCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FValue, 1); // the source's published properties
    EXPECT_EQ(Captions(), (QStringList{"A", "A（コピー）", "B"}));
    EXPECT_EQ(FBox->ItemIndex(), 0);
    // There is exactly one entry, and it already holds all three items, so the file was written
    // before OnDataChange ran.
    EXPECT_EQ(FLog, QStringList{"change:A/1,A（コピー）/1,B/1"});

    // Copying the copy adds the suffix a second time and puts the new item at index 2, below the
    // item it was copied from.
    FBox->SetItemIndex(1);
    FBox->ItemCopy();
    EXPECT_EQ(SavedList(), (QStringList{"A/1", "A（コピー）/1", "A（コピー）（コピー）/1", "B/1"}));
}

TEST_F(ListBoxRTTIEditTest, ItemDeleteAsksFirstAndKeepsTheMinimumCount)
{
    Bind({"only"});
    FBox->SetItemIndex(0);
    {
        // Escape declines the confirmation: the question is asked once and the row stays.
        TModalAnswer answer(Qt::Key_Escape);
        FBox->ItemDelete();
        EXPECT_EQ(answer.Shown(), 1);
    }
    EXPECT_EQ(Captions(), QStringList{"only"});

    // With a minimum of one item, even a confirmed delete leaves the only row: the question is
    // still asked, but no event fires and no file is written.
    FBox->SetMinItemCount(1);
    {
        TModalAnswer answer(Qt::Key_Return);
        FBox->ItemDelete();
        EXPECT_EQ(answer.Shown(), 1);
    }
    EXPECT_EQ(Captions(), QStringList{"only"});
    EXPECT_TRUE(FLog.isEmpty());
    EXPECT_FALSE(QFile::exists(FFile));

    // No selection: asked, then nothing.
    FBox->SetMinItemCount(0);
    FBox->SetItemIndex(-1);
    {
        TModalAnswer answer(Qt::Key_Return);
        FBox->ItemDelete();
        EXPECT_EQ(answer.Shown(), 1);
    }
    EXPECT_EQ(Captions(), QStringList{"only"});
}

TEST_F(ListBoxRTTIEditTest, ItemDeleteRemovesEverySelectedRowFromTheHighest)
{
    struct Case
    {
        const char* name;
        QList<int> selected;
        QStringList log;
        QStringList left;
        int selectedAfter;
    };
    // Rows are removed from the highest index down, so for rows 1 and 3 "d" goes before "b" and
    // index 1 still means "b" when its turn comes. The selection lands on the lowest removed index
    // if a row is left there ("c" at 1), on the new last row when the last row went (3 of four),
    // and on -1 when nothing is left.
    const Case cases[] = {
        {"rows 1 and 3 of five",
         {1, 3},
         {"hook:d", "delete:d", "hook:b", "delete:b"},
         {"a", "c", "e"},
         1},
        {"the last row", {4}, {"hook:e", "delete:e"}, {"a", "b", "c", "d"}, 3},
        {"all rows", {0, 1, 2, 3, 4}, {"hook:e", "delete:e", "hook:d", "delete:d", "hook:c", "delete:c", "hook:b", "delete:b", "hook:a", "delete:a"}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty list and, at the end of the loop, a removed file, so the
        // checks see only this case's deletions.
        FList.Clear();
        FBox->SetMultiSelect(true);
        Bind({"a", "b", "c", "d", "e"});
        // Room for exactly two rows.
        FBox->resize(300, 2 * FBox->ItemHeight() + 2 * FBox->frameWidth());
        for (int i : c.selected)
            FBox->SetSelected(i, true);
        FLog.clear();
        {
            TModalAnswer answer(Qt::Key_Return);
            FBox->ItemDelete();
        }
        EXPECT_EQ(FLog, c.log);
        EXPECT_EQ(Captions(), c.left);
        QStringList saved;
        for (const QString& s : c.left)
            saved << s + "/1";
        // A delete saves the file, and every remaining one-letter caption is stored with value 1.
        EXPECT_EQ(SavedList(), saved);
        EXPECT_EQ(FBox->ItemIndex(), c.selectedAfter);
        EXPECT_EQ(FBox->SelCount(), c.selectedAfter < 0 ? 0 : 1);
        if (c.selectedAfter >= 0) {
            // With room for two rows, the top row is the selection clamped to Count-2: in case one
            // 1 is below 3-2=1, so the top is 1; in "the last row" 3 is above 4-2=2, so the top is
            // 2.
            EXPECT_EQ(FBox->TopIndex(), qMin(c.selectedAfter, FBox->Count() - 2));
        }
        QFile::remove(FFile);
    }
}

TEST_F(ListBoxRTTIEditTest, UpAndDownMoveTheItemAndReportWithoutSaving)
{
    Bind({"A", "B", "C"});
    FBox->SetItemIndex(0);
    // Up on the first row and Down on the last row change nothing and fire nothing.
    FBox->ItemUp();
    FBox->SetItemIndex(2);
    FBox->ItemDown();
    EXPECT_TRUE(FLog.isEmpty());
    EXPECT_EQ(Captions(), (QStringList{"A", "B", "C"}));

    // Up from row 2 swaps "C" and "B", and the selection follows to row 1.
    FBox->ItemUp();
    EXPECT_EQ(Captions(), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(FBox->ItemIndex(), 1);
    FBox->SetItemIndex(0);
    FBox->ItemDown();
    EXPECT_EQ(Captions(), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(FBox->ItemIndex(), 1);
    EXPECT_EQ(FLog, (QStringList{"change", "change"}));
    EXPECT_FALSE(QFile::exists(FFile));
}

TEST_F(ListBoxRTTIEditTest, RenameStoresTheCaptionThenReportsChangeThenEdited)
{
    Bind({"A", "B"});
    // This handler also appends "!", so the test can show where a change made by OnEdited ends up.
    FBox->OnEdited = [this](QObject*, int Index, QString& NewText) {
        FLog << QStringLiteral("edited:%1:%2").arg(Index).arg(NewText);
        NewText += "!";
    };
    FBox->SetItemIndex(1);
    FBox->ItemReName();
    ASSERT_TRUE(FBox->IsEditing());
    QTest::keyClicks(FBox->EditBox(), "Bee");
    QTest::keyClick(FBox->EditBox(), Qt::Key_Return);
    // A commit fires change first and then edited, and the edited entry carries the typed text.
    EXPECT_EQ(FLog, (QStringList{"change", "edited:1:Bee"}));
    // The handler's change reaches the row, not the item.
    EXPECT_EQ(FList.Items(1)->Caption(), "Bee");
    EXPECT_EQ(FBox->ItemText(1), "Bee!");
    EXPECT_FALSE(QFile::exists(FFile));

    FLog.clear();
    FBox->ItemReName();
    QTest::keyClicks(FBox->EditBox(), "dropped");
    // Escape abandons the edit: no events, and the caption is kept.
    QTest::keyClick(FBox->EditBox(), Qt::Key_Escape);
    EXPECT_TRUE(FLog.isEmpty());
    EXPECT_EQ(FList.Items(1)->Caption(), "Bee");

    // With no selection, ItemReName opens no editor.
    FBox->SetItemIndex(-1);
    FBox->ItemReName();
    EXPECT_FALSE(FBox->IsEditing());
}

TEST_F(ListBoxRTTIEditTest, RenameOfARowDeletedDuringTheEditChangesNothing)
{
    Bind({"A", "B", "C"});
    FBox->SetItemIndex(2);
    FBox->ItemReName();
    QTest::keyClicks(FBox->EditBox(), "late");
    // The row being edited is deleted while its editor is still open. The log is cleared
    // afterwards, so the commit below is checked on its own.
    FBox->SetItemIndex(2);
    {
        TModalAnswer answer(Qt::Key_Return);
        FBox->ItemDelete();
    }
    FLog.clear();
    FBox->EndEdit(true);
    EXPECT_TRUE(FLog.isEmpty());
    EXPECT_EQ(Captions(), (QStringList{"A", "B"}));
}

TEST_F(ListBoxRTTIEditTest, OperationsBeforeAListIsBoundDoNothing)
{
    // The row is added to the box directly, with no list bound; every operation then returns null
    // or does nothing, and no confirmation is ever shown.
    FBox->AddItem("stray");
    FBox->SetItemIndex(0);
    TModalAnswer answer(Qt::Key_Return);
    EXPECT_EQ(FBox->ItemNew(), nullptr);
    EXPECT_EQ(FBox->ItemCopy(), nullptr);
    FBox->ItemDelete();
    FBox->ItemUp();
    FBox->ItemDown();
    FBox->ItemReName();
    EXPECT_EQ(answer.Shown(), 0);
    EXPECT_FALSE(FBox->IsEditing());
    EXPECT_EQ(FBox->Count(), 1);
    EXPECT_TRUE(FLog.isEmpty());
}

TEST_F(ListBoxRTTIEditTest, StripedRows)
{
    Bind({"A", "B", "C"});
    // Moving focus to the other control makes the selected row paint in its unfocused form. Rows 0
    // and 1 should differ in shade and row 2 takes the selection colour; the masks match
    // RowColour, which drops the alpha byte.
    FWindow.Other()->setFocus();
    FBox->SetItemIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(RowColour(FBox, 0), qRgb(240, 240, 255) & 0xFFFFFF);
    EXPECT_EQ(RowColour(FBox, 1), qRgb(192, 192, 255) & 0xFFFFFF);
    EXPECT_EQ(RowColour(FBox, 2), qRgb(0, 0, 128) & 0xFFFFFF);
}

} // namespace

#include "ListBoxRTTIEditTest.moc"
