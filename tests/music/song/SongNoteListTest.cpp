// Tempo points, ticks to seconds, and the note protocol of the song readers.
#include "music/song/SongNoteList.h"
#include "music/song/SongTempoList.h"
#include "SongNotes.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A tempo point as the tables below give it: the tick it starts at, and microseconds per quarter
// note, so 500000 is 120 beats per minute.
struct TPoint
{
    qint64 delta;
    double tempo;
};

} // namespace

// Seconds add up point by point, each span being ticks / division quarters times tempo / 1e6. For
// "after a change": 1920 / 480 = 4 quarters at 0.5 s gives 2 s, then 480 / 480 = 1 quarter at 1 s
// gives 3.0. For "64-bit ticks": division 1 and tempo 1000000 make each tick one second, so
// 5000000000 ticks, beyond 32 bits, gives 5000000000 s.
TEST(SongTempoList, TicksToSeconds)
{
    const struct {
        const char* why;
        std::vector<TPoint> points;
        int division;
        qint64 tick;
        double sec;
    } cases[] = {
        {"one tempo at tick 0", {{0, 500000}}, 480, 960, 1.0},
        {"no tempo: 120 beats per minute", {}, 480, 960, 1.0},
        {"no tempo, other division", {}, 96, 48, 0.25},
        {"before a change", {{0, 500000}, {1920, 1000000}}, 480, 960, 1.0},
        {"at a change", {{0, 500000}, {1920, 1000000}}, 480, 1920, 2.0},
        {"after a change", {{0, 500000}, {1920, 1000000}}, 480, 2400, 3.0},
        {"a tick before the first point counts at 120 beats per minute", {{960, 250000}}, 480, 480, 0.5},
        {"from a first point that is not at tick 0", {{960, 250000}}, 480, 1440, 1.25},
        {"64-bit ticks", {{0, 1000000}}, 1, 5000000000LL, 5000000000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongTempoList tempos;
        // Each point is given the division, since its Sec is worked out as it is added, from the
        // point before it.
        for (const TPoint& p : c.points)
            tempos.AddTempo(p.delta, p.tempo, c.division);
        EXPECT_DOUBLE_EQ(tempos.DeltaToSec(c.tick, c.division), c.sec);
    }
}

TEST(SongTempoList, PointsTakeTheirTimesFromThePointBefore)
{
    TSongTempoList tempos;
    tempos.AddTempo(960, 500000, 480);   // first point: at 120 beats per minute from tick 0
    tempos.AddTempo(1920, 1000000, 480); // two quarters at 0.5 s after it
    tempos.AddTempo(2400, 250000, 480);  // one quarter at 1 s
    ASSERT_EQ(tempos.Count(), 3);
    // The first point's 960 ticks are counted at the default 120 beats per minute, 2 quarters
    // giving 1 s; the next spans add 1 s each, giving 2 and 3.
    EXPECT_DOUBLE_EQ(tempos.GetTempos(0)->Sec(), 1.0);
    EXPECT_DOUBLE_EQ(tempos.GetTempos(1)->Sec(), 2.0);
    EXPECT_DOUBLE_EQ(tempos.GetTempos(2)->Sec(), 3.0);
    EXPECT_EQ(tempos.GetTempos(2)->Delta(), 2400);
    // AddTempo does not set Index to the point's position: the third point still reads 0.
    EXPECT_EQ(tempos.GetTempos(2)->Index(), 0);
}

TEST(SongTempoList, WritesSixtyFourBitTicks)
{
    TSongTempoList tempos;
    tempos.AddTempo(0, 500000, 480);
    // A tick past 32 bits. Its Sec, 6e9 / 480 = 12.5e6 quarters at 0.5 s, is the 6250000 expected
    // below.
    tempos.AddTempo(6000000000LL, 400000, 480);
    QStringList lines;
    // Each point is written as a header, its position between the two given brackets, then Delta,
    // Tempo, Sec and Index lines, in that order.
    tempos.SaveToStrings(lines, u"{"_s, u"}"_s);
    EXPECT_EQ(lines, QStringList({u"{0}"_s, u"Delta=0"_s, u"Tempo=500000"_s, u"Sec=0"_s, u"Index=0"_s,
                                  u"{1}"_s, u"Delta=6000000000"_s, u"Tempo=400000"_s, u"Sec=6250000"_s,
                                  u"Index=0"_s}));
    TSongTempoList back;
    // Reading the lines back with the same brackets must restore the 64-bit Delta unchanged.
    back.LoadFromStrings(lines, u"{"_s, u"}"_s);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetTempos(1)->Delta(), 6000000000LL);
    EXPECT_EQ(back.GetTempos(1)->Tempo(), 400000);
}

