// The Standard MIDI File reader and the loading of song files by extension.
#include "music/song/SongData.h"
#include "music/song/SongReaderSMF.h"
#include "platform/AnsiCodePage.h"
#include "platform/ByteReader.h"
#include "SongNotes.h"
#include "support/SmfBuilder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace smf;

namespace {

QByteArray Bytes(std::initializer_list<int> Values)
{
    QByteArray b;
    for (int v : Values)
        b.append(char(v));
    return b;
}

class SongSMFTest : public TempHomeTest
{
protected:
    // Loads the bytes as a ".mid" file; the message of the reader's error,
    // or nothing when it loaded.
    std::optional<std::string> Load(const QByteArray& File, TSongData& Song)
    {
        const QString path = WriteFile(u"song.mid"_s, File);
        try {
            EXPECT_TRUE(Song.LoadFromMusicFile(path));
        } catch (const ESongReaderError& e) {
            return e.what();
        } catch (const EReadError& e) {
            return e.what();
        }
        return std::nullopt;
    }
};

} // namespace

TEST_F(SongSMFTest, EventsBecomeNotes)
{
    const QByteArray sysex(200, '\x01');
    const struct {
        const char* why;
        QByteArray file;
        std::vector<TNote> notes;
    } cases[] = {
        {"running status: the second event closes the note",
         Header(0, 1, 480) + Track(NoteOn(0, 60, 100) + Running(480, 60, 0) + EndOfTrack()),
         {{0, 0, 0.5, 60, {}}}},
        {"a note-off and a note-on of velocity 0 close the open note of their key",
         Header(0, 1, 480)
             + Track(NoteOn(0, 60, 100) + NoteOff(480, 60) + NoteOn(0, 64, 90) + NoteOff(0, 61) + NoteOn(480, 64, 0)
                     + EndOfTrack()),
         {{0, 0, 0.5, 60, {}}, {0, 0.5, 1.0, 64, {}}}},
        {"a lyric before its note-on",
         Header(0, 1, 480) + Track(Lyric(480, "la") + NoteOn(0, 62, 100) + NoteOff(480, 62) + EndOfTrack()),
         {{0, 0.5, 1.0, 62, u"la"_s}}},
        {"a lyric after its note-on",
         Header(0, 1, 480) + Track(NoteOn(480, 62, 100) + Lyric(0, "la") + NoteOff(480, 62) + EndOfTrack()),
         {{0, 0.5, 1.0, 62, u"la"_s}}},
        {"a system exclusive of 200 bytes is skipped whole, keeping the running status",
         Header(0, 1, 480) + Track(NoteOn(0, 60, 100) + SysEx(0, sysex) + Running(960, 60, 0) + EndOfTrack()),
         {{0, 0, 1.0, 60, {}}}},
        {"a track chunk without an end-of-track ends at its length",
         Header(1, 2, 480) + Track(NoteOn(0, 60, 100) + NoteOff(480, 60)) + Track(NoteOn(0, 70, 100)),
         {{0, 0, 0.5, 60, {}}, {1, 0, -1, 70, {}}}},
        {"2 announced, 3 present: the third is not read",
         Header(1, 2, 480) + Track(NoteOn(0, 60, 1)) + Track(NoteOn(0, 61, 1)) + Track(NoteOn(0, 62, 1)),
         {{0, 0, -1, 60, {}}, {1, 0, -1, 61, {}}}},
        {"a tempo in track 0 times the notes of track 1",
         Header(1, 2, 480) + Track(Tempo(0, 600000) + EndOfTrack())
             + Track(NoteOn(480, 60, 100) + NoteOff(480, 60) + EndOfTrack()),
         {{1, 0.6, 1.2, 60, {}}}},
        {"a tempo in the last track times the tracks before it",
         Header(1, 3, 480) + Track(NoteOn(480, 60, 100) + NoteOff(480, 60) + EndOfTrack())
             + Track(NoteOn(960, 61, 100) + EndOfTrack())
             + Track(Tempo(0, 1000000) + Tempo(960, 500000) + EndOfTrack()),
         {{0, 1.0, 2.0, 60, {}}, {1, 2.0, -1, 61, {}}}},
        {"two tempo events at one tick: the later in the file wins",
         Header(1, 2, 480) + Track(Tempo(0, 1000000) + EndOfTrack())
             + Track(Tempo(0, 250000) + NoteOn(480, 60, 100) + EndOfTrack()),
         {{1, 0.25, -1, 60, {}}}},
        {"format 2 reads like format 1",
         Header(2, 2, 96) + Track(NoteOn(96, 60, 100) + EndOfTrack()) + Track(NoteOn(48, 61, 100) + EndOfTrack()),
         {{0, 0.5, -1, 60, {}}, {1, 0.25, -1, 61, {}}}},
        {"other channel and system events are read past",
         Header(0, 1, 480)
             + Track(Event(0, Bytes({0xC0, 5})) + Event(0, Bytes({0xB0, 7, 100})) + Event(0, Bytes({0xE0, 0, 64}))
                     + Event(0, Bytes({0xD0, 3})) + Event(0, Bytes({0xA0, 60, 1})) + NoteOn(480, 60, 100)
                     + Meta(0, 0x01, "text") + Running(480, 60, 0) + EndOfTrack()),
         {{0, 0.5, 1.0, 60, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        ASSERT_EQ(Load(c.file, song), std::nullopt);
        EXPECT_EQ(NotesOf(song), c.notes);
    }
}

TEST_F(SongSMFTest, BrokenFilesRaiseTheirMessages)
{
    const QByteArray header = Header(0, 1, 480);
    const QByteArray track = Track(NoteOn(1000, 60, 100) + NoteOff(1000, 60) + EndOfTrack());
    const auto division = [&](int hi, int lo) { return Chunk("MThd", U16(0) + U16(1) + Bytes({hi, lo})) + track; };
    const QByteArray accepted; // an empty message: the file loads
    const struct {
        const char* why;
        QByteArray file;
        QByteArray message;
        double noteStart = 0;
    } cases[] = {
        {"wrong magic", "MThx" + header.mid(4) + track, "Invalid SMF header"},
        {"an empty file", QByteArray(), "Invalid SMF header"},
        {"a header cut short", header.left(11), "Invalid SMF header"},
        {"header length 4", Chunk("MThd", U16(0) + U16(1)) + track, "Invalid SMF header"},
        {"header length 10: the track follows it", Chunk("MThd", U16(0) + U16(1) + U16(480) + U32(0)) + track,
         accepted, 1000.0 / 960},
        {"division 0", division(0, 0), "Invalid SMF header"},
        {"time code -25 frames of 40 ticks: tick 1000 is 1.0 s", division(0xE7, 40), accepted, 1.0},
        {"time code 29.97 frames", division(0xE3, 100), accepted, 1000 / 2997.0},
        {"time code -20 frames", division(0xEC, 40), "Invalid SMF header"},
        {"time code of 0 ticks a frame", division(0xE7, 0), "Invalid SMF header"},
        {"a five-byte delta time", header + Track(Bytes({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100})),
         "Invalid Track chunk"},
        {"a four-byte delta time", header + Track(Bytes({0x80, 0x80, 0x87, 0x68, 0x90, 60, 100})), accepted,
         1000.0 / 960},
        {"a meta length past the chunk's end", header + Track(Bytes({0, 0xFF, 0x05, 0x10}) + "ab") + track,
         "Invalid Track chunk"},
        {"a system-exclusive length past the chunk's end", header + Track(Bytes({0, 0xF0, 0x81, 0x00, 1, 2})),
         "Invalid Track chunk"},
        {"a note-on cut by its chunk's end", header + Track(Bytes({0, 0x90, 60})), "Invalid Track chunk"},
        {"a meta length of more than four bytes", header + Track(Bytes({0, 0xFF, 0x05, 0x81, 0x80, 0x80, 0x80, 0})),
         "Invalid Track chunk"},
        {"a truncated file", header + track.left(track.size() - 3), "Read beyond end of buffer"},
        {"3 announced, 2 present", Header(1, 3, 480) + track + track, "Read beyond end of buffer"},
        {"an unknown chunk between two tracks is skipped",
         Header(1, 2, 480) + Track(EndOfTrack()) + Chunk("XFIH", "abc") + track, accepted, 1000.0 / 960},
        {"an unknown chunk running past the end", Header(1, 1, 480) + Chunk("XFIH", "abc", 100) + track,
         "Read beyond end of buffer"},
        {"padding after end-of-track", header + Track(NoteOn(1000, 60, 100) + EndOfTrack() + QByteArray(5, '\xFF')),
         accepted, 1000.0 / 960},
        {"a tempo meta of length 4 uses its first 3 bytes",
         header + Track(Meta(0, 0x51, Bytes({0x0F, 0x42, 0x40, 0x99})) + NoteOn(1000, 60, 100) + EndOfTrack()),
         accepted, 1000.0 / 480},
        {"a tempo meta of length 2 is ignored",
         header + Track(Meta(0, 0x51, Bytes({0x0F, 0x42})) + NoteOn(1000, 60, 100) + EndOfTrack()), accepted,
         1000.0 / 960},
        {"a tempo of 0 is ignored", header + Track(Tempo(0, 0) + NoteOn(1000, 60, 100) + EndOfTrack()), accepted,
         1000.0 / 960},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        const std::optional<std::string> message = Load(c.file, song);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(message, c.message.toStdString());
            continue;
        }
        ASSERT_EQ(message, std::nullopt);
        ASSERT_GE(song.Notes()->Count(), 1);
        EXPECT_DOUBLE_EQ(song.Notes()->GetNotes(0)->StartSec(), c.noteStart);
    }
}

TEST_F(SongSMFTest, TimeCodeTemposTakeTheClocksTime)
{
    TSongData song;
    const QByteArray file = Chunk("MThd", U16(0) + U16(1) + Bytes({0xE7, 40}))
                            + Track(Tempo(0, 500000) + Tempo(2000, 1000000) + NoteOn(1000, 60, 100) + NoteOff(3000, 60)
                                    + EndOfTrack());
    ASSERT_EQ(Load(file, song), std::nullopt);
    EXPECT_EQ(song.Info()->Division(), 1000);
    ASSERT_EQ(song.Tempos()->Count(), 2);
    EXPECT_DOUBLE_EQ(song.Tempos()->GetTempos(1)->Sec(), 2.0);
    EXPECT_EQ(NotesOf(song), (std::vector<TNote>{{0, 3.0, 6.0, 60, {}}}));
    // Beats from the clock's times: quarters of 0.5 s, then of 1 s.
    ASSERT_EQ(song.Beats()->Count(), 8);
    EXPECT_DOUBLE_EQ(song.Beats()->GetTempos(4)->Sec(), 2.0);
    EXPECT_DOUBLE_EQ(song.Beats()->GetTempos(5)->Sec(), 3.0);
}

TEST_F(SongSMFTest, DecodesLyricsAndTrackNames)
{
    const struct {
        const char* why;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"UTF-8", "\xE3\x81\x82", u"あ"_s},
        {"Shift_JIS", "\x82\xA0", u"あ"_s},
        {"Shift_JIS katakana and ASCII", "\x83\x89la", u"ラla"_s},
        {"undecodable bytes become one replacement each", "a\xFF\x80", u"a\uFFFD\uFFFD"_s},
        {"a UTF-8 sequence cut short is code page 932", "\xE3\x81", platform::DecodeAnsiCodePage("\xE3\x81")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString path = WriteFile(u"text.mid"_s, Header(0, 1, 480)
                                                         + Track(TrackName(0, c.bytes) + Lyric(0, c.bytes)
                                                                 + NoteOn(0, 60, 100) + EndOfTrack()));
        TSongData song;
        TSongReaderSMF reader;
        reader.LoadFromFile(path, &song);
        ASSERT_EQ(song.Tracks()->Count(), 1);
        EXPECT_EQ(song.Tracks()->GetTracks(0)->TrackName(), c.text);
        ASSERT_EQ(song.Notes()->Count(), 1);
        EXPECT_EQ(song.Notes()->GetNotes(0)->Lyric(), c.text);
    }
}

TEST_F(SongSMFTest, EveryTruncationLoadsOrRaisesAKnownMessage)
{
    const QByteArray file = Song(2, 6, 3);
    ASSERT_GT(file.size(), 200);
    const QList<QByteArray> messages = {"Invalid SMF header", "Invalid Track chunk", "Read beyond end of buffer"};
    for (qsizetype size = 0; size <= file.size(); ++size) {
        TSongData song;
        const std::optional<std::string> message = Load(file.left(size), song);
        if (message)
            EXPECT_TRUE(messages.contains(QByteArray::fromStdString(*message))) << size << ": " << *message;
        else
            EXPECT_EQ(size, file.size()) << "a cut file loaded whole";
    }
}

TEST_F(SongSMFTest, LoadFromMusicFileChoosesTheReaderByExtension)
{
    const struct {
        const char* name;
        TMusicFileKind kind;
    } kinds[] = {
        {"a.mid", TMusicFileKind::SMF},   {"a.MID", TMusicFileKind::SMF},   {"a.midi", TMusicFileKind::SMF},
        {"a.Smf", TMusicFileKind::SMF},   {"a.ust", TMusicFileKind::UST},   {"a.UST", TMusicFileKind::UST},
        {"a.vsq", TMusicFileKind::VSQX},  {"a.vsqx", TMusicFileKind::VSQX}, {"a.txt", TMusicFileKind::None},
        {"mid", TMusicFileKind::None},    {"a.mid.bak", TMusicFileKind::None},
    };
    for (const auto& k : kinds)
        EXPECT_EQ(MusicFileKind(QString::fromLatin1(k.name)), k.kind) << k.name;

    const QByteArray file = Header(0, 1, 480) + Track(Tempo(0, 500000) + Lyric(0, "\x82\xA0") + NoteOn(0, 60, 100)
                                                      + NoteOff(960, 60) + EndOfTrack());
    TSongData song;
    ASSERT_TRUE(song.LoadFromMusicFile(WriteFile(u"UPPER.MID"_s, file)));
    EXPECT_EQ(song.Info()->Division(), 480);
    EXPECT_DOUBLE_EQ(song.LengthSec(), 1.0);
    ASSERT_EQ(song.Tracks()->Count(), 1);
    ASSERT_EQ(song.Tracks()->GetTracks(0)->Lyrics()->Count(), 1);
    EXPECT_EQ(song.Tracks()->GetTracks(0)->Lyrics()->GetNotes(0)->LyricAIUEO(), u"a"_s);
    EXPECT_EQ(song.Beats()->Count(), 2);

    // Any other extension reads nothing and empties the song but its Info.
    song.Info()->SetTimeSigNumerator(3);
    EXPECT_FALSE(song.LoadFromMusicFile(WriteFile(u"song.wav"_s, file)));
    EXPECT_TRUE(song.Notes()->IsEmpty());
    EXPECT_TRUE(song.Tempos()->IsEmpty());
    EXPECT_TRUE(song.Tracks()->IsEmpty());
    EXPECT_TRUE(song.Beats()->IsEmpty());
    EXPECT_EQ(song.LengthSec(), 0);
    EXPECT_EQ(song.Info()->Division(), 480);
    EXPECT_EQ(song.Info()->TimeSigNumerator(), 3);
}

TEST_F(SongSMFTest, ReaderErrorsPassOutWithoutRegrouping)
{
    TSongData song;
    ASSERT_TRUE(song.LoadFromMusicFile(WriteFile(u"good.mid"_s, Song(1, 4, 1))));
    ASSERT_GT(song.Tracks()->Count(), 0);
    const QString broken = WriteFile(u"broken.mid"_s, Header(0, 1, 960) + Track(Bytes({0, 0x90, 60})));
    try {
        song.LoadFromMusicFile(broken);
        FAIL() << "no error";
    } catch (const ESongReaderError& e) {
        EXPECT_STREQ(e.what(), "Invalid Track chunk");
    }
    EXPECT_EQ(song.Info()->Division(), 960) << "what was read before the error stays";
    EXPECT_TRUE(song.Notes()->IsEmpty());
    EXPECT_TRUE(song.Tracks()->IsEmpty());
    EXPECT_THROW(song.LoadFromMusicFile(HomePath(u"missing.mid"_s)), EFileNotFoundException);
}
