// The caption tool bar: tags, layout, icon looks, click on press, hover and
// the sub-menus with their hide timer.
#include "controls/ToolbarCaptions.h"
#include "controls/ToolbarCaptions_p.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Sends what the window system sends when the mouse moves onto a widget or
// off it.
void Enter(QWidget* W)
{
    // The local and window positions are both (1, 1), just inside the widget's corner, and the
    // global position is mapped from that same point, so a handler reading screen coordinates sees
    // a point on the widget.
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), W->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(W, &e);
}

void Leave(QWidget* W)
{
    // A leave event carries no position, so a plain QEvent is all the window system would send.
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(W, &e);
}

// Every pixel gets the one colour, so a test may read any pixel of the scaled icon and expect it;
// Qt::transparent gives an image with alpha 0 throughout.
QImage SolidIcon(const QColor& Color, int Size = 8)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Color);
    return image;
}

// Each test gets a 600 by 61 bar in its own window, an image list whose index 0 is red and index 1
// green, and a record of every tag the bar reports as a click.
class ToolbarCaptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Images.SetWidth(8);
        Images.SetHeight(8);
        Images.Add(SolidIcon(Qt::red));
        Images.Add(SolidIcon(Qt::green));
        Window = std::make_unique<QWidget>();
        Window->resize(600, 61);
        Bar = new TToolbarCaptions(Window.get());
        // The height of 61 is fixed here because the layout tests derive the icon size from it as
        // 61 minus the caption height minus 2.
        Bar->setGeometry(0, 0, 600, 61);
        Bar->SetImages(&Images);
        // The sender must be the bar itself, not the item or icon that was pressed, so a click
        // anywhere on an entry is reported again by the bar.
        Bar->OnButtonClick = [this](QObject* Sender, int ATag) {
            EXPECT_EQ(Sender, Bar);
            Clicks.push_back(ATag);
        };
        // Keep the real mouse pointer off the bar: only the events a test
        // sends move it.
        Window->move(100, 300);
        // The window's client area starts at (100, 300) and is 600 by 61, so (790, 590) lies
        // outside it and no real enter or leave event reaches the bar.
        QCursor::setPos(790, 590);
        Window->show();
    }

    // Font line height plus the bar's padding; with a caption height of 19 the icon side would be
    // 61 - 19 - 2 = 40.
    int CaptionHeight() const { return QFontMetrics(Bar->font()).height() + Bar->CaptionPadding(); }

    TImageList Images;
    std::unique_ptr<QWidget> Window;
    TToolbarCaptions* Bar = nullptr;
    std::vector<int> Clicks;
};

