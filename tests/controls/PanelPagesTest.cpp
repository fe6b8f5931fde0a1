/*
 * Tests three controls. The first is a manager that turns toolbar buttons into page buttons and
 * shows one panel at a time. The second is a settings panel whose grid sizes itself to its shown
 * rows and reports edits. The third is a popup menu builder that rebuilds its items each time it
 * opens. The fixtures build a real top-level window and wait for it to show, because visibility
 * and geometry are only meaningful on shown widgets. The page tests record every reported index in
 * FChanges and compare the whole panel and button state as one short string, while the settings
 * fixture starts the controls library before each test and shuts it down after.
 */
#include "controls/ConfigPanel.h"
#include "controls/ListViewEditPlugin.h"
#include "controls/PopupMenuBuilder.h"
#include "controls/Startup.h"
#include "controls/ToolBarPanelManager.h"
#include "support/QtPrinters.h"
#include "support/TestWindow.h"
#include "GridSettings.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// ---------------------------------------------------------------------------
// Page switching

class PanelManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(400, 300);
        // One button per panel, so button i stands for page i once the panels are added in order.
        FBar = MakeBar(FWindow.get(), 3);
        for (int i = 0; i < 3; ++i) {
            FPanels[i] = new QWidget(FWindow.get());
            // All three panels cover the same area below the bar, so only their visibility tells
            // which page is shown.
            FPanels[i]->setGeometry(0, 60, 400, 200);
        }
        FManager = std::make_unique<TToolBarPanelManager>();
        // Records every index the manager reports; the Sender check makes sure the manager passes
        // itself, not the clicked button.
        FManager->OnChange = [this](QObject* Sender, int Index) {
            EXPECT_EQ(Sender, FManager.get());
            FChanges << Index;
        };
        // Panels are children of the window, so they all become visible here; that is why a page
        // that was never added stays "v" in later states.
        ASSERT_TRUE(ShowAndWait(FWindow.get()));
    }

    // Builds a bar of the given number of buttons captioned "page 0", "page 1" and so on, each
    // joined to the bar through SetToolBar.
    static TToolBar* MakeBar(QWidget* Parent, int Buttons)
    {
        auto* bar = new TToolBar(Parent);
        bar->SetButtonHeight(40);
        bar->SetButtonWidth(50);
        for (int i = 0; i < Buttons; ++i) {
            auto* b = new TToolButton(bar);
            b->SetCaption(QStringLiteral("page %1").arg(i));
            b->SetToolBar(bar, 10000);
        }
        return bar;
    }

    // "v" for a shown panel, "-" for a hidden one; then "d"/"u" per button.
    QString State() const
    {
        // For example, panel 1 shown with button 1 down gives "-v- udu".
        QString s;
        for (QWidget* p : FPanels)
            s += p->isVisible() ? u'v' : u'-';
        s += u' ';
        for (int i = 0; i < FBar->ButtonCount(); ++i)
            s += FBar->Buttons(i)->Down() ? u'd' : u'u';
        return s;
    }

    void AddAll()
    {
        for (QWidget* p : FPanels)
            FManager->AddPanel(p);
    }

    // The window owns the bar and panels through Qt parenting, so FBar and FPanels are borrowed
    // pointers freed with it.
    std::unique_ptr<QWidget> FWindow;
    TToolBar* FBar = nullptr;
    QWidget* FPanels[3] = {};
    // Held apart from the window so a test can destroy the manager while the bar and its buttons
    // live on.
    std::unique_ptr<TToolBarPanelManager> FManager;
    QList<int> FChanges;
};

