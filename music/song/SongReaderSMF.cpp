#include "music/song/SongReaderSMF.h"

#include "music/song/SongData.h"
#include "music/song/SongSMFEvents.h"
#include "music/song/SongSMFHeader.h"
#include "persistence/TextAutoDetect.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr uint8_t MetaStatus = 0xFF;
constexpr uint8_t MetaTrackName = 0x03;
constexpr uint8_t MetaLyric = 0x05;
constexpr uint8_t MetaTempo = 0x51;

struct TTempoEvent
{
    qint64 Tick;
    quint32 Tempo;
};

// A tempo event's microseconds per quarter note: the first three bytes of
// its data, whatever its length; 0 for one that is too short (a tempo of 0
// is no tempo either).
quint32 TempoOf(const TSongSMFEvent& Event)
{
    if (Event.MetaData.size() < 3)
        return 0;
    const auto* b = reinterpret_cast<const uchar*>(Event.MetaData.data());
    return quint32(b[0]) << 16 | quint32(b[1]) << 8 | quint32(b[2]);
}

// The texts of meta events. A song repeats its few syllables many times:
// each text is decoded once and shared by the notes that hold it.
class TMetaTexts
{
public:
    // The events' data must stay where it is while this object lives: texts
    // are found by views of the file's bytes, never by copies of them.
    // Answers the text's number for Text.
    int Decode(const TSongSMFEvent& Event)
    {
        const QByteArrayView bytes(Event.MetaData.data(), Event.MetaData.size());
        const auto found = FNumbers.constFind(bytes);
        if (found != FNumbers.cend())
            return *found;
        FTexts.push_back(DecodeUtf8OrAnsiCodePage(bytes.toByteArray()));
        const int number = int(FTexts.size()) - 1;
        FNumbers.insert(bytes, number);
        return number;
    }
    const QString& Text(int Number) const { return FTexts[size_t(Number)]; }

private:
    QHash<QByteArrayView, int> FNumbers;
    std::vector<QString> FTexts;
};

// What the notes and track names are made of, in file order: one record per
// event that matters, so that the events are read from the file once and the
// notes made from these after the tempo map is complete.
enum class TTrackEventKind : quint8 { NoteOn, NoteOff, Lyric, TrackName };

struct TTrackEvent
{
    qint64 Tick;
    TTrackEventKind Kind;
    quint8 Key;
    quint8 Velocity;
    // The text of a lyric or track name (TMetaTexts).
    int Text;
};

struct TPendingNote
{
    double Start;
    double End;
    int Key;
    int Velocity;
    QString Lyric;
};

// The reader's working memory, kept for the next load so that a load
// touches pages it already has instead of faulting new ones in. One set
// serves the whole process (a load on another thread at the same time takes
// a set of its own); it is given back after a load of a file so large that
// keeping it would hold more than KeepBytes, and by FreeKept.
struct TReaderScratch
{
    static constexpr size_t KeepBytes = 16u << 20;

    QByteArray Bytes;
    std::vector<TTrackEvent> Events;
    // Where each track's records end in Events.
    std::vector<size_t> TrackEnds;
    std::vector<TTempoEvent> Tempos;
    std::vector<TPendingNote> Pending;
    std::array<std::vector<int>, 256> Open;

    size_t Held() const
    {
        size_t bytes = size_t(Bytes.capacity()) + Events.capacity() * sizeof(TTrackEvent)
                       + TrackEnds.capacity() * sizeof(size_t) + Tempos.capacity() * sizeof(TTempoEvent)
                       + Pending.capacity() * sizeof(TPendingNote);
        for (const std::vector<int>& open : Open)
            bytes += open.capacity() * sizeof(int);
        return bytes;
    }

