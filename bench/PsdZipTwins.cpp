// Pictures of ZIP layers composed beside the same pictures with their layers
// stored as RLE (PackBits), in turn, one iteration each: the composition's
// time grows with the bytes it decodes, not their square, so the goal is a
// ZIP picture within three times its RLE twin. The shapes are those that
// once held a stream per channel for the whole composition or inflated
// every stream again at every band: thousands of layers far wider than
// their picture at 16 and 8 bits, thousands of full layers over one another
// (ZIP and ZIP with prediction), layers reaching far above and below their
// picture, and layers standing out on every side.
//
// Counters: zip_ms and rle_ms, the medians of the iterations; ratio, the
// one over the other, beside goal. floor is the ratio of the bare decoding
// alone (zlib's inflate of each channel's stream up to the last row on the
// picture against the unpacking of the RLE rows of the same rows, on one
// thread): ZIP data cannot be entered in the middle of a row or below its
// first row, so where the decoding itself takes more than three times the
// RLE rows' (flat areas, which RLE fills at memset speed and zlib inflates
// byte by byte; rows above the picture, which RLE skips), the composition
// can only stay near that floor.
//
// The files go into QUILLMAR_PSD_BENCH_DIR when it is set (and stay there).
#include "bench/support/BenchMain.h"
#include "PsdBenchFiles.h"
#include "character/psd/PSDImage.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct TTwin
{
    const char* Name;
    psd::Shapes Shape; // ZIP or ZIP with prediction; its twin is PackBits
};

const TTwin Twins[] = {
    {"Wide16bit4000", {QSize(16, 6), 4000, QSize(30000, 6), {}, {}, 1, 16, psd::Zip}},
    {"Wide8bit4000", {QSize(16, 16), 4000, QSize(30000, 16), {}, {}, 1, 8, psd::Zip}},
    {"Deep256x2000", {QSize(256, 256), 2000, QSize(256, 256), {}, {}, 1, 8, psd::Zip}},
    {"Deep256x4000", {QSize(256, 256), 4000, QSize(256, 256), {}, {}, 1, 8, psd::Zip}},
    {"Deep256x2000Predicted", {QSize(256, 256), 2000, QSize(256, 256), {}, {}, 1, 8, psd::ZipPredicted}},
    {"Tall1000", {QSize(64, 64), 1000, QSize(64, 4000), QPoint(0, -2000), {}, 1, 8, psd::Zip}},
    {"Clipped2000", {QSize(512, 512), 2000, QSize(400, 400), QPoint(-200, -200), QPoint(103, 97), 5, 8, psd::Zip}},
};

QString TwinFile(const TTwin& Twin, bool Zip)
{
    psd::Shapes shape = Twin.Shape;
    if (!Zip)
        shape.Compression = psd::PackBits;
    psd::Builder b = psd::ShapesFile(shape);
    return psdbench::WriteFile(QStringLiteral("%1-%2.psd").arg(QLatin1String(Twin.Name), Zip ? u"zip" : u"rle"), b);
}

double ComposeMs(const QString& Path)
{
    QElapsedTimer timer;
    timer.start();
    TPsdImageBitmap image;
    image.LoadFromFile(Path);
    const bool composed = !image.Bitmap().isNull();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return composed ? ms : -1;
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values.empty() ? 0 : Values[Values.size() / 2];
}

// The bare decoding of every colour and alpha channel of the picture's
// layers, as far down as the picture reaches, on this thread: in ms.
double DecodeFloorMs(const QString& Path)
{
    TPsdImageBitmap image;
    image.LoadFromFile(Path);
    const QByteArray file = image.FileBytes();
    const auto* bytes = reinterpret_cast<const quint8*>(file.constData());
    std::vector<quint8> out;
    QElapsedTimer timer;
    timer.start();
    for (const TPsdFileLayer* layer : image.Layers())
        for (const TPsdFileChannel* c : layer->Channels()) {
            const qint64 rows = std::min<qint64>(c->Height(), qint64(image.Height()) - c->Top());
            if (c->IsEmptyRect() || rows <= 0 || c->ImageLength() < 2)
                continue;
            const qint64 rowBytes = c->Width() * (image.DataBit() == 16 ? 2 : 1);
            out.resize(size_t(rowBytes));
            const quint8* data = bytes + c->ImageAdr();
            if (data[1] == 1) {
                // Rows above the picture are passed by their counts.
                const quint8* row = data + 2 + 2 * c->Height();
                for (qint64 y = 0; y < rows; ++y) {
                    const quint8* end = row + (data[2 + 2 * y] << 8 | data[3 + 2 * y]);
                    if (y + c->Top() < 0) {
                        row = end;
                        continue;
                    }
                    quint8* o = out.data();
                    while (row < end) {
                        const int n = *row++;
                        if (n < 128) {
                            std::memcpy(o, row, size_t(n + 1));
                            o += n + 1;
                            row += n + 1;
                        } else if (n > 128) {
                            std::memset(o, *row++, size_t(257 - n));
                            o += 257 - n;
                        }
                    }
                }
            } else {
                // Raw, after the stream's header, as the reader inflates.
                z_stream zip{};
                inflateInit2(&zip, -MAX_WBITS);
                zip.next_in = const_cast<Bytef*>(data + 4);
                zip.avail_in = uInt(c->ImageLength() - 4);
                for (qint64 y = 0; y < rows; ++y) {
                    zip.next_out = out.data();
                    zip.avail_out = uInt(rowBytes);
                    while (zip.avail_out > 0 && inflate(&zip, Z_NO_FLUSH) == Z_OK) {
                    }
                }
                inflateEnd(&zip);
            }
            benchmark::DoNotOptimize(out.data());
        }
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_PsdZipBesideRle(benchmark::State& State, const TTwin& Twin)
{
    const QString zip = TwinFile(Twin, true), rle = TwinFile(Twin, false);
    std::vector<double> zipMs, rleMs;
    for (auto _ : State) {
        zipMs.push_back(ComposeMs(zip));
        rleMs.push_back(ComposeMs(rle));
        if (zipMs.back() < 0 || rleMs.back() < 0) {
            State.SkipWithError("a picture was not composed");
            return;
        }
    }
    const double zipMedian = Median(zipMs), rleMedian = Median(rleMs);
    State.counters["zip_ms"] = zipMedian;
    State.counters["rle_ms"] = rleMedian;
    State.counters["ratio"] = zipMedian / rleMedian;
    State.counters["goal"] = 3;
    State.counters["floor"] = DecodeFloorMs(zip) / DecodeFloorMs(rle);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    return bench::Run(argc, argv, nullptr, [&] {
        psdbench::UseFolder(dir);
        for (const TTwin& twin : Twins)
            benchmark::RegisterBenchmark((std::string("BM_PsdZipBesideRle/") + twin.Name).c_str(),
                                         [&twin](benchmark::State& State) { BM_PsdZipBesideRle(State, twin); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
    });
}
