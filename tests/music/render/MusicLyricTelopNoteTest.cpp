// Timing a lyric telop's word groups from the notes of one song track.
#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicLyricTelopNote.h"
#include "music/song/SongData.h"
#include "persistence/TextFile.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct TSpan
{
    double start;
    double end;
};

// A song whose track 2 holds the notes [1.0, 1.5], [1.5, 2.0], [2.0, 3.0];
// track 5 holds one other note, so that a track's own notes must be used.
void BuildSong(TSongData& Song)
{
    const auto note = [&](int Track, int Key, double Start, double End) {
        Song.Notes()->AddNoteOn(Track, Key, 100, Start);
        Song.Notes()->AddLyric(Track, Start, u"ら"_s);
        Song.Notes()->AddNoteOff(Track, Key, End);
    };
    note(5, 70, 0.25, 0.5);
    note(2, 60, 1.0, 1.5);
    note(2, 62, 1.5, 2.0);
    note(2, 64, 2.0, 3.0);
    Song.RebuildTracks();
}

// A document of two lines whose groups (one per character) have the scales
// given, every group first at [9, 9.5].
void BuildTelop(TMusicLyricTelop& Telop, const std::vector<int>& Scales)
{
    const qsizetype half = qsizetype(Scales.size()) / 2;
    Telop.UpdateFromLyrics({QString(half, u'あ'), u"[い](ruby)"_s + QString(qsizetype(Scales.size()) - half - 1, u'う')});
    ASSERT_EQ(Telop.Syncs()->Count(), int(Scales.size()));
    for (int i = 0; i < Telop.Syncs()->Count(); ++i) {
        TMusicLyricTelopGroupItem* g = Telop.Syncs()->GetGroups(i);
        g->SetSyncScale(Scales[size_t(i)]);
        g->SetStartSec(9);
        g->SetEndSec(9.5);
        g->AddSyncNote(7, 8); // a stale span the run must drop
    }
}

void Sync(TMusicLyricTelop& Telop, TSongData* Song, int Track)
{
    TMusicLyricTelopNote note;
    note.SetLyricTelop(&Telop);
    note.SetSongData(Song);
    note.SetTrackIndex(Track);
    note.MakeLyricSync();
}

void ExpectSpans(const TMusicLyricTelop& Telop, const std::vector<TSpan>& Expected)
{
    ASSERT_EQ(Telop.Syncs()->Count(), int(Expected.size()));
    for (int i = 0; i < Telop.Syncs()->Count(); ++i) {
        const TMusicLyricTelopGroupItem* g = Telop.Syncs()->GetGroups(i);
        EXPECT_NEAR(g->StartSec(), Expected[size_t(i)].start, 1e-4) << "group " << i;
        EXPECT_NEAR(g->EndSec(), Expected[size_t(i)].end, 1e-4) << "group " << i;
        // The characters follow their group.
        if (!g->Lyrics()->IsEmpty()) {
            EXPECT_EQ(g->Lyrics()->First()->StartSec(), g->StartSec());
            EXPECT_NEAR(g->Lyrics()->Last()->EndSec(), g->EndSec(), 1e-12);
        }
    }
}

QStringList NoteSpans(const TMusicLyricTelop& Telop)
{
    QStringList out;
    for (const TMusicLyricTelopGroupItem* g : *Telop.Syncs()) {
        QString line = g->Synced() ? u"synced"_s : u"-"_s;
        for (const TMusicLyricTelopWordItem* s : *g->Syncs())
            line += u" %1-%2"_s.arg(s->StartSec()).arg(s->EndSec());
        out.append(line);
    }
    return out;
}

} // namespace

TEST(MusicLyricTelopSync, GroupsTakeNotesByTheirScale)
{
    struct TCase
    {
        std::vector<int> scales;
        std::vector<TSpan> spans;
        QStringList noteSpans;
    };
    const std::vector<TCase> cases = {
        {{1, 2}, {{1.0, 1.5}, {1.5, 3.0}}, {u"synced 1-1.5"_s, u"synced 1.5-3"_s}},
        {{1, 0, 1}, {{1.0, 1.5}, {1.5, 1.5}, {1.5, 2.0}}, {u"synced 1-1.5"_s, u"-"_s, u"synced 1.5-2"_s}},
        {{-1, 1, 1},
         {{1.0, 1.25}, {1.25, 1.5}, {1.5, 2.0}},
         {u"- 1-1.25"_s, u"synced 1-1.5 1.25-1.5"_s, u"synced 1.5-2"_s}},
        // The groups sharing the first note took notes of their own in the
        // first pass; the fourth keeps the third note as that pass counted.
        {{-2, 1, 1, 1}, {{1.0, 1.1667}, {1.1667, 1.3333}, {1.3333, 1.5}, {2.0, 3.0}}, {}},
        // Out of notes: the fourth group keeps its span and is not synced.
        {{1, 1, 1, 1},
         {{1.0, 1.5}, {1.5, 2.0}, {2.0, 3.0}, {9, 9.5}},
         {u"synced 1-1.5"_s, u"synced 1.5-2"_s, u"synced 2-3"_s, u"-"_s}},
        // Scale 0 at the very start keeps its span.
        {{0, 1, 0, 0}, {{9, 9.5}, {1.0, 1.5}, {1.5, 1.5}, {1.5, 1.5}}, {u"-"_s, u"synced 1-1.5"_s, u"-"_s, u"-"_s}},
        // A scale larger than the notes left stops the positive pass there.
        {{1, 5, 1}, {{1.0, 1.5}, {9, 9.5}, {9, 9.5}}, {u"synced 1-1.5"_s, u"-"_s, u"-"_s}},
        // A shared note past the last note stops the shared pass.
        {{3, -1, 1}, {{1.0, 3.0}, {9, 9.5}, {9, 9.5}}, {}},
        // Scales at the ends of the 32-bit range neither wrap nor overrun.
        // (-2^31 shares the first note among every group there is.)
        {{INT_MIN, 1, INT_MAX, 1},
         {{1.0, 1.0}, {1.0, 1.0}, {1.0, 1.0}, {1.0, 1.0}},
         {u"- 1-1"_s, u"synced 1-1.5 1-1"_s, u"- 1-1"_s, u"- 1-1"_s}},
        {{INT_MAX, INT_MIN}, {{9, 9.5}, {9, 9.5}}, {u"-"_s, u"-"_s}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.scales));
        TSongData song;
        BuildSong(song);
        TMusicLyricTelop telop;
        BuildTelop(telop, c.scales);
        Sync(telop, &song, 2);
        ExpectSpans(telop, c.spans);
        if (!c.noteSpans.isEmpty()) {
            EXPECT_EQ(NoteSpans(telop), c.noteSpans);
        }
        // A second run starts afresh.
        const QStringList first = NoteSpans(telop);
        Sync(telop, &song, 2);
        EXPECT_EQ(NoteSpans(telop), first);
        ExpectSpans(telop, c.spans);
    }
}

