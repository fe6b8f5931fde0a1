// The UST reader: note sections one after another from tick 0, rests, the
// tempo of the settings section, and the text encodings such files come in.
#include "music/song/SongData.h"
#include "music/song/SongReaderUST.h"
#include "SongNotes.h"
#include "support/LocaleGuard.h"
#include "support/RandomBytes.h"
#include "support/TempHome.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A note section of the editors' form.
QString Note(int Number, const QString& Body)
{
    // The number is padded to four digits with zeros, so Note(2, Body) opens with the line
    // "[#0002]"; the body follows unchanged and must end its own lines with "\n".
    return u"[#%1]\n"_s.arg(Number, 4, 10, QChar(u'0')) + Body;
}

// Each test writes its text to a file in the fixture's temporary home and loads it through
// TSongData, the same path a user's file takes.
class SongUSTTest : public TempHomeTest
{
protected:
    // Reads the text, written as UTF-8, as a ".ust" file.
    std::vector<TNote> Load(const QString& Text, TSongData& Song)
    {
        // An EXPECT and not an ASSERT, because gtest's ASSERT macros only work in functions that
        // return void; a failed load is still reported, and NotesOf then shows whatever the song
        // holds.
        EXPECT_TRUE(Song.LoadFromMusicFile(WriteFile(u"song.ust"_s, Text.toUtf8())));
        return NotesOf(Song);
    }
};

// There is no Tempo key here, so songs built on it run at the default 500000 microseconds a
// quarter: at 480 ticks a quarter, Length=480 lasts 0.5 s. ProjectName=test is what the track
// caption is built from.
const QString Header = u"[#VERSION]\nUST Version1.2\n[#SETTING]\nTracks=1\nProjectName=test\n"_s;

} // namespace

