// The piano-roll document: taking a song, derived values and its file.
#include "music/render/MusicPianoRoll.h"
#include "music/song/SongData.h"
#include "persistence/TextFile.h"
#include "support/TempHome.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two notes on two tracks and two beat points.
void BuildTwoNoteSong(TSongData& Song)
{
    // Each note is opened, given its lyric at the same start time, then closed on the same track
    // and key, so note 0 runs from 1.0 to 1.5 s on key 60 and track 1.
    Song.Notes()->AddNoteOn(1, 60, 100, 1.0);
    Song.Notes()->AddLyric(1, 1.0, u"あ"_s);
    Song.Notes()->AddNoteOff(1, 60, 1.5);
    Song.Notes()->AddNoteOn(2, 62, 90, 2.0);
    // The "=" in this lyric is written to the file escaped as "&e", while the roll itself gives
    // back the raw text.
    Song.Notes()->AddLyric(2, 2.0, u"か="_s);
    Song.Notes()->AddNoteOff(2, 62, 2.25);
    // Vowels are set on the song's notes by their index in the order added, and the roll copies
    // them into LyricAIUEO.
    Song.Notes()->GetNotes(0)->SetLyricAIUEO(u"a"_s);
    Song.Notes()->GetNotes(1)->SetLyricAIUEO(u"a"_s);
    for (int i = 0; i < 2; ++i) {
        // Beat points sit 0.5 s apart with tempo 500000, and each stores its index i so the roll's
        // beat list can be checked by position.
        TSongTempoItem* beat = Song.Beats()->AddNew();
        beat->SetSec(i * 0.5);
        beat->SetTempo(500000);
        beat->SetIndex(i);
    }
}

QStringList ConfigLines(TMusicPianoRollConfig& Config)
{
    QStringList lines;
    // The config object is passed as both the source and the target of its own serializer, and the
    // lines it returns are the reference for the [Config] and [ConfigV] sections.
    Config.SerializeToStrings(&Config, lines);
    return lines;
}

QString NoteSection(int Number, const QString& Fields)
{
    // Gives a numbered item header such as "{0}" with CR LF, followed by the field text, in the
    // form the roll uses for each note and beat.
    return u"{%1}\r\n"_s.arg(Number) + Fields;
}

class MusicPianoRollFile : public TempHomeTest
{
protected:
    QString FPath;
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The file lies in a directory with a non-ASCII name under the temporary home, and that
        // directory is made first so Write and SaveToFile have somewhere to put it.
        FPath = HomePath(u"Quillmar/Music/曲/PianoRoll.Ini"_s);
        QDir().mkpath(HomePath(u"Quillmar/Music/曲"_s));
    }
    // Write puts the UTF-8 byte-order mark in front of the text, as the roll's own saved files
    // begin with it.
    void Write(const QString& Text) { WriteFile(u"Quillmar/Music/曲/PianoRoll.Ini"_s, "\xEF\xBB\xBF" + Text.toUtf8()); }
};

} // namespace

TEST(MusicPianoRoll, TakesNotesAndBeatsFromTheSong)
{
    TSongData song;
    BuildTwoNoteSong(song);
    TMusicPianoRoll roll;
    // LoadFromSong copies the notes and beats and derives the extremes: MaxSec is the latest end
    // (2.25), tracks span 1 to 2 and keys span 60 to 62.
    roll.LoadFromSong(&song);
    ASSERT_EQ(roll.Notes()->Count(), 2);
    ASSERT_EQ(roll.Beats()->Count(), 2);
    const TMusicPianoRollNoteItem* second = roll.Notes()->Notes(1);
    EXPECT_EQ(second->StartSec(), 2.0);
    EXPECT_EQ(second->EndSec(), 2.25);
    EXPECT_EQ(second->Key(), 62);
    EXPECT_EQ(second->Lyric(), u"か="_s);
    EXPECT_EQ(second->Velocity(), 90);
    EXPECT_EQ(second->TrackIndex(), 2);
    EXPECT_EQ(second->LyricAIUEO(), u"a"_s);
    EXPECT_EQ(roll.Beats()->Notes(1)->StartSec(), 0.5);
    EXPECT_EQ(roll.Beats()->Notes(1)->Tempo(), 500000.0);
    EXPECT_EQ(roll.Beats()->Notes(1)->Index(), 1);
    EXPECT_EQ(roll.MaxSec(), 2.25);
    EXPECT_EQ(roll.MinTrack(), 1);
    EXPECT_EQ(roll.MaxTrack(), 2);
    EXPECT_EQ(roll.MinKey(), 60);
    EXPECT_EQ(roll.MaxKey(), 62);
    // An index outside 0..Count-1 throws instead of returning null.
    EXPECT_THROW(roll.Notes()->Notes(2), EArgumentOutOfRangeException);
    EXPECT_THROW(roll.Notes()->Notes(-1), EArgumentOutOfRangeException);

    // A null song empties both lists and sets the derived values back to 0.
    roll.LoadFromSong(nullptr);
    EXPECT_EQ(roll.Notes()->Count(), 0);
    EXPECT_EQ(roll.Beats()->Count(), 0);
    EXPECT_EQ(roll.MaxKey(), 0);
}