    // Empties the buffers; their memory stays unless there is too much of it.
    void Release()
    {
        if (Held() > KeepBytes) {
            *this = TReaderScratch();
            return;
        }
        Bytes.resize(0);
        Events.clear();
        TrackEnds.clear();
        Tempos.clear();
        Pending.clear();
        for (std::vector<int>& open : Open)
            open.clear();
    }
};

// The process's scratch while this object holds it, or one of its own when
// another load has it.
class TScratchLease
{
public:
    TScratchLease() : FLock(Mutex(), std::try_to_lock)
    {
        if (!FLock.owns_lock())
            FOwn = std::make_unique<TReaderScratch>();
    }
    ~TScratchLease() { Get().Release(); }
    TScratchLease(const TScratchLease&) = delete;
    TScratchLease& operator=(const TScratchLease&) = delete;

    TReaderScratch& Get() { return FOwn ? *FOwn : Shared(); }

    // The process's scratch, for FreeKept and KeptBytes: waits for a load
    // that holds it.
    template <typename Work>
    static auto WithShared(Work&& Do)
    {
        const std::lock_guard<std::mutex> lock(Mutex());
        return Do(Shared());
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    // Lives as long as the process (never destroyed, so that a load during
    // the exit of the process still finds it).
    static TReaderScratch& Shared()
    {
        static TReaderScratch* scratch = new TReaderScratch;
        return *scratch;
    }

    std::unique_lock<std::mutex> FLock;
    std::unique_ptr<TReaderScratch> FOwn;
};

// The notes of a track through the song's note protocol.
class TProtocolNotes
{
public:
    explicit TProtocolNotes(TSongNoteList* Notes) : FNotes(Notes) {}
    void StartTrack(int) {}
    void NoteOn(int Track, int Key, int Velocity, double Sec) { FNotes->AddNoteOn(Track, Key, Velocity, Sec); }
    void NoteOff(int Track, int Key, double Sec) { FNotes->AddNoteOff(Track, Key, Sec); }
    void Lyric(int Track, double Sec, const QString& Text) { FNotes->AddLyric(Track, Sec, Text); }
    void EndTrack() {}

private:
    TSongNoteList* FNotes;
};

// The same notes as the protocol makes, worked out on the side while one
// track is read and made at its end. It holds because within a track the
// times never go back and no other track adds to it: the one note that can
// start at the current time is the last one made (the protocol finds notes
// by track and start time), and the last open note of a key is the top of
// that key's stack. The note made last is always on top of its key's stack,
// so moving it to another key moves one entry between two stacks.
class TQuickNotes
{
public:
    TQuickNotes(TSongNoteList* Notes, TReaderScratch& Scratch)
        : FNotes(Notes), FPending(Scratch.Pending), FOpen(Scratch.Open)
    {
    }

    void StartTrack(int Track)
    {
        FTrack = Track;
        FPending.clear();
        for (std::vector<int>& open : FOpen)
            open.clear();
    }

    void NoteOn(int, int Key, int Velocity, double Sec)
    {
        const int at = NoteAt(Sec);
        TPendingNote& note = FPending[size_t(at)];
        if (note.End < 0) {
            FOpen[size_t(note.Key)].pop_back();
            FOpen[size_t(Key)].push_back(at);
        }
        note.Key = Key;
        note.Velocity = Velocity;
    }

    void NoteOff(int, int Key, double Sec)
    {
        std::vector<int>& open = FOpen[size_t(Key)];
        if (open.empty())
            return;
        FPending[size_t(open.back())].End = Sec;
        if (!(Sec < 0))
            open.pop_back();
    }

    void Lyric(int, double Sec, const QString& Text) { FPending[size_t(NoteAt(Sec))].Lyric = Text; }