TEST_F(ToolbarCaptionsTest, ButtonsAreNumberedInOrderAndSeparatorsTakeNoTag)
{
    // Tags follow the order of addition, not the second argument: B and C pass 1 and 0 yet get
    // tags 2 and 3.
    std::vector<TToolbarCaptionItem*> items = {
        Bar->AddCaption("Exit", 0, "leave"), Bar->AddSeparator(),         Bar->AddCaption("A", 1, ""),
        Bar->AddCaption("B", 1, ""),         Bar->AddSeparator(),         Bar->AddCaption("C", 0, ""),
    };
    // A separator reports the tag the next button will get instead of one of its own, so six items
    // carry four distinct tags, which is what TagCount counts.
    const std::vector<int> tags = {0, 1, 1, 2, 3, 3};
    const std::vector<bool> separators = {false, true, false, false, true, false};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->TagValue(), tags[i]) << i;
        EXPECT_EQ(items[i]->IsSeparator(), separators[i]) << i;
    }
    EXPECT_EQ(Bar->TagCount(), 4);
    EXPECT_EQ(items[0]->toolTip(), "leave");
    EXPECT_TRUE(items[2]->toolTip().isEmpty());

    // The click is reported on the press already, with the button's tag.
    QTest::mousePress(items[5]->Icon(), Qt::LeftButton, {}, QPoint(3, 3));
    // items[5] is C, the fourth button, hence tag 3.
    EXPECT_EQ(Clicks, std::vector<int>({3}));
    EXPECT_TRUE(items[5]->Icon()->IsPressed());
    QTest::mouseRelease(items[5]->Icon(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(items[5]->Icon()->IsPressed());
    // The release only clears the pressed look; no second click is reported.
    EXPECT_EQ(Clicks, std::vector<int>({3}));

    // The caption below the icon is a click target too.
    QTest::mouseClick(items[3]->CaptionPanel(), Qt::LeftButton, {}, QPoint(2, 2));
    // items[3] is B, so the caption click reports tag 2.
    EXPECT_EQ(Clicks, std::vector<int>({3, 2}));
}

TEST_F(ToolbarCaptionsTest, LayoutFollowsTheBarHeightAndTheCaptionFont)
{
    TToolbarCaptionItem* exit = Bar->AddCaption("Exit", 0, "");
    TToolbarCaptionItem* sep = Bar->AddSeparator();
    TToolbarCaptionItem* a = Bar->AddCaption("A", 1, "");

    const int ch = CaptionHeight();
    const int icon = 61 - ch - 2;
    ASSERT_GT(icon, 8);
    EXPECT_EQ(exit->Icon()->geometry(), QRect(0, 0, icon, icon));
    EXPECT_EQ(exit->CaptionPanel()->geometry(), QRect(0, icon, icon, ch));
    EXPECT_EQ(exit->CaptionPanel()->text(), "Exit");
    EXPECT_EQ(exit->size(), QSize(icon, icon + ch));
    // A separator is an eighth of the icon wide but at least 4: an icon of 40 gives 5, one of 24
    // gives max(3, 4) = 4.
    EXPECT_EQ(sep->size(), QSize(std::max(icon / 8, 4), icon + ch));
    // Both parts of a separator stay hidden; only its width shows.
    EXPECT_FALSE(sep->Icon()->isVisible());
    EXPECT_FALSE(sep->CaptionPanel()->isVisible());

    // Left to right without gaps; the bar is 4 pixels wider than its entries.
    EXPECT_EQ(exit->pos(), QPoint(0, 0));
    EXPECT_EQ(sep->pos(), QPoint(icon, 0));
    EXPECT_EQ(a->pos(), QPoint(icon + sep->width(), 0));
    // The required width is the sum of the entries' widths: icon + separator + icon.
    EXPECT_EQ(Bar->GetRequiredWidth(), 2 * icon + sep->width());
    EXPECT_EQ(Bar->width(), Bar->GetRequiredWidth() + 4);
}

TEST_F(ToolbarCaptionsTest, ACaptionWiderThanTheIconWidensItsButtonAndIsNotCut)
{
    const QString longCaption = QStringLiteral("A caption much wider than any icon");
    TToolbarCaptionItem* wide = Bar->AddCaption(longCaption, 0, "");
    TToolbarCaptionItem* narrow = Bar->AddCaption("A", 1, "");

    const int icon = 61 - CaptionHeight() - 2;
    const int text = QFontMetrics(wide->CaptionPanel()->font()).horizontalAdvance(longCaption);
    // Guards that the caption really is wider than the icon, else the widening below would not be
    // exercised.
    ASSERT_GT(text, icon);
    EXPECT_GE(wide->width(), text);
    // The caption panel stretches over the whole widened button, so the text is not clipped at the
    // icon's width.
    EXPECT_EQ(wide->CaptionPanel()->geometry(), QRect(0, icon, wide->width(), CaptionHeight()));
    // The icon keeps its size, centred over the caption.
    EXPECT_EQ(wide->Icon()->geometry(), QRect((wide->width() - icon) / 2, 0, icon, icon));
    EXPECT_EQ(narrow->width(), icon);
    // The next button starts right where the widened one ends.
    EXPECT_EQ(narrow->pos(), QPoint(wide->width(), 0));
    EXPECT_EQ(Bar->GetRequiredWidth(), wide->width() + icon);
}

TEST_F(ToolbarCaptionsTest, ALowBarKeepsIconsAtEightPixelsAndSeparatorsAtFour)
{
    // With the bar only 5 pixels taller than a caption, 61 - ch - 2 becomes 5 - 2 = 3, below the
    // 8-pixel floor the icon is held to.
    Bar->resize(Bar->width(), CaptionHeight() + 5);
    TToolbarCaptionItem* b = Bar->AddCaption("B", 0, "");
    TToolbarCaptionItem* sep = Bar->AddSeparator();
    EXPECT_EQ(b->Icon()->size(), QSize(8, 8));
    // The button keeps room for its caption.
    EXPECT_EQ(b->width(), std::max(8, QFontMetrics(b->CaptionPanel()->font()).horizontalAdvance("B") + 4));
    // 8 / 8 = 1, so the separator falls back to its 4-pixel minimum.
    EXPECT_EQ(sep->width(), 4);
}

TEST_F(ToolbarCaptionsTest, ClearRemovesTheButtonsAndRestartsTheTags)
{
    Bar->AddCaption("Exit", 0, "");
    Bar->AddSeparator();
    Bar->AddCaption("A", 1, "");
    Bar->Clear();
    EXPECT_EQ(Bar->Count(), 0);
    EXPECT_EQ(Bar->TagCount(), 0);
    EXPECT_EQ(Bar->GetRequiredWidth(), 0);
    EXPECT_EQ(Bar->AddCaption("Again", 0, "")->TagValue(), 0);
    // Removed items may linger as children until deferred deletions run; flushing them lets the
    // count show that only the new item is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Bar->findChildren<TToolbarCaptionItem*>().size(), 1);
}

TEST_F(ToolbarCaptionsTest, HoverLightsAButtonWithoutSubMenuAndOpensNothing)
{
    TToolbarCaptionItem* a = Bar->AddCaption("A", 0, "");
    Enter(a);
    EXPECT_TRUE(a->IsHover());
    EXPECT_TRUE(a->Icon()->IsHover());
    // The hover colour is applied to both the item and its caption panel so the whole button
    // lights.
    EXPECT_EQ(a->palette().color(QPalette::Window), QColor(192, 192, 255));
    EXPECT_EQ(a->CaptionPanel()->palette().color(QPalette::Window), QColor(192, 192, 255));
    // Without sub-menu entries hovering neither shows the window nor starts the hide timer.
    EXPECT_FALSE(a->SubMenuWindow()->isVisible());
    EXPECT_FALSE(a->Timer()->isActive());

    // Moving from the icon on to the caption keeps the button lit.
    Enter(a->Icon());
    // Leaving the icon while still inside the item does not clear the item's hover.
    Leave(a->Icon());
    EXPECT_TRUE(a->IsHover());
    EXPECT_TRUE(a->Icon()->IsHover());

    Leave(a);
    EXPECT_FALSE(a->IsHover());
    EXPECT_FALSE(a->Icon()->IsHover());
    EXPECT_EQ(a->palette().color(QPalette::Window), ToolbarButtonFaceColor());
    // Leaving a button with no sub-menu starts no timer either.
    EXPECT_FALSE(a->Timer()->isActive());
}

TEST_F(ToolbarCaptionsTest, IconLooksAndAnIndexBeyondTheListLeavesTheIconUnpainted)
{
    // A standalone icon, owned by no bar, lets its looks be checked directly.
    TToolbarIconItem icon;
    icon.SetImages(&Images);
    // The 8 by 8 red image is scaled to 16 by 12; being opaque, it shows red at the centre (8, 6)
    // in both looks.
    icon.SetIcon(0, 16, 12);
    EXPECT_EQ(icon.size(), QSize(16, 12));
    ASSERT_EQ(icon.BmpNormal().size(), QSize(16, 12));
    EXPECT_EQ(icon.BmpNormal().pixelColor(8, 6), QColor(Qt::red));
    EXPECT_EQ(icon.BmpHover().pixelColor(8, 6), QColor(Qt::red));

    // A half-transparent icon shows the look's colour through it.
    TImageList glass;
    glass.SetWidth(4);
    glass.SetHeight(4);
    glass.Add(SolidIcon(Qt::transparent, 4));
    icon.SetImages(&glass);
    // A fully transparent image composited over each look's colour leaves just that colour: face
    // colour when normal, hover colour when lit.
    icon.AssignIcon(0);
    EXPECT_EQ(icon.BmpNormal().pixelColor(2, 2), ToolbarButtonFaceColor());
    EXPECT_EQ(icon.BmpHover().pixelColor(2, 2), QColor(192, 192, 255));

    // Index 1 is beyond the single-image list, so nothing is drawn and both looks stay fully
    // transparent.
    icon.AssignIcon(1);
    EXPECT_EQ(icon.BmpNormal().pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(icon.BmpHover().pixelColor(2, 2).alpha(), 0);

    // The icon follows the changes of its image list.
    glass.Add(SolidIcon(Qt::blue, 4));
    // The index that was out of range now names the blue image, and the look updates without
    // another AssignIcon.
    EXPECT_EQ(icon.BmpNormal().pixelColor(2, 2), QColor(Qt::blue));

    // Unlike an index past the end, -1 still fills each look with its colour, just with no image
    // over it.
    icon.AssignIcon(-1);
    EXPECT_EQ(icon.BmpNormal().pixelColor(2, 2), ToolbarButtonFaceColor());
    EXPECT_EQ(icon.BmpHover().pixelColor(2, 2), QColor(192, 192, 255));
}

TEST_F(ToolbarCaptionsTest, IconReportsTheClickOnThePressAndHoverOnlyWhenEnabled)
{
    TToolbarIconItem icon;
    icon.SetImages(&Images);
    icon.SetIcon(1, 16, 16);
    icon.SetTag(7);
    std::vector<int> clicks;
    std::vector<bool> hovers;
    icon.OnClickEx = [&](QObject* Sender, int ATag) {
        EXPECT_EQ(Sender, &icon);
        clicks.push_back(ATag);
    };
    icon.OnHoverChanged = [&](QObject*, bool IsHover) { hovers.push_back(IsHover); };

    QTest::mousePress(&icon, Qt::LeftButton, {}, QPoint(2, 2));
    // The click fires on the press with the icon's tag; the release below adds nothing.
    EXPECT_EQ(clicks, std::vector<int>({7}));
    QTest::mouseRelease(&icon, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks, std::vector<int>({7}));

    Enter(&icon);
    // A second enter while already hovered reports nothing; only changes of hover are reported.
    Enter(&icon);
    Leave(&icon);
    EXPECT_EQ(hovers, std::vector<bool>({true, false}));

    // Writing the look fires nothing.
    icon.SetIsHover(true);
    // SetIsHover changes the look only and never calls OnHoverChanged.
    EXPECT_EQ(hovers.size(), 2u);

    icon.SetIsHover(false);
    icon.SetIsHoverEnabled(false);
    Enter(&icon);
    EXPECT_FALSE(icon.IsHover());
    // With hover disabled an enter neither lights the icon nor reports a change.
    EXPECT_EQ(hovers.size(), 2u);

    // Without an icon a press is no click.
    icon.AssignIcon(-1);
    QTest::mousePress(&icon, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks.size(), 1u);
    // Without an image the press also leaves no pressed look.
    EXPECT_FALSE(icon.IsPressed());
}

TEST_F(ToolbarCaptionsTest, SubMenuOpensUnderTheCaptionAndHidesOnTheTimer)
{
    TToolbarCaptionItem* a = Bar->AddCaption("A", 0, "");
    a->AddCaption("One", 0, false);
    a->AddCaption("Two", 1, true);
    TToolbarCaptionSubs* subs = a->SubMenuWindow();
    // The hide timer runs for 1000 ms and stays idle until the mouse leaves.
    EXPECT_EQ(a->Timer()->interval(), 1000);
    EXPECT_FALSE(a->Timer()->isActive());

    Enter(a);
    ASSERT_TRUE(subs->isVisible());
    // The window is placed at the global position of the icon's left edge at the item's full
    // height, directly below the button.
    EXPECT_EQ(subs->pos(), a->Icon()->mapToGlobal(QPoint(0, a->height())));
    EXPECT_FALSE(a->Timer()->isActive());

    // Leaving the button for the sub-menu keeps it open.
    Leave(a);
    // Leaving the button clears its hover and starts the hide timer instead of hiding at once.
    EXPECT_TRUE(a->Timer()->isActive());
    EXPECT_TRUE(a->IsHover() == false);
    Enter(subs);
    // Entering the sub-menu counts as hovering its owning button.
    EXPECT_TRUE(a->IsHover());
    // SubMenuTimer is called as a tick; while the button counts as hovered, the window stays and
    // the timer keeps running.
    a->SubMenuTimer();
    EXPECT_TRUE(subs->isVisible());
    EXPECT_TRUE(a->Timer()->isActive());

    // Leaving the sub-menu for elsewhere: the next tick hides it.
    Leave(subs);
    // With nothing hovered the tick hides the window and stops the timer.
    a->SubMenuTimer();
    EXPECT_FALSE(subs->isVisible());
    EXPECT_FALSE(a->Timer()->isActive());

    // Back on the button before the tick: the tick changes nothing.
    Enter(a);
    Leave(a);
    Enter(a);
    // Enter reopens the window and the leave restarts the timer, but the tick finds the button
    // hovered again and keeps the window open.
    a->SubMenuTimer();
    EXPECT_TRUE(subs->isVisible());
}

TEST_F(ToolbarCaptionsTest, SubMenuHidesByItselfAboutASecondAfterTheMouseLeft)
{
    TToolbarCaptionItem* a = Bar->AddCaption("A", 0, "");
    a->AddCaption("One", 0, false);
    Enter(a);
    Leave(a);
    ASSERT_TRUE(a->SubMenuWindow()->isVisible());
    // The timer's tick is fired here rather than waited for.
    ASSERT_TRUE(a->Timer()->isActive());
    EXPECT_EQ(a->Timer()->interval(), 1000);
    // Emitting the timeout signal by name reaches the same handling as a real tick, without the
    // one-second wait.
    QMetaObject::invokeMethod(a->Timer(), "timeout");
    EXPECT_FALSE(a->SubMenuWindow()->isVisible());
}

TEST_F(ToolbarCaptionsTest, OpeningOneSubMenuHidesTheOthers)
{
    TToolbarCaptionItem* a = Bar->AddCaption("A", 0, "");
    Bar->AddSeparator();
    TToolbarCaptionItem* b = Bar->AddCaption("B", 1, "");
    a->AddCaption("a1", 0, false);
    b->AddCaption("b1", 0, false);
    Enter(a);
    Leave(a);
    ASSERT_TRUE(a->SubMenuWindow()->isVisible());
    Enter(b);
    EXPECT_TRUE(b->SubMenuWindow()->isVisible());
    // A's window closes as soon as b opens, though a's timer has not ticked.
    EXPECT_FALSE(a->SubMenuWindow()->isVisible());
    // The bar's HideSubMenu closes whichever sub-menu is open.
    Bar->HideSubMenu();
    EXPECT_FALSE(b->SubMenuWindow()->isVisible());
}

TEST_F(ToolbarCaptionsTest, SubMenuEntriesTagsCheckMarksLayoutAndClicks)
{
    std::vector<QString> events;
    Bar->OnMenuHide = [&](QObject*) { events.push_back("hide"); };
    TToolbarCaptionItem* a = Bar->AddCaption("A", 0, "");
    // Clicks on sub-menu entries go to this per-button handler, not to the bar's OnButtonClick.
    a->SetOnButtonClick([&](QObject*, int ATag) { events.push_back(QString("click %1").arg(ATag)); });
    TToolbarCaptionSubItem* one = a->AddCaption("One", 0, false);
    TToolbarCaptionSubItem* two = a->AddCaption("Two two", 1, true);
    TToolbarCaptionSubItem* three = a->AddCaption("3", 5, false);

    EXPECT_EQ(one->TagValue(), 0);
    EXPECT_EQ(two->TagValue(), 1);
    // Sub-entry tags also follow order: "3" passes 5 yet gets tag 2.
    EXPECT_EQ(three->TagValue(), 2);
    EXPECT_EQ(a->SubMenus(1), two);
    // GetSubMenus accepts only 0 to 2 here and throws std::out_of_range outside that range.
    EXPECT_THROW(a->GetSubMenus(3), std::out_of_range);
    EXPECT_THROW(a->GetSubMenus(-1), std::out_of_range);

    // Entries one under the other at the width of the widest.
    TToolbarCaptionSubs* subs = a->SubMenuWindow();
    const int w = std::max({one->RequiredWidth(), two->RequiredWidth(), three->RequiredWidth()});
    // Required width is a 24-pixel icon column, the caption's advance, then 12 pixels more.
    EXPECT_EQ(two->RequiredWidth(), 24 + QFontMetrics(two->CaptionPanel()->font()).horizontalAdvance(
                                             two->CaptionPanel()->text()) + 12);
    // Entries are 24 high and start at (2, 2), so the third begins at y = 2 + 2 × 24 = 50.
    EXPECT_EQ(one->geometry(), QRect(2, 2, w, 24));
    EXPECT_EQ(three->geometry(), QRect(2, 50, w, 24));
    // The window adds 8 to the widest entry and is 2 + 72 + 5 = 79 pixels high for three entries.
    EXPECT_EQ(subs->size(), QSize(w + 8, 2 + 3 * 24 + 5));
    EXPECT_EQ(two->Icon()->geometry(), QRect(0, 0, 24, 24));
    // The caption begins 4 pixels past the 24-pixel icon.
    EXPECT_EQ(two->CaptionPanel()->x(), 28);

    // A checked entry is prefixed with a bullet and a space, an unchecked one with an ideographic
    // space and a space, so captions line up either way.
    EXPECT_EQ(two->CaptionPanel()->text(), QString::fromUtf8("● Two two"));
    EXPECT_EQ(one->CaptionPanel()->text(), QString::fromUtf8("　 One"));
    two->SetChecked(false);
    // Unchecking rewrites the caption text at once.
    EXPECT_EQ(two->CaptionPanel()->text(), QString::fromUtf8("　 Two two"));

    Enter(a);
    ASSERT_TRUE(subs->isVisible());
    // Clicking an entry's caption hides the window and reports "hide" before the entry's tag.
    QTest::mouseClick(three->CaptionPanel(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(subs->isVisible());
    // A press on an entry's icon also clicks; OnMenuHide fires again though the window is already
    // hidden.
    QTest::mousePress(one->Icon(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(events, std::vector<QString>({"hide", "click 2", "hide", "click 0"}));
    // Entry clicks stay inside the sub-menu; the bar's buttons report nothing.
    EXPECT_TRUE(Clicks.empty());
}

TEST_F(ToolbarCaptionsTest, SubMenuEntryLightsUnderTheMouse)
{
    TToolbarCaptionItem* a = Bar->AddCaption("A", 0, "");
    TToolbarCaptionSubItem* one = a->AddCaption("One", 0, false);
    // Entering an entry lights it and its icon, and marks the whole sub-menu window as hovered.
    Enter(one);
    EXPECT_TRUE(one->IsHover());
    EXPECT_TRUE(one->Icon()->IsHover());
    EXPECT_TRUE(a->SubMenuWindow()->IsHover());
    EXPECT_EQ(one->palette().color(QPalette::Window), QColor(192, 192, 255));
    Enter(one->Icon());
    Leave(one->Icon());
    // Moving between the entry and its icon keeps the icon lit.
    EXPECT_TRUE(one->Icon()->IsHover());
    Leave(one);
    EXPECT_FALSE(one->IsHover());
    EXPECT_FALSE(one->Icon()->IsHover());
    // Leaving the entry clears all three hover states together.
    EXPECT_FALSE(a->SubMenuWindow()->IsHover());
}

} // namespace