TEST_F(PanelManagerTest, AttachTurnsTheButtonsIntoPageButtons)
{
    EXPECT_FALSE(FManager->Attached());
    EXPECT_EQ(FManager->ActiveIndex(), -1);
    // A button already down before attach is raised by Attach, as "uuu" below shows, because there
    // is no page yet.
    FBar->Buttons(1)->SetDown(true);
    FManager->Attach(FBar);
    EXPECT_TRUE(FManager->Attached());
    EXPECT_TRUE(FBar->ShowCaptions());
    EXPECT_TRUE(FBar->Flat());
    for (int i = 0; i < 3; ++i) {
        TToolButton* b = FBar->Buttons(i);
        EXPECT_EQ(b->Style(), TToolButtonStyle::tbsCheck);
        EXPECT_FALSE(b->AllowAllUp());
        EXPECT_FALSE(b->Grouped());
    }
    // No page yet: every button up, nothing fired.
    EXPECT_EQ(State(), QStringLiteral("vvv uuu"));
    EXPECT_TRUE(FChanges.isEmpty());

    // The first page shows as soon as it exists; more pages keep it shown.
    AddAll();
    EXPECT_EQ(State(), QStringLiteral("v-- duu"));
    // Only one change: adding pages 1 and 2 hides them without firing.
    EXPECT_EQ(FChanges, QList<int>{0});
    EXPECT_EQ(FManager->ActiveIndex(), 0);
}

TEST_F(PanelManagerTest, PagesAddedBeforeAttachShowTheFirstAtAttach)
{
    AddAll();
    // Without a bar, added pages stay hidden and no index is active; the first page is shown at
    // attach.
    EXPECT_EQ(State(), QStringLiteral("--- uuu"));
    EXPECT_EQ(FManager->ActiveIndex(), -1);
    FManager->Attach(FBar);
    EXPECT_EQ(State(), QStringLiteral("v-- duu"));
    EXPECT_EQ(FChanges, QList<int>{0});

    // An already active page is kept by a later attach of the same manager.
    TToolBarPanelManager other;
    other.AddPanel(FPanels[0]);
    other.AddPanel(FPanels[1]);
    // Activating before attach sets index 1, and the later attach keeps it rather than resetting
    // to 0, pushing down button 1 instead.
    other.Activate(1);
    // The window parents this bar and frees it; the manager itself lives on the stack.
    other.Attach(MakeBar(FWindow.get(), 2));
    EXPECT_EQ(other.ActiveIndex(), 1);
    EXPECT_EQ(other.ToolBar()->Buttons(0)->Down(), false);
    EXPECT_EQ(other.ToolBar()->Buttons(1)->Down(), true);
}

TEST_F(PanelManagerTest, ClickingButtonsSwitchesPages)
{
    FManager->Attach(FBar);
    AddAll();
    FChanges.clear();

    QTest::mouseClick(FBar->Buttons(1), Qt::LeftButton);
    EXPECT_EQ(State(), QStringLiteral("-v- udu"));
    // Clicking the shown page's button keeps it down and fires again.
    QTest::mouseClick(FBar->Buttons(1), Qt::LeftButton);
    EXPECT_EQ(State(), QStringLiteral("-v- udu"));
    QTest::mouseClick(FBar->Buttons(2), Qt::LeftButton);
    EXPECT_EQ(State(), QStringLiteral("--v uud"));
    // The repeated click on button 1 reports 1 a second time even though nothing changed.
    EXPECT_EQ(FChanges, (QList<int>{1, 1, 2}));

    // Setting the index in code takes the same path as a click and fires OnChange too.
    FManager->SetActiveIndex(0);
    EXPECT_EQ(State(), QStringLiteral("v-- duu"));
    EXPECT_EQ(FChanges.last(), 0);
}

TEST_F(PanelManagerTest, IndexOutsideThePagesChangesNothing)
{
    FManager->Attach(FBar);
    AddAll();
    FChanges.clear();
    // 3 equals the page count, so it is out of range like 5 and -1; each is ignored without an
    // event.
    for (int index : {5, 3, -1}) {
        FManager->Activate(index);
        EXPECT_EQ(State(), QStringLiteral("v-- duu")) << index;
    }
    EXPECT_TRUE(FChanges.isEmpty());
    EXPECT_EQ(FManager->ActiveIndex(), 0);
}