TEST_F(SongUSTTest, NoteSectionsFollowEachOther)
{
    // Seconds per quarter at 150.5 beats a minute, about 0.3987; a Length=480 note is one quarter,
    // so it ends there.
    const double slow = 60 / 150.5;
    // Each expected note reads track, start and end in seconds, key and lyric. At 120 beats a
    // minute a tick is 1/960 s: in the first case あ runs from 0 to 0.5, the 480-tick rest moves
    // time on to 1.0, and い with 240 ticks ends at 1.25. At Tempo=150 a quarter is 60/150 = 0.4 s.
    // Four 480-tick rests put う at 2.0. A length of 2147483647 ends at 2147483647/960 s, while
    // 2147483648 no longer fits and is dropped.
    const struct {
        const char* why;
        QString text;
        std::vector<TNote> notes;
    } cases[] = {
        {"a rest between two notes advances the time",
         Header + Note(0, u"Length=480\nLyric=あ\nNoteNum=60\n"_s) + Note(1, u"Length=480\nLyric=R\nNoteNum=60\n"_s)
             + Note(2, u"Length=240\nLyric=い\nNoteNum=62\n"_s) + u"[#TRACKEND]\n"_s,
         {{0, 0, 0.5, 60, u"あ"_s}, {0, 1.0, 1.25, 62, u"い"_s}}},
        {"Tempo 150 in the settings section",
         u"[#SETTING]\nTempo=150\n"_s + Note(0, u"Length=480\nLyric=あ\n"_s), {{0, 0, 0.4, 60, u"あ"_s}}},
        {"a decimal comma", u"[#SETTING]\nTempo=150,5\n"_s + Note(0, u"Length=480\nLyric=あ\n"_s),
         {{0, 0, slow, 60, u"あ"_s}}},
        {"a decimal point, blanks around",
         u"[#SETTING]\nTempo = 150.5 \n"_s + Note(0, u"Length=480\nLyric=あ\n"_s), {{0, 0, slow, 60, u"あ"_s}}},
        {"the last valid tempo wins; 0, negative, empty and text are ignored",
         u"[#setting]\nTEMPO=150\nTempo=0\nTempo=-90\nTempo=\nTempo=fast\nTempo=1,5,0\nTempo\n"_s
             + Note(0, u"Length=480\nLyric=あ\n"_s),
         {{0, 0, 0.4, 60, u"あ"_s}}},
        {"a settings section after the notes times them too: the song has one tempo",
         Note(0, u"Length=480\nLyric=あ\n"_s) + u"[#SETTING]\nTempo=150\n"_s + Note(1, u"Length=480\nLyric=い\n"_s),
         {{0, 0, 0.4, 60, u"あ"_s}, {0, 0.4, 0.8, 60, u"い"_s}}},
        {"a tempo outside the settings section is not the song's tempo",
         Note(0, u"Tempo=60\nLength=480\nLyric=あ\n"_s), {{0, 0, 0.5, 60, u"あ"_s}}},
        {"without NoteNum the key is 60; without Length no note and no time",
         Note(0, u"Lyric=あ\nNoteNum=70\n"_s) + Note(1, u"Length=480\nLyric=い\n"_s), {{0, 0, 0.5, 60, u"い"_s}}},
        {"rests: r, R with blanks, an empty lyric, no lyric",
         Note(0, u"Length=480\nLyric=r\n"_s) + Note(1, u"Length=480\nLyric= R \n"_s)
             + Note(2, u"Length=480\nLyric=\n"_s) + Note(3, u"Length=480\n"_s) + Note(4, u"Length=480\nLyric=う\n"_s),
         {{0, 2.0, 2.5, 60, u"う"_s}}},
        {"comments, blank lines and indented lines",
         u"; a comment\n\n  [#0000]  \n; Length=960\n  Length=480\n\t\nLyric=あ\n"_s, {{0, 0, 0.5, 60, u"あ"_s}}},
        {"nothing after the end of the track is read",
         Note(0, u"Length=480\nLyric=あ\n"_s) + u"[#trackend]\n"_s + Note(1, u"Length=480\nLyric=い\n"_s),
         {{0, 0, 0.5, 60, u"あ"_s}}},
        {"the lyric keeps the blanks around it",
         Note(0, u"Length=480\nLyric= あ \t\n"_s), {{0, 0, 0.5, 60, u" あ \t"_s}}},
        {"keys without case, the last of a key wins",
         Note(0, u"LENGTH=960\nlength=480\nlyric=か\nLyric=あ\nnotenum=64\n"_s), {{0, 0, 0.5, 64, u"あ"_s}}},
        {"integers: leading blanks and sign, text after the digits, nothing readable is 0",
         Note(0, u"Length= +480ticks\nLyric=あ\nNoteNum=\n"_s) + Note(1, u"Length=480\nLyric=い\nNoteNum=x61\n"_s)
             + Note(2, u"Length=480\nLyric=う\nNoteNum=-3\n"_s),
         {{0, 0, 0.5, 0, u"あ"_s}, {0, 0.5, 1.0, 0, u"い"_s}, {0, 1.0, 1.5, -3, u"う"_s}}},
        {"a length of 0, below 0 or beyond 32 bits makes no note and takes no time",
         Note(0, u"Length=0\nLyric=か\n"_s) + Note(1, u"Length=-480\nLyric=き\n"_s)
             + Note(2, u"Length=2147483648\nLyric=く\n"_s) + Note(3, u"Length=2147483647\nLyric=あ\n"_s),
         {{0, 0, 2147483647 / 960.0, 60, u"あ"_s}}},
        {"other sections close the open note; their keys are not the note's",
         Note(0, u"Length=480\nLyric=あ\n"_s) + u"[#PREV]\nLength=960\nLyric=か\n[#0001a]\nLength=480\nLyric=き\n"_s
             + Note(1, u"Length=480\nLyric=い\n"_s),
         {{0, 0, 0.5, 60, u"あ"_s}, {0, 0.5, 1.0, 60, u"い"_s}}},
        {"lines before any section, [] and lines without a key",
         u"Length=480\nLyric=か\n"_s + Note(0, u"[]\nLength=480\n=96\nLyric=あ\nnothing\n"_s),
         {{0, 0, 0.5, 60, u"あ"_s}}},
        {"the settings alone: a song without notes", u"[#SETTING]\r\n"_s, {}},
    };
    // SCOPED_TRACE names the case in every failure message from this iteration.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        EXPECT_EQ(Load(c.text, song), c.notes);
        // No case gives a velocity, so every note must come out with 100.
        for (const TSongNoteItem* n : *song.Notes())
            EXPECT_EQ(n->Velocity(), 100);
        // The defaults are always there: 480 ticks a quarter, a first tempo
        // point at tick 0, and the notes on the one track 0.
        EXPECT_EQ(song.Info()->Division(), 480);
        // GetTempos(0) must not be reached on an empty list; an ASSERT here ends the whole test,
        // not only this case.
        ASSERT_GE(song.Tempos()->Count(), 1);
        // Even in the cases with Tempo=150 the first point holds 500000 microseconds, 120 beats a
        // minute; the next check expects the last point at tick 0 as well, so the file's tempo is
        // a later point at the same tick.
        EXPECT_EQ(song.Tempos()->GetTempos(0)->Tempo(), 500000);
        EXPECT_EQ(song.Tempos()->GetTempos(song.Tempos()->Count() - 1)->Delta(), 0);
    }
}

