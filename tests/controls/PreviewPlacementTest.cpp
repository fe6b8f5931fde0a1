// Where a preview window opens: beside the window it belongs to where the
// screen has room, else where the user last put it, always reckoned by
// window frames (a title bar of 37 pixels here, as a window manager draws
// one), and placed by the frame when the platform does not know the
// preview's frame yet.
#include "controls/PreviewPlacement.h"

#include "controls/RTTIFormPosition.h"
#include "support/FakeMonitors.h"
#include "support/TempHome.h"
#include "support/TestWindow.h"

#include <QMargins>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Screens with a task bar of 40 pixels at the bottom.
platform::TMonitorList Screen(int Width, int Height)
{
    return {{QRect(0, 0, Width, Height), QRect(0, 0, Width, Height - 40), true}};
}

// A window manager's frame: borders of 4 and a title bar of 37.
const QMargins Frame(4, 37, 4, 4);

// The costume preview (280 x 337, at least half of it) beside the
// character window (660 x 478), and the music preview (624 x 441) beside
// the music window (421 x 553).
const QSize Preview = QSize(280, 337).grownBy(Frame);         // 288 x 378
const QSize Half = QSize(140, 168).grownBy(Frame);            // 148 x 209
const QSize Window = QSize(660, 478).grownBy(Frame);          // 668 x 519
const QSize MusicPreview = QSize(624, 441).grownBy(Frame);    // 632 x 482
const QSize MusicHalf = QSize(312, 220).grownBy(Frame);       // 320 x 261
const QSize MusicWindow = QSize(421, 553).grownBy(Frame);     // 429 x 594

// Where the window opens on a work area without a file: centred.
QRect Centred(const QRect& Area, const QSize& Size)
{
    return QRect(Area.left() + (Area.width() - Size.width()) / 2, Area.top() + (Area.height() - Size.height()) / 2,
                 Size.width(), Size.height());
}

} // namespace