TEST_F(PanelManagerTest, ButtonWithoutPageDoesNothingAndStaysUp)
{
    FManager->Attach(FBar);
    FManager->AddPanel(FPanels[0]);
    FManager->AddPanel(FPanels[1]);
    FChanges.clear();
    // Button 2 has no page: the click fires nothing and page 0 stays shown.
    QTest::mouseClick(FBar->Buttons(2), Qt::LeftButton);
    EXPECT_TRUE(FChanges.isEmpty());
    EXPECT_EQ(FManager->ActiveIndex(), 0);
    EXPECT_TRUE(FPanels[0]->isVisible());
    // The check button's own toggle is only put right by the next switch.
    QTest::mouseClick(FBar->Buttons(1), Qt::LeftButton);
    // Panel 2 was never added, so it keeps the visibility it got from the window; button 2, left
    // down by its own toggle, is raised only by this switch to page 1.
    EXPECT_EQ(State(), QStringLiteral("-vv udu"));
}

TEST_F(PanelManagerTest, SecondAttachAndClear)
{
    FManager->Attach(FBar);
    TToolBar* other = MakeBar(FWindow.get(), 3);
    // A second Attach is ignored: the manager stays on FBar and the other bar's buttons keep their
    // plain style.
    FManager->Attach(other);
    EXPECT_EQ(FManager->ToolBar(), FBar);
    EXPECT_EQ(other->Buttons(0)->Style(), TToolButtonStyle::tbsButton);

    AddAll();
    // Clear drops every page and the active index but keeps the bar attached, so clicks after it
    // fire nothing.
    FManager->Clear();
    EXPECT_EQ(FManager->ActiveIndex(), -1);
    EXPECT_EQ(FManager->PanelCount(), 0);
    EXPECT_TRUE(FPanels[0]->isVisible()); // pages keep their visibility
    FChanges.clear();
    QTest::mouseClick(FBar->Buttons(1), Qt::LeftButton);
    EXPECT_TRUE(FChanges.isEmpty());

    // Adding pages again shows the first one.
    FManager->AddPanel(FPanels[2]);
    EXPECT_EQ(FManager->ActiveIndex(), 0);
    EXPECT_TRUE(FPanels[2]->isVisible());
}

TEST_F(PanelManagerTest, AttachToNothingLeavesTheManagerUnattached)
{
    // Attaching to null counts as not attached; pages added meanwhile wait for a real bar.
    FManager->Attach(nullptr);
    EXPECT_FALSE(FManager->Attached());
    AddAll();
    EXPECT_EQ(FManager->ActiveIndex(), -1);
    FManager->Attach(FBar);
    EXPECT_TRUE(FManager->Attached());
    EXPECT_EQ(FManager->ActiveIndex(), 0);
}

TEST_F(PanelManagerTest, ButtonsOutliveTheManager)
{
    FManager->Attach(FBar);
    AddAll();
    // With the manager gone, a click must not call back: FChanges still holds only the 0 from
    // AddAll.
    FManager.reset();
    QTest::mouseClick(FBar->Buttons(1), Qt::LeftButton);
    EXPECT_EQ(FChanges, QList<int>{0});
}

// ---------------------------------------------------------------------------
// Settings panel

class ConfigPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The controls library is started before any control is created and shut down in TearDown
        // after the window is gone.
        ControlsStartup(TControlsDeliverable::Desktop);
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(400, 500);
        auto* layout = new QVBoxLayout(FWindow.get());
        FPanel = new TConfigPanel(FWindow.get());
        FBelow = new QWidget(FWindow.get());
        layout->addWidget(FPanel);
        // FBelow takes the stretch, so it absorbs the spare height and the panel's own height can
        // be checked.
        layout->addWidget(FBelow, 1);
        ASSERT_TRUE(ShowAndWait(FWindow.get()));
        // Activated so focus and key presses reach the grid's editor in the edit test.
        FWindow->activateWindow();
    }

    void TearDown() override
    {
        FWindow.reset();
        ControlsShutdown();
    }

    void AddRows(const QStringList& Names)
    {
        // Each name serves as both name and caption, with the same editor id; the hidden row below
        // uses an empty caption and 0.
        for (const QString& name : Names)
            FPanel->ListView()->AddCaption(name, name, QString(), platform::clBtnFace, GEditIdEdit2);
    }

    std::unique_ptr<QWidget> FWindow;
    TConfigPanel* FPanel = nullptr;
    QWidget* FBelow = nullptr;
    // The object whose fields the grid shows; FVolume is read back after an edit.
    TGridSettings FSettings;
};

