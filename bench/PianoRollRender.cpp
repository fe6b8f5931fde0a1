// Piano-roll picture speed: one 1920 x 1080 frame of a 15,000-note song on
// 16 tracks with its beat grid, at a second in the middle of the song (goal:
// 5 ms, one tick of the preview clock). The whole Render: clear, colours,
// key layout, lanes, beats, keys, notes, strikes.
#include "music/render/MusicPianoRoll.h"
#include "music/render/MusicPianoRollRender.h"
#include "music/song/SongData.h"
#include "tests/support/SongBuilder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

constexpr int kNotes = 15000;
constexpr int kTracks = 16;

void RenderFrame(benchmark::State& state, TMusicPianoRollStyle Style, bool Decorated)
{
    TSongData song;
    songbuild::BuildSong(song, kNotes, kTracks);
    TMusicPianoRoll roll;
    roll.LoadFromSong(&song);
    TMusicPianoRollConfig& c = *roll.Config();
    c.SetStyle(Style);
    if (Decorated) {
        // Every colour looked up per item, marks and struck keys drawn.
        c.SetNoteMultiColor(true);
        c.SetStrikeMarkMultiColor(true);
        c.SetStrikeKeyMultiColor(true);
        c.SetColorVariation(TColorVariation::cvKeyRainbow);
        c.SetStrikeMarkView(true);
        c.SetStrikeKeyView(true);
    }
    TMusicPianoRollRender render;
    render.SetPianoRoll(&roll);
    const double sec = roll.MaxSec() / 2;
    for (auto _ : state) {
        render.Render(sec);
        benchmark::DoNotOptimize(render.Bitmap().constBits());
    }
    state.counters["notes"] = roll.Notes()->Count();
    state.counters["beats"] = roll.Beats()->Count();
}

void BM_PianoRollRenderVertical(benchmark::State& state)
{
    RenderFrame(state, TMusicPianoRollStyle::prsVertical, false);
}
BENCHMARK(BM_PianoRollRenderVertical)->Unit(benchmark::kMillisecond);

void BM_PianoRollRenderVerticalDecorated(benchmark::State& state)
{
    RenderFrame(state, TMusicPianoRollStyle::prsVertical, true);
}
BENCHMARK(BM_PianoRollRenderVerticalDecorated)->Unit(benchmark::kMillisecond);

void BM_PianoRollRenderHorizontal(benchmark::State& state)
{
    RenderFrame(state, TMusicPianoRollStyle::prsHorizontal, false);
}
BENCHMARK(BM_PianoRollRenderHorizontal)->Unit(benchmark::kMillisecond);

} // namespace