TEST(PreviewPlacement, BesideTheWindowWhereTheScreenHasRoomElseWhereTheUserPutIt)
{
    const QRect wide(0, 0, 1600, 960);  // 1600 x 1000
    const QRect small(0, 0, 1280, 680); // 1280 x 720
    const QRect atWide = Centred(wide, Window);   // (466, 220)
    const QRect atSmall = Centred(small, Window); // (306, 80)
    // A window nearly as wide as the small screen leaves no room for half
    // the preview either side: 100 pixels left of it, 80 right.
    const QRect filling(100, 80, 1100, 519);
    struct Case
    {
        const char* why;
        QSize screen;
        QRect window;
        std::optional<QRect> saved;
        std::vector<QRect> others;
        QPoint expected;
        QSize size = Preview;
        QSize smallest = Half;
        QSize expectedSize = size;
    };
    const Case cases[] = {
        {"1600 x 1000, the window centred: right of it, frames level", {1600, 1000}, atWide, {}, {}, {1134, 220}},
        {"1600 x 1000, the window at the right edge: left of it",
         {1600, 1000}, atWide.translated(1600 - atWide.right() - 1, 0), {}, {}, {932 - 288, 220}},
        {"1280 x 720, the window centred: right of it", {1280, 720}, atSmall, {}, {}, {974, 80}},
        {"1280 x 720, the window at the left edge: right of it",
         {1280, 720}, atSmall.translated(-306, 0), {}, {}, {668, 80}},
        {"1280 x 720, no room, nothing saved: at the side covering the least of the window",
         {1280, 720}, filling, {}, {}, {0, 80}},
        {"no room, nothing saved, 80 pixels left of the window: the right side covers less",
         {1280, 720}, filling.translated(-20, 0), {}, {}, {1280 - 288, 80}},
        {"1600 x 1000, the music window centred: as narrow as the wider room beside it",
         {1600, 1000}, Centred(wide, MusicWindow), {}, {}, {1014, 183}, MusicPreview, MusicHalf, {586, 482}},
        {"1280 x 720, the music window centred: as narrow as the room beside it",
         {1280, 720}, Centred(small, MusicWindow), {}, {}, {854, 43}, MusicPreview, MusicHalf, {426, 482}},
        {"the music window a little right of the centre: left of it, as narrow as the room there",
         {1280, 720}, Centred(small, MusicWindow).translated(5, 0), {}, {}, {0, 43}, MusicPreview, MusicHalf,
         {430, 482}},
        {"never made smaller than it may be: no room",
         {1280, 720}, Centred(small, MusicWindow), {}, {}, {1280 - 632, 43}, MusicPreview, QSize(427, 482)},
        {"a saved place clear of the window: where the user put it",
         {1600, 1000}, atWide, QRect(QPoint(40, 500), Preview), {}, {40, 500}},
        {"a saved place left of the window, touching it: kept",
         {1600, 1000}, atWide, QRect(QPoint(466 - 288, 30), Preview), {}, {466 - 288, 30}},
        {"a saved place over the window by one pixel: beside it",
         {1600, 1000}, atWide, QRect(QPoint(466 - 287, 30), Preview), {}, {1134, 220}},
        {"a saved place over the window: beside it", {1280, 720}, atSmall, QRect(QPoint(400, 100), Preview), {},
         {974, 80}},
        {"a saved place over the window and no room: where the user put it",
         {1280, 720}, filling, QRect(QPoint(800, 200), Preview), {}, {800, 200}},
        {"a saved title bar above the work area comes down into it",
         {1600, 1000}, atWide, QRect(QPoint(40, -20), Preview), {}, {40, 0}},
        {"a window low on the screen: beside it, moved up into the work area",
         {1600, 1000}, QRect(466, 700, 668, 200), {}, {}, {1134, 960 - 378}},
        {"another preview right of the window: below it",
         {1600, 1000}, atWide, {}, {QRect(1134, 220, 288, 378)}, {1134, 598}, QSize(200, 150),
         QSize(100, 75)},
        {"another preview leaving no room below it: left of the window",
         {1600, 1000}, atWide, {}, {QRect(1134, 220, 288, 378)}, {466 - 288, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TPreviewPlacing placing;
        placing.Window = c.window;
        placing.Size = c.size;
        placing.Smallest = c.smallest;
        placing.Others = c.others;
        placing.Saved = c.saved;
        const QRect place = PreviewFrame(placing, Screen(c.screen.width(), c.screen.height()));
        EXPECT_EQ(place, QRect(c.expected, c.expectedSize));
        const QRect area(0, 0, c.screen.width(), c.screen.height() - 40);
        EXPECT_TRUE(area.contains(place));
    }
}

// A saved place on another monitor is kept wherever the window is; a
// window across two monitors has its preview beside it on the monitor that
// holds the most of it.
TEST(PreviewPlacement, SavedPlacesOnAnotherMonitorAndTheWindowsOwnMonitor)
{
    const platform::TMonitorList monitors = ThreeMonitorsWithTaskBars();
    TPreviewPlacing placing;
    placing.Window = QRect(1500, 100, 668, 519); // mostly on monitor 0 (ends at 1920)
    placing.Size = Preview;
    EXPECT_EQ(PreviewFrame(placing, monitors), QRect(QPoint(1500 - 288, 100), Preview));
    placing.Saved = QRect(QPoint(2500, 300), Preview);
    EXPECT_EQ(PreviewFrame(placing, monitors), QRect(QPoint(2500, 300), Preview));
    // Saved over the window's edge: beside it again.
    placing.Saved = QRect(QPoint(2100, 300), Preview);
    EXPECT_EQ(PreviewFrame(placing, monitors), QRect(QPoint(1500 - 288, 100), Preview));
}

class PlacePreviewTest : public TempHomeTest
{
};

// The preview's window file and the window it belongs to, on a screen of
// 1600 x 1000: the frames of the two never meet, also when the platform
// knows the preview's frame only once it is shown (the window's frame
// stands for it), and a place stored clear of the window is kept.
TEST_F(PlacePreviewTest, PlacesThePreviewsFrameBesideTheWindowsFrame)
{
    TFakeMonitors monitors(Screen(1600, 1000));
    QWidget window;
    window.setGeometry(466, 220, 660, 478);
    ASSERT_TRUE(ShowAndWait(window));
    const QRect windowFrame = window.frameGeometry();
    ASSERT_NE(windowFrame, window.geometry()) << "the platform draws frames";

    TRTTIFormBounds bound;
    bound.SetFilename(HomePath(QStringLiteral("PreviewWindow.ini")));
    auto* preview = new QWidget(&window, Qt::Window);
    preview->resize(280, 337);
    PlacePreview(preview, bound);
    ASSERT_TRUE(ShowAndWait(preview));
    QRect frame = preview->frameGeometry();
    EXPECT_FALSE(frame.intersects(windowFrame));
    EXPECT_EQ(frame.topLeft(), QPoint(windowFrame.right() + 1, windowFrame.top()));

    // Put somewhere else by the user, stored, and shown again after the
    // window moved: where it was put.
    preview->move(60, 400);
    frame = preview->frameGeometry();
    bound.FormToSelf(preview);
    bound.SaveToFile();
    preview->hide();
    window.move(window.pos() + QPoint(100, 0));
    PlacePreview(preview, bound);
    preview->show();
    EXPECT_EQ(preview->frameGeometry(), frame);

    // The window moved over that place: beside it again.
    window.move(20, 380);
    preview->hide();
    PlacePreview(preview, bound);
    preview->show();
    EXPECT_FALSE(preview->frameGeometry().intersects(window.frameGeometry()));
    EXPECT_EQ(preview->frameGeometry().topLeft(), window.frameGeometry().topRight() + QPoint(1, 0));
}
