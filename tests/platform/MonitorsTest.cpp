/*
 * Checks the monitor helpers on a fixed list of three monitors: which monitor a window belongs to,
 * which one is primary, the rectangle around all of them and where a centred window goes. It also
 * checks that Monitors() reports Qt's screens, except while a TFakeMonitors object is alive.
 */
#include "platform/Monitors.h"
#include "support/FakeMonitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using platform::TMonitorList;

TEST(Monitors, NearestMonitorOfAWindow)
{
    const TMonitorList list = ThreeMonitorsWithTaskBars();
    struct Case { const char* why; QRect window; int expected; };
    const Case cases[] = {
        {"wholly on the first", QRect(100, 100, 400, 300), 0},
        {"wholly on the second", QRect(2500, 500, 400, 300), 1},
        {"more on the second than on the first", QRect(1800, 100, 400, 300), 1},
        {"more on the first than on the second", QRect(1700, 100, 400, 300), 0},
        {"in a task bar still counts for its monitor", QRect(1925, 10, 40, 40), 1},
        {"off every monitor to the right: the nearest", QRect(5000, 100, 400, 300), 1},
        {"off every monitor to the upper left: the nearest", QRect(-3000, -500, 400, 300), 2},
        {"below every monitor: the one straight above", QRect(500, 2000, 100, 100), 0},
        {"a window of no size counts by its corner", QRect(2000, 10, 0, 0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The monitor sharing the most area with the window wins; a window that touches none goes
        // to the nearest one.
        EXPECT_EQ(platform::MonitorIndexFromRect(list, c.window), c.expected);
    }
    // An empty list has no monitor to name, so the answer is -1.
    EXPECT_EQ(platform::MonitorIndexFromRect({}, QRect(0, 0, 10, 10)), -1);
}

TEST(Monitors, PrimaryAndDesktop)
{
    TMonitorList list = ThreeMonitorsWithTaskBars();
    EXPECT_EQ(platform::PrimaryMonitorIndex(list), 1);
    EXPECT_EQ(platform::DesktopRect(list), QRect(-1280, 0, 4480, 1080));
    // The window is centred on the desktop rectangle: x = -1280 + (4480 - 400) / 2 = 760 and y =
    // (1080 - 300) / 2 = 390.
    EXPECT_EQ(platform::DesktopCenterPosition(list, QSize(400, 300)), QPoint(760, 390));
    list[1].Primary = false;
    EXPECT_EQ(platform::PrimaryMonitorIndex(list), 0);
    EXPECT_EQ(platform::PrimaryMonitorIndex({}), -1);
}

TEST(Monitors, ScreensUnlessASourceIsSet)
{
    const TMonitorList screens = platform::Monitors();
    ASSERT_EQ(screens.size(), QGuiApplication::screens().size());
    ASSERT_FALSE(screens.isEmpty());
    EXPECT_EQ(screens[platform::PrimaryMonitorIndex(screens)].Bounds, QGuiApplication::primaryScreen()->geometry());
    {
        // Monitors() gives the three fake monitors only while this object lives; after the block
        // the real screens come back.
        TFakeMonitors fake(ThreeMonitorsWithTaskBars());
        EXPECT_EQ(platform::Monitors().size(), 3);
    }
    EXPECT_EQ(platform::Monitors().size(), screens.size());
}
