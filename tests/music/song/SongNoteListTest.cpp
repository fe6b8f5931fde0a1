// Tempo points, ticks to seconds, and the note protocol of the song readers.
#include "music/song/SongNoteList.h"
#include "music/song/SongTempoList.h"
#include "SongNotes.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include "platform/FixedBlockPool.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <functional>
#include <random>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct TPoint
{
    qint64 delta;
    double tempo;
};

} // namespace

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
    EXPECT_DOUBLE_EQ(tempos.GetTempos(0)->Sec(), 1.0);
    EXPECT_DOUBLE_EQ(tempos.GetTempos(1)->Sec(), 2.0);
    EXPECT_DOUBLE_EQ(tempos.GetTempos(2)->Sec(), 3.0);
    EXPECT_EQ(tempos.GetTempos(2)->Delta(), 2400);
    EXPECT_EQ(tempos.GetTempos(2)->Index(), 0);
}

TEST(SongTempoList, WritesSixtyFourBitTicks)
{
    TSongTempoList tempos;
    tempos.AddTempo(0, 500000, 480);
    tempos.AddTempo(6000000000LL, 400000, 480);
    QStringList lines;
    tempos.SaveToStrings(lines, u"{"_s, u"}"_s);
    EXPECT_EQ(lines, QStringList({u"{0}"_s, u"Delta=0"_s, u"Tempo=500000"_s, u"Sec=0"_s, u"Index=0"_s,
                                  u"{1}"_s, u"Delta=6000000000"_s, u"Tempo=400000"_s, u"Sec=6250000"_s,
                                  u"Index=0"_s}));
    TSongTempoList back;
    back.LoadFromStrings(lines, u"{"_s, u"}"_s);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetTempos(1)->Delta(), 6000000000LL);
    EXPECT_EQ(back.GetTempos(1)->Tempo(), 400000);
}

TEST(SongNoteList, NoteProtocol)
{
    using TCall = std::function<void(TSongNoteList&)>;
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
        EXPECT_EQ(NotesOf(list), c.notes);
    }
}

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
    EXPECT_EQ(list.IndexOfStartSec(1, 0.5), 1);
    EXPECT_EQ(list.IndexOfStartSec(1, 0.0), -1);
    list.GetNotes(1)->SetTrackIndex(3);
    EXPECT_EQ(list.IndexOfStartSec(1, 0.5), 0);
    EXPECT_EQ(list.IndexOfStartSec(3, 0.5), 1);
    list.GetNotes(0)->SetEndSec(1.0);
    EXPECT_EQ(list.IndexOfTrackKey(1, 60), -1);
    list.GetNotes(0)->SetKey(61);
    list.GetNotes(0)->SetEndSec(-1);
    EXPECT_EQ(list.IndexOfTrackKey(1, 61), 0);

    // Changes of the list itself.
    list.Exchange(0, 2);
    EXPECT_EQ(list.IndexOfTrackKey(1, 61), 2);
    EXPECT_EQ(list.IndexOfStartSec(2, 0.5), 0);
    list.Delete(0);
    EXPECT_EQ(list.IndexOfStartSec(2, 0.5), -1);
    EXPECT_EQ(list.IndexOfTrackKey(1, 61), 1);
    list.InsertNew(0)->SetTrackIndex(1);
    EXPECT_EQ(list.IndexOfStartSec(1, 0.0), 0);
    EXPECT_EQ(list.IndexOfTrackKey(1, 61), 2);
    list.Clear();
    EXPECT_EQ(list.IndexOfTrackKey(1, 61), -1);

    // Zero and minus zero are one instant; a time that is no number is none.
    list.AddNoteOn(1, 60, 100, -0.0);
    list.AddNoteOn(1, 64, 100, 0.0);
    list.AddNoteOn(1, 60, 100, qQNaN());
    list.AddNoteOn(1, 60, 100, qQNaN());
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetNotes(0)->Key(), 64);
    EXPECT_EQ(list.IndexOfStartSec(1, qQNaN()), -1);
}

