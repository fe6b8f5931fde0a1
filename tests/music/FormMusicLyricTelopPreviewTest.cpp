// The telop preview window: the piano-roll strip's notes, beat and octave
// lines and key labels, the lyric strip's lines, groups and selection, the
// scroll bars and zoom buttons over the shared layout, and the window's
// lifetime under the page that owns it.
#include "music/FormMusicLyricTelopPreview.h"

#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicLyricTelopLayout.h"
#include "music/render/MusicLyricTelopRender.h"
#include "music/song/SongData.h"
#include "persistence/AppFolder.h"
#include "platform/SystemColors.h"
#include "support/TempHome.h"
#include "support/TestWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QRgb Pixel(const QImage& Image, int X, int Y)
{
    return Image.pixel(X, Y) & 0xFFFFFF;
}

QRgb Rgb(platform::TColor Color)
{
    return platform::ColorToQColor(Color).rgb() & 0xFFFFFF;
}

constexpr QRgb Silver = 0xC0C0C0;
constexpr QRgb Red = 0xFF0000;
constexpr QRgb Lime = 0x00FF00;
constexpr QRgb Green = 0x008000;

struct TNote
{
    int Track;
    int Key;
    double Start;
    double End;
};

// A song at 120 beats a minute (a beat every half second) with the notes.
void BuildSong(TSongData& Song, std::initializer_list<TNote> Notes)
{
    Song.ClearSongLists();
    Song.Info()->SetDivision(480);
    Song.Tempos()->AddTempo(0, 500000, 480);
    for (const TNote& n : Notes) {
        Song.Notes()->AddNoteOn(n.Track, n.Key, 100, n.Start);
        Song.Notes()->AddNoteOff(n.Track, n.Key, n.End);
    }
    Song.RebuildTracks();
    Song.RebuildBeats();
}

// At the layout's starting zoom a key row is 32 pixels high and a second
// 320 pixels wide.
constexpr int K = 32;
constexpr int PixPerSec = 320;

class LyricTelopPianoRollStrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FBox.resize(600, 354);
        FBox.SetLayout(&FLayout);
        FBox.SetSongData(&FSong);
        FLayout.SetWidth(600);
        FLayout.SetHeight(354);
        // Rows from the top: key 67 down to key 57.
        FLayout.SetKeyPosition(60);
    }

    // The top of key Key's row.
    static int RowTop(int Key) { return (127 - Key - 60) * K; }

    TMusicLyricTelopLayout FLayout;
    TSongData FSong;
    TMusicLyricTelopPianoRollPreviewPaintBox FBox;
};

TEST_F(LyricTelopPianoRollStrip, NotesOfEveryTrackInTheirTrackColours)
{
    BuildSong(FSong, {{1, 60, 0.2, 0.6}, {2, 64, 0.7, 1.1}, {1, 62, 1.2, 1.4}});
    ASSERT_EQ(FSong.Tracks()->Count(), 2);
    FBox.SetTrackIndex(0);
    FBox.PaintBuffer();
    const QImage& b = FBox.Buffer();
    ASSERT_EQ(b.size(), QSize(600, 354));
    struct
    {
        int Track, Key;
        double Start, End;
    } const cases[] = {{1, 60, 0.2, 0.6}, {2, 64, 0.7, 1.1}, {1, 62, 1.2, 1.4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key);
        const int x1 = int(c.Start * PixPerSec);
        const int x2 = int(c.End * PixPerSec);
        const int y = RowTop(c.Key);
        // Left edge below the label's start, right edge beyond its end.
        EXPECT_EQ(Pixel(b, x1 + 2, y + 2), Rgb(TrackIndexToColor(c.Track)));
        EXPECT_EQ(Pixel(b, x2 - 3, y + K - 3), Rgb(TrackIndexToColor(c.Track)));
        // Nothing in the rows above and below.
        EXPECT_NE(Pixel(b, x2 - 3, y - 3), Rgb(TrackIndexToColor(c.Track)));
        EXPECT_NE(Pixel(b, x2 - 3, y + K + 2), Rgb(TrackIndexToColor(c.Track)));
    }
    EXPECT_NE(TrackIndexToColor(1), TrackIndexToColor(2));
}

