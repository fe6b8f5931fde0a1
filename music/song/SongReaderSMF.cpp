#include "music/song/SongReaderSMF.h"

#include "music/song/SongData.h"
#include "music/song/SongReaderScratch_p.h"
#include "music/song/SongSMFEvents.h"
#include "music/song/SongSMFHeader.h"
#include "persistence/TextAutoDetect.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr uint8_t MetaStatus = 0xFF;
constexpr uint8_t MetaTrackName = 0x03;
constexpr uint8_t MetaLyric = 0x05;
constexpr uint8_t MetaTempo = 0x51;

// A tempo point as the reader works it out: its tick, its microseconds per
// quarter note and its time (as TSongTempoList::AddTempo gives it).
struct TTempoPoint
{
    qint64 Tick;
    quint32 Tempo;
    double Sec;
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

// A note of the quick road, worked out on the side: its times, key and
// velocity as the note protocol would give them, its lyric as a text number
// (TMetaTexts; -1: none).
struct TPendingNote
{
    double Start;
    // -1 while open.
    double End;
    int Lyric;
    // While the note is open: the open note of its key made before it (-1:
    // none), so that the open notes of a key form a stack through them.
    int BelowOpen;
    int Key;
    int Velocity;
};

// A track name event: the track and the text's number.
struct TTrackName
{
    int Track;
    int Text;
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
    std::vector<TTempoPoint> Tempos;
    std::vector<TTrackName> Names;
    // The notes of every track, and where each track's notes end.
    std::vector<TPendingNote> Pending;
    std::vector<size_t> TrackEnds;

    size_t Held() const
    {
        size_t bytes = size_t(Bytes.capacity()) + Tempos.capacity() * sizeof(TTempoPoint)
                       + Names.capacity() * sizeof(TTrackName) + Pending.capacity() * sizeof(TPendingNote)
                       + TrackEnds.capacity() * sizeof(size_t);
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
        Tempos.clear();
        Names.clear();
        Pending.clear();
        TrackEnds.clear();
    }
};

// The process's scratch while a load holds it (SongReaderScratch_p.h).
using TScratchLease = TSongScratchLease<TReaderScratch>;

// The time of the ticks of one track (which never go back), as
// TSongTempoList::DeltaToSec gives it for the tempo points sorted by tick:
// from the time code, or from the last point at or before the tick. The
// points may grow while the clock is used, each at a tick not below those
// already asked. The point passed is found by moving on from the last one,
// with a search where a step passes points, so that a track starting late
// in a song of many tempo changes does not walk them one by one.
class TTrackClock
{
public:
    TTrackClock(const std::vector<TTempoPoint>& Points, int Division, const TSongSMFHeader& Header)
        : FPoints(Points), FDivision(Division), FHeader(Header)
    {
    }

    // For the first tick of the next track.
    void Restart()
    {
        FNext = 0;
        FLastTick = -1;
    }
    // The largest tick asked since Restart (-1 when none).
    qint64 LastAsked() const { return FLastTick; }