// A long random run of protocol calls, with repeated start times over a few
// tracks, against a plain linear version of the same rules.
TEST(SongNoteList, IndexedProtocolMatchesLinearSearches)
{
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
    std::mt19937 random(42);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int call = 0; call < 20000; ++call) {
        const int track = pick(4);
        const int key = 58 + pick(6);
        const double sec = pick(600) * 0.25; // many calls share an instant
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
        if (call % 1000 == 999) {
            ASSERT_EQ(list.IndexOfStartSec(track, sec), lastAt(track, sec)) << "call " << call;
            ASSERT_EQ(list.IndexOfTrackKey(track, key), lastOpen(track, key)) << "call " << call;
        }
    }
    EXPECT_EQ(NotesOf(list), reference);
    EXPECT_GT(list.Count(), 1000);
}

TEST(SongNoteList, IndexOfSecFindsTheFirstSoundingNote)
{
    TSongNoteList list;
    list.AddNoteOn(1, 60, 100, 1.0);
    list.AddNoteOff(1, 60, 2.0);
    list.AddNoteOn(2, 60, 100, 0.5);
    list.AddNoteOff(2, 60, 3.0);
    list.AddNoteOn(3, 60, 100, 0.0); // open: sounds nowhere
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

namespace {

// A note that carries more than a note: another size than the notes a song
// makes by the ten thousand.
class TTaggedNote : public TSongNoteItem
{
public:
    double Tag[8] = {};
};

} // namespace

TEST(SongNoteList, NotesOfADerivedClassLiveBesideThePlainOnes)
{
    TSongNoteList list;
    for (int round = 0; round < 3; ++round) {
        list.Clear();
        for (int i = 0; i < 3000; ++i) {
            TSongNoteItem* note = i % 3 ? list.AppendNote(1, i % 128, 100, i, i + 1, u"あ"_s) : nullptr;
            if (!note) {
                auto* tagged = new TTaggedNote;
                std::fill(std::begin(tagged->Tag), std::end(tagged->Tag), double(i));
                tagged->SetKey(i % 128);
                tagged->SetStartSec(i);
                list.Add(tagged);
            }
        }
        // Every third note freed while the others live.
        for (int i = list.Count() - 1; i >= 0; i -= 3)
            list.Delete(i);
        for (int i = 0; i < list.Count(); ++i) {
            const TSongNoteItem* note = list.GetNotes(i);
            ASSERT_EQ(note->Key(), int(note->StartSec()) % 128) << i;
            if (const auto* tagged = dynamic_cast<const TTaggedNote*>(note))
                ASSERT_TRUE(std::all_of(std::begin(tagged->Tag), std::end(tagged->Tag),
                                        [note](double v) { return v == note->StartSec(); }))
                    << i;
            else
                ASSERT_EQ(note->Lyric(), u"あ"_s) << i;
        }
    }
}

namespace {

// A note's settings text and the fields that are not stored.
QString NoteState(TSongNoteItem& Note)
{
    QString text;
    Note.AppendSettingsText(text);
    return text + u"Filename="_s + Note.Filename() + u"\r\nPrev="_s
           + QString::number(reinterpret_cast<quintptr>(Note.PrevNote())) + u"\r\nPrevCnt="_s
           + QString::number(Note.PrevCnt());
}

} // namespace

// A list frees its notes into a store the next song takes its notes from:
// what comes back must be a new note in every field, whatever the note held.
TEST(SongNoteList, AFreedNoteComesBackAsANewNote)
{
    TSongNoteItem fresh;
    const QString freshState = NoteState(fresh);
    for (int round = 0; round < 3; ++round) {
        {
            TSongNoteList song;
            TSongNoteItem* first = song.AppendNote(2, 61, 99, 1.5, 2.0, u"あ"_s);
            TSongNoteItem* second = song.AppendNote(2, 62, 98, 2.05, 3.0, u"いう"_s);
            second->LinkToPrevious(first);
            second->SetLyricAIUEO(u"i"_s);
            second->SetFilename(u"/tmp/note.ini"_s);
            song.AddNoteOn(3, 64, 90, 4.0);
            song.AddLyric(3, 4.0, u"え"_s);
            song.Delete(0); // one freed alone, the others with the list
        }
        TSongNoteList next;
        for (int i = 0; i < 4; ++i) {
            TSongNoteItem* note = next.AddNew();
            EXPECT_EQ(NoteState(*note), freshState) << round << " " << i;
        }
        // Those the reader and the protocol make start from a new note too.
        EXPECT_EQ(next.AppendNote(0, 1, 2, 3, 4, QString())->Lyric(), QString());
        next.AddNoteOn(5, 60, 100, 7.0);
        EXPECT_EQ(next.Last()->Lyric(), QString());
        EXPECT_EQ(next.Last()->PrevNote(), nullptr);
    }
}

// A note anything but its list knows of is freed, never kept: kept, it
// would stay among its parent's children, or its name, properties or
// blocked signals would come back in another song's note.
TEST(SongNoteList, ANoteOthersKnowOfIsReallyFreed)
{
    QObject parent;
    bool destroyedSeen = false;
    const struct
    {
        const char* what;
        std::function<TSongNoteItem*()> make;
        bool kept;
    } cases[] = {
        {"plain", [] { return TSongNoteItem::New().release(); }, true},
        {"made by new", [] { return new TSongNoteItem; }, true},
        {"with a parent", [&] { return new TSongNoteItem(&parent); }, false},
        {"named",
         [] {
             auto* n = new TSongNoteItem;
             n->setObjectName(u"n"_s);
             return n;
         },
         false},
        {"with a dynamic property",
         [] {
             auto* n = new TSongNoteItem;
             n->setProperty("Extra", 1);
             return n;
         },
         false},
        {"with its signals blocked",
         [] {
             auto* n = new TSongNoteItem;
             n->blockSignals(true);
             return n;
         },
         false},
        {"watched until it is destroyed",
         [&] {
             auto* n = new TSongNoteItem;
             QObject::connect(n, &QObject::destroyed, [&] { destroyedSeen = true; });
             return n;
         },
         false},
        {"of a derived class", [] { return static_cast<TSongNoteItem*>(new TTaggedNote); }, false},
    };
    // Room in the store for every case, whatever the tests before left in it.
    TSongNoteList room;
    for (size_t i = 0; i < std::size(cases); ++i)
        room.AddNew();
    for (const auto& c : cases) {
        TSongNoteList list;
        list.Add(c.make());
        const int spares = TSongNoteItem::SpareCount();
        list.Clear();
        EXPECT_EQ(TSongNoteItem::SpareCount() - spares, c.kept ? 1 : 0) << c.what;
    }
    EXPECT_TRUE(parent.children().isEmpty());
    EXPECT_TRUE(destroyedSeen);
}

// Freed notes are kept up to a bound: a big song freed before a small one is
// loaded leaves no more than MaxSpareNotes behind, and the small one takes
// its notes from them.
TEST(SongNoteList, NoMoreThanTheBoundOfFreedNotesIsKept)
{
    {
        TSongNoteList big;
        for (int i = 0; i < TSongNoteItem::MaxSpareNotes + 1000; ++i)
            big.AppendNote(0, 60, 100, i, i + 0.5, QString());
    }
    EXPECT_EQ(TSongNoteItem::SpareCount(), TSongNoteItem::MaxSpareNotes);
    TSongNoteList small;
    for (int i = 0; i < 100; ++i)
        small.AppendNote(0, 60, 100, i, i + 0.5, QString());
    EXPECT_EQ(TSongNoteItem::SpareCount(), TSongNoteItem::MaxSpareNotes - 100);
}

// Notes are kept for the application's thread: another thread neither gets
// one of them (a QObject belongs to the thread it was made on) nor leaves
// its own behind.
TEST(SongNoteList, AnotherThreadGetsNotesOfItsOwn)
{
    {
        TSongNoteList list;
        list.AddNew();
    }
    const int spares = TSongNoteItem::SpareCount();
    ASSERT_GT(spares, 0);
    QThread* madeIn = nullptr;
    QThread* ranIn = nullptr;
    std::thread worker([&] {
        ranIn = QThread::currentThread();
        TSongNoteList list;
        madeIn = list.AddNew()->thread();
    });
    worker.join();
    EXPECT_EQ(madeIn, ranIn);
    EXPECT_EQ(TSongNoteItem::SpareCount(), spares);
}

namespace {

// Counts the events it sees as an event filter.
class TEventWatcher : public QObject
{
public:
    int Seen = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        Seen += Event->type() == QEvent::User;
        return false;
    }
};

} // namespace

