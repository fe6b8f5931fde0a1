// The strips of the telop sync preview painted straight into pictures, as a
// program without any window would: the notes of the song in their track
// colours, and the groups of the document with the chosen one in red.
#include "music/render/MusicLyricTelopStripPainters.h"

#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicLyricTelopLayout.h"
#include "music/render/MusicLyricTelopNote.h"
#include "music/render/MusicLyricTelopRender.h"
#include "music/song/SongData.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LyricTelopStripPaintersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Track 1: two notes, 0.2-0.6 s on key 60 and 0.8-1.2 s on key 62.
        FSong.Info()->SetDivision(480);
        FSong.Tempos()->AddTempo(0, 500000, 480);
        FSong.Notes()->AddNoteOn(1, 60, 100, 0.2);
        FSong.Notes()->AddNoteOff(1, 60, 0.6);
        FSong.Notes()->AddNoteOn(1, 62, 100, 0.8);
        FSong.Notes()->AddNoteOff(1, 62, 1.2);
        FSong.RebuildTracks();
        FSong.RebuildBeats();
        FLayout.SetWidth(600);
        FLayout.SetHeight(300);
        FLayout.SetKeyPosition(62); // key 60 five rows down
    }
    // How many pixels of Image's rows Top to Bottom (exclusive) between the
    // times From and To have the colour Rgb.
    int Count(const QImage& Image, double From, double To, int Top, int Bottom, QRgb Rgb) const
    {
        int n = 0;
        for (int y = Top; y < Bottom; ++y)
            for (int x = FLayout.SecToPixel(From) + 2; x < FLayout.SecToPixel(To) - 2; ++x)
                n += (Image.pixel(x, y) & 0xFFFFFF) == (Rgb & 0xFFFFFF);
        return n;
    }

    TSongData FSong;
    TMusicLyricTelopLayout FLayout;
};

} // namespace

TEST_F(LyricTelopStripPaintersTest, TheNoteStripShowsTheChosenTracksNotesInTheirColour)
{
    QImage image(600, 300, QImage::Format_RGB888);
    PaintLyricTelopPianoStrip(image, {&FLayout, &FSong, 0, QFont()});
    const int k = FLayout.KeyHeight();
    const int row60 = (127 - 60 - FLayout.KeyPosition()) * k;
    const QRgb colour = platform::ColorToQColor(TrackIndexToColor(1)).rgb();
    EXPECT_GT(Count(image, 0.2, 0.6, row60, row60 + k, colour), 0);
    // Nothing of the note after the first one's end.
    EXPECT_EQ(Count(image, 0.6, 0.8, row60, row60 + k, colour), 0);

    // Without a track chosen, the strip keeps its lines but shows no note.
    PaintLyricTelopPianoStrip(image, {&FLayout, &FSong, -1, QFont()});
    EXPECT_EQ(Count(image, 0.2, 0.6, row60, row60 + k, colour), 0);

    // A picture of no size is left alone.
    QImage none;
    PaintLyricTelopPianoStrip(none, {&FLayout, &FSong, 0, QFont()});
    EXPECT_TRUE(none.isNull());
}

TEST_F(LyricTelopStripPaintersTest, TheLyricStripShowsTheChosenGroupInRedAndTheOthersInLime)
{
    TMusicLyricTelop telop;
    telop.UpdateFromLyrics({u"あい"_s});
    TMusicLyricTelopNote sync;
    sync.SetLyricTelop(&telop);
    sync.SetSongData(&FSong);
    sync.SetTrackIndex(1);
    sync.MakeLyricSync();
    ASSERT_EQ(telop.Syncs()->Count(), 2);
    QImage image(600, 100, QImage::Format_RGB888);
    PaintLyricTelopLyricStrip(image, {&FLayout, &FSong, telop.Syncs(), &telop, telop.Syncs()->GetGroups(1), QFont()});
    const int h = LyricTelopStripBandHeight(&FLayout);
    constexpr QRgb red = 0xFF0000, lime = 0x00FF00;
    // The groups' band, the second of three.
    EXPECT_GT(Count(image, 0.2, 0.6, h, 2 * h, lime), 0);
    EXPECT_EQ(Count(image, 0.2, 0.6, h, 2 * h, red), 0);
    EXPECT_GT(Count(image, 0.8, 1.2, h, 2 * h, red), 0);
    EXPECT_EQ(Count(image, 0.8, 1.2, h, 2 * h, lime), 0);
}