TEST(SongNoteList, NoteProtocol)
{
    using TCall = std::function<void(TSongNoteList&)>;
    // Each helper records one protocol call, so a case can list its calls in order; note-ons
    // always use velocity 100.
    const auto on = [](int track, int key, double sec) -> TCall {
        return [=](TSongNoteList& l) { l.AddNoteOn(track, key, 100, sec); };
    };
    const auto off = [](int track, int key, double sec) -> TCall {
        return [=](TSongNoteList& l) { l.AddNoteOff(track, key, sec); };
    };
    const auto lyric = [](int track, double sec, const QString& text) -> TCall {
        return [=](TSongNoteList& l) { l.AddLyric(track, sec, text); };
    };
    const struct {
        const char* why;
        std::vector<TCall> calls;
        // Expected notes are track, start, end, key and lyric, with end -1 for a note never
        // closed. A note-on or lyric on a track at an instant that already has a note reuses that
        // note. A note-off closes the last open note of its track and key, so the two note-offs at
        // 0.5 and 0.75 close the notes at 0.25 and 0 in that order.
        std::vector<TNote> notes;
    } cases[] = {
        {"a chord becomes its last note; the note-off of the other key changes nothing",
         {on(1, 60, 0), on(1, 64, 0), off(1, 60, 0.5), off(1, 64, 1.0)},
         {{1, 0, 1.0, 64, {}}}},
        {"a lyric before its note-on gets the key",
         {lyric(1, 0.5, u"ら"_s), on(1, 62, 0.5), off(1, 62, 1.0)},
         {{1, 0.5, 1.0, 62, u"ら"_s}}},
        {"a lyric after its note-on",
         {on(1, 62, 0.5), lyric(1, 0.5, u"ら"_s), off(1, 62, 1.0)},
         {{1, 0.5, 1.0, 62, u"ら"_s}}},
        {"a note-off without an open note does nothing",
         {off(1, 60, 0.5), on(1, 60, 1.0), off(2, 60, 1.5), off(1, 61, 1.5)},
         {{1, 1.0, -1, 60, {}}}},
        {"an unclosed note keeps -1; a closed note is not closed again",
         {on(1, 60, 0), off(1, 60, 0.5), off(1, 60, 0.7), on(1, 60, 1.0)},
         {{1, 0, 0.5, 60, {}}, {1, 1.0, -1, 60, {}}}},
        {"the same instant on another track is another note",
         {on(1, 60, 0), on(2, 60, 0), off(2, 60, 1.0)},
         {{1, 0, -1, 60, {}}, {2, 0, 1.0, 60, {}}}},
        {"a note-off closes the last open note of its track and key",
         {on(1, 60, 0), on(1, 60, 0.25), off(1, 60, 0.5), off(1, 60, 0.75)},
         {{1, 0, 0.75, 60, {}}, {1, 0.25, 0.5, 60, {}}}},
        {"a later note-on at a closed note's start reuses it and changes its key",
         {on(1, 60, 0), off(1, 60, 0.5), on(1, 67, 0), off(1, 67, 2.0)},
         {{1, 0, 0.5, 67, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongNoteList list;
        for (const TCall& call : c.calls)
            call(list);
        // Compares the list's notes, in list order, with the expected ones.
        EXPECT_EQ(NotesOf(list), c.notes);
    }
}

// IndexOfStartSec gives the last note at a track and start, and IndexOfTrackKey gives the last
// open note of a track and key. Both must stay right when the notes themselves are changed through
// their setters.
TEST(SongNoteList, LookupsFollowEveryChange)
{
    TSongNoteList list;
    list.AddNoteOn(1, 60, 100, 0.0);
    list.AddNoteOn(1, 62, 100, 0.5);
    list.AddNoteOn(2, 60, 100, 0.5);
    ASSERT_EQ(list.IndexOfStartSec(1, 0.5), 1);
    ASSERT_EQ(list.IndexOfTrackKey(1, 60), 0);

    // Item changes made behind the protocol's back.
    list.GetNotes(0)->SetStartSec(0.5);
    // Both notes on track 1 now start at 0.5, and the later one, index 1, still wins.
    EXPECT_EQ(list.IndexOfStartSec(1, 0.5), 1);
    EXPECT_EQ(list.IndexOfStartSec(1, 0.0), -1);
    list.GetNotes(1)->SetTrackIndex(3);
    // With note 1 moved to track 3, note 0 is the only note left on track 1 at 0.5.
    EXPECT_EQ(list.IndexOfStartSec(1, 0.5), 0);
    EXPECT_EQ(list.IndexOfStartSec(3, 0.5), 1);
    list.GetNotes(0)->SetEndSec(1.0);
    // Giving the note an end takes it out of the open-note lookup; setting end back to -1 below
    // puts it in again under its new key.
    EXPECT_EQ(list.IndexOfTrackKey(1, 60), -1);
    list.GetNotes(0)->SetKey(61);
    list.GetNotes(0)->SetEndSec(-1);
    EXPECT_EQ(list.IndexOfTrackKey(1, 61), 0);

    // A change of the list itself.
    list.Clear();
    EXPECT_EQ(list.IndexOfTrackKey(1, 61), -1);

    // Zero and minus zero are one instant; a time that is no number is none.
    list.AddNoteOn(1, 60, 100, -0.0);
    // Matches the note made at -0.0, so no new note is added; its key just becomes 64.
    list.AddNoteOn(1, 64, 100, 0.0);
    list.AddNoteOn(1, 60, 100, qQNaN());
    // A NaN start never equals anything, so each NaN note-on appends a new note, giving a count of
    // 3.
    list.AddNoteOn(1, 60, 100, qQNaN());
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetNotes(0)->Key(), 64);
    EXPECT_EQ(list.IndexOfStartSec(1, qQNaN()), -1);
}

// A long random run of protocol calls, with repeated start times over a few
// tracks, against a plain linear version of the same rules.
TEST(SongNoteList, IndexedProtocolMatchesLinearSearches)
{
    // The reference model: the backward scans return the last match, and noteAt appends an open
    // note with key 0 when the track has no note at that instant.
    std::vector<TNote> reference;
    const auto lastAt = [&](int track, double start) {
        for (int i = int(reference.size()) - 1; i >= 0; --i)
            if (reference[size_t(i)].track == track && reference[size_t(i)].start == start)
                return i;
        return -1;
    };
    const auto lastOpen = [&](int track, int key) {
        for (int i = int(reference.size()) - 1; i >= 0; --i)
            if (reference[size_t(i)].track == track && reference[size_t(i)].key == key && reference[size_t(i)].end < 0)
                return i;
        return -1;
    };
    const auto noteAt = [&](int track, double start) {
        int i = lastAt(track, start);
        if (i < 0) {
            reference.push_back({track, start, -1, 0, {}});
            i = int(reference.size()) - 1;
        }
        return size_t(i);
    };

    TSongNoteList list;
    // A fixed seed keeps the run the same each time.
    std::mt19937 random(42);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int call = 0; call < 20000; ++call) {
        const int track = pick(4);
        const int key = 58 + pick(6);
        // Quarter-second steps from 0 to 149.75 are exact in binary, so equal instants compare
        // equal.
        const double sec = pick(600) * 0.25; // many calls share an instant
        // Two fifths of the calls are note-ons, one fifth lyrics and two fifths note-offs.
        switch (pick(5)) {
        case 0:
        case 1:
            list.AddNoteOn(track, key, 100, sec);
            reference[noteAt(track, sec)].key = key;
            break;
        case 2:
            list.AddLyric(track, sec, QString::number(call));
            reference[noteAt(track, sec)].lyric = QString::number(call);
            break;
        default:
            list.AddNoteOff(track, key, sec);
            if (const int i = lastOpen(track, key); i >= 0)
                reference[size_t(i)].end = sec;
            break;
        }
        // Every thousandth call also checks both lookups for that call's own track, instant and
        // key.
        if (call % 1000 == 999) {
            ASSERT_EQ(list.IndexOfStartSec(track, sec), lastAt(track, sec)) << "call " << call;
            ASSERT_EQ(list.IndexOfTrackKey(track, key), lastOpen(track, key)) << "call " << call;
        }
    }
    EXPECT_EQ(NotesOf(list), reference);
    // Ensures the run built a large list rather than passing on a few notes.
    EXPECT_GT(list.Count(), 1000);
}

// The note that sounds at a time is one where start <= time < end. When several do, the first in
// the list wins: at 1.0 note 0 is chosen over note 1 (0.5 to 3.0), at 2.0 note 0 has ended, and an
// open note never counts.
TEST(SongNoteList, IndexOfSecFindsTheFirstSoundingNote)
{
    TSongNoteList list;
    list.AddNoteOn(1, 60, 100, 1.0);
    list.AddNoteOff(1, 60, 2.0);
    list.AddNoteOn(2, 60, 100, 0.5);
    list.AddNoteOff(2, 60, 3.0);
    list.AddNoteOn(3, 60, 100, 0.0); // open: sounds nowhere
    // A TSongNoteListEx holding the same items must answer as the list does.
    TSongNoteListEx track;
    for (TSongNoteItem* n : list)
        track.Add(n);
    const struct {
        double sec;
        int index;
    } cases[] = {{0.0, -1}, {0.5, 1}, {1.0, 0}, {1.99, 0}, {2.0, 1}, {3.0, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(list.IndexOfSec(c.sec), c.index) << c.sec;
        EXPECT_EQ(track.IndexOfSec(c.sec), c.index) << c.sec;
    }
}


// A note is a value: a copy equals it, a change of any field, its link to
// the note before included, makes the two differ, and Assign takes the
// published fields alone (a link belongs to the song it was made in).
TEST(SongNoteItem, CopiesComparesAndAssignsAsAValue)
{
    TSongNoteList song;
    TSongNoteItem* first = song.AppendNote(2, 61, 99, 1.5, 2.0, u"あ"_s);
    TSongNoteItem* second = song.AppendNote(2, 62, 98, 2.05, 3.0, u"いう"_s);
    second->SetLyricAIUEO(u"u"_s);
    // Links second to first, so PrevCnt becomes 1.
    second->LinkToPrevious(first);
    ASSERT_EQ(second->PrevCnt(), 1);

    // The copy equals the original, link included.
    const TSongNoteItem copy = *second;
    EXPECT_TRUE(copy == *second);
    EXPECT_FALSE(copy == *first);
    const std::function<void(TSongNoteItem&)> changes[] = {
        [](TSongNoteItem& n) { n.SetStartSec(n.StartSec() + 1); },
        [](TSongNoteItem& n) { n.SetEndSec(n.EndSec() + 1); },
        [](TSongNoteItem& n) { n.SetKey(n.Key() + 1); },
        [](TSongNoteItem& n) { n.SetLyric(n.Lyric() + u"x"_s); },
        [](TSongNoteItem& n) { n.SetVelocity(n.Velocity() + 1); },
        [](TSongNoteItem& n) { n.SetTrackIndex(n.TrackIndex() + 1); },
        [](TSongNoteItem& n) { n.SetLyricAIUEO(u"a"_s); },
        [](TSongNoteItem& n) { n.LinkToPrevious(nullptr); },
    };
    // Each change touches one field of a fresh copy; the last one removes the link.
    for (size_t i = 0; i < std::size(changes); ++i) {
        TSongNoteItem changed = copy;
        changes[i](changed);
        EXPECT_FALSE(changed == copy) << "change " << i;
    }

    TSongNoteItem assigned;
    // Assign leaves the link empty. Linking it again by hand then makes it equal, which shows
    // every other compared field was taken.
    assigned.Assign(*second);
    EXPECT_EQ(assigned.PrevNote(), nullptr);
    EXPECT_EQ(assigned.PrevCnt(), 0);
    assigned.LinkToPrevious(first);
    EXPECT_TRUE(assigned == *second) << "every published field taken";
}

// A note of the list assigned whole, by copy or by move, changes what the
// list's lookups find, as a change by its setters does.
TEST(SongNoteList, NotesAssignedWholeKeepTheLookupsTrue)
{
    // Made before the lookups are: nothing of them tells the list later.
    TSongNoteItem later;
    // Set before the list exists, so these setters cannot tell the list of anything.
    later.SetTrackIndex(1);
    later.SetStartSec(2.0);
    later.SetEndSec(-1);
    later.SetKey(64);
    TSongNoteItem closed = later;
    closed.SetEndSec(3.0);

    TSongNoteList list;
    list.AddNoteOn(1, 60, 100, 0.0);
    list.AddNoteOn(1, 62, 100, 0.5);
    ASSERT_EQ(list.IndexOfStartSec(1, 0.5), 1);
    ASSERT_EQ(list.IndexOfTrackKey(1, 60), 0);

    *list.GetNotes(1) = later;
    // Copy-assigning note 1 moves it from 0.5 to 2.0 and makes it the open note for key 64.
    EXPECT_EQ(list.IndexOfStartSec(1, 0.5), -1);
    EXPECT_EQ(list.IndexOfStartSec(1, 2.0), 1);
    EXPECT_EQ(list.IndexOfTrackKey(1, 64), 1);
    *list.GetNotes(1) = std::move(closed);
    // Moving in the closed version, with end 3.0, takes it out of the open-note lookup.
    EXPECT_EQ(list.IndexOfTrackKey(1, 64), -1);
}