// What others did with a note in its first song must not follow it into the
// next: a note anything can still reach is really freed (and Qt cuts every
// link to it), so the next song's first new note, which would be the freed
// one were it kept, carries none of it.
TEST(SongNoteList, AFreedNoteCarriesNothingIntoTheNextSong)
{
    QObject sender;
    TEventWatcher watcher;
    int calls = 0;
    QPointer<QObject> child;
    QPointer<TSongNoteItem> guard;
    const struct
    {
        const char* what;
        std::function<void(TSongNoteItem*)> touch;
        // True when the next song's note shows what the freed note carried.
        std::function<bool(TSongNoteItem*)> carried;
    } cases[] = {
        {"a child", [&](TSongNoteItem* n) { child = new QObject(n); },
         [&](TSongNoteItem* n) { return !child.isNull() || !n->children().isEmpty(); }},
        {"the context of a connection",
         [&](TSongNoteItem* n) { QObject::connect(&sender, &QObject::objectNameChanged, n, [&] { ++calls; }); },
         [&](TSongNoteItem*) {
             sender.setObjectName(sender.objectName() + u"x"_s);
             return calls != 0;
         }},
        {"an event filter", [&](TSongNoteItem* n) { n->installEventFilter(&watcher); },
         [&](TSongNoteItem* n) {
             QEvent event(QEvent::User);
             QCoreApplication::sendEvent(n, &event);
             return watcher.Seen != 0;
         }},
        // The other object's filter list names the note, and would name the
        // next song's note: only the count of kept notes shows it.
        {"the event filter of another object", [&](TSongNoteItem* n) { sender.installEventFilter(n); },
         [](TSongNoteItem*) { return false; }},
        {"a running timer", [&](TSongNoteItem* n) { n->startTimer(60000); },
         [&](TSongNoteItem* n) { return !QAbstractEventDispatcher::instance()->registeredTimers(n).isEmpty(); }},
        {"a pending deleteLater", [&](TSongNoteItem* n) { n->deleteLater(); },
         [&](TSongNoteItem* n) {
             const QPointer<TSongNoteItem> next(n);
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             return next.isNull();
         }},
        {"a guarded pointer", [&](TSongNoteItem* n) { guard = n; }, [&](TSongNoteItem*) { return !guard.isNull(); }},
    };
    // Room in the store, whatever the tests before left in it.
    {
        TSongNoteList room;
        for (int i = 0; i < 10; ++i)
            room.AddNew();
    }
    ASSERT_FALSE(ProcessBlockPool<sizeof(TSongNoteItem)>().GeneralAllocatorOnly()) << "notes are kept in this build";
    for (const auto& c : cases) {
        int spares = 0;
        {
            TSongNoteList song;
            c.touch(song.AddNew());
            spares = TSongNoteItem::SpareCount();
        }
        EXPECT_EQ(TSongNoteItem::SpareCount(), spares) << c.what << ": kept";
        TSongNoteList next;
        EXPECT_FALSE(c.carried(next.AddNew())) << c.what;
    }
}

