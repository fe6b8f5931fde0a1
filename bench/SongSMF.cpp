// Standard MIDI File speed: a generated format-1 file of 30,000 notes on 16
// tracks (running status, note-offs as note-ons of velocity 0, a lyric per
// note, ten tempo changes in track 0), read by the reader alone into an
// empty song, and loaded whole (reader, regrouping, syllables and vowels,
// beat grid).
#include "music/song/SongData.h"
#include "music/song/SongReaderSMF.h"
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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