TEST_F(ConfigPanelTest, HeightFollowsTheShownRows)
{
    TListViewRTTI* grid = FPanel->ListView();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->parentWidget(), FPanel);

    struct Case { QStringList rows; };
    const Case cases[] = {
        {{QStringLiteral("Volume"), QStringLiteral("Rate"), QStringLiteral("FileName")}},
        {{QStringLiteral("Volume")}},
        {{QStringLiteral("Volume"), QStringLiteral("Rate"), QStringLiteral("FileName"), QStringLiteral("Loop"),
          QStringLiteral("Mode")}},
    };
    // The cases hold 3, 1 and 5 rows, so each needed height must differ from the one before; a
    // stale height from an earlier case would fail.
    int previous = 0;
    for (const Case& c : cases) {
        grid->Clear();
        AddRows(c.rows);
        FPanel->ShowConfig(&FSettings);
        // Lets the pending layout apply before the heights are read.
        QApplication::processEvents();
        EXPECT_EQ(FPanel->Config(), &FSettings);
        EXPECT_EQ(grid->Items()->Count(), c.rows.size());
        const int need = grid->GetViewHeight();
        EXPECT_EQ(grid->height(), need) << c.rows.size();
        EXPECT_EQ(FPanel->height(), need) << c.rows.size();
        EXPECT_EQ(grid->FixedWidth(), 100);
        EXPECT_EQ(grid->ColumnWidth(0), 100);
        EXPECT_EQ(grid->ItemHeight(), 24);
        EXPECT_NE(need, previous);
        previous = need;
    }
    // The page below takes the rest of the window.
    EXPECT_GE(FBelow->y(), FPanel->y() + FPanel->height());
}

