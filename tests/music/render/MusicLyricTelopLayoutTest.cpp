// The telop preview's view geometry: zoom steps, the time position and its
// event, conversions between seconds, layout ticks and pixels, and the
// automatic key position.
#include "music/render/MusicLyricTelopLayout.h"
#include "music/song/SongData.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace Qt::StringLiterals;

TEST(MusicLyricTelopLayout, NewLayoutAndZoomLimits)
{
    // One tick is 0.1 s (TickToSec(15) is 1.5), so at the default tick width of 32 one second is
    // 10 × 32 = 320 px.
    TMusicLyricTelopLayout layout;
    EXPECT_EQ(layout.KeyHeight(), 32);
    EXPECT_EQ(layout.TickWidth(), 32);
    EXPECT_EQ(layout.SecToPixel(1.0), 320);
    EXPECT_EQ(layout.KeyCount(), 0);
    EXPECT_EQ(layout.VisibleTickCount(), 0);
    // The zoom steps are uneven: five steps in take the key height from 32 to 46, and one step
    // back gives 38. Three steps out take the tick width from 32 to 20, and one step in gives 24.
    for (int i = 0; i < 5; ++i)
        layout.KeyZoomIn();
    EXPECT_EQ(layout.KeyHeight(), 46);
    for (int i = 0; i < 3; ++i)
        layout.TickZoomOut();
    EXPECT_EQ(layout.TickWidth(), 20);
    layout.KeyZoomOut();
    EXPECT_EQ(layout.KeyHeight(), 38);
    layout.TickZoomIn();
    EXPECT_EQ(layout.TickWidth(), 24);
    layout.SetHeight(100);
    layout.SetWidth(100);
    // The counts are whole rows and ticks: 100 / 38 gives 2 keys, and 100 / 24 gives 4 ticks.
    EXPECT_EQ(layout.KeyCount(), 2);
    EXPECT_EQ(layout.VisibleTickCount(), 4);
}

TEST(MusicLyricTelopLayout, PositionsAreClampedAndTheTimeEventFiresOnChange)
{
    TMusicLyricTelopLayout layout;
    int fired = 0;
    layout.OnTickPositionChange = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &layout);
        ++fired;
    };
    // The clamped set still counts as a change, but setting the same 0 again does not fire.
    // SetTickTop moves TickPosition too and fires.
    layout.SetTickPosition(-5);
    EXPECT_EQ(layout.TickPosition(), 0);
    EXPECT_EQ(fired, 1);
    layout.SetTickPosition(0);
    EXPECT_EQ(fired, 1);
    layout.SetTickTop(12);
    EXPECT_EQ(layout.TickPosition(), 12);
    EXPECT_EQ(fired, 2);

    // Key positions are clamped to 0..127.
    layout.SetKeyPosition(200);
    EXPECT_EQ(layout.KeyPosition(), 127);
    layout.SetKeyPosition(-3);
    EXPECT_EQ(layout.KeyPosition(), 0);
    layout.SetHeight(320); // ten rows
    layout.SetCenterKey(70);
    // With ten rows visible, centring key 70 puts the top at 70 − 5 = 65. INT_MIN clamps to 0
    // instead of wrapping.
    EXPECT_EQ(layout.KeyPosition(), 65);
    layout.SetCenterKey(INT_MIN);
    EXPECT_EQ(layout.KeyPosition(), 0);
}