    double operator()(qint64 Tick)
    {
        // Events come by the tick (a chord, a note-off and the next
        // note-on): a tick asked again has the time worked out before.
        if (Tick == FLastTick)
            return FLastSec;
        FLastTick = Tick;
        if (FHeader.TimeCode) {
            FLastSec = FHeader.TimeCodeSec(Tick);
            return FLastSec;
        }
        if (FNext < FPoints.size() && FPoints[FNext].Tick <= Tick)
            FNext = size_t(std::upper_bound(FPoints.begin() + qsizetype(FNext) + 1, FPoints.end(), Tick,
                                            [](qint64 T, const TTempoPoint& P) { return T < P.Tick; })
                           - FPoints.begin());
        if (FNext == 0) {
            FLastSec = SongSecBeforeTempo(Tick, FDivision);
        } else {
            const TTempoPoint& passed = FPoints[FNext - 1];
            FLastSec = SongSecFromTempo(passed.Tick, passed.Sec, double(passed.Tempo), Tick, FDivision);
        }
        return FLastSec;
    }

private:
    const std::vector<TTempoPoint>& FPoints;
    int FDivision;
    const TSongSMFHeader& FHeader;
    // The first point after the last tick asked.
    size_t FNext = 0;
    // Ticks are never below 0: -1 is no tick asked yet.
    qint64 FLastTick = -1;
    double FLastSec = 0;
};

// Gives the tempo points their times, in the order they stand (AddTempo's).
void TimeTempoPoints(std::vector<TTempoPoint>& Points, int Division)
{
    for (size_t i = 0; i < Points.size(); ++i)
        Points[i].Sec = i ? SongSecFromTempo(Points[i - 1].Tick, Points[i - 1].Sec, double(Points[i - 1].Tempo),
                                             Points[i].Tick, Division)
                          : SongSecBeforeTempo(Points[i].Tick, Division);
}

// What the events of the tracks make on the quick road: the notes the
// song's note protocol (AddNoteOn, AddLyric, AddNoteOff) would make, worked
// out on the side and made once every track is read; with Collect also the
// tempo points and track names.
//
// It holds because within a track the times never go back and no other
// track adds to it: the one note that can start at the current time is the
// last one made (the protocol finds notes by track and start time), and the
// last open note of a key is the top of that key's stack of open notes. The
// note made last is always on top of its key's stack, so moving it to
// another key moves it from the top of one stack to the top of another.
//
// Notes are timed as their events are read, from the tempo points read so
// far. That is their time in the song as long as no tempo point comes in
// below a tick already timed or below a point before it (a tempo track after
// the tracks it times, or tempo points out of order); when one does, the
// notes are dropped (Timed answers false) and the rest of the file read only
// for its tempo points and names: the notes are then made by reading the
// tracks once more with every point known.
class TQuickNotes
{
public:
    TQuickNotes(TReaderScratch& Scratch, int Division, const TSongSMFHeader& Header, bool Collect)
        : FScratch(Scratch), FPending(Scratch.Pending), FClock(Scratch.Tempos, Division, Header),
          FDivision(Division), FTimeCode(Header.TimeCode), FCollect(Collect)
    {
        FPending.clear();
        FScratch.TrackEnds.clear();
    }

    // Whether the notes were made, each at its time in the song.
    bool Timed() const { return FTimed; }
    // Only the tempo points and names, no notes (the protocol's road).
    void CollectOnly() { FTimed = false; }

    void StartTrack(int Track)
    {
        FTrack = Track;
        FLast = -1;
        FClock.Restart();
        FTop.fill(-1);
    }

    void EndTrack()
    {
        FScratch.TrackEnds.push_back(FPending.size());
        FTimedUpTo = std::max(FTimedUpTo, FClock.LastAsked());
    }

    void NoteOn(qint64 Tick, int Key, int Velocity)
    {
        if (!FTimed)
            return;
        const int at = NoteAt(FClock(Tick));
        TPendingNote& note = FPending[size_t(at)];
        if (note.End < 0) {
            // The note made last: on top of its key's stack.
            FTop[size_t(note.Key)] = note.BelowOpen;
            note.BelowOpen = FTop[size_t(Key)];
            FTop[size_t(Key)] = at;
        }
        note.Key = Key;
        note.Velocity = Velocity;
    }

    void NoteOff(qint64 Tick, int Key)
    {
        if (!FTimed)
            return;
        int& top = FTop[size_t(Key)];
        if (top < 0)
            return;
        const double sec = FClock(Tick);
        TPendingNote& note = FPending[size_t(top)];
        note.End = sec;
        if (!(sec < 0))
            top = note.BelowOpen;
    }

    void Lyric(qint64 Tick, int Text)
    {
        if (FTimed)
            FPending[size_t(NoteAt(FClock(Tick)))].Lyric = Text;
    }

    void TrackName(int Text)
    {
        if (FCollect)
            FScratch.Names.push_back({FTrack, Text});
    }