    void EndTrack()
    {
        for (TPendingNote& n : FPending)
            FNotes->AppendNote(FTrack, n.Key, n.Velocity, n.Start, n.End, std::move(n.Lyric));
        FPending.clear();
    }

private:
    // The note of the track starting at Sec, made (open, key 0) when there
    // is none. Compared as the protocol compares start times: 0 and -0 are
    // one time, and a time that is not a number matches nothing.
    int NoteAt(double Sec)
    {
        if (!FPending.empty() && FPending.back().Start == Sec)
            return int(FPending.size()) - 1;
        FPending.push_back({Sec, -1, 0, 0, QString()});
        const int at = int(FPending.size()) - 1;
        FOpen[0].push_back(at);
        return at;
    }

    TSongNoteList* FNotes;
    int FTrack = 0;
    std::vector<TPendingNote>& FPending;
    // The open notes of each key (a data byte may have its high bit set in a
    // broken file, so there are 256), as positions in FPending.
    std::array<std::vector<int>, 256>& FOpen;
};

// Reads the events of every track chunk once: the tempo events into
// Scratch.Tempos, what makes notes and track names into Scratch.Events (a
// track's records end at Scratch.TrackEnds[track]). Raises the errors of a
// broken track. Answers how many notes the tracks can make at most (the
// distinct ticks of note-ons and lyrics of each track: notes start there).
struct TNoteBound
{
    qint64 Total = 0;
    size_t MostInTrack = 0;
};

TNoteBound ReadEvents(const QByteArray& Bytes, const std::vector<TSongSMFChunk>& Chunks, TMetaTexts& Texts,
                  TReaderScratch& Scratch)
{
    TNoteBound bound;
    for (const TSongSMFChunk& chunk : Chunks) {
        size_t notes = 0;
        qint64 lastStart = -1;
        const auto start = [&](qint64 Tick) {
            notes += Tick != lastStart;
            lastStart = Tick;
        };
        TSongSMFEventCursor cursor(Bytes, chunk);
        TSongSMFEvent e;
        while (cursor.Next(e)) {
            switch (e.Status & 0xF0) {
            case 0x80:
                Scratch.Events.push_back({e.Tick, TTrackEventKind::NoteOff, e.Data1, 0, 0});
                break;
            case 0x90:
                if (e.Data2) {
                    start(e.Tick);
                    Scratch.Events.push_back({e.Tick, TTrackEventKind::NoteOn, e.Data1, e.Data2, 0});
                } else {
                    Scratch.Events.push_back({e.Tick, TTrackEventKind::NoteOff, e.Data1, 0, 0});
                }
                break;
            case 0xF0:
                if (e.Status != MetaStatus)
                    break;
                if (e.MetaType == MetaTrackName) {
                    Scratch.Events.push_back({e.Tick, TTrackEventKind::TrackName, 0, 0, Texts.Decode(e)});
                } else if (e.MetaType == MetaLyric) {
                    start(e.Tick);
                    Scratch.Events.push_back({e.Tick, TTrackEventKind::Lyric, 0, 0, Texts.Decode(e)});
                } else if (e.MetaType == MetaTempo) {
                    if (const quint32 tempo = TempoOf(e))
                        Scratch.Tempos.push_back({e.Tick, tempo});
                }
                break;
            default:
                break;
            }
        }
        Scratch.TrackEnds.push_back(Scratch.Events.size());
        bound.Total += qint64(notes);
        bound.MostInTrack = std::max(bound.MostInTrack, notes);
    }
    return bound;
}

// The records of every track in turn: notes and lyrics to Sink, track names
// to the song. Clock(Tick) gives the time of a tick; it is asked for ticks
// that never go back within a track.
template <class Notes, class Clock>
void MakeNotes(const TReaderScratch& Scratch, const TMetaTexts& Texts, TSongData* SongData, Notes& Sink,
               Clock&& MakeClock)
{
    size_t at = 0;
    for (int k = 0; k < int(Scratch.TrackEnds.size()); ++k) {
        auto clock = MakeClock();
        Sink.StartTrack(k);
        for (const size_t end = Scratch.TrackEnds[size_t(k)]; at < end; ++at) {
            const TTrackEvent& e = Scratch.Events[at];
            switch (e.Kind) {
            case TTrackEventKind::NoteOn: Sink.NoteOn(k, e.Key, e.Velocity, clock(e.Tick)); break;
            case TTrackEventKind::NoteOff: Sink.NoteOff(k, e.Key, clock(e.Tick)); break;
            case TTrackEventKind::Lyric: Sink.Lyric(k, clock(e.Tick), Texts.Text(e.Text)); break;
            case TTrackEventKind::TrackName: SongData->Tracks()->AddTrackName(k, Texts.Text(e.Text)); break;
            }
        }
        Sink.EndTrack();
    }
}

} // namespace

