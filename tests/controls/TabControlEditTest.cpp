/*
 * Drives a tab strip whose captions can be renamed in place, inside a real window that is shown
 * and active. The fixture adds four tabs, attaches a popup menu and logs every event the strip
 * raises; each test then clicks, types, scrolls, resizes or changes tabs and compares the log, the
 * captions and the idle state. A rename starts by double-click or EditStart, shows a line edit
 * over the tab and takes the popup menu away. Enter commits through OnEditOk; leaving the box,
 * clicking another tab, a wheel step, a resize, removing a tab or the owner's own selection change
 * drop it through OnEditNg. The strip's height after tabs are set on a hidden page and the striped
 * tab colours are checked as well.
 */
#include "controls/TabControlEdit.h"
#include "support/QtPrinters.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

namespace {

class TabControlEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(500, 120);
        // Owned by FWindow through the Qt parent, so a raw pointer is enough; it goes when FWindow
        // is destroyed.
        FTabs = new TTabControlEdit(FWindow.get());
        FTabs->setGeometry(0, 0, 480, 40);
        for (const char* caption : {"A", "B", "C", "D"})
            FTabs->addTab(QString::fromLatin1(caption));
        FTabs->SetTabIndex(0);
        FMenu = std::make_unique<QMenu>();
        FTabs->SetPopupMenu(FMenu.get());
        // Runs once the rename is under way (Editing true, menu removed); the handler may replace
        // EditStr, and the line edit then shows that text, which FOffer drives.
        FTabs->OnEditStart = [this](QObject* Sender, QString& EditStr) {
            EXPECT_EQ(Sender, FTabs);
            EXPECT_TRUE(FTabs->Editing());
            EXPECT_EQ(FTabs->PopupMenu(), nullptr);
            FEvents << QStringLiteral("start ") + EditStr;
            if (!FOffer.isEmpty())
                EditStr = FOffer;
        };
        FTabs->OnEditOk = [this](QObject* Sender, QString EditStr) {
            EXPECT_EQ(Sender, FTabs);
            // Logs the caption as it is when the event fires, so "was B" proves OnEditOk comes
            // before the caption changes.
            FEvents << QStringLiteral("ok %1 on %2 (was %3)").arg(EditStr).arg(FTabs->TabIndex()).arg(
                           FTabs->tabText(FTabs->TabIndex()));
        };
        FTabs->OnEditNg = [this](QObject* Sender) {
            EXPECT_EQ(Sender, FTabs);
            // Editing is still true inside OnEditNg: the drop is reported before the strip returns
            // to idle.
            EXPECT_TRUE(FTabs->Editing());
            FEvents << QStringLiteral("ng");
        };
        FTabs->OnTabClick = [this](QObject* Sender) {
            EXPECT_EQ(Sender, FTabs);
            FEvents << QStringLiteral("click %1").arg(FTabs->TabIndex());
        };
        FTabs->OnTabSelect = [this](QObject* Sender) {
            EXPECT_EQ(Sender, FTabs);
            FEvents << QStringLiteral("select %1").arg(FTabs->TabIndex());
        };
        // SetUp goes no further unless the window is shown and active, since the focus and mouse
        // cases need an active window.
        ASSERT_TRUE(ShowAndWait(FWindow.get()));
        FWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
    }

    QStringList Captions() const
    {
        QStringList out;
        for (int i = 0; i < FTabs->count(); ++i)
            out << FTabs->tabText(i);
        return out;
    }

    // Starts a rename of tab Index with a double-click.
    void DoubleClick(int Index)
    {
        const QPoint at = FTabs->tabRect(Index).center();
        // The single click selects the tab and raises OnTabClick first; the double-click at the
        // same point then starts the rename.
        QTest::mouseClick(FTabs, Qt::LeftButton, {}, at);
        QTest::mouseDClick(FTabs, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    void Wheel(int Delta)
    {
        const QPointF at = FTabs->tabRect(0).center();
        // Vertical angle delta only, no pixel delta and no buttons, sent straight to the strip
        // without needing focus.
        QWheelEvent e(at, FTabs->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(FTabs, &e);
    }

    // The edit box is idle and the popup menu is back.
    void ExpectIdle()
    {
        EXPECT_FALSE(FTabs->Editing());
        EXPECT_TRUE(FTabs->Edit()->isHidden());
        // The menu is set back after a rename ends, whether it was committed or dropped.
        EXPECT_EQ(FTabs->PopupMenu(), FMenu.get());
    }

    std::unique_ptr<QWidget> FWindow;
    TTabControlEdit* FTabs = nullptr;
    std::unique_ptr<QMenu> FMenu;
    QStringList FEvents;
    QString FOffer;
};

TEST_F(TabControlEditTest, DoubleClickRenamesAndEnterCommits)
{
    DoubleClick(1);
    EXPECT_EQ(FEvents, (QStringList{QStringLiteral("click 1"), QStringLiteral("start B")}));
    ASSERT_TRUE(FTabs->Editing());
    QLineEdit* edit = FTabs->Edit();
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("B"));
    // The whole caption is selected, so typing replaces it.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("B"));
    const QRect tab = FTabs->tabRect(1);
    // The box spans the tab horizontally but sits at the strip's top with the line edit's
    // preferred height.
    EXPECT_EQ(edit->geometry(), QRect(tab.left(), 0, tab.width(), edit->sizeHint().height()));
    EXPECT_EQ(FTabs->PopupMenu(), nullptr);

    FEvents.clear();
    QTest::keyClicks(edit, QStringLiteral("Scene"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The event comes before the tab takes the text.
    EXPECT_EQ(FEvents, QStringList{QStringLiteral("ok Scene on 1 (was B)")});
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("A"), QStringLiteral("Scene"), QStringLiteral("C"),
                                       QStringLiteral("D")}));
    ExpectIdle();
}