TEST(MusicPianoRoll, NegativeEndsNeverRaiseMaxSec)
{
    TMusicPianoRoll roll;
    // A note added by hand produces no derived values until BuildData runs.
    TMusicPianoRollNoteItem* note = roll.Notes()->AddNew();
    note->SetStartSec(3);
    note->SetEndSec(-1);
    note->SetKey(-5);
    note->SetTrackIndex(7);
    roll.BuildData();
    // MaxSec starts at 0 and only grows with larger ends, so an end of -1 leaves it at 0, while
    // the key and track extremes take the single note's values even when negative.
    EXPECT_EQ(roll.MaxSec(), 0.0);
    EXPECT_EQ(roll.MinKey(), -5);
    EXPECT_EQ(roll.MaxKey(), -5);
    EXPECT_EQ(roll.MinTrack(), 7);
    // After Clear, BuildData over no notes reports 0 for both track extremes, not the values left
    // from before.
    roll.Clear();
    roll.BuildData();
    EXPECT_EQ(roll.MinTrack(), 0);
    EXPECT_EQ(roll.MaxTrack(), 0);
}

TEST(MusicPianoRoll, SwitchesAndSize)
{
    TMusicPianoRoll roll;
    // Each switch writes through to the roll's config object, which is read back below.
    roll.SetPianoWhiteKey(false);
    roll.SetPianoBlackKey(false);
    roll.SetNoteView(false);
    roll.SetLaneView(false);
    roll.SetBeatView(false);
    roll.SetStrikeMarkView(true);
    roll.SetStrikeKeyView(true);
    const TMusicPianoRollConfig* c = roll.Config();
    EXPECT_FALSE(c->PianoWhiteKeyView() || c->PianoBlackKeyView() || c->NoteView() || c->LaneView() || c->BeatView());
    EXPECT_TRUE(c->StrikeMarkView() && c->StrikeKeyView());
    // The default size is 1920 by 1080.
    EXPECT_EQ(roll.Width(), 1920);
    EXPECT_EQ(roll.Height(), 1080);
    EXPECT_EQ(roll.Base()->Style(), TPianoRollStyle::prsVertical);
    // Setting StyleInt to 1 still reads back 0, so the base style stays vertical.
    roll.Base()->SetStyleInt(1);
    EXPECT_EQ(roll.Base()->StyleInt(), 0);
}

TEST(MusicPianoRoll, ConfigStringHoldsTheSettingsOnly)
{
    TSongData song;
    BuildTwoNoteSong(song);
    TMusicPianoRoll roll;
    roll.LoadFromSong(&song);
    // The config string holds only the [Base] and [ConfigV] sections, so a roll with loaded notes
    // gives the same string as a fresh one.
    const QString text = roll.SerializeToConfigStr();
    TMusicPianoRoll fresh;
    EXPECT_EQ(fresh.SerializeToConfigStr(), text);
    EXPECT_EQ(text, u"[Base]\r\nStyleInt=0\r\n[ConfigV]\r\n"_s + JoinTextLines(ConfigLines(*fresh.Config())));

    roll.Config()->SetKeyShift(3);
    roll.Config()->SetStyle(TMusicPianoRollStyle::prsHorizontal);
    // Deserializing applies the settings but adds no notes.
    fresh.DeserializeFromConfigStr(roll.SerializeToConfigStr());
    EXPECT_EQ(fresh.Config()->KeyShift(), 3);
    EXPECT_EQ(fresh.Config()->Style(), TMusicPianoRollStyle::prsHorizontal);
    EXPECT_EQ(fresh.Notes()->Count(), 0);
    // An empty string changes nothing, so KeyShift keeps the 3 set earlier.
    fresh.DeserializeFromConfigStr(QString());
    EXPECT_EQ(fresh.Config()->KeyShift(), 3);
}