// A note freed twice is kept once: handed out twice, two songs would share
// it and each would free it.
TEST(SongNoteList, ANoteFreedTwiceIsHandedOutOnce)
{
    TSongNoteItem* note = TSongNoteItem::New().release();
    const int spares = TSongNoteItem::SpareCount();
    TSongNoteItem::FreeOwned(note);
    TSongNoteItem::FreeOwned(note);
    EXPECT_EQ(TSongNoteItem::SpareCount(), spares + 1);
    TSongNoteList next;
    TSongNoteItem* first = next.AddNew();
    TSongNoteItem* second = next.AddNew();
    EXPECT_NE(first, second);
}

// The kept notes and the pool's slabs that only they used are freed when the
// tools give their memory back; the next song starts from new notes.
TEST(SongNoteList, KeptNotesAreFreedOnRequest)
{
    TSongNoteItem::FreeSpares();
    TFixedBlockPool& pool = ProcessBlockPool<sizeof(TSongNoteItem)>();
    const std::size_t slabs = pool.SlabCount();
    {
        TSongNoteList song;
        for (int i = 0; i < 5000; ++i)
            song.AppendNote(0, 60, 100, i, i + 0.5, u"あ"_s);
    }
    EXPECT_EQ(TSongNoteItem::SpareCount(), 5000);
    EXPECT_GT(pool.SlabCount(), slabs);
    TSongNoteItem::FreeSpares();
    EXPECT_EQ(TSongNoteItem::SpareCount(), 0);
    EXPECT_EQ(pool.SlabCount(), slabs);
    TSongNoteList next;
    EXPECT_EQ(next.AppendNote(0, 1, 2, 3, 4, QString())->Lyric(), QString());
}
