#include "music/song/SongReaderSMF.h"

#include "music/song/SongData.h"
#include "music/song/SongSMFEvents.h"
#include "music/song/SongSMFHeader.h"
#include "persistence/TextAutoDetect.h"

#include <algorithm>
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
    const auto* b = reinterpret_cast<const uchar*>(Event.MetaData.constData());
    return quint32(b[0]) << 16 | quint32(b[1]) << 8 | quint32(b[2]);
}

} // namespace

void TSongReaderSMF::LoadFromFile(const QString& FileName, TSongData* SongData)
{
    const QByteArray bytes = ReadAllBytes(FileName);
    TByteReader reader(bytes);
    const TSongSMFHeader header = ReadSongSMFHeader(reader);
    const int division = header.SongDivision();
    SongData->Info()->SetDivision(division);
    FTimeSec = 0;
    FTrackMax = header.TrackCount;
    const std::vector<TSongSMFChunk> chunks = LocateSongSMFTracks(reader, FTrackMax);

    const auto timeOf = [&](qint64 Tick) {
        return header.TimeCode ? header.TimeCodeSec(Tick) : SongData->Tempos()->DeltaToSec(Tick, division);
    };

    // The tempo map first, from every track: tempo points must be added in
    // tick order, and a format-1 file may keep them in any track. Events at
    // one tick keep their file order, so the later one wins.
    std::vector<TTempoEvent> tempos;
    for (const TSongSMFChunk& chunk : chunks)
        ReadSongSMFEvents(bytes, chunk, [&](const TSongSMFEvent& e) {
            if (e.Status == MetaStatus && e.MetaType == MetaTempo)
                if (const quint32 tempo = TempoOf(e))
                    tempos.push_back({e.Tick, tempo});
        });
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TTempoEvent& a, const TTempoEvent& b) { return a.Tick < b.Tick; });
    TSongTempoList* tempoList = SongData->Tempos();
    for (const TTempoEvent& t : tempos) {
        tempoList->AddTempo(t.Tick, t.Tempo, division);
        if (header.TimeCode) // the clock is the time code, whatever the tempo
            tempoList->Last()->SetSec(header.TimeCodeSec(t.Tick));
    }

    TSongNoteList* notes = SongData->Notes();
    for (int k = 0; k < int(chunks.size()); ++k) {
        FTotalDelta = 0;
        ReadSongSMFEvents(bytes, chunks[size_t(k)], [&](const TSongSMFEvent& e) {
            FTotalDelta = e.Tick;
            FTimeSec = timeOf(FTotalDelta);
            if (e.Status == MetaStatus) {
                if (e.MetaType == MetaTrackName)
                    SongData->Tracks()->AddTrackName(k, DecodeUtf8OrAnsiCodePage(e.MetaData));
                else if (e.MetaType == MetaLyric)
                    notes->AddLyric(k, FTimeSec, DecodeUtf8OrAnsiCodePage(e.MetaData));
                return;
            }
            switch (e.Status & 0xF0) {
            case 0x80:
                notes->AddNoteOff(k, e.Data1, FTimeSec);
                break;
            case 0x90:
                if (e.Data2)
                    notes->AddNoteOn(k, e.Data1, e.Data2, FTimeSec);
                else
                    notes->AddNoteOff(k, e.Data1, FTimeSec);
                break;
            default:
                break;
            }
        });
    }
}