TEST(MusicLyricTelopLayout, ConvertsSecondsTicksAndPixels)
{
    TMusicLyricTelopLayout layout;
    // These three expected ticks fix how times half a tick apart round.
    EXPECT_EQ(layout.SecToTick(0.25), 2);
    EXPECT_EQ(layout.SecToTick(0.35), 4);
    EXPECT_EQ(layout.SecToTick(-0.15), -2);
    EXPECT_DOUBLE_EQ(layout.TickToSec(15), 1.5);
    layout.SetTickPosition(10);
    // Pixels count from the tick position of 10. For example, 40 px / 32 = 1.25 ticks gives tick
    // 11, and tick 12 is (12 − 10) × 32 = 64 px. 1.5 s is tick 15, which gives 160 px.
    EXPECT_EQ(layout.PixelToTick(40), 11);
    EXPECT_EQ(layout.PixelToTick(-40), 9);
    EXPECT_EQ(layout.TickToPixel(12), 64);
    EXPECT_EQ(layout.SecToPixel(1.5), 160);
    // Far-off times saturate instead of wrapping round.
    EXPECT_EQ(layout.SecToTick(1e12), INT_MAX);
    EXPECT_EQ(layout.SecToTick(-1e12), INT_MIN);
    EXPECT_EQ(layout.SecToPixel(1e12), INT_MAX);
    EXPECT_EQ(layout.SecToPixel(-1e12), INT_MIN);
    EXPECT_EQ(layout.TickToPixel(INT_MIN), INT_MIN);
    // Adding the tick position of 10 to INT_MAX / 32 must not overflow.
    EXPECT_EQ(layout.PixelToTick(INT_MAX), INT_MAX / 32 + 10);
}

TEST(MusicLyricTelopLayout, AutomaticKeyPositionCentresTheVisibleNotes)
{
    struct TCase
    {
        const char* name;
        std::vector<int> keys;
        int expected;
    };
    // Each expected value is 127 − middle − 5, where the middle is halfway between the lowest and
    // highest visible key: (60 + 64) / 2 = 62 and (40 + 62) / 2 = 51. With keys 30 to 62 the
    // middle is 46, and no note lies within 12 of it, so the current 33 is kept.
    const std::vector<TCase> cases = {
        {"keys 60 and 64", {60, 64}, 127 - 62 - 5},
        {"all within 12 of their middle 51", {40, 60, 62}, 127 - 51 - 5},
        {"none within 12 of their middle 46", {30, 60, 62}, 33},
        {"no note in the window", {}, 33},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSongData song;
        // Track 7 (the first in the list) holds the notes; the window is the
        // first two seconds, so the notes at 5 s and on track 8 do not count.
        for (size_t i = 0; i < c.keys.size(); ++i) {
            song.Notes()->AddNoteOn(7, c.keys[i], 100, 0.5 + 0.1 * double(i));
            song.Notes()->AddNoteOff(7, c.keys[i], 1.0 + 0.1 * double(i));
        }
        song.Notes()->AddNoteOn(7, 127, 100, 5.0);
        song.Notes()->AddNoteOff(7, 127, 6.0);
        song.Notes()->AddNoteOn(8, 0, 100, 0.5);
        song.Notes()->AddNoteOff(8, 0, 1.0);
        song.RebuildTracks();
        ASSERT_EQ(song.Tracks()->GetTracks(0)->TrackIndex(), 7);

        TMusicLyricTelopLayout layout;
        layout.SetHeight(320);
        // 640 px at 32 px per tick is 20 ticks, which is the two-second window.
        layout.SetWidth(640);
        layout.SetKeyPosition(33);
        layout.SetSongData(&song);
        // The index is a position in the track list, not a track number. Position 0 holds track 7.
        layout.SetTrackIndex(0);
        EXPECT_EQ(layout.GetAutoKeyTopFromVisibleNotes(), c.expected);
        // Computing the automatic position leaves KeyPosition unchanged.
        EXPECT_EQ(layout.KeyPosition(), 33);
    }
    // With no song, or with track position −1, the current 33 comes back.
    TMusicLyricTelopLayout layout;
    layout.SetKeyPosition(33);
    EXPECT_EQ(layout.GetAutoKeyTopFromVisibleNotes(), 33);
    TSongData song;
    layout.SetSongData(&song);
    layout.SetTrackIndex(-1);
    EXPECT_EQ(layout.GetAutoKeyTopFromVisibleNotes(), 33);
}
