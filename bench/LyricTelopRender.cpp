// Lyric-telop rendering speed: one 1920 x 1080 frame of a 60-line document
// with three lines on screen, already laid out, each in the middle of its
// colour wipe. The preview asks for a frame every clock tick (5 ms).
#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicLyricTelopRender.h"
#include "platform/Fonts.h"

#include <benchmark/benchmark.h>

#include <QFontDatabase>
#include <QGuiApplication>

namespace {

void BM_LyricTelopRender60Lines(benchmark::State& State)
{
    QFontDatabase::addApplicationFont(platform::JapaneseFontFile);
    platform::SubstituteWindowsFonts();
    TMusicLyricTelop telop;
    QStringList lyric;
    for (int i = 0; i < 60; ++i)
        lyric.append(QStringLiteral("[歌詞](かし)の%1行目、[世界](せかい)は広い").arg(i));
    telop.UpdateFromLyrics(lyric);
    telop.Rows()->AddNew()->SetStartOffset(0);
    // Line i sings from 2i to 2i + 6 s, so that at any time three lines show.
    for (int i = 0; i < telop.Lines()->Count(); ++i) {
        TMusicLyricTelopItem* line = telop.Lines()->GetLines(i);
        line->SetRow(i % 3);
        const int groups = line->Groups()->Count();
        for (int g = 0; g < groups; ++g) {
            TMusicLyricTelopGroupItem* group = line->Groups()->GetGroups(g);
            group->SetStartSec(2.0 * i + 6.0 * g / groups);
            group->SetEndSec(2.0 * i + 6.0 * (g + 1) / groups);
        }
    }
    telop.UpdateTime();
    TMusicLyricTelopRender render;
    render.SetLyricTelop(&telop);
    const double sec = 61.0;
    render.Render(sec); // lays the visible lines out once
    int shown = 0;
    for (TMusicLyricTelopItem* line : *telop.Lines())
        shown += line->IsView(sec, telop.Rows());
    State.counters["lines shown"] = shown;
    for (auto _ : State) {
        render.Render(sec);
        benchmark::DoNotOptimize(render.Bitmap().constBits());
    }
}

} // namespace

BENCHMARK(BM_LyricTelopRender60Lines)->Unit(benchmark::kMillisecond);
