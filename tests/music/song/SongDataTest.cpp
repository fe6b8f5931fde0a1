// The song model: regrouping into tracks, syllables and vowels, the beat
// grid, copying, and the song text file.
#include "music/song/SongData.h"
#include "music/song/SongSettingsClasses.h"
#include "persistence/IniValueCodec.h"
#include "persistence/SectionFileManager.h"
#include "persistence/TextFile.h"
#include "support/SettingsClassCheck.h"
#include "support/SongBuilder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <cmath>
#include <type_traits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One lyric note of a track as the comparison sees it: its text, its vowel and its time span.
struct TSyllable
{
    QString lyric;
    QString vowel;
    double start;
    double end;
    bool operator==(const TSyllable&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TSyllable& s)
{
    return os << '{' << s.lyric.toStdString() << ' ' << s.vowel.toStdString() << ' ' << s.start << '-' << s.end << '}';
}

// Lists a track's lyric notes in order, which are the syllables that regrouping split out of the
// notes.
std::vector<TSyllable> SyllablesOf(const TSongTrackItem* Track)
{
    std::vector<TSyllable> out;
    for (const TSongNoteItem* n : *Track->Lyrics())
        out.push_back({n->Lyric(), n->LyricAIUEO(), n->StartSec(), n->EndSec()});
    return out;
}

// A closed note made through the readers' protocol.
void AddNote(TSongData& Song, int Track, double Start, double End, const QString& Lyric, int Key = 60)
{
    // Opening the note, adding its lyric at the start time, then closing it on the same track and
    // key produces one closed note.
    Song.Notes()->AddNoteOn(Track, Key, 100, Start);
    Song.Notes()->AddLyric(Track, Start, Lyric);
    Song.Notes()->AddNoteOff(Track, Key, End);
}

std::vector<double> BeatTimes(const TSongData& Song)
{
    std::vector<double> out;
    for (const TSongTempoItem* b : *Song.Beats())
        out.push_back(b->Sec());
    return out;
}

// The song files use CR LF, so texts written with LF are converted before they are compared or
// written.
QByteArray Crlf(const char* Text)
{
    return QByteArray(Text).replace("\n", "\r\n");
}

// Writes UTF-16 little-endian without a byte-order mark, which the caller puts in front.
QByteArray Utf16Le(const QString& Text)
{
    QByteArray bytes;
    for (QChar c : Text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

TEST(SongData, SettingsClassesPublishTheirProperties)
{
    // The classes must be registered before the check can find them by name.
    RegisterSongSettingsClasses();
    ExpectRegisteredSettingsClassesPublishTheirProperties(
        {"TSongInfo", "TSongTempoItem", "TSongNoteItemProperties", "TSongTrackItem"});
}

TEST(SongData, SyllablesAndVowels)
{
    const struct {
        const char* why;
        QStringList lyrics; // one note of 1 s per lyric, one after the other
        std::vector<TSyllable> syllables;
    } cases[] = {
        {"a small kana stands for the syllable it ends", {u"きゃく"_s},
         {{u"ゃ"_s, u"a"_s, 0, 0.5}, {u"く"_s, u"u"_s, 0.5, 1.0}}},
        {"a long-vowel mark takes the vowel of the syllable before", {u"かー"_s},
         {{u"か"_s, u"a"_s, 0, 0.5}, {u"ー"_s, u"a"_s, 0.5, 1.0}}},
        {"a second mark looks at the mark before it and gets a", {u"きーー"_s},
         {{u"き"_s, u"i"_s, 0, 1.0 / 3}, {u"ー"_s, u"i"_s, 1.0 / 3, 2.0 / 3}, {u"ー"_s, u"a"_s, 2.0 / 3, 1.0}}},
        {"marks and syllables across notes", {u"き"_s, u"ー"_s, u"-"_s},
         {{u"き"_s, u"i"_s, 0, 1}, {u"ー"_s, u"i"_s, 1, 2}, {u"-"_s, u"a"_s, 2, 3}}},
        {"a first mark gets a", {u"ー"_s, u"ちぇ"_s}, {{u"ー"_s, u"a"_s, 0, 1}, {u"ぇ"_s, u"e"_s, 1, 2}}},
        {"characters outside the table are not sung", {u"R"_s, u"ら、ラ！"_s, QString()},
         {{u"ら"_s, u"a"_s, 1, 1.5}, {u"ラ"_s, u"a"_s, 1.5, 2}}},
        {"only the ten small kana merge: ぉ and ゎ do not", {u"きょ"_s, u"しぉ"_s, u"くゎ"_s},
         {{u"ょ"_s, u"o"_s, 0, 1}, {u"し"_s, u"i"_s, 1, 1.5}, {u"ぉ"_s, u"o"_s, 1.5, 2}, {u"く"_s, u"u"_s, 2, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        // Lyric i becomes a note running from i to i+1 s, all on track 1.
        for (int i = 0; i < c.lyrics.size(); ++i)
            AddNote(song, 1, i, i + 1, c.lyrics.at(i));
        // RebuildTracks splits each note's span evenly among its syllables, so きーー on 0..1 gives
        // thirds. Characters outside the table take no share, so ら、ラ！ on 1..2 gives two halves of
        // 0.5 s.
        song.RebuildTracks();
        ASSERT_EQ(song.Tracks()->Count(), 1);
        EXPECT_EQ(SyllablesOf(song.Tracks()->GetTracks(0)), c.syllables);
    }
}

TEST(SongData, RegroupsNotesIntoTracksAndLinksPhrases)
{
    TSongData song;
    // The notes are added out of track order, and the tracks are listed in the order their first
    // note appears: 3, 1, 2.
    AddNote(song, 3, 0.0, 1.0, u"あ"_s);
    AddNote(song, 1, 0.0, 0.5, u"か"_s);
    // The gap 1.0999 - 1.0 = 0.0999 is under 0.1, so the note links to the one before. At 3.1001 -
    // 3.0 = 0.1001 a new phrase starts.
    AddNote(song, 3, 1.0999, 2.0, u"い"_s);  // just under 0.1 s after: linked
    AddNote(song, 2, 0.0, 7.5, u"R"_s);
    AddNote(song, 3, 2.0999, 3.0, u"う"_s);  // and again: a chain of three
    AddNote(song, 3, 3.1001, 4.0, u"えお"_s); // just over: a new phrase
    // The note that is never closed still belongs to track 1, which therefore has two notes, but
    // LengthSec stays at the R note's 7.5.
    song.Notes()->AddNoteOn(1, 70, 100, 9.0); // never closed
    song.RebuildTracks();

    EXPECT_DOUBLE_EQ(song.LengthSec(), 7.5);
    ASSERT_EQ(song.Tracks()->Count(), 3);
    const TSongTrackItem* t3 = song.Tracks()->GetTracks(0);
    EXPECT_EQ(t3->Caption(), u"Track 3:"_s);
    EXPECT_EQ(song.Tracks()->GetTracks(1)->Caption(), u"Track 1:"_s);
    EXPECT_EQ(song.Tracks()->GetTracks(2)->Caption(), u"Track 2:"_s);
    // IndexOfTrack maps a track number to its position in the list and gives -1 when the number is
    // absent.
    EXPECT_EQ(song.Tracks()->IndexOfTrack(2), 2);
    EXPECT_EQ(song.Tracks()->IndexOfTrack(4), -1);
    EXPECT_EQ(song.Tracks()->GetTracks(1)->Notes()->Count(), 2);
    // Track 2's only lyric, R, is outside the table, so the track has no lyric notes.
    EXPECT_EQ(song.Tracks()->GetTracks(2)->Lyrics()->Count(), 0);

    ASSERT_EQ(t3->Notes()->Count(), 4);
    const TSongNoteListEx& n = *t3->Notes();
    EXPECT_EQ(n[0], song.Notes()->GetNotes(0));
    EXPECT_EQ(n[1], song.Notes()->GetNotes(2));
    EXPECT_EQ(n[0]->PrevNote(), nullptr);
    EXPECT_EQ(n[1]->PrevNote(), n[0]);
    EXPECT_EQ(n[2]->PrevNote(), n[1]);
    // PrevCnt counts the linked notes that come before, so the third note of the chain has 2.
    EXPECT_EQ(n[2]->PrevCnt(), 2);
    EXPECT_EQ(n[3]->PrevNote(), nullptr);
    EXPECT_EQ(n[3]->PrevCnt(), 0);

    // The lyric notes link the same way, and within one note always.
    const TSongNoteList& l = *t3->Lyrics();
    // えお splits into え and お, giving five lyric notes, and お takes its key from its note.
    ASSERT_EQ(l.Count(), 5);
    EXPECT_EQ(l[2]->PrevCnt(), 2);
    EXPECT_EQ(l[3]->PrevNote(), nullptr);
    EXPECT_EQ(l[4]->PrevNote(), l[3]);
    EXPECT_EQ(l[4]->LyricAIUEO(), u"o"_s);
    EXPECT_EQ(l[4]->Key(), 60);

    // A second regrouping after a change gives the links of the new notes.
    song.Notes()->GetNotes(5)->SetStartSec(3.05);
    song.RebuildTracks();
    EXPECT_EQ(song.Tracks()->GetTracks(0)->Notes()->Items(3)->PrevCnt(), 3);
}

TEST(SongData, BeatGrid)
{
    TSongData song;
    song.Info()->SetDivision(480);
    AddNote(song, 1, 0.0, 5.0, u"あ"_s);
    song.RebuildTracks();
    song.RebuildBeats();
    EXPECT_TRUE(song.Beats()->IsEmpty()) << "no tempo points, no beats";

    song.Tempos()->AddTempo(0, 500000, 480);
    song.Tempos()->AddTempo(1920, 1000000, 480);
    song.RebuildBeats();
    // At 480 ticks per quarter and 500000 µs, the first 1920 ticks give beats every 0.5 s up to 2
    // s. After that, beats come every 1 s up to but not including the 5 s end.
    EXPECT_EQ(BeatTimes(song), (std::vector<double>{0, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0}));
    const TSongTempoItem* beat = song.Beats()->GetTempos(5);
    // A beat point carries Delta -1 instead of a tick count, along with the tempo in force and its
    // running index.
    EXPECT_EQ(beat->Delta(), -1);
    EXPECT_EQ(beat->Tempo(), 1000000);
    EXPECT_EQ(beat->Index(), 5);

    // A tempo point at or after the end stops the grid.
    song.Tempos()->AddTempo(5760, 500000, 480);
    song.Tempos()->AddTempo(6240, 500000, 480);
    song.RebuildBeats();
    EXPECT_EQ(song.Beats()->Count(), 7);
}

class SongFileTest : public TempHomeTest
{
};

TEST_F(SongFileTest, BeatGridSurvivesBadTempos)
{
    // A tempo of 0 gives no beats for its stretch; the next point's beats
    // go on counting.
    const QString zero = WriteFile(u"zero.txt"_s, Crlf(R"([Note]
{0}
StartSec=0
EndSec=4
[Tempo]
{0}
Delta=0
Tempo=0
Sec=0
{1}
Delta=1920
Tempo=1000000
Sec=2
)"));
    TSongData song;
    song.LoadFromFile(zero);
    // The zero-tempo stretch from 0 to 2 s gives nothing, and the 1 s tempo from 2 s gives beats
    // at 2 and 3 before the end at 4.
    EXPECT_EQ(BeatTimes(song), (std::vector<double>{2, 3}));
    EXPECT_EQ(song.Beats()->GetTempos(1)->Index(), 1);

    // A tempo of 1 µs over ten hours stops at 20,000 beats.
    const QString tiny = WriteFile(u"tiny.txt"_s, Crlf(R"([Note]
{0}
StartSec=0
EndSec=36000
[Tempo]
{0}
Delta=0
Tempo=1
Sec=0
)"));
    song.LoadFromFile(tiny);
    // A tempo of 1 µs means a beat every 1e-6 s, far more than the cap allows. The grid stops at
    // 20000 beats, the last at 19999 × 1e-6 = 0.019999 s.
    ASSERT_EQ(song.Beats()->Count(), 20000);
    EXPECT_EQ(song.Beats()->GetTempos(19999)->Index(), 19999);
    EXPECT_NEAR(song.Beats()->GetTempos(19999)->Sec(), 0.019999, 1e-9);
}

TEST(SongData, AssignCopiesNotesTracksAndTemposOnly)
{
    TSongData source;
    songbuild::BuildSong(source, 40, 3);
    source.Info()->SetTimeSigNumerator(3);
    source.Info()->SetTimeSigDenominator(4);
    source.Tracks()->GetTracks(0)->SetTrackName(u"Lead"_s);

    TSongData copy;
    copy.Info()->SetTimeSigNumerator(6);
    copy.Tempos()->AddTempo(0, 1000000, 96);
    AddNote(copy, 9, 0, 100, u"あ"_s);
    copy.RebuildTracks();
    copy.RebuildBeats();
    const int beats = copy.Beats()->Count();

    // Assign replaces the notes, tracks and tempos from the source. The copy keeps its own time
    // signature numerator (6), its length of 100 and its beat count.
    copy.Assign(&source);
    EXPECT_EQ(copy.Info()->Division(), 480);
    EXPECT_EQ(copy.Info()->TimeSigNumerator(), 6);
    EXPECT_EQ(copy.LengthSec(), 100);
    EXPECT_EQ(copy.Beats()->Count(), beats);
    ASSERT_EQ(copy.Notes()->Count(), 40);
    // The copied notes are separate objects with equal fields, not shared pointers.
    EXPECT_NE(copy.Notes()->GetNotes(7), source.Notes()->GetNotes(7));
    EXPECT_EQ(copy.Notes()->GetNotes(7)->Lyric(), source.Notes()->GetNotes(7)->Lyric());
    EXPECT_EQ(copy.Notes()->GetNotes(7)->EndSec(), source.Notes()->GetNotes(7)->EndSec());
    // IndexOfStartSec finds the copied note by its track and start time.
    EXPECT_EQ(copy.Notes()->IndexOfStartSec(2, source.Notes()->GetNotes(7)->StartSec()), 7);
    ASSERT_EQ(copy.Tracks()->Count(), 3);
    EXPECT_EQ(copy.Tracks()->GetTracks(0)->Caption(), u"Track 1:Lead"_s);
    ASSERT_EQ(copy.Tempos()->Count(), source.Tempos()->Count());
    EXPECT_EQ(copy.Tempos()->GetTempos(0)->Tempo(), 500000);

    copy.Assign(&copy); // a song copied onto itself stays as it is
    EXPECT_EQ(copy.Notes()->Count(), 40);
}

TEST_F(SongFileTest, WritesTheSongTextOfAOneNoteSong)
{
    TSongData song;
    song.Info()->SetDivision(480);
    song.Tempos()->AddTempo(0, 500000, 480);
    AddNote(song, 1, 0, 0.5, u"ら"_s);
    song.RebuildTracks();
    song.RebuildBeats();
    const QString path = HomePath(u"song.txt"_s);
    // The file begins with the UTF-8 byte-order mark and holds the [Info], [Note], [Track],
    // [Tempo] and [Beat] sections in that order. The song note's LyricAIUEO is written empty here.
    song.SaveToFile(path);
    EXPECT_EQ(ReadFile(path), "\xEF\xBB\xBF" + Crlf(R"([Info]
{Root}
Division=480
TimeSigNumerator=0
TimeSigDenominator=0
[Note]
{0}
StartSec=0
EndSec=0.5
Key=60
Lyric=ら
Velocity=100
TrackIndex=1
LyricAIUEO=
[Track]
{0}
TrackName=
TrackIndex=1
[Tempo]
{0}
Delta=0
Tempo=500000
Sec=0
Index=0
[Beat]
{0}
Delta=-1
Tempo=500000
Sec=0
Index=0
)"));
}

TEST_F(SongFileTest, SaveAndLoadKeepEveryNoteTempoSyllableAndVowel)
{
    // More notes than a four-digit section number can hold, on 16 tracks.
    TSongData song;
    songbuild::BuildSong(song, 30000, 16);
    song.Info()->SetTimeSigNumerator(3);
    song.Info()->SetTimeSigDenominator(4);
    const QString path = HomePath(u"big.txt"_s);
    song.SaveToFile(path);

    TSongData back;
    back.LoadFromFile(path);
    ASSERT_EQ(back.Notes()->Count(), 30000);
    EXPECT_EQ(back.Tracks()->Count(), 16);
    EXPECT_EQ(back.Info()->TimeSigNumerator(), 3);
    ASSERT_GT(song.Beats()->Count(), 0);
    // Beats are rebuilt on load rather than read, so equal counts show that the tempo points and
    // the length came back.
    EXPECT_EQ(back.Beats()->Count(), song.Beats()->Count());
    const QStringList expected = songbuild::Snapshot(song);
    const QStringList actual = songbuild::Snapshot(back);
    ASSERT_EQ(actual.size(), expected.size());
    // The snapshot lines are compared one at a time, so a failure names the first line that
    // differs.
    for (qsizetype i = 0; i < expected.size(); ++i)
        ASSERT_EQ(actual.at(i), expected.at(i)) << "line " << i;
}

TEST_F(SongFileTest, TheBigSongKeepsItsBytesThroughSaveAndLoad)
{
    // The bytes this song's file has always had (UTF-8 with its mark, CR LF,
    // every number and escaped lyric as written before): a faster writer must
    // not change one of them.
    TSongData song;
    songbuild::BuildSong(song, 30000, 16);
    const QString path = HomePath(u"big.txt"_s);
    song.SaveToFile(path);
    const QByteArray bytes = ReadFile(path);
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(),
              QByteArray("6d64012df9c86faaa6a630f49aff96a50978c58fc84f224ddb6a9bc4ad897fb1"));

    TSongData back;
    back.LoadFromFile(path);
    const QString again = HomePath(u"again.txt"_s);
    // Saving the loaded copy must reproduce the bytes exactly, so any change in number formatting
    // or escaping shows up here.
    back.SaveToFile(again);
    EXPECT_TRUE(ReadFile(again) == bytes) << "a saved song loads and saves to the same bytes";
}

namespace {

// The song text as the general writers make it: section managers and every
// item's settings text as the settings objects write it (notes by the
// generic writer, not their own).
QStringList GeneralSongText(TSongData& Song)
{
    // Writes one section per list entry, numbered from 0 and placed in {} brackets. The
    // compile-time branch picks the properties wrapper only for note items.
    const auto items = [](auto& List) {
        TSectionFileManager inner;
        inner.SetBrackets(u"{"_s, u"}"_s);
        for (int i = 0; i < List.Count(); ++i) {
            QStringList lines;
            auto* item = List.Items(i);
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(*item)>, TSongNoteItem>) {
                TSongNoteItemProperties properties;
                properties.Bind(item);
                // The qualified call runs the TRTTIPersistentIni serializer directly, skipping any
                // override.
                properties.TRTTIPersistentIni::SerializeToStrings(&properties, lines);
            } else {
                item->SerializeToStrings(item, lines);
            }
            inner.AddSection(QString::number(i), lines);
        }
        QStringList text;
        inner.SaveToStrings(text);
        return text;
    };
    QStringList infoLines;
    // Info goes into a single {Root} section nested inside [Info].
    Song.Info()->SerializeToStrings(Song.Info(), infoLines);
    TSectionFileManager info;
    info.SetBrackets(u"{"_s, u"}"_s);
    info.AddSection(u"Root"_s, infoLines);
    QStringList infoText;
    info.SaveToStrings(infoText);
    // The outer sections use the manager's default brackets and appear in the order they are
    // added.
    TSectionFileManager outer;
    outer.AddSection(u"Info"_s, infoText);
    outer.AddSection(u"Note"_s, items(*Song.Notes()));
    outer.AddSection(u"Track"_s, items(*Song.Tracks()));
    outer.AddSection(u"Tempo"_s, items(*Song.Tempos()));
    outer.AddSection(u"Beat"_s, items(*Song.Beats()));
    QStringList lines;
    outer.SaveToStrings(lines);
    return lines;
}

} // namespace

TEST_F(SongFileTest, WritesWhatTheGeneralWritersWrite)
{
    // Values the escaping and the number forms must get right: escapes, a
    // final blank, lone surrogates, an empty lyric, numbers that are no
    // number, huge, tiny or negative, and a tempo point beyond 32 bits.
    TSongData odd;
    odd.Info()->SetDivision(96);
    odd.Tempos()->AddTempo(0, 500000, 96);
    // A tick of 2^40 does not fit in 32 bits, and this tempo value has a fractional part.
    odd.Tempos()->AddTempo(qint64(1) << 40, 123456.789, 96);
    const struct {
        double start, end;
        QString lyric;
    } notes[] = {
        {0, 0.5, u"a&b=c,d\te\nf\rg"_s},     {0.5, 1e-7, u"trail "_s},
        {1, -0.0, QString()},                 {-2.5, 1e300, QString(QChar(0xD800)) + u"x"_s + QChar(0xDC00)},
        {std::nan(""), INFINITY, u"ー\\\\&"_s}, {123456789012345.0, 1.0 / 3, u"ヴぁ"_s},
    };
    int track = 0;
    for (const auto& n : notes) {
        // Each note has its own track number, with key 60+track and -track passed as the third
        // argument.
        odd.Notes()->AppendNote(track, 60 + track, -track, n.start, n.end, n.lyric);
        ++track;
    }
    // A vowel with a trailing blank checks that the space survives the writer.
    odd.Notes()->GetNotes(1)->SetLyricAIUEO(u"a "_s);
    odd.RebuildTracks();
    odd.Tracks()->GetTracks(0)->SetTrackName(u"name=x, y&"_s);

    TSongData big;
    songbuild::BuildSong(big, 30000, 16);
    for (TSongData* song : {&odd, &big}) {
        SCOPED_TRACE(song->Notes()->Count());
        const QStringList expected = GeneralSongText(*song);
        QStringList lines;
        song->SaveToStrings(lines);
        // The song's own writer must produce the same lines as the general writers, for both the
        // odd values and the 30000-note song. The file adds only the byte-order mark to the joined
        // lines.
        EXPECT_TRUE(lines == expected);
        const QString path = HomePath(u"general.txt"_s);
        song->SaveToFile(path);
        EXPECT_TRUE(ReadFile(path) == "\xEF\xBB\xBF" + JoinTextLines(expected).toUtf8());
    }
}

TEST(SongNoteText, ReadsAsTheGeneralReaderReads)
{
    // Each note text read by the note's own reader and by the reader every
    // settings object uses, onto notes that already hold values: every field
    // must come out the same.
    const char* const texts[] = {
        "StartSec=1.5\nEndSec=2\nKey=61\nLyric=a&cb&e\nVelocity=90\nTrackIndex=3\nLyricAIUEO=a",
        "  startsec = 7 \nENDSEC=1E-5\n key=$1F\nLYRIC= spaced & \nvelocity=0x10",
        "StartSec=x\nEndSec=\nKey=12.5\nVelocity=99999999999\nTrackIndex=-4",
        "Key=5\nKey=6\nLyric=first\nLyric=second\nUnknown=1\nno equals\n=7\n\n[0]",
        "Lyric=C:\\\\share\\\\a,b\nLyricAIUEO=&\nStartSec=NAN\nEndSec=-INF",
        "Lyric=\xE3\x81\x82&a\x1F\nTrackIndex=+2\nKey=-2147483648\nVelocity=2147483648",
        "\xE2\x84\xAA" "ey=9\nLyric&=1\nStart Sec=4",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const QString source = QString::fromUtf8(text);
        // The cases cover keys with odd letter case and padding, hex forms, numbers that do not
        // parse or overflow, repeated keys, junk lines and escapes.
        const QList<QStringView> lines = SplitTextLineViews(source);
        TSongNoteList notes;
        // Both notes start from the same non-default values, so a field a reader skips keeps its
        // old value in both and still compares equal.
        TSongNoteItem* fast = notes.AppendNote(1, 50, 70, 0.25, 0.75, u"old"_s);
        TSongNoteItem* general = notes.AppendNote(1, 50, 70, 0.25, 0.75, u"old"_s);
        fast->SetLyricAIUEO(u"o"_s);
        general->SetLyricAIUEO(u"o"_s);
        fast->ReadSettingsText(lines.constData(), lines.size());
        TSongNoteItemProperties properties;
        properties.Bind(general);
        // The qualified call runs the generic reader rather than any note-specific override.
        properties.TRTTIPersistentIni::DeserializeFromLines(&properties, lines.constData(), lines.size());
        const auto fields = [](const TSongNoteItem* n) {
            // Doubles are compared as FormatIniFloat text, so NaN values compare equal.
            return QStringList{FormatIniFloat(n->StartSec()), FormatIniFloat(n->EndSec()), QString::number(n->Key()),
                               n->Lyric(), QString::number(n->Velocity()), QString::number(n->TrackIndex()),
                               n->LyricAIUEO()};
        };
        EXPECT_EQ(fields(fast), fields(general));
    }
}

TEST_F(SongFileTest, ReadsNumberedSectionsUpToTheFirstGap)
{
    // The lowercase [note] header is still read as the note section. Section {3} is missing, so
    // reading stops after three notes.
    const QString path = WriteFile(u"gap.txt"_s, Crlf(R"([note]
{0}
Key=60
{1}
Key=61
{2}
Key=62
{4}
Key=64
[Beat]
{0}
Sec=7
)"));
    TSongData song;
    song.LoadFromFile(path);
    ASSERT_EQ(song.Notes()->Count(), 3);
    EXPECT_EQ(song.Notes()->GetNotes(2)->Key(), 62);
    EXPECT_TRUE(song.Beats()->IsEmpty()) << "beats are rebuilt, not read";
}

TEST_F(SongFileTest, DecodesByMarkThenUtf8ThenCodePage932)
{
    // Each case carries the same text and the lyric あ in a different encoding. The vowel a shows
    // that the decoded text reached the syllable split.
    const QByteArray body = "[Info]\r\n{Root}\r\nDivision=96\r\n[Note]\r\n{0}\r\nStartSec=0\r\nEndSec=1\r\nLyric=";
    const struct {
        const char* why;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + body + "\xE3\x81\x82\r\n"},
        {"UTF-8 without a mark", body + "\xE3\x81\x82\r\n"},
        {"Shift_JIS without a mark", body + "\x82\xA0\r\n"},
        {"UTF-16 with its mark", "\xFF\xFE" + Utf16Le(QString::fromUtf8(body) + u"あ"_s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        // Without a byte-order mark, bytes that are valid UTF-8 are read as UTF-8 and anything
        // else as code page 932.
        song.LoadFromFile(WriteFile(u"coded.txt"_s, c.bytes));
        EXPECT_EQ(song.Info()->Division(), 96);
        ASSERT_EQ(song.Notes()->Count(), 1);
        EXPECT_EQ(song.Notes()->GetNotes(0)->Lyric(), u"あ"_s);
        ASSERT_EQ(song.Tracks()->Count(), 1);
        ASSERT_EQ(song.Tracks()->GetTracks(0)->Lyrics()->Count(), 1);
        EXPECT_EQ(song.Tracks()->GetTracks(0)->Lyrics()->GetNotes(0)->LyricAIUEO(), u"a"_s);
    }
}

TEST_F(SongFileTest, MissingFileEmptiesTheListsButKeepsInfoAndBeats)
{
    TSongData song;
    songbuild::BuildSong(song, 20, 2);
    const int beats = song.Beats()->Count();
    ASSERT_GT(beats, 0);
    // Loading a missing file clears the notes, tempos and tracks but leaves Info and the beat grid
    // as they were.
    song.LoadFromFile(HomePath(u"none.txt"_s));
    EXPECT_TRUE(song.Notes()->IsEmpty());
    EXPECT_TRUE(song.Tempos()->IsEmpty());
    EXPECT_TRUE(song.Tracks()->IsEmpty());
    EXPECT_EQ(song.Info()->Division(), 480);
    EXPECT_EQ(song.Beats()->Count(), beats);

    songbuild::BuildSong(song, 20, 2);
    // A null string list also clears the notes and tracks.
    song.LoadFromStrings(nullptr);
    EXPECT_TRUE(song.Notes()->IsEmpty());
    EXPECT_TRUE(song.Tracks()->IsEmpty());
}