TEST_F(SongUSTTest, TempoNumbersDoNotDependOnTheLocale)
{
    // While german lives, the locale it sets is in force; both spellings must still give 60/150.5
    // s a quarter, so the reader may not parse tempos by the current locale.
    TGermanLocale german;
    for (const QString& tempo : {u"150.5"_s, u"150,5"_s}) {
        SCOPED_TRACE(tempo.toStdString());
        TSongData song;
        EXPECT_EQ(Load(u"[#SETTING]\nTempo="_s + tempo + u"\n"_s + Note(0, u"Length=480\nLyric=あ\n"_s), song),
                  (std::vector<TNote>{{0, 0, 60 / 150.5, 60, u"あ"_s}}));
    }
}

TEST_F(SongUSTTest, EveryEncodingGivesTheSameNotes)
{
    // The 240-tick rest between the two notes makes くら start at 0.75 s; a lyric of two kana is
    // still one note.
    const QString text = Header + Note(0, u"Length=480\nLyric=さ\nNoteNum=67\n"_s)
                         + Note(1, u"Length=240\nLyric=R\n"_s) + Note(2, u"Length=480\nLyric=くら\nNoteNum=69\n"_s)
                         + u"[#TRACKEND]\n"_s;
    const std::vector<TNote> expected = {{0, 0, 0.5, 67, u"さ"_s}, {0, 0.75, 1.25, 69, u"くら"_s}};
    QString crlf = text;
    // Every LF becomes CR LF, and the next copy uses bare CR, so all three line endings must read
    // the same.
    crlf.replace(u"\n"_s, u"\r\n"_s);
    QString cr = text;
    cr.replace(u'\n', u'\r');
    QStringEncoder sjis("Shift_JIS");
    // WriteBom puts the byte-order mark before the little-endian text.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const struct {
        const char* why;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 without a mark, LF", text.toUtf8()},
        {"Shift_JIS, CR LF", sjis.encode(crlf)},
        {"UTF-16 LE with a mark, CR", utf16.encode(cr)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        // ASSERT stops at the first encoding that fails to load, since the checks after it would
        // only repeat that failure.
        ASSERT_TRUE(song.LoadFromMusicFile(WriteFile(u"song.ust"_s, c.bytes)));
        EXPECT_EQ(NotesOf(song), expected);
        // The regrouping ran: one track with its syllables and vowels.
        ASSERT_EQ(song.Tracks()->Count(), 1);
        // Two notes and yet three lyrics: once regrouped, くら counts as two syllables.
        EXPECT_EQ(song.Tracks()->GetTracks(0)->Lyrics()->Count(), 3);
        // The song ends where its last note ends, at 1.25 s.
        EXPECT_DOUBLE_EQ(song.LengthSec(), 1.25);
    }
}

// A file with no song in it is refused as a file that cannot be read, before
// anything is added to the song: an empty file, and text or bytes without a
// single UST section.
TEST_F(SongUSTTest, AFileWithNoSongInItIsRefused)
{
    // A byte-order mark with nothing after it counts as an empty file, not as text without a
    // section; neither bare key lines, nor [Info], nor an empty [#] header open a UST section.
    const struct {
        const char* why;
        QByteArray bytes;
        TReadFault fault;
    } cases[] = {
        {"an empty file", QByteArray(), TReadFault::Empty},
        {"a byte-order mark alone", "\xEF\xBB\xBF", TReadFault::Empty},
        {"random bytes", RandomBytes(700, 11), TReadFault::NotUst},
        {"note lines without their section", "Length=480\r\nLyric=\x82\xA0\r\nNoteNum=60\r\n", TReadFault::NotUst},
        {"brackets that are no UST section", "[Info]\r\n[#]\r\nLength=480\r\n", TReadFault::NotUst},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        // A division other than the default 480, so the check below shows that a refused file left
        // Info alone.
        song.Info()->SetDivision(96);
        EXPECT_EQ(LoadFault(song, WriteFile(u"song.ust"_s, c.bytes)), c.fault);
        EXPECT_EQ(song.Info()->Division(), 96);
        // A good load adds at least one tempo point; here none may appear.
        EXPECT_TRUE(song.Tempos()->IsEmpty());
        EXPECT_TRUE(song.Tracks()->IsEmpty());
        EXPECT_TRUE(song.Notes()->IsEmpty());
    }
}