TEST_F(LyricTelopPianoRollStrip, BeatAndOctaveLinesWithOrWithoutNotes)
{
    // The high note (out of view) makes the song, and its beats, last 2 s.
    BuildSong(FSong, {{1, 60, 0.2, 0.6}, {1, 100, 1.0, 2.0}});
    // Track 5 names none of the song's tracks, track 0 none once the song
    // has no tracks left.
    for (const bool noTrack : {false, true}) {
        SCOPED_TRACE(noTrack);
        if (noTrack)
            FSong.Tracks()->Clear();
        FBox.SetTrackIndex(noTrack ? 0 : 5);
        FBox.PaintBuffer();
        const QImage& b = FBox.Buffer();
        // The beats at 0.5 s and 1 s, below their numbers.
        EXPECT_EQ(Pixel(b, PixPerSec / 2, 300), Silver);
        EXPECT_EQ(Pixel(b, PixPerSec, 300), Silver);
        EXPECT_EQ(Pixel(b, PixPerSec / 2 + 3, 300), 0u);
        // The lower edge of key 60's row.
        EXPECT_EQ(Pixel(b, 250, RowTop(60) + K), Silver);
        EXPECT_EQ(Pixel(b, 250, RowTop(60) + K - 3), 0u);
        // No note.
        EXPECT_EQ(Pixel(b, int(0.2 * PixPerSec) + 2, RowTop(60) + 2), 0u);
    }
}

TEST_F(LyricTelopPianoRollStrip, NewTrackIndexRepaintsSameOneDoesNot)
{
    ASSERT_TRUE(ShowAndWait(&FBox));
    QCoreApplication::processEvents();
    const qint64 before = FBox.Buffer().cacheKey();
    FBox.SetTrackIndex(-1);
    QCoreApplication::processEvents();
    EXPECT_EQ(FBox.Buffer().cacheKey(), before);
    FBox.SetTrackIndex(0);
    QCoreApplication::processEvents();
    EXPECT_NE(FBox.Buffer().cacheKey(), before);
}

TEST(LyricTelopPreviewKeyLabel, NamesCAndTheOtherKeys)
{
    const struct
    {
        int Key;
        QString Label;
    } cases[] = {{61, u"  C#"_s}, {72, u"5 C"_s}, {60, u"4 C"_s}, {0, u"-1 C"_s}, {127, u"  G"_s},
                 {71, u"  B"_s},  {-1, QString()}, {128, QString()}};
    for (const auto& c : cases)
        EXPECT_EQ(LyricTelopPreviewKeyLabel(c.Key), c.Label) << c.Key;
}

class FormMusicLyricTelopPreviewTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        FTelop.LoadFromStrings(nullptr);
        // One row, shown from 1 s before a line to 0.2 s after it.
        FTelop.Rows()->AddNew();
        FOwner = std::make_unique<QWidget>();
        FForm = new TFormMusicLyricTelopPreview(FOwner.get());
        FForm->SetLayout(&FLayout);
        FForm->SetLyricTelop(&FTelop);
        FForm->SetSongData(&FSong);
    }
    void TearDown() override
    {
        FOwner.reset();
        ClearAppFolderRoot();
        TempHomeTest::TearDown();
    }

    void ShowForm()
    {
        ASSERT_TRUE(ShowAndWait(FForm.data()));
        QCoreApplication::processEvents();
    }

    // One line of two groups at 1.2-1.5 s and 1.5-1.8 s, the first with two
    // ruby characters.
    void BuildTelop()
    {
        FTelop.UpdateFromLyrics({u"[あ](かな)い"_s});
        ASSERT_EQ(FTelop.Syncs()->Count(), 2);
        for (int i = 0; i < 2; ++i) {
            TMusicLyricTelopGroupItem* g = FTelop.Syncs()->GetGroups(i);
            g->SetStartSec(1.2 + 0.3 * i);
            g->SetEndSec(1.5 + 0.3 * i);
            g->UpdateTime();
        }
        TMusicLyricTelopItem* line = FTelop.Lines()->GetLines(0);
        line->SetTrackIndex(0);
        line->SetRows(FTelop.Rows());
    }

    TMusicLyricTelopLayout FLayout;
    TMusicLyricTelop FTelop;
    TSongData FSong;
    std::unique_ptr<QWidget> FOwner;
    QPointer<TFormMusicLyricTelopPreview> FForm;
};

