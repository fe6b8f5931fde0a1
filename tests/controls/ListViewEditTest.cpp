/*
 * Tests in-place editing in TListViewEdit: which column a double click or Return opens, row
 * settings that grow on demand, commit with Return against abandon with Escape, silent cancelling
 * by wheel and scroll bar, start text from OnChanging, the editor's place under horizontal
 * scrolling, one editor shared across views, edit types that open nothing, deleting a view
 * mid-edit, hints and drawing. The fixture starts the global registry, registers the line and
 * nothing editors, and shows a four-row grid with a popup menu. Throughout, the tests expect the
 * popup menu to be taken away while an editor is open and given back once the edit ends, with
 * Edited tracking the same state.
 */
#include "controls/ListViewEdit.h"
#include "controls/ListViewEditPlugin.h"
#include "controls/Startup.h"
#include "support/QtPrinters.h"
#include "support/TestWindow.h"
#include "TestEditors.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A shown grid of 4 rows: column 0 "name<i>", column 1 "value<i>"; every
// row edits with the test line editor.
class ListViewEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global list must exist before registering, and the two test editors take ids after
        // the built-in ones.
        ControlsStartup(TControlsDeliverable::Desktop);
        FLineId = GEditPluginList->RegisterPlugin(EditPluginClass<TTestLineEditor>());
        FNothingId = GEditPluginList->RegisterPlugin(EditPluginClass<TTestNothingEditor>());
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(400, 300);
        FView = MakeView(FWindow.get(), QRect(0, 0, 400, 250));
        FMenu = std::make_unique<QMenu>();
        FView->SetPopupMenu(FMenu.get());
        ASSERT_TRUE(ShowAndWait(FWindow.get()));
        FWindow->activateWindow();
        QApplication::processEvents();
        FView->setFocus();
    }

    void TearDown() override
    {
        // The window goes first, so views and their editors are destroyed while the registry still
        // exists.
        FWindow.reset();
        ControlsShutdown();
    }

    TListViewEdit* MakeView(QWidget* parent, QRect geometry)
    {
        auto* v = new TListViewEdit(parent);
        v->setGeometry(geometry);
        // Column 0 is the fixed name column and is never edited; each row's data is 100+i, so a
        // test can tell which row's settings it reached.
        v->SetFixedStyle(TListViewEditFixedStyle::fsVerticalFixedColumn);
        v->AddColumn(QStringLiteral("名称"), 100);
        v->AddColumn(QStringLiteral("値"), 150);
        for (int i = 0; i < 4; ++i) {
            TListItem* it = v->Items()->Add();
            it->SetCaption(QStringLiteral("name%1").arg(i));
            it->AddSubItem(QStringLiteral("value%1").arg(i));
            it->SetData(reinterpret_cast<void*>(quintptr(100 + i)));
            v->GetSettings(i)->SetEditType(FLineId);
        }
        return v;
    }

    QPoint CellCenter(TListViewEdit* v, int col, int row) const
    {
        const QRect r = v->ItemRect(row);
        // A point 20 pixels into the column, in viewport coordinates, with the column's left edge
        // corrected by the horizontal scroll.
        return QPoint(v->ColumnLeft(col) - v->horizontalScrollBar()->value() + 20, r.center().y());
    }

    QLineEdit* OpenEditorOf(TListViewEdit* v) const
    {
        auto* e = qobject_cast<QLineEdit*>(v->ComponentEdit());
        // A control can stay behind hidden after an edit ends, so only a visible one counts as an
        // open editor.
        return e && e->isVisible() ? e : nullptr;
    }

    void Select(int row) { FView->Items()->Item(row)->SetSelected(true); }

    int FLineId = -1;
    int FNothingId = -1;
    std::unique_ptr<QWidget> FWindow;
    std::unique_ptr<QMenu> FMenu;
    TListViewEdit* FView = nullptr;
};