void TSongReaderSMF::LoadFromFile(const QString& FileName, TSongData* SongData)
{
    TScratchLease lease;
    TReaderScratch& scratch = lease.Get();
    ReadAllBytes(FileName, scratch.Bytes);
    const QByteArray& bytes = scratch.Bytes;
    TByteReader reader(bytes);
    const TSongSMFHeader header = ReadSongSMFHeader(reader);
    const int division = header.SongDivision();
    SongData->Info()->SetDivision(division);
    const std::vector<TSongSMFChunk> chunks = LocateSongSMFTracks(reader, header.TrackCount);

    // Every event is read here, once, so a broken track raises before any
    // note is made. The tempo map comes from every track: tempo points must
    // be added in tick order, and a format-1 file may keep them in any
    // track; events at one tick keep their file order, so the later one
    // wins. The notes are made after it, from the records read here.
    TMetaTexts texts;
    const TNoteBound bound = ReadEvents(bytes, chunks, texts, scratch);
    std::vector<TTempoEvent>& tempos = scratch.Tempos;
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TTempoEvent& a, const TTempoEvent& b) { return a.Tick < b.Tick; });
    TSongTempoList* tempoList = SongData->Tempos();
    for (const TTempoEvent& t : tempos) {
        tempoList->AddTempo(t.Tick, t.Tempo, division);
        if (header.TimeCode) // the clock is the time code, whatever the tempo
            tempoList->Last()->SetSec(header.TimeCodeSec(t.Tick));
    }

    // The song's list grows once (by a bound from the file's own events, so
    // never more than its size allows).
    TSongNoteList* notes = SongData->Notes();
    notes->SetCapacity(int(std::min<qint64>(qint64(notes->Count()) + bound.Total, std::numeric_limits<int>::max())));
    scratch.Pending.reserve(bound.MostInTrack);
    if (header.TimeCode) {
        const auto clock = [&] { return [&](qint64 Tick) { return header.TimeCodeSec(Tick); }; };
        if (notes->IsEmpty() && !FNoteProtocolOnly) {
            TQuickNotes sink(notes, scratch);
            MakeNotes(scratch, texts, SongData, sink, clock);
        } else {
            TProtocolNotes sink(notes);
            MakeNotes(scratch, texts, SongData, sink, clock);
        }
    } else if (notes->IsEmpty() && !FNoteProtocolOnly) {
        TQuickNotes sink(notes, scratch);
        MakeNotes(scratch, texts, SongData, sink, [&] {
            return [cursor = TSongTempoCursor(*tempoList, division)](qint64 Tick) mutable {
                return cursor.DeltaToSec(Tick);
            };
        });
    } else {
        TProtocolNotes sink(notes);
        MakeNotes(scratch, texts, SongData, sink, [&] {
            return [&](qint64 Tick) { return tempoList->DeltaToSec(Tick, division); };
        });
    }
}

void TSongReaderSMF::FreeKept()
{
    TScratchLease::WithShared([](TReaderScratch& Scratch) { Scratch = TReaderScratch(); });
}

qint64 TSongReaderSMF::KeptBytes()
{
    return TScratchLease::WithShared([](const TReaderScratch& Scratch) { return qint64(Scratch.Held()); });
}