TEST_F(TabControlEditTest, StartHandlerChoosesTheOfferedText)
{
    FOffer = QStringLiteral("offered");
    FTabs->EditStart();
    EXPECT_EQ(FEvents, QStringList{QStringLiteral("start A")});
    EXPECT_EQ(FTabs->Edit()->text(), QStringLiteral("offered"));
    // A second start commits the running rename first.
    FTabs->EditStart();
    // The commit stores "offered" on tab 0, so the new rename starts from that caption.
    EXPECT_EQ(FEvents, (QStringList{QStringLiteral("start A"), QStringLiteral("ok offered on 0 (was A)"),
                                    QStringLiteral("start offered")}));
    EXPECT_TRUE(FTabs->Editing());
    EXPECT_EQ(FTabs->PopupMenu(), nullptr);
    // Keypad Enter commits just as Return does.
    QTest::keyClick(FTabs->Edit(), Qt::Key_Enter);
    ExpectIdle();
}

TEST_F(TabControlEditTest, ClickingAnotherTabDropsTheRenameFirst)
{
    FTabs->EditStart();
    FTabs->Edit()->setText(QStringLiteral("lost"));
    FEvents.clear();
    QTest::mouseClick(FTabs, Qt::LeftButton, {}, FTabs->tabRect(2).center());
    // The drop is reported before the click, and "lost" is never stored.
    EXPECT_EQ(FEvents, (QStringList{QStringLiteral("ng"), QStringLiteral("click 2")}));
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                       QStringLiteral("D")}));
    ExpectIdle();
}

TEST_F(TabControlEditTest, EscapeKeepsTheRenameLeavingTheBoxDropsIt)
{
    FTabs->EditStart();
    QTest::keyClick(FTabs->Edit(), Qt::Key_Escape);
    EXPECT_TRUE(FTabs->Editing());
    EXPECT_TRUE(FTabs->Edit()->isVisible());
    FEvents.clear();
    // Moving focus from the box back to the strip is what ends the rename.
    FTabs->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(FEvents, QStringList{QStringLiteral("ng")});
    ExpectIdle();
}

