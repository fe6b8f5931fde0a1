// The Standard MIDI File reader and the loading of song files by extension.
#include "music/song/SongData.h"
#include "music/song/SongReaderFactory.h"
#include "music/song/SongReaderSMF.h"
#include "platform/AnsiCodePage.h"
#include "platform/ByteReader.h"
#include "SongNotes.h"
#include "support/RandomBytes.h"
#include "support/SmfBuilder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace smf;

namespace {

// Each int is narrowed to one char, so values from 128 to 255 land as the byte of that value:
// {0x90, 60, 100} gives the three bytes 90 3C 64. This lets a case write status bytes, raw
// division bytes and variable-length quantities that the event builders would not make.
QByteArray Bytes(std::initializer_list<int> Values)
{
    QByteArray b;
    for (int v : Values)
        b.append(char(v));
    return b;
}

// Every test here writes its files through the temporary home's WriteFile and HomePath. Load gives
// each case a single answer to compare with: nothing on success, or the text of the error the
// reader threw.
class SongSMFTest : public TempHomeTest
{
protected:
    // Loads the bytes as a ".mid" file; the message of the reader's error,
    // or nothing when it loaded.
    std::optional<std::string> Load(const QByteArray& File, TSongData& Song)
    {
        // Every call writes to the same name, so each load overwrites the previous file. The
        // ".mid" extension is what makes LoadFromMusicFile pick the SMF reader, as
        // LoadFromMusicFileChoosesTheReaderByExtension checks.
        const QString path = WriteFile(u"song.mid"_s, File);
        // Both format errors (ESongReaderError, such as "Invalid SMF header") and reads past the
        // buffer (EReadError, "Read beyond end of buffer") come back as messages. Any other
        // exception type escapes and fails the test. When the load throws, the EXPECT_TRUE on its
        // result is never evaluated.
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

// An end of -1 marks a note that was never closed, as in the cases whose tracks stop after a
// note-on. With no tempo event, 480 ticks at a division of 480 come out as 0.5 s in the
// expectations.
TEST_F(SongSMFTest, EventsBecomeNotes)
{
    // 200 is above 127, so the event's length needs two bytes in the file's variable-length form.
    // The case then shows that a longer length is skipped correctly.
    const QByteArray sysex(200, '\x01');
    // Each case pairs a file with the exact notes it must give, in list order. A tempo of 600000
    // µs a quarter puts tick 480 at 0.6 s and tick 960 at 1.2 s. In the last-track case, 1000000
    // µs makes tick 480 come out at 1.0 s and tick 960 at 2.0 s.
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
        {"other channel and system events are read past; a status of no event of the file (F1 to FE but F7) "
         "takes one data byte",
         Header(0, 1, 480)
             + Track(Event(0, Bytes({0xC0, 5})) + Event(0, Bytes({0xB0, 7, 100})) + Event(0, Bytes({0xE0, 0, 64}))
                     + Event(0, Bytes({0xD0, 3})) + Event(0, Bytes({0xA0, 60, 1})) + Event(0, Bytes({0xF3, 1}))
                     + NoteOn(480, 60, 100)
                     + Meta(0, 0x01, "text") + Running(480, 60, 0) + EndOfTrack()),
         {{0, 0.5, 1.0, 60, {}}}},
    };
    // Notes are compared through TNote's equality, so times need only agree within 1e-9 s.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        // An ASSERT inside the loop returns from the whole test, so one failed load skips every
        // later case.
        ASSERT_EQ(Load(c.file, song), std::nullopt);
        EXPECT_EQ(NotesOf(song), c.notes);
    }
}

TEST_F(SongSMFTest, BrokenFilesRaiseTheirMessages)
{
    // The track's note-on at tick 1000, at division 480 with no tempo event, starts at 1000/480 ×
    // 0.5 = 1000/960 s. That is why so many accepted cases expect 1000.0 / 960.
    const QByteArray header = Header(0, 1, 480);
    const QByteArray track = Track(NoteOn(1000, 60, 100) + NoteOff(1000, 60) + EndOfTrack());
    // Writes a format 0, single-track header whose two division bytes are given raw. A high byte
    // such as 0xE7 (-25) selects the time-code form: 25 frames of 40 ticks make 1000 ticks a
    // second, so tick 1000 falls at 1.0 s. 0xE3 with 100 ticks makes 2997 ticks a second.
    const auto division = [&](int hi, int lo) { return Chunk("MThd", U16(0) + U16(1) + Bytes({hi, lo})) + track; };
    const QByteArray accepted; // an empty message: the file loads
    const struct {
        const char* why;
        QByteArray file;
        QByteArray message;
        // noteStart is read only for accepted cases. Error cases leave it at 0.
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
        {"an unknown chunk running past the end", Header(1, 1, 480) + Chunk("XFIH", "abc", 100),
         "Read beyond end of buffer"},
        // Its length is wrong: the track it would hold is there whole.
        {"an unknown chunk running past the end over a whole track",
         Header(1, 1, 480) + Chunk("XFIH", "abc", 100) + track, "Invalid Track chunk"},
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
    // A non-empty message means the load must fail with exactly that text. An empty one means the
    // file must load and its first note must start at noteStart. The four-byte delta case shows
    // the decoding: 0x80 0x80 0x87 0x68 is 7×128 + 0x68 = 1000 ticks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        const std::optional<std::string> message = Load(c.file, song);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(message, c.message.toStdString());
            continue;
        }
        ASSERT_EQ(message, std::nullopt);
        // Guarantees that GetNotes(0) below has a note to read. A file that loads but makes no
        // note fails here, not later.
        ASSERT_GE(song.Notes()->Count(), 1);
        // EXPECT_DOUBLE_EQ allows a few units in the last place. That is enough for sums such as
        // 1000/2997 computed by a different order of operations.
        EXPECT_DOUBLE_EQ(song.Notes()->GetNotes(0)->StartSec(), c.noteStart);
    }
}