    void Tempo(qint64 Tick, quint32 Tempo)
    {
        if (!FCollect)
            return;
        std::vector<TTempoPoint>& points = FScratch.Tempos;
        // Under a time code the clock takes no tempo into account.
        if (FTimed && !FTimeCode && (Tick < FTimedUpTo || (!points.empty() && Tick < points.back().Tick)))
            FTimed = false;
        double sec = 0;
        if (FTimed && !FTimeCode)
            sec = points.empty() ? SongSecBeforeTempo(Tick, FDivision)
                                 : SongSecFromTempo(points.back().Tick, points.back().Sec,
                                                    double(points.back().Tempo), Tick, FDivision);
        points.push_back({Tick, Tempo, sec});
    }

private:
    // The note of the track starting at Sec, made (open, key 0) when there
    // is none. Compared as the protocol compares start times: 0 and -0 are
    // one time, and a time that is not a number matches nothing.
    int NoteAt(double Sec)
    {
        if (FLast >= 0 && FLastStart == Sec)
            return FLast;
        FLast = int(FPending.size());
        FLastStart = Sec;
        FPending.push_back({Sec, -1, -1, FTop[0], 0, 0});
        FTop[0] = FLast;
        return FLast;
    }

    TReaderScratch& FScratch;
    std::vector<TPendingNote>& FPending;
    TTrackClock FClock;
    int FDivision;
    bool FTimeCode;
    bool FCollect;
    bool FTimed = true;
    int FTrack = 0;
    // The note of the track made last (-1: none yet) and its start.
    int FLast = -1;
    double FLastStart = 0;
    // The open note on top of each key's stack, as a position in FPending
    // (-1: none). A data byte may have its high bit set in a broken file,
    // so there are 256 keys.
    std::array<int, 256> FTop{};
    // The largest tick timed in the tracks read before the current one.
    qint64 FTimedUpTo = -1;
};

// The notes of the tracks through the song's note protocol, timed from the
// song's tempo list.
class TProtocolNotes
{
public:
    TProtocolNotes(TSongData* SongData, const TMetaTexts& Texts, int Division, const TSongSMFHeader& Header)
        : FNotes(SongData->Notes()), FTempos(SongData->Tempos()), FTexts(Texts), FDivision(Division), FHeader(Header)
    {
    }

    void StartTrack(int Track) { FTrack = Track; }
    void EndTrack() {}
    void NoteOn(qint64 Tick, int Key, int Velocity) { FNotes->AddNoteOn(FTrack, Key, Velocity, Sec(Tick)); }
    void NoteOff(qint64 Tick, int Key) { FNotes->AddNoteOff(FTrack, Key, Sec(Tick)); }
    void Lyric(qint64 Tick, int Text) { FNotes->AddLyric(FTrack, Sec(Tick), FTexts.Text(Text)); }
    void TrackName(int) {}
    void Tempo(qint64, quint32) {}

private:
    double Sec(qint64 Tick) const
    {
        return FHeader.TimeCode ? FHeader.TimeCodeSec(Tick) : FTempos->DeltaToSec(Tick, FDivision);
    }