// A missing file throws EFileNotFoundException both from the reader itself and through the song,
// and no default (division 480 or a tempo point) may be set before the throw.
TEST_F(SongUSTTest, AMissingFileAddsNoDefaults)
{
    TSongData song;
    song.Info()->SetDivision(960);
    TSongReaderUST reader;
    EXPECT_THROW(reader.LoadFromFile(HomePath(u"missing.ust"_s), &song), EFileNotFoundException);
    EXPECT_THROW(song.LoadFromMusicFile(HomePath(u"missing.ust"_s)), EFileNotFoundException);
    EXPECT_EQ(song.Info()->Division(), 960);
    EXPECT_TRUE(song.Tempos()->IsEmpty());
    EXPECT_TRUE(song.Tracks()->IsEmpty());
}

// UTF-16 with its mark, code unit by code unit (so that a surrogate may
// stand alone).
static QByteArray Utf16(const QString& Text, bool BigEndian)
{
    // The mark in the chosen byte order: FE FF for big-endian, FF FE for little-endian.
    QByteArray bytes = BigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar ch : Text) {
        // Each QChar is one 16-bit unit, split into its high and low byte; 0xDC00 gives DC 00
        // big-endian, and 'L' (0x004C) gives 4C 00 little-endian.
        const char hi = char(ch.unicode() >> 8), lo = char(ch.unicode() & 0xFF);
        bytes += BigEndian ? QByteArray() + hi + lo : QByteArray() + lo + hi;
    }
    return bytes;
}

TEST_F(SongUSTTest, DamagedTextLoadsAndTheSongTextFileReadsBackTheSameLyric)
{
    // What is read from the song and what its song text file gives back on
    // the next open must be one lyric, however damaged the file's text is.
    const QString note = u"[#0000]\nLength=480\nLyric=%1x\n"_s;
    const struct {
        const char* why;
        QByteArray bytes;
    } cases[] = {
        {"UTF-16 LE, a high surrogate without its partner", Utf16(note.arg(QChar(0xD800)), false)},
        {"UTF-16 BE, a low surrogate alone", Utf16(note.arg(QChar(0xDC00)), true)},
        {"a UTF-8 mark before a byte that is no UTF-8", "\xEF\xBB\xBF" + note.arg(u"\xFF"_s).toLatin1()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        // ASSERT_NO_THROW around ASSERT_TRUE: a throw and a false result both end the test.
        ASSERT_NO_THROW(ASSERT_TRUE(song.LoadFromMusicFile(WriteFile(u"song.ust"_s, c.bytes))));
        ASSERT_EQ(song.Notes()->Count(), 1);
        // The broken unit becomes one replacement character U+FFFD, and the x after it survives.
        EXPECT_EQ(song.Notes()->GetNotes(0)->Lyric(), u"\uFFFDx"_s);
        // The song is saved to its song text file and read into a fresh song, which must give back
        // the same lyric.
        song.SaveToFile(HomePath(u"song.ini"_s));
        TSongData cached;
        cached.LoadFromFile(HomePath(u"song.ini"_s));
        ASSERT_EQ(cached.Notes()->Count(), 1);
        EXPECT_EQ(cached.Notes()->GetNotes(0)->Lyric(), u"\uFFFDx"_s);
    }
}

TEST_F(SongUSTTest, TheTrackGoesByTheProjectName)
{
    TSongData song;
    Load(Header + Note(0, u"Length=480\nLyric=あ\n"_s), song);
    ASSERT_EQ(song.Tracks()->Count(), 1);
    // The caption joins "Track", the track number 0 and the ProjectName value from Header.
    EXPECT_EQ(song.Tracks()->GetTracks(0)->Caption(), u"Track 0:test"_s);
    // And so it stays in the song text file.
    song.SaveToFile(HomePath(u"song.ini"_s));
    TSongData cached;
    cached.LoadFromFile(HomePath(u"song.ini"_s));
    ASSERT_EQ(cached.Tracks()->Count(), 1);
    EXPECT_EQ(cached.Tracks()->GetTracks(0)->Caption(), u"Track 0:test"_s);
}
