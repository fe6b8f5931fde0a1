// Song text file speed: saving, and loading, the song text of a song of
// 30,000 notes on 16 tracks with lyrics (loading includes the regrouping
// into tracks, the lyric notes with their vowels and the beat grid).
#include "music/song/SongData.h"
#include "tests/support/SongBuilder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

constexpr int kNotes = 30000;
constexpr int kTracks = 16;

void BM_SongTextSave(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.txt"));
    TSongData song;
    songbuild::BuildSong(song, kNotes, kTracks);
    for (auto _ : state)
        song.SaveToFile(path);
    state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_SongTextSave)->Unit(benchmark::kMillisecond);

void BM_SongTextLoad(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.txt"));
    {
        TSongData song;
        songbuild::BuildSong(song, kNotes, kTracks);
        song.SaveToFile(path);
    }
    TSongData back;
    for (auto _ : state) {
        back.LoadFromFile(path);
        if (back.Notes()->Count() != kNotes || back.Tracks()->Count() != kTracks)
            state.SkipWithError("notes or tracks lost");
    }
    state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_SongTextLoad)->Unit(benchmark::kMillisecond);

// The note protocol alone, as a reader drives it: a lyric, a note-on and a
// note-off per note.
void BM_SongNoteProtocol(benchmark::State& state)
{
    for (auto _ : state) {
        TSongData song;
        songbuild::BuildSong(song, kNotes, kTracks);
        benchmark::DoNotOptimize(song.Notes()->Count());
    }
    state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_SongNoteProtocol)->Unit(benchmark::kMillisecond);

} // namespace
