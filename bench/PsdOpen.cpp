// PSD opening speed: read, parse and decode every plane of the two shared
// pictures; read a file of deeply nested groups and one of 12,000 small
// layers and build their trees. The
// "Fresh" variants give the memory the last picture freed back to the system
// before each open, as a user's first open meets it (faults: page faults per
// open).
#include "bench/support/BenchFresh.h"
#include "bench/support/BenchMain.h"
#include "PsdBenchFiles.h"
#include "character/psd/PSDImage.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <memory>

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

void OpenFresh(benchmark::State& State, const QString& Path)
{
    bench::RunFresh(
        State,
        [&] {
            auto image = std::make_unique<TPSDImage>();
            image->LoadFromFile(Path);
            for (TPsdFileLayer* layer : image->Layers())
                layer->LoadImage();
            benchmark::DoNotOptimize(image->Layers()[0]->Channels()[0]->ScanLine(0));
            return image;
        },
        [](const TPSDImage&) {});
}

void BM_PsdOpen2000x800x7(benchmark::State& State)
{
    Open(State, psdbench::File(QStringLiteral("wide.psd"), psdbench::Wide));
}
void BM_PsdOpen1920x1080x4(benchmark::State& State)
{
    Open(State, psdbench::File(QStringLiteral("hd.psd"), psdbench::Hd));
}

void BM_PsdOpen2000x800x7Fresh(benchmark::State& State)
{
    OpenFresh(State, psdbench::File(QStringLiteral("wide.psd"), psdbench::Wide));
}
void BM_PsdOpen1920x1080x4Fresh(benchmark::State& State)
{
    OpenFresh(State, psdbench::File(QStringLiteral("hd.psd"), psdbench::Hd));
}

// A crafted file: 16,000 groups nested in one another (about the deepest the
// 16-bit layer count allows) around one pixel layer.
psd::Builder DeepNesting()
{
    auto record = [](const QByteArray& Name, quint32 Type) {
        psd::Layer l;
        l.Name = Name;
        l.Blocks = {psd::Lsct(Type)};
        return l;
    };
    const int levels = 16000;
    psd::Builder b;
    b.Width = 4;
    b.Height = 4;
    for (int i = 0; i < levels; ++i)
        b.Layers << record("</Layer group>", 3);
    QImage pixel(2, 2, QImage::Format_ARGB32);
    pixel.fill(Qt::red);
    b.Layers << psd::ImageLayer(pixel, 0, 0, psd::Raw, 8, "deep");
    for (int i = 0; i < levels; ++i)
        b.Layers << record("group", 1);
    return b;
}

void BM_PsdOpenDeepNesting16000(benchmark::State& State)
{
    const QString path = psdbench::File(QStringLiteral("deep.psd"), DeepNesting);
    for (auto _ : State) {
        TPSDImage image;
        image.LoadFromFile(path);
        benchmark::DoNotOptimize(image.TreeLists().Count());
    }
}

// The records and the tree of 12,000 small ZIP layers, nothing decoded: what
// the character window's open costs before the first composition.
void BM_PsdOpenZipParts12000(benchmark::State& State)
{
    const QString path = psdbench::File(QStringLiteral("zip-parts-12000.psd"), psdbench::ZipParts12000);
    for (auto _ : State) {
        TPSDImage image;
        image.LoadFromFile(path);
        benchmark::DoNotOptimize(image.TreeLists().Count());
    }
}

BENCHMARK(BM_PsdOpen2000x800x7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdOpenDeepNesting16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdOpenZipParts12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdOpen1920x1080x4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdOpen2000x800x7Fresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdOpen1920x1080x4Fresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    return bench::Run(argc, argv, nullptr, [&] { psdbench::UseFolder(dir); });
}