TEST_F(ListViewEditTest, DoubleClickOpensTheValueColumnOnly)
{
    struct Case { const char* name; int col; bool opens; };
    const Case cases[] = {{"fixed name column", 0, false}, {"value column", 1, true}};
    for (const Case& c : cases) {
        // A double click on row 2 opens only column 1, with text value2, the cell's edit
        // rectangle, the row's settings and the menu removed.
        QTest::mouseDClick(FView->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(FView, c.col, 2));
        QLineEdit* e = OpenEditorOf(FView);
        EXPECT_EQ(e != nullptr, c.opens) << c.name;
        EXPECT_EQ(FView->Edited(), c.opens) << c.name;
        EXPECT_EQ(FView->PopupMenu(), c.opens ? nullptr : FMenu.get()) << c.name;
        if (e) {
            EXPECT_EQ(e->text(), QStringLiteral("value2"));
            EXPECT_EQ(e->geometry(), FView->GetCellEditRect(1, 2));
            EXPECT_EQ(FView->GetSettings(2)->Data(), reinterpret_cast<void*>(quintptr(102)));
            EXPECT_EQ(FView->EditIndex(), 2);
            EXPECT_EQ(FView->EditColumn(), 1);
        }
    }
}

TEST_F(ListViewEditTest, EnterEditsTheColumnUnderTheMouseWhenARowIsSelected)
{
    QCursor::setPos(FView->viewport()->mapToGlobal(CellCenter(FView, 1, 0)));
    // The column comes from the pointer position, so this test needs the platform to really move
    // the cursor.
    ASSERT_EQ(FView->Column(), 1) << "the platform must report the cursor position";

    QKeyEvent none(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    FView->selectionModel()->clearSelection();
    // Return with no row selected is not accepted and opens nothing; once row 1 is selected it is
    // accepted and opens that row's value.
    QApplication::sendEvent(FView, &none);
    EXPECT_FALSE(none.isAccepted());
    EXPECT_EQ(OpenEditorOf(FView), nullptr);

    Select(1);
    QKeyEvent some(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(FView, &some);
    EXPECT_TRUE(some.isAccepted());
    ASSERT_NE(OpenEditorOf(FView), nullptr);
    EXPECT_EQ(OpenEditorOf(FView)->text(), QStringLiteral("value1"));
}

TEST_F(ListViewEditTest, SettingsGrowOnDemandWithTheTextEditor)
{
    TListViewEdit view;
    // In a fresh view, asking for row 3 creates rows 0 to 3, each with edit type 2 and the default
    // colours; row 4 does not exist and throws.
    TListViewRowItem* s = view.GetSettings(3);
    ASSERT_EQ(view.RowSettings()->Count(), 4);
    EXPECT_EQ(view.RowSettings()->GetRows(3), s);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(view.RowSettings()->GetRows(i)->EditType(), 2);
        EXPECT_EQ(view.RowSettings()->GetRows(i)->ColorBack(), platform::clBtnFace);
        EXPECT_EQ(view.RowSettings()->GetRows(i)->ColorFont(), platform::clBlack);
    }
    EXPECT_THROW(view.RowSettings()->GetRows(4), std::out_of_range);
}

TEST_F(ListViewEditTest, ReturnWritesTheCellThenFiresOnChange)
{
    QStringList events;
    FView->OnChange = [&](QObject* Sender, const QString& EditStr, int aColumn, int aIndex) {
        EXPECT_EQ(Sender, FView);
        // The handler reads the cell itself, so "cell=typed" proves the cell was written before
        // OnChange fired.
        events << QStringLiteral("%1 %2 %3 cell=%4").arg(EditStr).arg(aColumn).arg(aIndex).arg(FView->Cells(aColumn, aIndex));
    };
    Select(3);
    FView->EditBegin(1);
    QLineEdit* e = OpenEditorOf(FView);
    ASSERT_NE(e, nullptr);
    e->setText(QStringLiteral("typed"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(events, QStringList{QStringLiteral("typed 1 3 cell=typed")});
    // After the commit the edit is over, the editor hidden, the menu back and focus returned to
    // the view.
    EXPECT_FALSE(FView->Edited());
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(FView->PopupMenu(), FMenu.get());
    EXPECT_TRUE(FView->hasFocus());

    // Escape abandons: nothing written, nothing fired.
    FView->EditBegin(1);
    e = OpenEditorOf(FView);
    ASSERT_NE(e, nullptr);
    e->setText(QStringLiteral("dropped"));
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_EQ(events.size(), 1);
    EXPECT_EQ(FView->Cells(1, 3), QStringLiteral("typed"));
    EXPECT_FALSE(FView->Edited());
    EXPECT_EQ(FView->PopupMenu(), FMenu.get());
}

TEST_F(ListViewEditTest, WheelAndScrollBarsCancelSilently)
{
    int changes = 0;
    FView->OnChange = [&](QObject*, const QString&, int, int) { ++changes; };
    Select(0);
    FView->EditBegin(1);
    QLineEdit* e = OpenEditorOf(FView);
    ASSERT_NE(e, nullptr);
    e->setText(QStringLiteral("lost"));
    // One wheel notch down (delta -120) on the viewport cancels without writing the cell or firing
    // OnChange.
    const QPointF pos(50, 30);
    QWheelEvent wheel(pos, FView->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(FView->viewport(), &wheel);
    EXPECT_FALSE(e->isVisible());
    EXPECT_FALSE(FView->Edited());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(FView->Cells(1, 0), QStringLiteral("value0"));
    EXPECT_EQ(FView->PopupMenu(), FMenu.get());

    FView->EditBegin(1);
    ASSERT_NE(OpenEditorOf(FView), nullptr);
    // A scroll bar step cancels in the same silent way.
    FView->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_FALSE(FView->Edited());
    EXPECT_EQ(changes, 0);
}

TEST_F(ListViewEditTest, OnChangingSetsTheStartText)
{
    FView->OnChanging = [](QObject*, QString& EditStr, int aColumn, int aIndex) {
        // The string changed here becomes both the editor's start text and the row setting's
        // value: "value2" at column 1, row 2 turns into "value2@1,2".
        EditStr = QStringLiteral("%1@%2,%3").arg(EditStr).arg(aColumn).arg(aIndex);
    };
    Select(2);
    FView->EditBegin(1);
    ASSERT_NE(OpenEditorOf(FView), nullptr);
    EXPECT_EQ(OpenEditorOf(FView)->text(), QStringLiteral("value2@1,2"));
    EXPECT_EQ(FView->GetSettings(2)->Value(), QStringLiteral("value2@1,2"));
}

TEST_F(ListViewEditTest, EditorFollowsTheHorizontalScrollPosition)
{
    // Columns now span 0–100, 100–230 (after resizing column 1 to 130) and 230–530. With the
    // scroll at 40, column 1's editor sits at 100-40=60, 130 wide, and the scroll is left alone.
    FView->AddColumn(QStringLiteral("more"), 300);
    FView->resize(200, 250);
    QApplication::processEvents();
    FView->SetColumnWidth(1, 130);
    FView->horizontalScrollBar()->setValue(40);
    ASSERT_EQ(FView->horizontalScrollBar()->value(), 40);
    Select(1);
    FView->EditBegin(1);
    QLineEdit* e = OpenEditorOf(FView);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(FView->horizontalScrollBar()->value(), 40);
    EXPECT_EQ(e->x(), 60);
    EXPECT_EQ(e->width(), 130);

    // A column partly out of view on the right is scrolled in first.
    FView->EditBegin(2);
    // Column 2 ends at 530, so the view scrolls until that edge meets the viewport's right side,
    // and the editor's x is 230 minus the new scroll value.
    EXPECT_EQ(FView->horizontalScrollBar()->value(), 530 - FView->viewport()->width());
    e = OpenEditorOf(FView);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->x(), 230 - FView->horizontalScrollBar()->value());
}

TEST_F(ListViewEditTest, SecondEditAnywhereFreesTheFirstEditor)
{
    // A second view on the same global registry, so both views share one line-editor instance.
    auto* other = MakeView(FWindow.get(), QRect(0, 250, 400, 50));
    other->show();
    QMenu otherMenu;
    other->SetPopupMenu(&otherMenu);
    Select(0);
    FView->EditBegin(1);
    QPointer<QWidget> first = FView->ComponentEdit();
    ASSERT_FALSE(first.isNull());
    QPointer<TListViewEditPlugin> firstEditor = GEditPluginList->Items(FLineId)->Instance();

    // Starting an edit in the other view frees the first view's control and instance, ends its
    // edit and gives its menu back.
    other->Items()->Item(1)->SetSelected(true);
    other->EditBegin(1);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(firstEditor.isNull());
    ASSERT_NE(OpenEditorOf(other), nullptr);
    EXPECT_EQ(OpenEditorOf(other)->text(), QStringLiteral("value1"));
    EXPECT_EQ(other->PopupMenu(), nullptr);
    // The view whose editor was freed has its edit ended and its menu back.
    EXPECT_FALSE(FView->Edited());
    EXPECT_EQ(FView->PopupMenu(), FMenu.get());

    // A second edit in the same view keeps the menu that was put aside.
    other->EditBegin(1);
    EXPECT_TRUE(other->Edited());
    EXPECT_EQ(other->PopupMenu(), nullptr);
    QTest::keyClick(OpenEditorOf(other), Qt::Key_Escape);
    EXPECT_EQ(other->PopupMenu(), &otherMenu);
}

TEST_F(ListViewEditTest, EditThatOpensNothingLeavesThePopupMenu)
{
    // Both the nothing editor and the unregistered id 99 open no control, leave the edit off and
    // keep the menu, and a later scroll does not swap in a stale menu.
    for (int id : {FNothingId, 99}) {
        FView->GetSettings(1)->SetEditType(id);
        Select(1);
        FView->EditBegin(1);
        EXPECT_FALSE(FView->Edited()) << id;
        EXPECT_EQ(FView->ComponentEdit(), nullptr) << id;
        EXPECT_EQ(FView->PopupMenu(), FMenu.get()) << id;
        // A later scroll restores nothing wrong.
        FView->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(FView->PopupMenu(), FMenu.get()) << id;
    }
}

TEST_F(ListViewEditTest, ViewDestroyedWhileEditing)
{
    Select(0);
    FView->EditBegin(1);
    QPointer<QWidget> control = FView->ComponentEdit();
    ASSERT_FALSE(control.isNull());
    // Deleting the view mid-edit destroys the control and clears the registry's instance, and a
    // new view can still edit afterwards.
    delete FView;
    FView = nullptr;
    EXPECT_TRUE(control.isNull());
    EXPECT_EQ(GEditPluginList->Items(FLineId)->Instance(), nullptr);
    // The registry goes on working.
    auto* v = MakeView(FWindow.get(), QRect(0, 0, 400, 250));
    v->show();
    v->Items()->Item(0)->SetSelected(true);
    v->EditBegin(1);
    EXPECT_NE(OpenEditorOf(v), nullptr);
}

TEST_F(ListViewEditTest, HintOfTheCellUnderTheMouse)
{
    // A move to where the pointer already is (an earlier test may have left
    // it there) is no move: step beside the point first.
    const auto moveTo = [&](QPoint at) {
        QTest::mouseMove(FView->viewport(), at + QPoint(1, 1));
        QTest::mouseMove(FView->viewport(), at);
    };
    // Only row 0 has a hint, so moving over row 1 turns hint display off.
    FView->GetSettings(0)->SetHint(QStringLiteral("first row"));
    moveTo(CellCenter(FView, 1, 0));
    EXPECT_TRUE(FView->ShowHint());
    EXPECT_EQ(FView->Hint(), QStringLiteral("first row"));
    moveTo(CellCenter(FView, 1, 1));
    EXPECT_FALSE(FView->ShowHint());
}

TEST_F(ListViewEditTest, DrawsTheFixedNameFromTheSetting)
{
    FView->GetSettings(1)->SetCaption(QStringLiteral("Caption"));
    FView->GetSettings(1)->SetColorFont(platform::clRed);
    const QImage shot = FView->viewport()->grab().toImage();
    const QRect r = FView->ItemRect(1);
    // Counts strongly red pixels in the first 90 pixels of row 1, where the caption set in the row
    // settings is drawn in the chosen font colour.
    int red = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = 0; x < 90; ++x) {
            const QColor c(shot.pixel(x, y));
            red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
        }
    EXPECT_GT(red, 0);
    // The value cell is filled white up to 8 pixels before the column's end.
    EXPECT_EQ(QColor(shot.pixel(240, FView->ItemRect(2).center().y())), QColor(Qt::white));
    EXPECT_EQ(FView->GetSettings(1)->Value(), QStringLiteral("value1"));
}

} // namespace

namespace {

TEST_F(ListViewEditTest, CaptionsAreNotEditedInPlace)
{
    int begins = 0;
    FView->OnCaptionEditBegin = [&](QObject*, TListItem*, bool&) { ++begins; };
    // BeginEdit here is the caption edit; it fires no OnCaptionEditBegin, starts no caption
    // editing, creates no line edit in the viewport and keeps the menu.
    FView->BeginEdit(1);
    QApplication::processEvents();
    EXPECT_EQ(begins, 0);
    EXPECT_FALSE(FView->CaptionEditing());
    EXPECT_EQ(FView->PopupMenu(), FMenu.get());
    EXPECT_EQ(FView->viewport()->findChild<QLineEdit*>(), nullptr);
}

} // namespace
