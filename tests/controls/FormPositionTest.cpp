/*
 * Tests TRTTIFormPosition and its subclass TRTTIFormBounds. They record a window's place as a
 * monitor index plus offsets from that monitor's work area, and the bounds form also records size
 * and window state. FormToSelf reads a window into the record, SelfToForm applies the record to a
 * window, InitializeFromForm sets defaults, and LoadFromFile and SaveToFile carry the record
 * through an ini-style file. Every case runs on TFakeMonitors with ThreeMonitorsWithTaskBars;
 * monitor 1, at work area x 1980 and y 0, is the one used when a recorded monitor does not exist.
 */
#include "controls/RTTIFormPosition.h"
#include "support/FakeMonitors.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

#include <iostream>
#include <limits>

namespace {

// A hidden window of the given normal geometry.
std::unique_ptr<QWidget> Window(const QRect& Geometry, Qt::WindowStates State = Qt::WindowNoState)
{
    auto w = std::make_unique<QWidget>();
    w->setGeometry(Geometry);
    w->setWindowState(State);
    return w;
}

void MakeNormal(QWidget& w)
{
    // Clears minimised and maximised, so that geometry() shows the normal place the record gave.
    w.setWindowState(w.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

// The extremes of int are used for offsets and sizes; the tests expect them to fall back to the
// centre or be clamped, like any other value out of range.
constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr int kMinInt = std::numeric_limits<int>::min();

// Where a 400 x 300 window lands when the layout of ThreeMonitorsWithTaskBars
// centres it on the desktop.
const QPoint kDesktopCentre(760, 390);

} // namespace

TEST(FormPosition, PlacesTheWindowFromTheRecordedMonitorAndOffsets)
{
    TFakeMonitors monitors(ThreeMonitorsWithTaskBars());
    // inside: where a window of a size (400 x 300) lands when the corner
    // would leave part of it outside the work area; none: the corner.
    struct Case { const char* why; int monitor; int left; int top; QPoint expected; int monitorAfter; QPoint inside = {}; };
    // The expected point is the work area's top-left plus (left, top), kept when it lies in some
    // work area. For example, monitor 1 with (10, 20) gives (1980 + 10, 0 + 20) = (1990, 20). A
    // point on no work area falls back to kDesktopCentre.
    const Case cases[] = {
        {"below a task bar at the top", 0, 10, 20, QPoint(10, 60), 0},
        {"right of a task bar at the left", 1, 10, 20, QPoint(1990, 20), 1},
        {"a monitor left of the first", 2, 0, 0, QPoint(-1280, 200), 2},
        {"a monitor that is gone: the primary's work area", 3, 10, 20, QPoint(1990, 20), 1},
        {"a negative monitor: the primary's work area", -1, 10, 20, QPoint(1990, 20), 1},
        {"the last column of a work area is inside", 0, 1919, 0, QPoint(1919, 40), 0, QPoint(1520, 40)},
        {"the right edge of a work area is outside", 0, 1920, 0, kDesktopCentre, 0},
        {"the last row of a work area is inside", 0, 10, 1039, QPoint(10, 1079), 0, QPoint(10, 780)},
        {"the bottom edge of a work area is outside", 0, 10, 1040, kDesktopCentre, 0},
        {"a point on another monitor's work area is kept", 0, 2000, 10, QPoint(2000, 50), 0},
        {"a point in a task bar is on no work area", 1, -30, 0, kDesktopCentre, 1},
        {"far beyond the desktop", 0, 100000, 100000, kDesktopCentre, 0},
        {"the largest offset", 1, kMaxInt, kMaxInt, kDesktopCentre, 1},
        {"the smallest offset", 1, kMinInt, kMinInt, kDesktopCentre, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case runs through both forms, with the same 400 x 300 window.
        for (const bool bounds : {false, true}) {
            SCOPED_TRACE(bounds ? "bounds" : "position");
            auto w = Window(QRect(5, 5, 400, 300));
            std::unique_ptr<TRTTIFormPosition> p;
            if (bounds) {
                auto b = std::make_unique<TRTTIFormBounds>();
                // The record's size equals the window's, so SelfToForm does not resize it and only
                // the place is tested.
                b->SetWidth(400);
                b->SetHeight(300);
                p = std::move(b);
            } else {
                p = std::make_unique<TRTTIFormPosition>();
            }
            p->SetMonitor(c.monitor);
            p->SetLeft(c.left);
            p->SetTop(c.top);
            p->SelfToForm(w.get());
            // Only the bounds form knows the size, so only it pulls back a corner that fits but
            // leaves the window partly outside. For example, 1919 + 400 passes 1920, which gives
            // 1920 - 400 = 1520.
            EXPECT_EQ(w->geometry().topLeft(), bounds && !c.inside.isNull() ? c.inside : c.expected);
            EXPECT_EQ(w->size(), QSize(400, 300));
            // The record's monitor is rewritten to the one actually used, so 3 and -1 become 1.
            EXPECT_EQ(p->Monitor(), c.monitorAfter);
        }
    }
}

TEST(FormPosition, SizesBelowOneHundredAndWindowStates)
{
    TFakeMonitors monitors(ThreeMonitorsWithTaskBars());
    struct Case { int width; int height; int state; QSize expected; Qt::WindowStates expectedState; };
    // A width under 100 becomes 320 and a height under 100 becomes 200, each side on its own: 100
    // stays, 99 does not. State 1 minimises, 2 maximises, and any other value gives a normal
    // window.
    const Case cases[] = {
        {800, 600, 0, QSize(800, 600), Qt::WindowNoState},
        {50, 500, 0, QSize(320, 500), Qt::WindowNoState},
        {500, 50, 0, QSize(500, 200), Qt::WindowNoState},
        {0, 0, 0, QSize(320, 200), Qt::WindowNoState},
        {100, 99, 0, QSize(100, 200), Qt::WindowNoState},
        {99, 100, 0, QSize(320, 100), Qt::WindowNoState},
        {-5, 800, 0, QSize(320, 800), Qt::WindowNoState},
        {640, 480, 1, QSize(640, 480), Qt::WindowMinimized},
        {640, 480, 2, QSize(640, 480), Qt::WindowMaximized},
        {640, 480, 7, QSize(640, 480), Qt::WindowNoState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " state " << c.state);
        // The window starts maximised, so a record with state 0 must also clear that.
        auto w = Window(QRect(5, 5, 400, 300), Qt::WindowMaximized);
        TRTTIFormBounds b;
        b.SetMonitor(1);
        b.SetLeft(100);
        b.SetTop(50);
        b.SetWidth(c.width);
        b.SetHeight(c.height);
        b.SetWindowState(c.state);
        b.SelfToForm(w.get());
        EXPECT_EQ(w->windowState(), c.expectedState);
        MakeNormal(*w);
        // Monitor 1's work area starts at (1980, 0): 1980 + 100 = 2080, and 0 + 50.
        EXPECT_EQ(w->geometry().topLeft(), QPoint(2080, 50));
        EXPECT_EQ(w->size(), c.expected);
    }
}

TEST(FormPosition, SizesBeyondTheWorkAreaAreClampedAndKept)
{
    // Monitor 1's work area is 1220 x 1024, monitor 2's 1280 x 680.
    TFakeMonitors monitors(ThreeMonitorsWithTaskBars());
    struct Case { int monitor; int width; int height; QSize expected; };
    // Each side is limited to the work area of the monitor used. The record's own Width and Height
    // are clamped too, so a later save writes the clamped size.
    const Case cases[] = {
        {1, kMaxInt, 600, QSize(1220, 600)},
        {1, 800, kMaxInt, QSize(800, 1024)},
        {1, 1220, 1024, QSize(1220, 1024)},
        {1, 1221, 1025, QSize(1220, 1024)},
        {2, 5000, 5000, QSize(1280, 680)},
        {7, kMaxInt, kMaxInt, QSize(1220, 1024)}, // a monitor that is gone: the primary's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.monitor << ": " << c.width << " x " << c.height);
        auto w = Window(QRect(5, 5, 400, 300));
        TRTTIFormBounds b;
        b.SetMonitor(c.monitor);
        b.SetWidth(c.width);
        b.SetHeight(c.height);
        b.SelfToForm(w.get());
        EXPECT_EQ(w->size(), c.expected);
        EXPECT_EQ(QSize(b.Width(), b.Height()), c.expected);
    }
}

TEST(FormPosition, RecordsTheNearestMonitorAndTheNormalPlace)
{
    TFakeMonitors monitors(ThreeMonitorsWithTaskBars());
    struct Case { const char* why; QRect geometry; Qt::WindowStates state; int monitor; int left; int top; int windowState; };
    // Offsets are measured from the top-left of the nearest monitor's work area. For example,
    // (2500, 500) on monitor 1 gives 2500 - 1980 = 520 and 500 - 0 = 500. A window mostly on
    // monitor 1 is recorded there with a negative left, 1800 - 1980 = -180. Minimised maps to 1
    // and maximised to 2, and minimised wins when both flags are set.
    const Case cases[] = {
        {"below a task bar at the top", QRect(100, 100, 400, 300), Qt::WindowNoState, 0, 100, 60, 0},
        {"right of a task bar at the left", QRect(2500, 500, 400, 300), Qt::WindowNoState, 1, 520, 500, 0},
        {"mostly on the second monitor", QRect(1800, 100, 400, 300), Qt::WindowNoState, 1, -180, 100, 0},
        {"off every monitor: the nearest", QRect(5000, 100, 400, 300), Qt::WindowNoState, 1, 3020, 100, 0},
        {"off to the upper left: the nearest", QRect(-3000, -500, 400, 300), Qt::WindowNoState, 2, -1720, -700, 0},
        {"maximised", QRect(2100, 300, 640, 480), Qt::WindowMaximized, 1, 120, 300, 2},
        {"minimised", QRect(2100, 300, 640, 480), Qt::WindowMinimized, 1, 120, 300, 1},
        {"minimised from maximised", QRect(2100, 300, 640, 480), Qt::WindowMinimized | Qt::WindowMaximized, 1, 120, 300, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto w = Window(c.geometry, c.state);
        TRTTIFormBounds b;
        b.FormToSelf(w.get());
        EXPECT_EQ(b.Monitor(), c.monitor);
        EXPECT_EQ(b.Left(), c.left);
        EXPECT_EQ(b.Top(), c.top);
        EXPECT_EQ(b.WindowState(), c.windowState);
        // Width and height are the normal size in every case, whatever the state.
        EXPECT_EQ(b.Width(), c.geometry.width());
        EXPECT_EQ(b.Height(), c.geometry.height());
        // The window is left normal, so that its normal place could be read.
        EXPECT_EQ(w->windowState(), Qt::WindowNoState);

        // A fresh window is used for the position form, because FormToSelf left the first one
        // normal.
        auto w2 = Window(c.geometry, c.state);
        TRTTIFormPosition p;
        p.FormToSelf(w2.get());
        EXPECT_EQ(p.Monitor(), c.monitor);
        EXPECT_EQ(p.Left(), c.left);
        EXPECT_EQ(p.Top(), c.top);
    }
}

TEST(FormPosition, DefaultPlaceIsCentredOnThePrimaryMonitorsSize)
{
    TFakeMonitors monitors(ThreeMonitorsWithTaskBars());
    auto w = Window(QRect(0, 0, 401, 301));
    TRTTIFormBounds b;
    b.SetMonitor(2);
    b.SetWindowState(2);
    // Takes the window's size and centres it on the primary's size, leaving the monitor and window
    // state set earlier unchanged.
    b.InitializeFromForm(w.get());
    // 1280 x 1024 is the primary's size: 640 - 200, 512 - 150.
    EXPECT_EQ(b.Left(), 440);
    EXPECT_EQ(b.Top(), 362);
    EXPECT_EQ(b.Width(), 401);
    EXPECT_EQ(b.Height(), 301);
    EXPECT_EQ(b.Monitor(), 2);
    EXPECT_EQ(b.WindowState(), 2);

    TRTTIFormPosition p;
    p.SetMonitor(1);
    p.InitializeFromForm(w.get());
    EXPECT_EQ(p.Left(), 440);
    EXPECT_EQ(p.Top(), 362);
    EXPECT_EQ(p.Monitor(), 1);
}

// ---------------------------------------------------------------------------
// Window files

class FormPositionFileTest : public TempHomeTest
{
protected:
    // A window shown the way every tool window is shown.
    std::unique_ptr<QWidget> Open(TRTTIFormBounds& Bound, const QRect& Designed = QRect(0, 0, 400, 300))
    {
        auto w = Window(Designed);
        // A failed load falls back to defaults from the designed window; either way, SelfToForm
        // then applies the record.
        if (!Bound.LoadFromFile())
            Bound.InitializeFromForm(w.get());
        Bound.SelfToForm(w.get());
        return w;
    }
    // Installed for the fixture's whole life, so every file test sees the three-monitor layout.
    TFakeMonitors FMonitors{ThreeMonitorsWithTaskBars()};
};

TEST_F(FormPositionFileTest, WindowFileBytes)
{
    auto w = Window(QRect(2100, 300, 640, 480), Qt::WindowMaximized);
    TRTTIFormBounds b;
    b.SetFilename(HomePath("Bounds.ini"));
    b.FormToSelf(w.get());
    b.SaveToFile();
    // The bounds form writes WindowState, Width and Height before Monitor, Left and Top, with CRLF
    // line ends; the position form writes only the last three.
    EXPECT_EQ(ReadFile(HomePath("Bounds.ini")),
              QByteArray("\xEF\xBB\xBFWindowState=2\r\nWidth=640\r\nHeight=480\r\nMonitor=1\r\nLeft=120\r\nTop=300\r\n"));

    TRTTIFormPosition p;
    p.SetFilename(HomePath("Position.ini"));
    p.FormToSelf(w.get());
    p.SaveToFile();
    EXPECT_EQ(ReadFile(HomePath("Position.ini")), QByteArray("\xEF\xBB\xBFMonitor=1\r\nLeft=120\r\nTop=300\r\n"));

    // A position file places the window but leaves its size alone.
    auto w2 = Window(QRect(0, 0, 200, 150));
    TRTTIFormPosition back;
    back.SetFilename(HomePath("Position.ini"));
    ASSERT_TRUE(back.LoadFromFile());
    back.SelfToForm(w2.get());
    // On monitor 1: 1980 + 120 = 2100.
    EXPECT_EQ(w2->geometry().topLeft(), QPoint(2100, 300));
    EXPECT_EQ(w2->size(), QSize(200, 150));
}

TEST_F(FormPositionFileTest, MaximisedOnTheSecondMonitorReopensMaximisedThere)
{
    const QString file = HomePath("Win.ini");
    {
        auto w = Window(QRect(2100, 300, 640, 480), Qt::WindowMaximized);
        TRTTIFormBounds b;
        b.SetFilename(file);
        b.FormToSelf(w.get());
        b.SaveToFile();
    }
    TRTTIFormBounds b;
    b.SetFilename(file);
    // Loaded from the file, so both the maximised state and the normal geometry come from it.
    auto w = Open(b);
    EXPECT_EQ(w->windowState(), Qt::WindowMaximized);
    // Restored, it takes its normal place and size again.
    MakeNormal(*w);
    EXPECT_EQ(w->geometry(), QRect(2100, 300, 640, 480));
}

TEST_F(FormPositionFileTest, AnOversizedWindowFileIsSavedBackClamped)
{
    // Width is the largest int and Height is far past the screen; both clamp to monitor 1's work
    // area of 1220 x 1024.
    const QString file = WriteFile("Win.ini", "Monitor=1\r\nLeft=0\r\nTop=0\r\nWidth=2147483647\r\nHeight=99999\r\n");
    TRTTIFormBounds b;
    b.SetFilename(file);
    auto w = Open(b);
    // Left 0 and top 0 on monitor 1 put the corner at (1980, 0).
    EXPECT_EQ(w->geometry(), QRect(1980, 0, 1220, 1024));
    b.FormToSelf(w.get());
    b.SaveToFile();
    // Saved back with the clamped size, so the file no longer holds the oversized values.
    EXPECT_EQ(ReadFile(file),
              QByteArray("\xEF\xBB\xBFWindowState=0\r\nWidth=1220\r\nHeight=1024\r\nMonitor=1\r\nLeft=0\r\nTop=0\r\n"));
}

// A window file whose window would run over the edge of its work area (onto
// the next monitor, or off the desktop): the window is moved inside that
// work area on the first opening, and every later opening puts it there too.
TEST_F(FormPositionFileTest, AWindowPartlyOutsideItsWorkAreaIsMovedInsideFromTheFirstOpening)
{
    struct Case { const char* why; const char* file; QRect first; };
    // A window 1920 wide fits only from x 0, so left 1400 becomes 0, and top 250 below the bar at
    // 40 gives 290. Running off the bottom moves y to 1024 - 300 = 724, and a height of 900 on
    // monitor 2 is cut to its 680.
    const Case cases[] = {
        {"as wide as its monitor, starting near its right edge",
         "Monitor=0\r\nLeft=1400\r\nTop=250\r\nWidth=1920\r\nHeight=200\r\n", QRect(0, 290, 1920, 200)},
        {"running over the right edge onto the primary", "Monitor=0\r\nLeft=1800\r\nTop=0\r\nWidth=400\r\nHeight=300\r\n",
         QRect(1520, 40, 400, 300)},
        {"running off the bottom", "Monitor=1\r\nLeft=100\r\nTop=900\r\nWidth=400\r\nHeight=300\r\n",
         QRect(2080, 724, 400, 300)},
        {"a monitor with a work area shorter than the window", "Monitor=2\r\nLeft=0\r\nTop=0\r\nWidth=500\r\nHeight=900\r\n",
         QRect(-1280, 200, 500, 680)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString file = WriteFile("Win.ini", c.file);
        for (int opening = 0; opening < 3; ++opening) {
            TRTTIFormBounds b;
            b.SetFilename(file);
            auto w = Open(b);
            // Every opening must give the same rectangle, so the corrected place survives
            // FormToSelf and SaveToFile unchanged.
            EXPECT_EQ(w->geometry(), c.first) << "opening " << opening;
            b.FormToSelf(w.get());
            b.SaveToFile();
        }
    }
}

TEST_F(FormPositionFileTest, SamePlaceOnEveryOpeningBesideTaskBars)
{
    // One place on each monitor: beside the left bar of monitor 1, below the top bar of monitor 0,
    // and above the bottom bar of monitor 2.
    for (const QRect& place : {QRect(2100, 300, 640, 480), QRect(30, 45, 500, 400), QRect(-1200, 210, 300, 200)}) {
        SCOPED_TRACE(testing::Message() << place.x() << "," << place.y());
        const QString file = HomePath("Win.ini");
        {
            auto w = Window(place);
            TRTTIFormBounds b;
            b.SetFilename(file);
            b.FormToSelf(w.get());
            b.SaveToFile();
        }
        for (int opening = 0; opening < 3; ++opening) {
            TRTTIFormBounds b;
            b.SetFilename(file);
            auto w = Open(b);
            // Three rounds of saving and reopening must not drift, for example by a bar's width or
            // height.
            EXPECT_EQ(w->geometry(), place);
            b.FormToSelf(w.get());
            b.SaveToFile();
        }
    }
}

TEST_F(FormPositionFileTest, MissingUnreadableOrEmptyWindowFiles)
{
    // No file: the centring offsets (from the primary's size) are applied to
    // the work area of monitor 0.
    TRTTIFormBounds missing;
    missing.SetFilename(HomePath("none/Win.ini"));
    auto w = Open(missing);
    // The centring offsets are 440 and 362; on monitor 0's work area at (0, 40) this gives y = 40
    // + 362 = 402.
    EXPECT_EQ(w->geometry(), QRect(440, 402, 400, 300));

    // A file that cannot be read (no read permission) counts as missing.
    // The superuser reads it all the same: then only a folder in its place
    // stands for it.
    const QString locked = WriteFile("Locked.ini", "Monitor=0\r\nLeft=7\r\nTop=9\r\nWidth=500\r\nHeight=400\r\n");
    // Write-only for the owner, so an ordinary user cannot open it for reading.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    QFile probe(locked);
    // Checks whether reading still works, which happens for the superuser.
    const bool readable = probe.open(QIODevice::ReadOnly);
    probe.close();
    if (readable) {
        std::cout << "[   NOTE   ] running as the superuser: the unreadable window file is a folder instead\n";
        ASSERT_TRUE(QFile::remove(locked));
        ASSERT_TRUE(QDir().mkpath(locked));
    }
    TRTTIFormBounds unreadable;
    unreadable.SetFilename(locked);
    w = Open(unreadable);
    EXPECT_EQ(w->geometry(), QRect(440, 402, 400, 300));

    // A file without lines leaves every value 0: the corner of the first
    // monitor's work area at 320 x 200.
    TRTTIFormBounds empty;
    empty.SetFilename(WriteFile("Empty.ini", QByteArray("\xEF\xBB\xBF")));
    w = Open(empty);
    // Left and top 0 put the window at the corner of monitor 0's work area, (0, 40), and sizes of
    // 0 become 320 x 200.
    EXPECT_EQ(w->geometry(), QRect(0, 40, 320, 200));

    // A monitor that is gone: the primary's work area at the saved offsets.
    TRTTIFormBounds gone;
    gone.SetFilename(WriteFile("Gone.ini", "Monitor=3\r\nLeft=100\r\nTop=20\r\nWidth=500\r\nHeight=400\r\n"));
    w = Open(gone);
    // Monitor 3 does not exist, so monitor 1's work area is used: 1980 + 100 = 2080, and 0 + 20.
    EXPECT_EQ(w->geometry(), QRect(2080, 20, 500, 400));
}

TEST_F(FormPositionFileTest, ShownWindowRoundTrip)
{
    // The same through a window that is on screen, where maximising is the
    // platform's business.
    TRTTIFormBounds b;
    b.SetFilename(WriteFile("Win.ini", "WindowState=2\r\nWidth=640\r\nHeight=480\r\nMonitor=1\r\nLeft=120\r\nTop=300\r\n"));
    auto w = Window(QRect(0, 0, 400, 300));
    w->show();
    // Loaded after show, so SelfToForm acts on a window that is visible.
    ASSERT_TRUE(b.LoadFromFile());
    b.SelfToForm(w.get());
    // Tested with & rather than equality, so other state bits the platform sets do not matter.
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    TRTTIFormBounds again;
    // Read back into a fresh record: the normal place and size must survive the platform's
    // maximising.
    again.FormToSelf(w.get());
    EXPECT_EQ(again.WindowState(), 2);
    EXPECT_EQ(again.Monitor(), 1);
    EXPECT_EQ(again.Left(), 120);
    EXPECT_EQ(again.Top(), 300);
    EXPECT_EQ(again.Width(), 640);
    EXPECT_EQ(again.Height(), 480);
}