TEST_F(FormMusicLyricTelopPreviewTest, WindowParts)
{
    ShowForm();
    EXPECT_EQ(FForm->windowTitle(), u"プレビュー"_s);
    EXPECT_EQ(FForm->size(), QSize(624, 441));
    EXPECT_FALSE(FForm->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(FForm->Panel3->width(), 24);
    EXPECT_EQ(FForm->btnKeyZoomIn->size(), QSize(22, 25));
    EXPECT_EQ(FForm->btnTimeZoomIn->width(), 25);
    EXPECT_EQ(FForm->Panel8->height(), 23);
    EXPECT_EQ(FForm->PanelLyric->height(), 64);
    EXPECT_EQ(FForm->PaintLyric()->size(), FForm->PanelLyric->size());
    EXPECT_EQ(FForm->PaintPianoRoll()->size(), FForm->PanelPianoRoll->size());
    // The layout and the key scroll follow the piano-roll strip.
    EXPECT_EQ(FLayout.Width(), FForm->PanelPianoRoll->width());
    EXPECT_EQ(FLayout.Height(), FForm->PanelPianoRoll->height());
    EXPECT_EQ(FForm->scrKey->height(), FForm->PanelPianoRoll->height());
    EXPECT_EQ(FForm->PaintPianoRoll()->font().pixelSize(), 12);
    EXPECT_EQ(FForm->TrackIndex(), 0);
    EXPECT_EQ(FForm->PaintPianoRoll()->TrackIndex(), 0);
    EXPECT_EQ(FForm->scrKey->maximum(), 127 - FLayout.KeyCount());
}

TEST_F(FormMusicLyricTelopPreviewTest, SelectedGroupRedOthersLimeLineSpanGreen)
{
    BuildTelop();
    FLayout.KeyZoomOut();
    FLayout.KeyZoomOut();
    ASSERT_EQ(FLayout.KeyHeight(), 20);
    ShowForm();
    TMusicLyricTelopLyricPreviewPaintBox* strip = FForm->PaintLyric();
    ASSERT_EQ(strip->BandHeight(), 20);
    FForm->SetSelectGroup(FTelop.Syncs()->GetGroups(0));
    strip->PaintBuffer();
    const QImage& b = strip->Buffer();
    const int h = 20;
    const int first = int(1.5 * PixPerSec);
    const int second = int(1.8 * PixPerSec);
    // 2 px inside each group's right edge, away from its character's text.
    EXPECT_EQ(Pixel(b, first - 3, h + 2), Red);
    EXPECT_EQ(Pixel(b, first - 3, 2 * h - 3), Red);
    EXPECT_EQ(Pixel(b, second - 3, h + 2), Lime);
    // The ruby above: its second character (1.35-1.5 s) framed in gray,
    // white on red for the selected group.
    EXPECT_EQ(Pixel(b, first - 3, 2), Red);
    EXPECT_EQ(Pixel(b, first - 1, 10), 0x808080u);
    EXPECT_EQ(Pixel(b, second - 3, 2), 0u);
    // The line is on screen from the row's StartOffset (1 s) before its
    // start to its EndOffset (0.2 s) after its end.
    const int lineLeft = int(0.2 * PixPerSec);
    EXPECT_EQ(Pixel(b, lineLeft + 2, h + 2), Green);
    EXPECT_EQ(Pixel(b, lineLeft - 3, h + 2), 0u);
    EXPECT_EQ(Pixel(b, lineLeft + 2, 2 * h + 2), 0u);
}

TEST_F(FormMusicLyricTelopPreviewTest, SelectGroupShowsAtTheNextRepaintOnly)
{
    BuildTelop();
    FLayout.KeyZoomOut();
    FLayout.KeyZoomOut();
    ShowForm();
    const int x = int(1.5 * PixPerSec) - 3;
    TMusicLyricTelopLyricPreviewPaintBox* strip = FForm->PaintLyric();
    ASSERT_EQ(Pixel(strip->Buffer(), x, 22), Lime);
    FForm->SetSelectGroup(FTelop.Syncs()->GetGroups(0));
    EXPECT_EQ(FForm->SelectGroup(), FTelop.Syncs()->GetGroups(0));
    EXPECT_EQ(strip->SelectGroup(), FTelop.Syncs()->GetGroups(0));
    QCoreApplication::processEvents();
    EXPECT_EQ(Pixel(strip->Buffer(), x, 22), Lime);
    strip->repaint();
    EXPECT_EQ(Pixel(strip->Buffer(), x, 22), Red);
}

TEST_F(FormMusicLyricTelopPreviewTest, LinesWithoutMotionOrRowAreNotShown)
{
    BuildTelop();
    FLayout.KeyZoomOut();
    FLayout.KeyZoomOut();
    ShowForm();
    const int x = int(0.2 * PixPerSec) + 2;
    TMusicLyricTelopItem* line = FTelop.Lines()->GetLines(0);
    line->SetTrackIndex(-1);
    FForm->PaintLyric()->PaintBuffer();
    EXPECT_EQ(Pixel(FForm->PaintLyric()->Buffer(), x, 22), 0u);
    line->SetTrackIndex(0);
    line->SetRowIndex(3);
    FForm->PaintLyric()->PaintBuffer();
    EXPECT_EQ(Pixel(FForm->PaintLyric()->Buffer(), x, 22), 0u);
}

TEST_F(FormMusicLyricTelopPreviewTest, TimeBarReachesTheTracksLastNote)
{
    BuildSong(FSong, {{1, 60, 0.2, 0.6}, {1, 62, 1.0, 2.34}, {2, 64, 0.3, 9.0}});
    FSong.Tracks()->AddTrackName(7, u"empty"_s);
    ASSERT_EQ(FSong.Tracks()->Count(), 3);
    ShowForm();
    // Shown with track 0: 2.34 s is layout tick 23.
    EXPECT_EQ(FForm->ScrTime->maximum(), 23);
    FForm->SetTrackIndex(1);
    EXPECT_EQ(FForm->ScrTime->maximum(), 90);
    // A track without notes and an index past the tracks leave it.
    FForm->SetTrackIndex(2);
    EXPECT_EQ(FForm->ScrTime->maximum(), 90);
    FForm->SetTrackIndex(3);
    EXPECT_EQ(FForm->ScrTime->maximum(), 90);
    EXPECT_EQ(FForm->PaintPianoRoll()->TrackIndex(), 3);
}

TEST_F(FormMusicLyricTelopPreviewTest, ScrollBarsAndZoomDriveTheLayout)
{
    BuildSong(FSong, {{1, 40, 0.0, 0.5}, {1, 44, 0.5, 1.0}, {1, 90, 5.0, 6.0}});
    ShowForm();
    const int keys = FLayout.KeyCount();
    // Shown at time 0 the key scroll centres keys 40 to 44.
    EXPECT_EQ(FLayout.KeyPosition(), 127 - 42 - keys / 2);
    EXPECT_EQ(FForm->scrKey->value(), FLayout.KeyPosition());

    FForm->SetTickPosition(50);
    EXPECT_EQ(FForm->ScrTime->value(), 50);
    EXPECT_EQ(FLayout.TickPosition(), 50);
    EXPECT_EQ(FLayout.KeyPosition(), 127 - 90 - keys / 2);

    FForm->scrKey->setValue(10);
    EXPECT_EQ(FLayout.KeyPosition(), 10);

    QTest::mouseClick(FForm->btnKeyZoomIn, Qt::LeftButton);
    EXPECT_EQ(FLayout.KeyHeight(), 38);
    EXPECT_EQ(FForm->scrKey->maximum(), 127 - FLayout.KeyCount());
    QTest::mouseClick(FForm->btnKeyZoomOut, Qt::LeftButton);
    EXPECT_EQ(FLayout.KeyHeight(), 32);
    QTest::mouseClick(FForm->btnTimeZoomIn, Qt::LeftButton);
    EXPECT_EQ(FLayout.TickWidth(), 38);
    QTest::mouseClick(FForm->btnTimeZoomOut, Qt::LeftButton);
    QTest::mouseClick(FForm->btnTimeZoomOut, Qt::LeftButton);
    EXPECT_EQ(FLayout.TickWidth(), 24);

    // View takes the time from the scroll bar again.
    FLayout.SetTickPosition(0);
    FForm->View();
    EXPECT_EQ(FLayout.TickPosition(), 50);
}

TEST_F(FormMusicLyricTelopPreviewTest, CloseHidesSavesAndOwnerFrees)
{
    const QString file = GetAppFilePath(u"Music"_s, u"LyricTelopPreviewWindow.ini"_s);
    EXPECT_FALSE(QFile::exists(file));
    ShowForm();
    EXPECT_TRUE(FForm->close());
    QCoreApplication::processEvents();
    ASSERT_FALSE(FForm.isNull());
    EXPECT_FALSE(FForm->isVisible());
    EXPECT_TRUE(QFile::exists(file));
    // Shown again: the same window at its stored place (one inside the work
    // area: a place over its edge is moved inside).
    FForm->move(FForm->screen()->availableGeometry().topLeft() + QPoint(40, 30));
    FForm->PositionSave();
    const QPoint saved = FForm->pos();
    FForm->hide();
    FForm->move(0, 0);
    ShowForm();
    // Within the window frame the platform may add.
    EXPECT_LE((FForm->pos() - saved).manhattanLength(), 4) << FForm->pos().x() << "," << FForm->pos().y();
    FOwner.reset();
    EXPECT_TRUE(FForm.isNull());
}

} // namespace