// A page too short for the rows: the panel gives way and its grid scrolls,
// so that every row can still be reached; a taller page gives the rows back.
TEST_F(ConfigPanelTest, InAShortPageTheGridScrolls)
{
    QStringList rows;
    for (int i = 0; i < 20; ++i)
        rows << QStringLiteral("Row%1").arg(i);
    AddRows(rows);
    FPanel->ShowConfig(&FSettings);
    const int need = FPanel->ListView()->GetViewHeight();
    // Half the needed height: the panel must shrink to fit and its grid must gain a scroll range.
    FWindow->resize(300, need / 2);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_LE(FPanel->y() + FPanel->height(), FWindow->height());
    EXPECT_GT(FPanel->ListView()->verticalScrollBar()->maximum(), 0);
    EXPECT_NE(FPanel->ListView()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    FWindow->resize(300, need + 200);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    // With room again, the panel goes back to the grid's full view height.
    EXPECT_EQ(FPanel->height(), need);
}

// A caption wider than the name column asked for widens the column.
TEST_F(ConfigPanelTest, TheNameColumnHoldsItsLongestCaption)
{
    const QString longCaption = QStringLiteral("出力待ち時間(秒)の少し長い名前");
    FPanel->ListView()->AddCaption(QStringLiteral("Volume"), longCaption, QString(), platform::clBtnFace, GEditIdEdit2);
    FPanel->ShowConfig(&FSettings);
    // Measured with the viewport's font, the one the grid draws captions with.
    const int text = QFontMetrics(FPanel->ListView()->viewport()->font()).horizontalAdvance(longCaption);
    EXPECT_EQ(FPanel->ListView()->FixedWidth(), 100);
    // The fixed width stays 100, while column 0 grows to at least the caption's measured width
    // plus 14.
    EXPECT_GE(FPanel->ListView()->ColumnWidth(0), text + 14);
}

TEST_F(ConfigPanelTest, HiddenRowsTakeNoRoom)
{
    AddRows({QStringLiteral("Volume"), QStringLiteral("Rate")});
    FPanel->ShowConfig(&FSettings);
    const int two = FPanel->height();
    FPanel->ListView()->Clear();
    AddRows({QStringLiteral("Volume"), QStringLiteral("Rate")});
    // A row with an empty caption and id 0 adds no height, so the panel stays as tall as with two
    // rows.
    FPanel->ListView()->AddCaption(QStringLiteral("Loop"), QString(), QString(), platform::clBtnFace, 0);
    FPanel->ShowConfig(&FSettings);
    EXPECT_EQ(FPanel->height(), two);
}

TEST_F(ConfigPanelTest, EditFiresOnChange)
{
    int changes = 0;
    FPanel->OnChange = [&](QObject* Sender) {
        EXPECT_EQ(Sender, FPanel);
        EXPECT_EQ(FSettings.FVolume, 42); // the value is in the object first
        ++changes;
    };
    AddRows({QStringLiteral("Volume")});
    FPanel->ShowConfig(&FSettings);
    TListViewRTTI* grid = FPanel->ListView();
    // The row is selected and the grid focused before EditBegin so the editor opens on that row.
    grid->Items()->Item(0)->SetSelected(true);
    grid->setFocus();
    grid->EditBegin(1);
    QApplication::processEvents();
    auto* e = qobject_cast<QLineEdit*>(grid->ComponentEdit());
    ASSERT_NE(e, nullptr);
    e->setText(QStringLiteral("42"));
    // Return commits the edit, which writes 42 into FSettings before OnChange runs, as the handler
    // checks.
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(changes, 1);

    // The grid shows what the object holds once it is told to look again.
    FSettings.FVolume = 5;
    FPanel->View();
    grid->viewport()->grab();
    EXPECT_EQ(grid->GetRowSetting(1, 0)->Value(), QStringLiteral("5"));
    EXPECT_EQ(changes, 1);
}

// ---------------------------------------------------------------------------
// Popup menus made in code

TEST(PopupMenuBuilder, ItemsAreMadeEachTimeTheMenuOpens)
{
    TPopupMenuBuilder menu;
    QStringList choices{QStringLiteral("目"), QStringLiteral("口")};
    QList<qint64> clicked;
    auto click = [&clicked](QObject* Sender) { clicked << static_cast<TMenuItem*>(Sender)->Tag(); };
    // Runs on every aboutToShow: clears the menu and adds one item per choice with tag 100 + i,
    // greying the item at index 1.
    menu.OnPopup = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &menu);
        menu.Clear();
        for (int i = 0; i < choices.size(); ++i)
            menu.AddMenuItem(choices[i], 100 + i, click, i != 1);
    };

    // Emitting aboutToShow directly runs OnPopup without showing the menu.
    emit menu.aboutToShow();
    ASSERT_EQ(menu.Count(), 2);
    TMenuItem* second = menu.Items(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), QStringLiteral("口"));
    EXPECT_EQ(second->Tag(), 101);
    EXPECT_EQ(second->parent(), &menu);
    // A greyed entry keeps its handler.
    EXPECT_FALSE(second->isEnabled());
    EXPECT_TRUE(bool(second->OnClick));
    // Triggering item 0 calls click, which records its tag 100.
    menu.Items(0)->trigger();
    EXPECT_EQ(clicked, QList<qint64>{100});

    // Watches an item from the first build so its removal by the rebuild can be seen.
    QPointer<TMenuItem> old = menu.Items(0);
    choices << QStringLiteral("眉");
    emit menu.aboutToShow();
    EXPECT_EQ(menu.Count(), 3);
    EXPECT_EQ(menu.Items(2)->text(), QStringLiteral("眉"));
    // The old items are gone only once deferred deletions have been processed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());

    menu.Clear();
    EXPECT_EQ(menu.Count(), 0);
    // After Clear, asking for an index past the end gives nullptr.
    EXPECT_EQ(menu.Items(0), nullptr);
}

} // namespace