// Under a time-code division, the tempo events are still stored and still make beats, but they do
// not move note times. Ticks count straight clock time at 1000 a second, so the note from tick
// 3000 to 6000 spans 3.0 to 6.0 s in both cases.
TEST_F(SongSMFTest, TimeCodeTemposTakeTheClocksTime)
{
    // 25 frames of 40 ticks: 1000 ticks a second.
    const QByteArray timeCode = Bytes({0xE7, 40});
    // The second case puts the later tempo in the earlier track. Tempos from every track are
    // gathered and ordered by time, so index 0 is always the tick-0 tempo, whichever track holds
    // it.
    const struct {
        const char* why;
        QByteArray file;
        int noteTrack;
    } cases[] = {
        {"one track",
         Chunk("MThd", U16(0) + U16(1) + timeCode)
             + Track(Tempo(0, 500000) + Tempo(2000, 1000000) + NoteOn(1000, 60, 100) + NoteOff(3000, 60)
                     + EndOfTrack()),
         0},
        {"the later tempo in the first track, the earlier with the note in the second",
         Chunk("MThd", U16(1) + U16(2) + timeCode) + Track(Tempo(2000, 1000000) + EndOfTrack())
             + Track(Tempo(0, 500000) + NoteOn(3000, 60, 100) + NoteOff(3000, 60) + EndOfTrack()),
         1},
    };
    // Expected beats: quarters of 0.5 s at 0, 0.5, 1.0 and 1.5 s, then quarters of 1 s at 2, 3, 4
    // and 5 s. That makes 8 beats, with beat 4 at 2.0 s and beat 5 at 3.0 s.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        ASSERT_EQ(Load(c.file, song), std::nullopt);
        // The reported division is the ticks a second of the clock: 25 × 40 = 1000.
        EXPECT_EQ(song.Info()->Division(), 1000);
        ASSERT_EQ(song.Tempos()->Count(), 2);
        EXPECT_EQ(song.Tempos()->GetTempos(0)->Delta(), 0);
        EXPECT_DOUBLE_EQ(song.Tempos()->GetTempos(1)->Sec(), 2.0);
        EXPECT_EQ(NotesOf(song), (std::vector<TNote>{{c.noteTrack, 3.0, 6.0, 60, {}}}));
        // Beats from the clock's times: quarters of 0.5 s, then of 1 s.
        ASSERT_EQ(song.Beats()->Count(), 8);
        EXPECT_DOUBLE_EQ(song.Beats()->GetTempos(4)->Sec(), 2.0);
        EXPECT_DOUBLE_EQ(song.Beats()->GetTempos(5)->Sec(), 3.0);
    }
}