TEST_F(MusicPianoRollFile, WritesTheFourSections)
{
    TSongData song;
    BuildTwoNoteSong(song);
    TMusicPianoRoll roll;
    roll.SetFilename(FPath);
    EXPECT_EQ(roll.PianoRollFileName(), FPath);
    roll.LoadFromSong(&song);
    // The saved file holds the [Base], [Note], [Beat] and [Config] sections. A note's Tempo and
    // Index fields, and a beat's note fields, are written as 0 or empty.
    ASSERT_TRUE(roll.SaveToFile());

    const QString expected =
        u"[Base]\r\nStyleInt=0\r\n[Note]\r\n"_s +
        NoteSection(0, u"StartSec=1\r\nEndSec=1.5\r\nKey=60\r\nLyric=あ\r\nVelocity=100\r\nTrackIndex=1\r\n"
                       u"LyricAIUEO=a\r\nTempo=0\r\nIndex=0\r\n"_s) +
        NoteSection(1, u"StartSec=2\r\nEndSec=2.25\r\nKey=62\r\nLyric=か&e\r\nVelocity=90\r\nTrackIndex=2\r\n"
                       u"LyricAIUEO=a\r\nTempo=0\r\nIndex=0\r\n"_s) +
        u"[Beat]\r\n"_s +
        NoteSection(0, u"StartSec=0\r\nEndSec=0\r\nKey=0\r\nLyric=\r\nVelocity=0\r\nTrackIndex=0\r\n"
                       u"LyricAIUEO=\r\nTempo=500000\r\nIndex=0\r\n"_s) +
        NoteSection(1, u"StartSec=0.5\r\nEndSec=0\r\nKey=0\r\nLyric=\r\nVelocity=0\r\nTrackIndex=0\r\n"
                       u"LyricAIUEO=\r\nTempo=500000\r\nIndex=1\r\n"_s) +
        u"[Config]\r\n"_s + JoinTextLines(ConfigLines(*roll.Config()));
    // The whole file is compared byte for byte, including the leading byte-order mark and the CR
    // LF line ends.
    EXPECT_EQ(ReadFile(FPath), "\xEF\xBB\xBF" + expected.toUtf8());

    // Read back, twice into one document: the same content as once.
    TMusicPianoRoll back;
    back.SetFilename(FPath);
    // Loading twice into the same object must replace the content rather than append to it, so
    // both rounds count 2 notes and 2 beats.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(back.LoadFromFile());
        EXPECT_EQ(back.Notes()->Count(), 2);
        EXPECT_EQ(back.Beats()->Count(), 2);
    }
    // The escaped "&e" reads back as "=", and the derived values are rebuilt on load.
    EXPECT_EQ(back.Notes()->Notes(1)->Lyric(), u"か="_s);
    EXPECT_EQ(back.MaxSec(), 2.25);
    EXPECT_EQ(back.MaxKey(), 62);
    back.SetFilename(HomePath(u"again.ini"_s));
    back.SaveToFile();
    // Saving what was loaded reproduces the file byte for byte.
    EXPECT_EQ(ReadFile(HomePath(u"again.ini"_s)), ReadFile(FPath));
}

TEST_F(MusicPianoRollFile, ReadsWhatThereIs)
{
    const QString note = u"StartSec=1\r\nEndSec=2\r\nKey=64\r\n"_s;
    // Section {2} is missing, so only {0} and {1} are read. There is no [Beat] section, and
    // [Config] sets only the size keys.
    Write(u"[Base]\r\nStyleInt=1\r\n[Note]\r\n"_s + NoteSection(0, note) + NoteSection(1, note) +
          NoteSection(3, note) + u"[Config]\r\nBaseWidth=1280\r\nBaseHeight=720\r\n"_s);
    TMusicPianoRoll roll;
    roll.Config()->SetKeyShift(5);
    roll.SetFilename(FPath);
    ASSERT_TRUE(roll.LoadFromFile());
    EXPECT_EQ(roll.Notes()->Count(), 2); // the gap before 3 stops reading
    EXPECT_EQ(roll.Beats()->Count(), 0);
    // StyleInt=1 in the file still gives the vertical style.
    EXPECT_EQ(roll.Base()->Style(), TPianoRollStyle::prsVertical);
    EXPECT_EQ(roll.Width(), 1280);
    EXPECT_EQ(roll.Height(), 720);
    EXPECT_EQ(roll.Config()->KeyShift(), 5); // absent keys keep their values
    EXPECT_EQ(roll.MaxSec(), 2.0);

    // Without a "Note" section there are no notes and every derived value is 0.
    Write(u"[Base]\r\nStyleInt=0\r\n"_s);
    // A file with only [Base] clears the notes left over from the previous load.
    ASSERT_TRUE(roll.LoadFromFile());
    EXPECT_EQ(roll.Notes()->Count(), 0);
    EXPECT_EQ(roll.MaxSec(), 0.0);
    EXPECT_EQ(roll.MinKey() | roll.MaxKey() | roll.MinTrack() | roll.MaxTrack(), 0);

    // A missing file: true, nothing.
    roll.SetFilename(HomePath(u"none.ini"_s));
    // A missing file reports success and leaves the lists empty.
    EXPECT_TRUE(roll.LoadFromFile());
    EXPECT_EQ(roll.Notes()->Count(), 0);
}

TEST_F(MusicPianoRollFile, LoadsEveryNoteOfALongSong)
{
    TMusicPianoRoll roll;
    // With 12000 notes, section numbers run past four digits, and every note must still be read
    // back.
    for (int i = 0; i < 12000; ++i) {
        TMusicPianoRollNoteItem* note = roll.Notes()->AddNew();
        note->SetStartSec(i * 0.25);
        note->SetEndSec(i * 0.25 + 0.125);
        note->SetKey(40 + i % 40);
    }
    roll.SetFilename(FPath);
    roll.SaveToFile();
    TMusicPianoRoll back;
    back.SetFilename(FPath);
    back.LoadFromFile();
    ASSERT_EQ(back.Notes()->Count(), 12000);
    EXPECT_EQ(back.Notes()->Notes(11999)->StartSec(), 11999 * 0.25);
    // MaxSec comes from the last note's end: 11999 × 0.25 + 0.125 = 2999.875.
    EXPECT_EQ(back.MaxSec(), 11999 * 0.25 + 0.125);
}
