// PSD composition speed: (a) open and first Bitmap of the 2000 x 800 picture
// of 7 layers, (b) the same for the 1920 x 1080 picture of 4 layers, (c)
// Render after the mouth of a 2000 x 3000 character of 60 layers switched
// from one "*" part to another, (d) open and first Bitmap of 12,000 small ZIP
// layers on 2000 x 1500.
//
// The "Fresh" variants of (a) and (b) give the memory the last picture freed
// back to the system before each open, as a user's first open meets it, and
// report the page faults per open (faults).
//
// With QUILLMAR_PSD_PEAK set to a file, the program instead opens that file
// once as the first thing it does (the picture memory the reader keeps for
// the process is then still empty), as the character window does (its
// picture class, the load and the first Bitmap), and prints the growth of
// the resident memory at its peak beside its bound, twice the canvas in
// 32-bit pixels plus the file.
#include "bench/support/BenchFresh.h"
#include "bench/support/BenchMain.h"
#include "PsdBenchFiles.h"
#include "character/PSDImageAviUtl2.h"
#include "character/psd/PSDImage.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

// The process's peak resident memory in MB since the last ResetPeak (the
// whole process: the libraries and the benchmark's own files count too).
void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A line of /proc/self/status in MB ("VmHWM:" the peak, "VmRSS:" now).
double StatusMB(const char* Name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(Name))
            return line.mid(qsizetype(qstrlen(Name))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

double PeakMB()
{
    return StatusMB("VmHWM:");
}

void OpenAndCompose(benchmark::State& State, const QString& Path)
{
    ResetPeak();
    for (auto _ : State) {
        TPsdImageBitmap image;
        image.LoadFromFile(Path);
        benchmark::DoNotOptimize(image.Bitmap().constBits());
    }
    State.counters["peak_MB"] = PeakMB();
}

void OpenAndComposeFresh(benchmark::State& State, const QString& Path)
{
    bench::RunFresh(
        State,
        [&] {
            auto image = std::make_unique<TPsdImageBitmap>();
            image->LoadFromFile(Path);
            benchmark::DoNotOptimize(image->Bitmap().constBits());
            return image;
        },
        [](const TPsdImageBitmap&) {});
}

// The first open of a picture in this process: "<peak MB> <bound MB>".
int PrintFirstOpenPeak(const QString& Path)
{
    ResetPeak();
    const double before = StatusMB("VmRSS:");
    TPSDImageAviUtl2 image;
    image.LoadFromFile(Path);
    const QImage& picture = image.Bitmap();
    const double peak = StatusMB("VmHWM:") - before;
    const double bound =
        (2.0 * picture.width() * picture.height() * 4 + double(QFileInfo(Path).size())) / (1024 * 1024);
    std::printf("%.2f\t%.2f\n", peak, bound);
    return picture.isNull() ? 1 : 0;
}

// An opaque body, large hair and clothes layers, and groups "eyes", "mouth"
// and "brows" of small "*" parts: 60 pixel layers.
psd::Builder Character()
{
    psd::Builder b;
    b.Width = 2000;
    b.Height = 3000;
    b.Layers = {psd::ImageLayer(psdbench::Art(QSize(2000, 3000), QColor(230, 200, 180), true, 21), 0, 0, psd::PackBits,
                                8, "!body"),
                psd::ImageLayer(psdbench::Art(QSize(1800, 1800), QColor(60, 60, 140), false, 22), 100, 1100,
                                psd::PackBits, 8, "clothes")};
    auto parts = [](const char* Prefix, int Count, QSize Size, int Top, int Seed) {
        QList<psd::Layer> layers;
        for (int i = 0; i < Count; ++i) {
            psd::Layer l = psd::ImageLayer(psdbench::Art(Size, QColor(150 + i * 3, 40, 60), false, Seed + i),
                                           900 - Size.width() / 2 + (i % 3) * 4, Top + (i % 2) * 3, psd::PackBits, 8,
                                           QByteArray("*") + Prefix + QByteArray::number(i));
            l.Flags = i == 0 ? 0 : 2;
            layers << l;
        }
        return layers;
    };
    b.Layers += psd::Group(QStringLiteral("eyes"), parts("eye", 16, QSize(400, 150), 700, 30));
    b.Layers += psd::Group(QStringLiteral("mouth"), parts("mouth", 20, QSize(220, 110), 1000, 50));
    b.Layers += psd::Group(QStringLiteral("brows"), parts("brow", 16, QSize(420, 80), 600, 80));
    for (int i = 0; i < 5; ++i)
        b.Layers << psd::ImageLayer(psdbench::Art(QSize(300, 300), QColor(90, 160, 90), false, 90 + i), 200 + 300 * i,
                                    2500, psd::PackBits, 8, "prop");
    b.Layers << psd::ImageLayer(psdbench::Art(QSize(1800, 1500), QColor(40, 30, 20), false, 23), 100, 0, psd::PackBits,
                                8, "hair");
    return b;
}

void BM_PsdCompose2000x800x7(benchmark::State& State)
{
    OpenAndCompose(State, psdbench::File(QStringLiteral("wide.psd"), psdbench::Wide));
}
void BM_PsdCompose1920x1080x4(benchmark::State& State)
{
    OpenAndCompose(State, psdbench::File(QStringLiteral("hd.psd"), psdbench::Hd));
}

void BM_PsdCompose2000x800x7Fresh(benchmark::State& State)
{
    OpenAndComposeFresh(State, psdbench::File(QStringLiteral("wide.psd"), psdbench::Wide));
}
void BM_PsdCompose1920x1080x4Fresh(benchmark::State& State)
{
    OpenAndComposeFresh(State, psdbench::File(QStringLiteral("hd.psd"), psdbench::Hd));
}

void BM_PsdComposeZipParts12000(benchmark::State& State)
{
    OpenAndCompose(State, psdbench::File(QStringLiteral("zip-parts-12000.psd"), psdbench::ZipParts12000));
}

void BM_PsdSwitchMouth2000x3000x60(benchmark::State& State)
{
    TPsdImageBitmap image;
    image.LoadFromFile(psdbench::File(QStringLiteral("character.psd"), Character));
    image.Bitmap();
    QList<TPsdFileTree*> mouths;
    for (TPsdFileLayer* layer : image.Layers())
        if (layer->AnmGroup() == QLatin1String("mouth"))
            mouths << layer->Tree();
    int next = 1;
    for (auto _ : State) {
        mouths[next]->SetVisible(true);
        image.Render();
        next = (next + 1) % int(mouths.size());
        benchmark::DoNotOptimize(image.Bitmap().constBits());
    }
}

BENCHMARK(BM_PsdCompose2000x800x7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdCompose1920x1080x4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdCompose2000x800x7Fresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdCompose1920x1080x4Fresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdComposeZipParts12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdSwitchMouth2000x3000x60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const QString peak = qEnvironmentVariable("QUILLMAR_PSD_PEAK");
    if (!peak.isEmpty()) {
        QGuiApplication application(argc, argv);
        return PrintFirstOpenPeak(peak);
    }
    QTemporaryDir dir;
    return bench::Run(argc, argv, nullptr, [&] { psdbench::UseFolder(dir); });
}