// The same bytes go into both the track name and the lyric, so both text paths must decode them
// alike. Valid UTF-8 is taken as UTF-8. The cases show other bytes going to code page 932, with
// each byte it cannot decode turning into one U+FFFD.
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
        // The reader is called directly, not through LoadFromMusicFile, and nothing catches its
        // exceptions. A file that failed to load would fail the test with the exception itself.
        TSongReaderSMF reader;
        reader.LoadFromFile(path, &song);
        ASSERT_EQ(song.Tracks()->Count(), 1);
        EXPECT_EQ(song.Tracks()->GetTracks(0)->TrackName(), c.text);
        ASSERT_EQ(song.Notes()->Count(), 1);
        EXPECT_EQ(song.Notes()->GetNotes(0)->Lyric(), c.text);
    }
}

// The fault a load of File raised as a ".mid" file; nothing when it loaded.
std::optional<TReadFault> SmfFault(TempHomeTest& Home, const QByteArray& File)
{
    // LoadFault catches only EReadFault and returns its fault kind. Any other exception escapes to
    // the test.
    TSongData song;
    return LoadFault(song, Home.WriteFile(u"song.mid"_s, File));
}

// A song cut anywhere is told as cut short (an empty file as empty), never
// as damaged or as no MIDI file.
TEST_F(SongSMFTest, EveryTruncationIsAFileCutShort)
{
    // The file must be over 200 bytes, so the cuts fall in the header, in chunk heads and lengths,
    // and inside events.
    const QByteArray file = Song(2, 6, 3);
    ASSERT_GT(file.size(), 200);
    // Only these two messages may appear. A cut file must never report a damaged track chunk.
    const QList<QByteArray> messages = {"Invalid SMF header", "Read beyond end of buffer"};
    // The loop runs up to and including the full size. Only the full file may load, and every
    // shorter prefix must fail.
    for (qsizetype size = 0; size <= file.size(); ++size) {
        SCOPED_TRACE(size);
        TSongData song;
        const std::optional<std::string> message = Load(file.left(size), song);
        if (message) {
            EXPECT_TRUE(messages.contains(QByteArray::fromStdString(*message))) << *message;
        } else {
            EXPECT_EQ(size, file.size()) << "a cut file loaded whole";
        }
        // The typed fault is checked for every cut: Empty at size 0 and CutShort for any other
        // prefix. The whole file is skipped here because it raises nothing.
        if (size < file.size())
            EXPECT_EQ(SmfFault(*this, file.left(size)), size == 0 ? TReadFault::Empty : TReadFault::CutShort);
    }
}

