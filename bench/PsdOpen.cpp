// PSD opening speed: read, parse and decode every plane of the two shared
// pictures.
#include "bench/support/BenchMain.h"
#include "PsdBenchFiles.h"
#include "character/psd/PSDImage.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

void Open(benchmark::State& State, const QString& Path)
{
    for (auto _ : State) {
        TPSDImage image;
        image.LoadFromFile(Path);
        for (TPsdFileLayer* layer : image.Layers())
            layer->LoadImage();
        benchmark::DoNotOptimize(image.Layers()[0]->Channels()[0]->Plane().constData());
    }
}

void BM_PsdOpen2000x800x7(benchmark::State& State)
{
    Open(State, psdbench::File(QStringLiteral("wide.psd"), psdbench::Wide));
}
void BM_PsdOpen1920x1080x4(benchmark::State& State)
{
    Open(State, psdbench::File(QStringLiteral("hd.psd"), psdbench::Hd));
}

BENCHMARK(BM_PsdOpen2000x800x7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdOpen1920x1080x4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    return bench::Run(argc, argv, nullptr, [&] { psdbench::Folder() = &dir; });
}
