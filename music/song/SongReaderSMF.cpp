#include "music/song/SongReaderSMF.h"

#include "music/song/SongData.h"
#include "music/song/SongSMFEvents.h"
#include "music/song/SongSMFHeader.h"
#include "persistence/TextAutoDetect.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <limits>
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
    const QString& Decode(const TSongSMFEvent& Event)
    {
        const QByteArrayView bytes(Event.MetaData.data(), Event.MetaData.size());
        const auto found = FTexts.constFind(bytes);
        if (found != FTexts.cend())
            return *found;
        return *FTexts.insert(bytes, DecodeUtf8OrAnsiCodePage(bytes.toByteArray()));
    }

private:
    QHash<QByteArrayView, QString> FTexts;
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
    explicit TQuickNotes(TSongNoteList* Notes) : FNotes(Notes) {}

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
        TPending& note = FPending[size_t(at)];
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
        for (TPending& n : FPending)
            FNotes->AppendNote(FTrack, n.Key, n.Velocity, n.Start, n.End, std::move(n.Lyric));
        FPending.clear();
    }

private:
    struct TPending
    {
        double Start;
        double End;
        int Key;
        int Velocity;
        QString Lyric;
    };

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
    std::vector<TPending> FPending;
    // The open notes of each key (a data byte may have its high bit set in a
    // broken file, so there are 256), as positions in FPending.
    std::array<std::vector<int>, 256> FOpen;
};

// The events of every track chunk in turn: notes and lyrics to Notes, track
// names to the song. Clock(Tick) gives the time of a tick; it is asked for
// ticks that never go back within a track.
template <class Notes, class Clock>
void ReadTracks(const QByteArray& Bytes, const std::vector<TSongSMFChunk>& Chunks, TSongData* SongData,
                Notes& Sink, Clock&& MakeClock)
{
    TMetaTexts texts;
    for (int k = 0; k < int(Chunks.size()); ++k) {
        auto clock = MakeClock();
        Sink.StartTrack(k);
        TSongSMFEventCursor cursor(Bytes, Chunks[size_t(k)]);
        TSongSMFEvent e;
        while (cursor.Next(e)) {
            switch (e.Status & 0xF0) {
            case 0x80:
                Sink.NoteOff(k, e.Data1, clock(e.Tick));
                break;
            case 0x90:
                if (e.Data2)
                    Sink.NoteOn(k, e.Data1, e.Data2, clock(e.Tick));
                else
                    Sink.NoteOff(k, e.Data1, clock(e.Tick));
                break;
            case 0xF0:
                if (e.Status != MetaStatus)
                    break;
                if (e.MetaType == MetaTrackName)
                    SongData->Tracks()->AddTrackName(k, texts.Decode(e));
                else if (e.MetaType == MetaLyric)
                    Sink.Lyric(k, clock(e.Tick), texts.Decode(e));
                break;
            default:
                break;
            }
        }
        Sink.EndTrack();
    }
}

} // namespace

void TSongReaderSMF::LoadFromFile(const QString& FileName, TSongData* SongData)
{
    const QByteArray bytes = ReadAllBytes(FileName);
    TByteReader reader(bytes);
    const TSongSMFHeader header = ReadSongSMFHeader(reader);
    const int division = header.SongDivision();
    SongData->Info()->SetDivision(division);
    const std::vector<TSongSMFChunk> chunks = LocateSongSMFTracks(reader, header.TrackCount);

    // The tempo map first, from every track: tempo points must be added in
    // tick order, and a format-1 file may keep them in any track. Events at
    // one tick keep their file order, so the later one wins. This pass reads
    // every event, so a broken track raises here, before any note is made.
    // It also counts what can start a note, so that the song's list grows
    // once (a bound from the file's own events, so never more than its size
    // allows).
    std::vector<TTempoEvent> tempos;
    qint64 noteStarts = 0;
    for (const TSongSMFChunk& chunk : chunks) {
        TSongSMFEventCursor cursor(bytes, chunk);
        TSongSMFEvent e;
        while (cursor.Next(e)) {
            if ((e.Status & 0xF0) == 0x90 && e.Data2)
                ++noteStarts;
            else if (e.Status == MetaStatus && e.MetaType == MetaLyric)
                ++noteStarts;
            else if (e.Status == MetaStatus && e.MetaType == MetaTempo)
                if (const quint32 tempo = TempoOf(e))
                    tempos.push_back({e.Tick, tempo});
        }
    }
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TTempoEvent& a, const TTempoEvent& b) { return a.Tick < b.Tick; });
    TSongTempoList* tempoList = SongData->Tempos();
    for (const TTempoEvent& t : tempos) {
        tempoList->AddTempo(t.Tick, t.Tempo, division);
        if (header.TimeCode) // the clock is the time code, whatever the tempo
            tempoList->Last()->SetSec(header.TimeCodeSec(t.Tick));
    }

    TSongNoteList* notes = SongData->Notes();
    notes->SetCapacity(int(std::min<qint64>(qint64(notes->Count()) + noteStarts, std::numeric_limits<int>::max())));
    if (header.TimeCode) {
        const auto clock = [&] { return [&](qint64 Tick) { return header.TimeCodeSec(Tick); }; };
        if (notes->IsEmpty() && !FNoteProtocolOnly) {
            TQuickNotes sink(notes);
            ReadTracks(bytes, chunks, SongData, sink, clock);
        } else {
            TProtocolNotes sink(notes);
            ReadTracks(bytes, chunks, SongData, sink, clock);
        }
    } else if (notes->IsEmpty() && !FNoteProtocolOnly) {
        TQuickNotes sink(notes);
        ReadTracks(bytes, chunks, SongData, sink, [&] {
            return [cursor = TSongTempoCursor(*tempoList, division)](qint64 Tick) mutable {
                return cursor.DeltaToSec(Tick);
            };
        });
    } else {
        TProtocolNotes sink(notes);
        ReadTracks(bytes, chunks, SongData, sink, [&] {
            return [&](qint64 Tick) { return tempoList->DeltaToSec(Tick, division); };
        });
    }
}