// What is wrong with a file is what the user is told: a file that ends
// before its last chunk does is a file cut short; bytes wrong inside a file
// whose length is whole - random bytes where a chunk or an event should be,
// a track chunk's type, length or events changed in place, however far a
// length reaches - are damage.
TEST_F(SongSMFTest, WhatIsWrongWithAFileIsItsFault)
{
    // Two format 1 tracks. The second track's lyric and note give its events something to damage.
    const QByteArray header = Header(1, 2, 480);
    const QByteArray firstEvents = NoteOn(0, 60, 100) + NoteOff(480, 60) + EndOfTrack();
    const QByteArray first = Track(firstEvents);
    const QByteArray second = Track(Lyric(0, "la") + NoteOn(0, 62, 100) + NoteOff(480, 62) + EndOfTrack());
    const QByteArray whole = header + first + second;
    QByteArray overSecond = whole;
    // The second track's first 8 bytes stay (4 of type, 4 of length), and only its events are
    // overwritten with random bytes of the same count. The file's length is therefore still whole,
    // so the fault must be Damaged and not CutShort.
    overSecond.replace(header.size() + first.size() + 8, second.size() - 8, RandomBytes(second.size() - 8, 5));
    // The file with Bytes put over it at At.
    const auto changed = [&](qsizetype At, const QByteArray& Bytes) {
        // Overwrites in place, never inserts, so the changed file keeps the whole file's length.
        QByteArray f = whole;
        f.replace(At, Bytes.size(), Bytes);
        return f;
    };
    // firstAt is where the first track's type begins, so firstAt + 4 is its length field. A cut at
    // firstAt + 6 falls inside that length, and a cut at firstAt + 12 falls 4 bytes into its
    // events.
    const qsizetype firstAt = header.size(), secondAt = header.size() + first.size();
    // In the "just past the file's end" case, the length is one more than the bytes that follow
    // the first track's 8-byte head. A length that reaches past the end of a file with whole
    // chunks still counts as damage, unlike a truly cut file.
    const struct {
        const char* why;
        QByteArray file;
        TReadFault fault;
    } cases[] = {
        {"random bytes", RandomBytes(600, 1), TReadFault::NotSmf},
        {"random bytes after the header", header + RandomBytes(600, 2), TReadFault::Damaged},
        {"random bytes where the second track starts", header + first + RandomBytes(600, 3), TReadFault::Damaged},
        {"random events inside the second track", overSecond, TReadFault::Damaged},
        {"a chunk type that is no text, its length past the end", header + first + Chunk("\x01\xFE\x80\x07", "ab", 100),
         TReadFault::Damaged},
        {"a chunk of another type whose length passes the end", header + first + Chunk("XFIH", "ab", 100),
         TReadFault::CutShort},
        {"a header length past the file's end", Chunk("MThd", U16(1) + U16(1) + U16(480), 0x7FFFFFF0) + first,
         TReadFault::Damaged},
        {"the header's id alone", "MTh", TReadFault::CutShort},
        {"the header's fields cut", header.left(12), TReadFault::CutShort},
        {"cut inside the first track's length", whole.left(firstAt + 6), TReadFault::CutShort},
        {"cut inside the first track's events", whole.left(firstAt + 12), TReadFault::CutShort},
        {"cut between the tracks", whole.left(secondAt), TReadFault::CutShort},
        {"cut inside the second track's type", whole.left(secondAt + 2), TReadFault::CutShort},
        {"cut before the second track's end-of-track", whole.left(whole.size() - 2), TReadFault::CutShort},
        {"the first track's type one letter off", changed(firstAt, "MTrj"), TReadFault::Damaged},
        {"the first track's type no text", changed(firstAt, "\x8DTrk"), TReadFault::Damaged},
        {"the second track's type one letter off", changed(secondAt, "MTrK"), TReadFault::Damaged},
        {"the first track's length far past the file's end", changed(firstAt + 4, U32(0x7FFFFFF0)),
         TReadFault::Damaged},
        {"the first track's length just past the file's end",
         changed(firstAt + 4, U32(quint32(whole.size() - firstAt - 8 + 1))), TReadFault::Damaged},
        {"the first track's length three bytes long", changed(firstAt + 4, U32(quint32(firstEvents.size() + 3))),
         TReadFault::Damaged},
        {"the first track's length three bytes short", changed(firstAt + 4, U32(quint32(firstEvents.size() - 3))),
         TReadFault::Damaged},
        {"the first track's length 0", changed(firstAt + 4, U32(0)), TReadFault::Damaged},
    };
    // A mismatch prints the case's why through SCOPED_TRACE, along with both fault values.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SmfFault(*this, c.file), c.fault);
    }
}