// A line taken off the notes keeps the span it was given wherever it stands,
// through every later run, while the line before it follows the notes.
TEST(MusicLyricTelopSync, ALineOnNoTrackKeepsItsOwnSpan)
{
    TSongData song;
    BuildSong(song);
    TMusicLyricTelop telop;
    BuildTelop(telop, {1, 1, 0, 0});
    TMusicLyricTelopItem* still = telop.Lines()->GetLines(1);
    ASSERT_EQ(still->Groups()->Count(), 2);
    still->SetTrackIndex(-1);
    for (TMusicLyricTelopGroupItem* g : *still->Groups()) {
        g->SetStartSec(4);
        g->SetEndSec(5);
    }
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Sync(telop, &song, 2);
        ExpectSpans(telop, {{1.0, 1.5}, {1.5, 2.0}, {4, 5}, {4, 5}});
    }
}

TEST(MusicLyricTelopSync, WithoutAUsableTrackOnlyResetsAndSpreads)
{
    TSongData song;
    BuildSong(song);
    struct TCase
    {
        const char* name;
        TSongData* song;
        int track;
    };
    for (const TCase& c : {TCase{"no such track", &song, 3}, TCase{"a position, not a number", &song, 1},
                           TCase{"no song", nullptr, 2}}) {
        SCOPED_TRACE(c.name);
        TMusicLyricTelop telop;
        BuildTelop(telop, {1, 1});
        telop.Syncs()->GetGroups(1)->SetEndSec(10);
        Sync(telop, c.song, c.track);
        ExpectSpans(telop, {{9, 9.5}, {9, 10}});
        EXPECT_EQ(NoteSpans(telop), (QStringList{u"-"_s, u"-"_s}));
        // The characters were spread over the kept spans.
        EXPECT_EQ(telop.Syncs()->GetGroups(1)->Lyrics()->First()->EndSec(), 10.0);
    }
    // Without a document nothing happens at all.
    TMusicLyricTelopNote note;
    note.SetSongData(&song);
    note.MakeLyricSync();
}

TEST(MusicLyricTelopSync, SpreadsRubyWithTheGroup)
{
    TSongData song;
    BuildSong(song);
    TMusicLyricTelop telop;
    BuildTelop(telop, {1, 2});
    Sync(telop, &song, 2);
    // The second group is the line "[い](ruby)": its ruby follows its span.
    const TMusicLyricTelopGroupItem* g = telop.Syncs()->GetGroups(1);
    ASSERT_EQ(g->Rubis()->Count(), 4);
    EXPECT_EQ(g->Rubis()->First()->StartSec(), 1.5);
    EXPECT_EQ(g->Rubis()->GetWords(1)->StartSec(), 1.875);
    EXPECT_EQ(g->Rubis()->Last()->EndSec(), 3.0);
}

TEST(MusicLyricTelopSync, TypedLyricFollowsTheNotesThroughSaveAndLoad)
{
    TSongData song;
    BuildSong(song);
    TMusicLyricTelop telop;
    telop.Base()->SetLyric(u"[歌](うた)\r\nの声"_s);
    telop.UpdateFromLyrics(SplitTextLines(telop.Base()->Lyric()));
    Sync(telop, &song, 2);
    QStringList text;
    telop.SaveToStrings(text);

    TMusicLyricTelop loaded;
    loaded.LoadFromStrings(&text);
    loaded.UpdateFromLyrics(SplitTextLines(loaded.Base()->Lyric()));
    ExpectSpans(loaded, {{1.0, 1.5}, {1.5, 2.0}, {2.0, 3.0}});
    const TMusicLyricTelopGroupItem* first = loaded.Syncs()->GetGroups(0);
    EXPECT_TRUE(first->Synced());
    EXPECT_EQ(first->Rubis()->GetWords(1)->StartSec(), 1.25);
    EXPECT_EQ(loaded.Lines()->GetLines(1)->Groups()->GetGroups(1)->Lyrics()->First()->Text(), u"声"_s);
}