TEST_F(TabControlEditTest, ResizeDropsOnlyARunningRename)
{
    // Without a rename, a resize raises no event.
    FTabs->resize(400, 40);
    QApplication::processEvents();
    EXPECT_TRUE(FEvents.isEmpty());
    ExpectIdle();

    FTabs->EditStart();
    FEvents.clear();
    FTabs->resize(450, 40);
    QApplication::processEvents();
    EXPECT_EQ(FEvents, QStringList{QStringLiteral("ng")});
    ExpectIdle();
}

TEST_F(TabControlEditTest, WheelStepsWithinTheTabs)
{
    struct Case { int from; int delta; int to; QStringList events; };
    // Any positive delta steps one tab left and any other delta, zero included, one tab right,
    // whatever its size: 240 from tab 2 still lands on 1 and -360 from 2 on 3. At either end the
    // index stays and no OnTabSelect is raised.
    const Case cases[] = {
        {0, 120, 0, {}},
        {3, -120, 3, {}},
        {2, 120, 1, {QStringLiteral("select 1")}},
        {2, 240, 1, {QStringLiteral("select 1")}},
        {0, -120, 1, {QStringLiteral("select 1")}},
        {2, -360, 3, {QStringLiteral("select 3")}},
        {1, 0, 2, {QStringLiteral("select 2")}},
    };
    for (const Case& c : cases) {
        FTabs->SetTabIndex(c.from);
        FEvents.clear();
        Wheel(c.delta);
        EXPECT_EQ(FTabs->TabIndex(), c.to) << c.from << " " << c.delta;
        EXPECT_EQ(FEvents, c.events) << c.from << " " << c.delta;
    }
    // The owner's own selection raises neither event.
    FEvents.clear();
    FTabs->SetTabIndex(0);
    EXPECT_TRUE(FEvents.isEmpty());
}

TEST_F(TabControlEditTest, WheelDuringARenameRenamesNothing)
{
    for (int delta : {-120, 120}) {
        SCOPED_TRACE(delta);
        // Tab 1 lets a right step move; tab 0 blocks a left step, so the positive case expects
        // only "ng".
        FTabs->SetTabIndex(delta < 0 ? 1 : 0);
        const int start = FTabs->TabIndex();
        FTabs->EditStart();
        FTabs->Edit()->setText(QStringLiteral("lost"));
        FEvents.clear();
        Wheel(delta);
        // The rename is dropped before the new selection is reported.
        QStringList expected{QStringLiteral("ng")};
        if (delta < 0)
            expected << QStringLiteral("select %1").arg(start + 1);
        EXPECT_EQ(FEvents, expected);
        ExpectIdle();
        // Enter in the put-away box stores nothing anywhere.
        QTest::keyClick(FTabs->Edit(), Qt::Key_Return);
        EXPECT_EQ(Captions(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                           QStringLiteral("D")}));
        EXPECT_EQ(FEvents, expected);
    }
}

TEST_F(TabControlEditTest, RenameLandsOnTheTabWhereItBegan)
{
    // A tab inserted before the renamed one shifts it; the rename follows.
    FTabs->SetTabIndex(1);
    FTabs->EditStart();
    // The rename survives the insert and ends on the tab where B now is, index 2.
    FTabs->insertTab(0, QStringLiteral("new"));
    EXPECT_TRUE(FTabs->Editing());
    FTabs->Edit()->setText(QStringLiteral("renamed"));
    FEvents.clear();
    QTest::keyClick(FTabs->Edit(), Qt::Key_Return);
    EXPECT_EQ(FEvents, QStringList{QStringLiteral("ok renamed on 2 (was B)")});
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("new"), QStringLiteral("A"), QStringLiteral("renamed"),
                                       QStringLiteral("C"), QStringLiteral("D")}));

    // The owner moving the selection away drops the rename, without a click.
    FTabs->EditStart();
    FEvents.clear();
    // The owner's SetTabIndex raises no OnTabSelect, only the drop.
    FTabs->SetTabIndex(4);
    EXPECT_EQ(FEvents, QStringList{QStringLiteral("ng")});
    ExpectIdle();
}