// Matching ignores case (".MID", ".Smf"), and both ".vsq" and ".vsqx" map to VSQX. A bare "mid"
// without a dot and "a.mid.bak" give None, because only the text after the last dot counts.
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
    for (const auto& k : kinds) {
        EXPECT_EQ(MusicFileKind(QString::fromLatin1(k.name)), k.kind) << k.name;
        // The factory returns a TSongReaderSMF exactly when the kind is SMF, some reader for any
        // other known kind, and null for None.
        const std::unique_ptr<TSongReader> reader = CreateSongReader(QString::fromLatin1(k.name));
        EXPECT_EQ(dynamic_cast<TSongReaderSMF*>(reader.get()) != nullptr, k.kind == TMusicFileKind::SMF) << k.name;
        EXPECT_EQ(reader != nullptr, k.kind != TMusicFileKind::None) << k.name;
    }

    // Tempo 500000 µs with a note from tick 0 to 960 at division 480 gives a length of 1.0 s and
    // two beats, at 0 and 0.5 s. The lyric bytes are those that DecodesLyricsAndTrackNames decodes
    // as code page 932.
    const QByteArray file = Header(0, 1, 480) + Track(Tempo(0, 500000) + Lyric(0, "\x82\xA0") + NoteOn(0, 60, 100)
                                                      + NoteOff(960, 60) + EndOfTrack());
    TSongData song;
    // An upper-case file name still selects the SMF reader.
    ASSERT_TRUE(song.LoadFromMusicFile(WriteFile(u"UPPER.MID"_s, file)));
    EXPECT_EQ(song.Info()->Division(), 480);
    EXPECT_DOUBLE_EQ(song.LengthSec(), 1.0);
    ASSERT_EQ(song.Tracks()->Count(), 1);
    ASSERT_EQ(song.Tracks()->GetTracks(0)->Lyrics()->Count(), 1);
    EXPECT_EQ(song.Tracks()->GetTracks(0)->Lyrics()->GetNotes(0)->LyricAIUEO(), u"a"_s);
    EXPECT_EQ(song.Beats()->Count(), 2);

    // Any other extension reads nothing and empties the song but its Info.
    song.Info()->SetTimeSigNumerator(3);
    // The load returns false and clears notes, tempos, tracks and beats. Info keeps both the
    // division from the earlier load and the numerator set by hand.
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
    // A good load comes first, so the emptied lists checked below prove the failed load cleared
    // them and did not simply start empty.
    ASSERT_TRUE(song.LoadFromMusicFile(WriteFile(u"good.mid"_s, Song(1, 4, 1))));
    ASSERT_GT(song.Tracks()->Count(), 0);
    // Division 960 is set apart from the good song's, and the track's note-on has its key but no
    // velocity byte. The error must come out as ESongReaderError with its own text, not wrapped in
    // another exception.
    const QString broken = WriteFile(u"broken.mid"_s, Header(0, 1, 960) + Track(Bytes({0, 0x90, 60})));
    try {
        song.LoadFromMusicFile(broken);
        FAIL() << "no error";
    } catch (const ESongReaderError& e) {
        EXPECT_STREQ(e.what(), "Invalid Track chunk");
    }
    // Header fields read before the failing track stay in Info, while notes and tracks are
    // emptied.
    EXPECT_EQ(song.Info()->Division(), 960) << "what was read before the error stays";
    EXPECT_TRUE(song.Notes()->IsEmpty());
    EXPECT_TRUE(song.Tracks()->IsEmpty());
    // A path that was never written raises EFileNotFoundException and not a reader error.
    EXPECT_THROW(song.LoadFromMusicFile(HomePath(u"missing.mid"_s)), EFileNotFoundException);
}