    TSongNoteList* FNotes;
    const TSongTempoList* FTempos;
    const TMetaTexts& FTexts;
    int FDivision;
    const TSongSMFHeader& FHeader;
    int FTrack = 0;
};

// Reads the events of every track chunk in turn, handing what makes notes,
// track names and tempo points to Sink. Raises the errors of a broken track.
template <class Sink>
void ReadEvents(const QByteArray& Bytes, const std::vector<TSongSMFChunk>& Chunks, TMetaTexts& Texts, Sink& Out)
{
    for (size_t k = 0; k < Chunks.size(); ++k) {
        Out.StartTrack(int(k));
        TSongSMFEventCursor cursor(Bytes, Chunks[k]);
        TSongSMFEvent e;
        while (cursor.Next(e)) {
            switch (e.Status & 0xF0) {
            case 0x80:
                Out.NoteOff(e.Tick, e.Data1);
                break;
            case 0x90:
                if (e.Data2)
                    Out.NoteOn(e.Tick, e.Data1, e.Data2);
                else
                    Out.NoteOff(e.Tick, e.Data1);
                break;
            case 0xF0:
                if (e.Status != MetaStatus)
                    break;
                if (e.MetaType == MetaTrackName) {
                    Out.TrackName(Texts.Decode(e));
                } else if (e.MetaType == MetaLyric) {
                    Out.Lyric(e.Tick, Texts.Decode(e));
                } else if (e.MetaType == MetaTempo) {
                    if (const quint32 tempo = TempoOf(e))
                        Out.Tempo(e.Tick, tempo);
                }
                break;
            default:
                break;
            }
        }
        Out.EndTrack();
    }
}

// The song's tempo list from the points (in tick order).
void AddTempos(TSongData* SongData, const std::vector<TTempoPoint>& Points, int Division,
               const TSongSMFHeader& Header)
{
    TSongTempoList* tempoList = SongData->Tempos();
    for (const TTempoPoint& t : Points) {
        tempoList->AddTempo(t.Tick, t.Tempo, Division);
        if (Header.TimeCode) // the clock is the time code, whatever the tempo
            tempoList->Last()->SetSec(Header.TimeCodeSec(t.Tick));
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
    const qsizetype tracksStart = reader.Position();

    // Every event is read here, so a broken track raises before any note is
    // made. The tempo map comes from every track: tempo points are added in
    // tick order, and a format-1 file may keep them in any track; events at
    // one tick keep their file order, so the later one wins.
    TMetaTexts texts;
    TSongNoteList* notes = SongData->Notes();
    const bool quick = notes->IsEmpty() && !FNoteProtocolOnly;
    TQuickNotes first(scratch, division, header, true);
    if (!quick)
        first.CollectOnly();
    std::vector<TSongSMFChunk> chunks;
    try {
        chunks = LocateSongSMFTracks(reader, header.TrackCount);
        ReadEvents(bytes, chunks, texts, first);
    } catch (const EReadError&) {
        // The bytes ended before what they announce: a file cut short, or a
        // length or a chunk's type inside a whole file that is wrong.
        if (!SongSMFEndsEarly(bytes, tracksStart, header.Format, header.TrackCount))
            throw ESongReaderError("Invalid Track chunk");
        throw;
    }
    std::vector<TTempoPoint>& tempos = scratch.Tempos;
    // Under a time code the notes stay timed whatever order the points came
    // in, but the song's tempo list still wants them in tick order.
    if (!first.Timed() || header.TimeCode) {
        std::stable_sort(tempos.begin(), tempos.end(),
                         [](const TTempoPoint& a, const TTempoPoint& b) { return a.Tick < b.Tick; });
        TimeTempoPoints(tempos, division);
    }
    AddTempos(SongData, tempos, division, header);
    for (const TTrackName& name : scratch.Names)
        SongData->Tracks()->AddTrackName(name.Track, texts.Text(name.Text));

    if (!quick) {
        TProtocolNotes protocol(SongData, texts, division, header);
        ReadEvents(bytes, chunks, texts, protocol);
        return;
    }
    if (!first.Timed()) {
        // The tracks once more, now that every tempo point is known.
        TQuickNotes second(scratch, division, header, false);
        ReadEvents(bytes, chunks, texts, second);
    }
    // The song's list grows once, by the notes read.
    notes->SetCapacity(int(scratch.Pending.size()));
    size_t at = 0;
    for (int k = 0; k < int(scratch.TrackEnds.size()); ++k)
        for (const size_t end = scratch.TrackEnds[size_t(k)]; at < end; ++at) {
            const TPendingNote& n = scratch.Pending[at];
            notes->AppendNote(k, n.Key, n.Velocity, n.Start, n.End, n.Lyric < 0 ? QString() : texts.Text(n.Lyric));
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
