// Standard MIDI File speed: a generated format-1 file of 30,000 notes on 16
// tracks (running status, note-offs as note-ons of velocity 0, a lyric per
// note, ten tempo changes in track 0), read by the reader alone into an
// empty song, and loaded whole (reader, regrouping, syllables and vowels,
// beat grid).
#include "music/song/SongData.h"
#include "music/song/SongReaderSMF.h"
#include "music/song/SongSMFEvents.h"
#include "music/song/SongSMFHeader.h"
#include "persistence/TextAutoDetect.h"
#include "tests/support/SmfBuilder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kTracks = 16;
constexpr int kNotesPerTrack = 1875; // 30,000 notes

QString WriteSong(const QTemporaryDir& Dir)
{
    const QString path = Dir.filePath(QStringLiteral("song.mid"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(smf::Song(kTracks, kNotesPerTrack, 10));
    return path;
}

void BM_SMFReader(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteSong(dir);
    TSongData song;
    for (auto _ : state) {
        state.PauseTiming();
        song.ClearSongLists();
        state.ResumeTiming();
        TSongReaderSMF reader;
        reader.LoadFromFile(path, &song);
        if (song.Notes()->Count() != kTracks * kNotesPerTrack)
            state.SkipWithError("notes lost");
    }
    state.SetItemsProcessed(state.iterations() * kTracks * kNotesPerTrack);
}
BENCHMARK(BM_SMFReader)->Unit(benchmark::kMillisecond);

// The reader's own work without the song: reading the file, the header, and
// both passes over every event (tempo map, then events), decoding the lyric
// texts; the difference to BM_SMFReader is the cost of the song's notes.
void BM_SMFEventsOnly(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteSong(dir);
    for (auto _ : state) {
        const QByteArray bytes = ReadAllBytes(path);
        TByteReader reader(bytes);
        const TSongSMFHeader header = ReadSongSMFHeader(reader);
        const std::vector<TSongSMFChunk> chunks = LocateSongSMFTracks(reader, header.TrackCount);
        qint64 tempos = 0, events = 0;
        for (const TSongSMFChunk& chunk : chunks)
            ReadSongSMFEvents(bytes, chunk, [&](const TSongSMFEvent& e) { tempos += e.MetaType == 0x51; });
        for (const TSongSMFChunk& chunk : chunks)
            ReadSongSMFEvents(bytes, chunk, [&](const TSongSMFEvent& e) {
                if (e.MetaType == 0x05)
                    events += DecodeUtf8OrAnsiCodePage(e.MetaData).size();
                events += e.Data1;
            });
        benchmark::DoNotOptimize(tempos + events);
    }
    state.SetItemsProcessed(state.iterations() * kTracks * kNotesPerTrack);
}
BENCHMARK(BM_SMFEventsOnly)->Unit(benchmark::kMillisecond);

void BM_SMFLoadFromMusicFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteSong(dir);
    TSongData song;
    for (auto _ : state) {
        song.LoadFromMusicFile(path);
        if (song.Tracks()->Count() != kTracks)
            state.SkipWithError("tracks lost");
    }
    state.SetItemsProcessed(state.iterations() * kTracks * kNotesPerTrack);
}
BENCHMARK(BM_SMFLoadFromMusicFile)->Unit(benchmark::kMillisecond);

} // namespace