namespace {

// Every field of every note, compared exactly: both roads must make the
// same doubles, not merely close ones.
struct TExactNote
{
    // The defaulted == compares the doubles bit for bit and also compares velocity, which TNote
    // leaves out. Any difference in the order of arithmetic between the two readers shows up here.
    int track;
    double start;
    double end;
    int key;
    int velocity;
    QString lyric;
    bool operator==(const TExactNote&) const = default;
};

// Lets gtest print the differing notes when two vectors of them do not match.
std::ostream& operator<<(std::ostream& os, const TExactNote& n)
{
    return os << "{track " << n.track << ", " << n.start << "-" << n.end << " s, key " << n.key << ", velocity "
              << n.velocity << ", \"" << n.lyric.toStdString() << "\"}";
}

// Collects the notes in the song's list order, so equal vectors also mean the two reads ordered
// the notes the same way.
std::vector<TExactNote> ExactNotesOf(const TSongData& Song)
{
    std::vector<TExactNote> out;
    for (const TSongNoteItem* n : *Song.Notes())
        out.push_back({n->TrackIndex(), n->StartSec(), n->EndSec(), n->Key(), n->Velocity(), n->Lyric()});
    return out;
}

// A song of random events that stresses how events find their notes: chords
// and lyrics at one tick, lyrics before their note-ons, note-offs of keys
// that have no open note, a note closed and started again at one tick (its
// start time reused), tempo changes while notes sound, running status and
// explicit status mixed, and other events in between.
struct TRandomSong
{
    // Number of track chunks written, and the count given in the header.
    int Tracks;
    // Events drawn for each track, not counting the track name and end-of-track. Case 7 writes two
    // events for one draw.
    int EventsPerTrack;
    // Seeds std::mt19937, whose output sequence the C++ standard fixes. The same seed gives the
    // same file on every platform and run.
    quint32 Seed;
    // When true, draw 6 writes a tempo event. When false it writes a text meta event, so the song
    // keeps a single tempo.
    bool TempoChanges;
    // Ticks a quarter note written into the header. The last random case sets 1 to test the
    // coarsest timing.
    quint16 Division = 480;
};

QByteArray RandomSong(const TRandomSong& S)
{
    std::mt19937 random(S.Seed);
    // pick(n) gives a value from 0 to n - 1. For example, pick(5) added to 60 gives keys 60
    // through 64.
    const auto pick = [&](int n) { return int(random() % quint32(n)); };
    QByteArray file = Header(1, quint16(S.Tracks), S.Division);
    for (int t = 0; t < S.Tracks; ++t) {
        // Each track opens with the name "T" plus its index at tick 0. That is what lets the quick
        // and protocol reads be compared track by track.
        QByteArray events = TrackName(0, "T" + QByteArray::number(t));
        // Set after any event written with a channel status. A later note event may then drop its
        // status byte, as a running status. Lyrics, meta and system-exclusive events leave it set,
        // matching the reader keeping running status across a system exclusive in
        // EventsBecomeNotes.
        bool running = false; // a note status is in force
        for (int i = 0; i < S.EventsPerTrack; ++i) {
            // Half the events share the tick of the one before.
            const quint64 delta = pick(2) ? 0 : quint64(1 + pick(240));
            // Only five keys are used, so note-offs often meet an open note of their key and
            // sometimes meet none.
            const int key = 60 + pick(5);
            // Draws 0–2 write a note-on (30%), 3–4 a note-off (20%), 5 a lyric, 6 a tempo or text
            // meta, 7 a note closed and reopened, 8 a controller, and 9 a system exclusive.
            switch (pick(10)) {
            case 0:
            case 1:
            case 2:
                // Velocity runs from 1 to 127, so a note-on here never acts as a note-off.
                events += running && pick(2) ? Running(delta, key, 1 + pick(127)) : NoteOn(delta, key, 1 + pick(127));
                running = true;
                break;
            case 3:
            case 4:
                // With running status, the note-off is written as a note-on of velocity 0, which
                // closes a note the same way as an explicit note-off.
                events += running && pick(2) ? Running(delta, key, 0) : NoteOff(delta, key);
                running = true;
                break;
            case 5:
                // The lyric is either a three-byte UTF-8 string or "la" plus the event index, so
                // both text decodings get exercised.
                events += Lyric(delta, pick(2) ? QByteArray("\xE3\x81\x82") : "la" + QByteArray::number(i));
                break;
            case 6:
                if (S.TempoChanges)
                    events += Tempo(delta, quint32(300000 + pick(400000)));
                else
                    events += Meta(delta, 0x01, "text");
                break;
            case 7:
                // A note closed and started again at one tick.
                events += NoteOff(delta, key) + NoteOn(0, key, 64);
                running = true;
                break;
            case 8:
                events += Event(delta, Bytes({0xB0, 7, 100}));
                running = true;
                break;
            default:
                events += SysEx(delta, "xyz");
                break;
            }
        }
        file += Track(events + EndOfTrack());
    }
    return file;
}

} // namespace

