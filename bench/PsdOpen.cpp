// PSD opening speed: read, parse and decode every plane of the two shared
// pictures.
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
        benchmark::DoNotOptimize(image.Layers()[0]->Channels()[0]->ScanLine(0));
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    psdbench::UseFolder(dir);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