TEST_F(TabControlEditTest, RemovingATabDropsTheRename)
{
    FTabs->SetTabIndex(2);
    FTabs->EditStart();
    FEvents.clear();
    // Removing a tab other than the one being renamed still drops the rename.
    FTabs->removeTab(3);
    EXPECT_EQ(FEvents, QStringList{QStringLiteral("ng")});
    ExpectIdle();
}

TEST_F(TabControlEditTest, NoTabNoRename)
{
    while (FTabs->count() > 0)
        FTabs->removeTab(0);
    // With no tabs the index is -1, and EditStart, wheel steps and resizing all do nothing and
    // raise no event.
    ASSERT_EQ(FTabs->TabIndex(), -1);
    FEvents.clear();
    FTabs->EditStart();
    EXPECT_TRUE(FEvents.isEmpty());
    ExpectIdle();
    Wheel(-120);
    Wheel(120);
    FTabs->resize(300, 40);
    EXPECT_TRUE(FEvents.isEmpty());
    ExpectIdle();
}

TEST_F(TabControlEditTest, StripedTrapezoidTabs)
{
    FTabs->SetTabIndex(2);
    const QImage image = FTabs->grab().toImage();
    struct Case { int tab; QColor fill; };
    const Case cases[] = {
        {0, QColor(240, 240, 255)},
        {1, QColor(192, 192, 255)},
        {2, QColor(0, 0, 128)},
        {3, QColor(192, 192, 255)},
    };
    for (const Case& c : cases) {
        const QRect r = FTabs->tabRect(c.tab);
        // Inside near the bottom left, clear of the caption.
        EXPECT_EQ(image.pixelColor(r.left() + 3, r.bottom() - 1), c.fill) << c.tab;
        // The top corners are cut off by 2 pixels on each side.
        EXPECT_NE(image.pixelColor(r.left(), r.top() + 1), c.fill) << c.tab;
    }
    // Stripe values keep red in the low byte: 0x800000 converts to QColor(0, 0, 128).
    EXPECT_EQ(platform::ColorToQColor(Stripe::Selected), QColor(0, 0, 128));
    EXPECT_EQ(Stripe::Selected, 0x800000);
    EXPECT_EQ(Stripe::Odd, 0xFFC0C0);
    EXPECT_EQ(Stripe::Even, 0xFFF0F0);
}

} // namespace

namespace {

// A tab strip in a layout, under a caption, on a page that a tool bar shows
// and hides; its tabs are set while the page is hidden, as a window does
// when a project is opened from another page.
TEST(TabControlEditLayout, TabsSetWhileThePageIsHiddenGiveTheStripItsHeight)
{
    // Either the page is first shown with an empty strip, or it is hidden before the window is
    // first shown; in both, the tabs arrive while the page is hidden.
    for (bool shownEmptyFirst : {true, false}) {
        SCOPED_TRACE(shownEmptyFirst ? "shown without tabs first" : "never shown before");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* page = new QWidget(&window);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->addWidget(new QLabel(QStringLiteral("シーン"), page));
        auto* tabs = new TTabControlEdit(page);
        pageLayout->addWidget(tabs);
        pageLayout->addStretch(1);
        layout->addWidget(page);
        window.resize(293, 441);
        if (!shownEmptyFirst)
            page->hide();
        ASSERT_TRUE(ShowAndWait(&window));
        page->hide();
        QApplication::processEvents();
        for (const char* caption : {"01", "+"})
            tabs->addTab(QString::fromLatin1(caption));
        tabs->SetTabIndex(0);
        page->show();
        // Several passes of the event loop before the height is read, so the layout pass that
        // follows show has run.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_GT(tabs->height(), 0);
        // The strip ends at its preferred height with tabs, not at zero or at the height it had
        // without tabs.
        EXPECT_EQ(tabs->height(), tabs->sizeHint().height());
        // The "+" tab takes a click where the user sees it.
        const QPoint plus = tabs->tabRect(1).center();
        // The "+" tab must lie inside the strip's own rectangle so that a click there reaches it
        // and selects index 1.
        ASSERT_TRUE(tabs->rect().contains(plus));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, plus);
        EXPECT_EQ(tabs->currentIndex(), 1);
    }
}

} // namespace