// The same file goes through the default reader and a reader forced by SetNoteProtocolOnly(true).
// Every note must match exactly in track, times, key, velocity and lyric, and the track names must
// match index by index. The hand-written cases cover the corners first; the seeded random songs
// then mix those corners at scale.
TEST_F(SongSMFTest, TheQuickRoadMakesTheNotesOfTheNoteProtocol)
{
    const struct {
        const char* why;
        QByteArray file;
    } cases[] = {
        {"a chord at one tick becomes its last note, and a note-off of its first key closes nothing",
         Header(0, 1, 480)
             + Track(NoteOn(0, 60, 100) + NoteOn(0, 64, 90) + NoteOn(0, 67, 80) + NoteOff(480, 60) + NoteOff(0, 67)
                     + EndOfTrack())},
        {"a lyric alone makes an open note of key 0, which a note-off of key 0 closes",
         Header(0, 1, 480) + Track(Lyric(0, "a") + NoteOff(240, 0) + Lyric(0, "b") + NoteOn(0, 62, 1) + EndOfTrack())},
        {"a note closed at its own start keeps its end when a note-on reuses its start time",
         Header(0, 1, 480) + Track(NoteOn(0, 60, 100) + NoteOff(0, 60) + NoteOn(0, 62, 50) + NoteOff(480, 62)
                                   + NoteOn(0, 64, 70) + EndOfTrack())},
        {"two open notes of one key: the later closes first",
         Header(0, 1, 480)
             + Track(NoteOn(0, 60, 100) + NoteOn(240, 60, 100) + NoteOff(240, 60) + NoteOff(240, 60) + EndOfTrack())},
        {"data bytes with the high bit set in a broken file",
         Header(0, 1, 480)
             + Track(Event(0, Bytes({0x90, 200, 100})) + Event(240, Bytes({0x80, 200, 0})) + EndOfTrack())},
        {"a tempo change while notes sound, kept in the last track",
         Header(1, 3, 96) + Track(NoteOn(0, 60, 100) + NoteOff(500, 60) + EndOfTrack())
             + Track(NoteOn(100, 61, 100) + NoteOff(400, 61) + EndOfTrack())
             + Track(Tempo(50, 700000) + Tempo(250, 350000) + Tempo(0, 450000) + EndOfTrack())},
        {"a tempo track before the notes, with changes at and between their ticks and two at one tick; the "
         "second track starts past several of them",
         Header(1, 2, 96)
             + Track(Tempo(0, 600000) + Tempo(96, 300000) + Tempo(96, 450000) + Tempo(0, 700000) + Tempo(96, 350000)
                     + EndOfTrack())
             + Track(NoteOn(250, 60, 100) + NoteOff(38, 60) + NoteOn(0, 62, 90) + Lyric(0, "la") + NoteOff(100, 62)
                     + EndOfTrack())},
        {"tempo points out of order in tracks without notes, before the track they time",
         Header(1, 3, 96) + Track(Tempo(300, 400000) + EndOfTrack()) + Track(Tempo(100, 800000) + EndOfTrack())
             + Track(NoteOn(0, 60, 100) + NoteOff(200, 60) + NoteOn(0, 62, 100) + NoteOff(300, 62) + EndOfTrack())},
        {"a tempo point in a later track below the ticks of an earlier one",
         Header(1, 2, 96) + Track(Tempo(0, 500000) + NoteOn(0, 60, 100) + NoteOff(400, 60) + EndOfTrack())
             + Track(Tempo(200, 250000) + NoteOn(0, 61, 100) + NoteOff(400, 61) + EndOfTrack())},
        {"a time-code clock", Chunk("MThd", U16(0) + U16(1) + Bytes({0xE7, 40}))
                                  + Track(NoteOn(0, 60, 1) + NoteOn(0, 61, 1) + Running(99, 61, 0) + EndOfTrack())},
        {"random: 6 tracks, one tempo", RandomSong({6, 2000, 1, false, 192})},
        {"random: one track, tempo changes among the notes", RandomSong({1, 3000, 7, true})},
        {"random: 3 tracks, tempo changes between and under notes", RandomSong({3, 3000, 2, true})},
        {"random: 16 short tracks, tempo changes", RandomSong({16, 60, 3, true, 96})},
        {"random: a division of 1 tick a quarter", RandomSong({2, 500, 4, true, 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString path = WriteFile(u"song.mid"_s, c.file);
        TSongData quick, protocol;
        TSongReaderSMF quickReader, protocolReader;
        protocolReader.SetNoteProtocolOnly(true);
        quickReader.LoadFromFile(path, &quick);
        protocolReader.LoadFromFile(path, &protocol);
        // Without this check, two empty note lists would count as an exact match.
        ASSERT_FALSE(protocol.Notes()->IsEmpty());
        EXPECT_EQ(ExactNotesOf(quick), ExactNotesOf(protocol));
        ASSERT_EQ(quick.Tracks()->Count(), protocol.Tracks()->Count());
        // Track names are compared only after the counts match, so GetTracks(i) is valid on both
        // sides.
        for (int i = 0; i < quick.Tracks()->Count(); ++i)
            EXPECT_EQ(quick.Tracks()->GetTracks(i)->TrackName(), protocol.Tracks()->GetTracks(i)->TrackName());
    }
}

TEST_F(SongSMFTest, ASongThatHoldsNotesReadsThroughTheNoteProtocol)
{
    // A lyric already at 0.5 s in track 0 takes the key of the note that
    // starts there, as the protocol finds notes among all of the song's.
    const QString path =
        WriteFile(u"song.mid"_s, Header(0, 1, 480) + Track(NoteOn(480, 62, 100) + NoteOff(480, 62) + EndOfTrack()));
    TSongData song;
    // The lyric is already in the song before the load. The expectation shows it joining the
    // file's key-62 note that starts at 0.5 s, rather than staying a separate note.
    song.Notes()->AddLyric(0, 0.5, u"la"_s);
    TSongReaderSMF reader;
    reader.LoadFromFile(path, &song);
    EXPECT_EQ(NotesOf(song), (std::vector<TNote>{{0, 0.5, 1.0, 62, u"la"_s}}));
}

TEST_F(SongSMFTest, ALastTrackLongerThanTheFileReadsUpToItsEnd)
{
    // The first track is whole, and only the second (last) one declares 10 bytes more than it
    // holds.
    const QByteArray first = Track(NoteOn(0, 60, 100) + NoteOff(480, 60) + EndOfTrack());
    const QByteArray events = Lyric(0, "la") + NoteOn(0, 62, 100) + NoteOff(480, 62);
    // Track is given an explicit length of the events' size plus 10, so the chunk's declared end
    // lies past the end of the file.
    const auto tooLong = [](const QByteArray& Events) { return Track(Events, Events.size() + 10); };
    const std::vector<TNote> both = {{0, 0, 0.5, 60, {}}, {1, 0, 0.5, 62, u"la"_s}};
    const struct {
        const char* why;
        QByteArray file;
        std::optional<std::string> message;
    } cases[] = {
        {"its end-of-track lies inside the file: it loads", Header(1, 2, 480) + first + tooLong(events + EndOfTrack()),
         std::nullopt},
        {"without an end-of-track the next read passes the end", Header(1, 2, 480) + first + tooLong(events),
         "Read beyond end of buffer"},
        {"an event cut by the file's end", Header(1, 2, 480) + first + tooLong(events + Bytes({0, 0x90, 60})),
         "Read beyond end of buffer"},
        {"a track announced after it cannot be found", Header(1, 3, 480) + first + tooLong(events + EndOfTrack()),
         "Read beyond end of buffer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        // Each case must give exactly its message. Only a load with no message is then checked for
        // both notes, with the lyric on the second track's note.
        ASSERT_EQ(Load(c.file, song), c.message);
        if (!c.message) {
            EXPECT_EQ(NotesOf(song), both);
        }
    }
}

TEST_F(SongSMFTest, LoadsAfterOtherLoadsMakeTheSameNotes)
{
    // The reader keeps its working memory from one load to the next: a song
    // read after a bigger one, after a file that fails halfway and while
    // another thread reads another song gets its own notes and no others.
    const QString big = WriteFile(u"big.mid"_s, RandomSong({6, 3000, 5, true}));
    const QString small = WriteFile(u"small.mid"_s, RandomSong({2, 300, 6, false}));
    // The second track ends with five bytes that all have the continuation bit set: a delta time
    // longer than four bytes. As in BrokenFilesRaiseTheirMessages, this throws ESongReaderError
    // halfway through the file.
    const QString broken = WriteFile(u"broken.mid"_s, Header(1, 2, 480) + Track(NoteOn(0, 60, 100) + EndOfTrack())
                                                           + Track(NoteOn(0, 61, 100) + Bytes({0x81, 0x81, 0x81, 0x81, 0x81})));
    const auto notesOf = [](const QString& Path) {
        TSongData song;
        TSongReaderSMF().LoadFromFile(Path, &song);
        return ExactNotesOf(song);
    };
    // Each file is read once on its own to set the baseline. Every later read is compared to these
    // results after a different earlier load.
    const std::vector<TExactNote> smallAlone = notesOf(small);
    const std::vector<TExactNote> bigAlone = notesOf(big);
    ASSERT_FALSE(smallAlone.empty());
    EXPECT_EQ(notesOf(small), smallAlone);
    TSongData failed;
    EXPECT_THROW(TSongReaderSMF().LoadFromFile(broken, &failed), ESongReaderError);
    EXPECT_EQ(notesOf(small), smallAlone);
    EXPECT_EQ(notesOf(big), bigAlone);

    // other is written only by the thread and read only after join. The 20 reads of each file
    // overlap, so both threads run the reader at the same time.
    std::vector<TExactNote> other;
    std::thread thread([&] {
        for (int i = 0; i < 20; ++i)
            other = notesOf(big);
    });
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(notesOf(small), smallAlone);
    thread.join();
    // The last of the thread's 20 reads of the big song must equal its read alone.
    EXPECT_EQ(other, bigAlone);
}
