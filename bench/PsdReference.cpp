// The floor the PSD composition benchmarks are held against: a plain reader
// written for nothing but speed on the two shared pictures (8-bit RGB with
// transparency, version 1, raw, PackBits, ZIP and ZIP-predicted channels,
// no groups). It reads the file whole, walks the layer records once, and
// for every visible layer decodes the rows of its colour and transparency
// channels that lie on the canvas into one reused buffer and lays them over
// the picture with the normal blend, pixel by pixel, without vector
// instructions and on one thread. It checks only what keeps it inside the
// file; masks, blend modes other than normal and everything else the
// program handles are left out, so it is faster than any full reader could
// be, and no reader in the tree: it serves the benchmarks alone.
#include "bench/support/BenchMain.h"
#include "PsdBenchFiles.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct TRefChannel
{
    int Id;
    uint32_t Length;
};

struct TRefLayer
{
    int32_t Top, Left, Bottom, Right;
    std::vector<TRefChannel> Channels;
    bool Hidden;
};

class TRefReader
{
public:
    explicit TRefReader(const std::vector<uint8_t>& Bytes) : FBytes(Bytes) {}

    bool Ok() const { return FOk; }
    size_t Pos() const { return FPos; }
    void Seek(size_t Pos) { FPos = Pos; }
    void Skip(size_t Count)
    {
        if (Count > FBytes.size() - FPos) {
            FOk = false;
            FPos = FBytes.size();
        } else {
            FPos += Count;
        }
    }
    uint32_t U8() { return Need(1) ? FBytes[FPos++] : 0; }
    uint32_t U16()
    {
        if (!Need(2))
            return 0;
        const uint32_t v = uint32_t(FBytes[FPos]) << 8 | FBytes[FPos + 1];
        FPos += 2;
        return v;
    }
    uint32_t U32()
    {
        const uint32_t hi = U16();
        return hi << 16 | U16();
    }
    const uint8_t* At(size_t Pos) const { return FBytes.data() + Pos; }
    size_t Size() const { return FBytes.size(); }

private:
    bool Need(size_t Count)
    {
        if (Count > FBytes.size() - FPos) {
            FOk = false;
            return false;
        }
        return true;
    }

    const std::vector<uint8_t>& FBytes;
    size_t FPos = 0;
    bool FOk = true;
};

// Decodes the on-canvas rows [Row0, Row1) of a channel of Width x Height
// samples into Plane (Width bytes a row, from Row0 on); false when the data
// is not what this reader handles.
bool DecodeChannel(const uint8_t* P, size_t Length, int Width, int Height, int Row0, int Row1, uint8_t* Plane)
{
    if (Length < 2)
        return false;
    const int compression = P[0] << 8 | P[1];
    const uint8_t* data = P + 2;
    const uint8_t* end = P + Length;
    if (compression == 0) {
        if (size_t(end - data) < size_t(Width) * size_t(Height))
            return false;
        std::memcpy(Plane, data + size_t(Row0) * size_t(Width), size_t(Row1 - Row0) * size_t(Width));
        return true;
    }
    if (compression == 1) {
        if (size_t(end - data) < size_t(Height) * 2)
            return false;
        const uint8_t* row = data + size_t(Height) * 2;
        for (int r = 0; r < Row1; ++r) {
            const size_t count = size_t(data[2 * r]) << 8 | data[2 * r + 1];
            if (count > size_t(end - row))
                return false;
            if (r >= Row0) {
                uint8_t* out = Plane + size_t(r - Row0) * size_t(Width);
                int x = 0;
                const uint8_t* q = row;
                const uint8_t* rowEnd = row + count;
                while (q < rowEnd && x < Width) {
                    const int n = *q++;
                    if (n < 128) {
                        const int len = std::min({n + 1, Width - x, int(rowEnd - q)});
                        std::memcpy(out + x, q, size_t(len));
                        x += len;
                        q += n + 1;
                    } else if (n > 128 && q < rowEnd) {
                        const int len = std::min(257 - n, Width - x);
                        std::memset(out + x, *q++, size_t(len));
                        x += len;
                    }
                }
            }
            row += count;
        }
        return true;
    }
    if (compression == 2 || compression == 3) {
        // Inflated whole rows at a time up to the last row on the canvas;
        // rows above the canvas are inflated into the first plane row and
        // overwritten.
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            return false;
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = uInt(end - data);
        bool ok = true;
        for (int r = 0; r < Row1 && ok; ++r) {
            uint8_t* out = Plane + size_t(std::max(r - Row0, 0)) * size_t(Width);
            z.next_out = out;
            z.avail_out = uInt(Width);
            int rc = Z_OK;
            while (z.avail_out > 0 && rc == Z_OK)
                rc = inflate(&z, Z_NO_FLUSH);
            ok = z.avail_out == 0;
            if (compression == 3)
                for (int i = 1; i < Width; ++i)
                    out[i] = uint8_t(out[i] + out[i - 1]);
        }
        inflateEnd(&z);
        return ok;
    }
    return false;
}

// Opens Path and composes its visible layers into Picture (0xAARRGGBB, the
// canvas over transparent white); false when the file is not one this
// reader handles.
bool ReferenceCompose(const char* Path, std::vector<uint32_t>& Picture, int& Width, int& Height)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(Path, "rb")) {
        std::fseek(f, 0, SEEK_END);
        bytes.resize(size_t(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        if (got != bytes.size())
            return false;
    } else {
        return false;
    }
    TRefReader in(bytes);
    if (in.U32() != 0x38425053 || in.U16() != 1)
        return false;
    in.Skip(6);
    const int channels = int(in.U16());
    Height = int(in.U32());
    Width = int(in.U32());
    if (in.U16() != 8 || in.U16() != 3 || channels < 3 || !in.Ok())
        return false;
    in.Skip(in.U32()); // colour-mode data
    in.Skip(in.U32()); // image resources
    in.U32();          // layer and mask information length
    in.U32();          // layer information length
    const int count = std::abs(int16_t(in.U16()));
    std::vector<TRefLayer> layers(static_cast<size_t>(count));
    for (TRefLayer& l : layers) {
        l.Top = int32_t(in.U32());
        l.Left = int32_t(in.U32());
        l.Bottom = int32_t(in.U32());
        l.Right = int32_t(in.U32());
        const int n = int(in.U16());
        for (int c = 0; c < n; ++c) {
            const int id = int16_t(in.U16());
            l.Channels.push_back({id, in.U32()});
        }
        in.Skip(8); // blend signature and key
        in.U8();    // opacity
        in.U8();    // clipping
        l.Hidden = in.U8() & 2;
        in.U8();
        in.Skip(in.U32()); // extra data: mask, blending ranges, name, blocks
    }
    if (!in.Ok())
        return false;

    Picture.assign(size_t(Width) * size_t(Height), 0x00FFFFFFu);
    std::vector<uint8_t> planes;
    size_t at = in.Pos();
    for (const TRefLayer& l : layers) {
        const int w = l.Right - l.Left, h = l.Bottom - l.Top;
        const int x0 = std::max(l.Left, 0), x1 = std::min(l.Right, Width);
        const int y0 = std::max(l.Top, 0), y1 = std::min(l.Bottom, Height);
        const bool drawn = !l.Hidden && x1 > x0 && y1 > y0 && w > 0 && h > 0;
        // Planes of the layer's full width for its rows on the canvas, in
        // the order blue, green, red, alpha.
        const size_t plane = drawn ? size_t(w) * size_t(y1 - y0) : 0;
        if (drawn)
            planes.assign(plane * 4, 255);
        for (const TRefChannel& c : l.Channels) {
            if (c.Length > bytes.size() - at)
                return false;
            const int k = c.Id == 0 ? 2 : c.Id == 1 ? 1 : c.Id == 2 ? 0 : c.Id == -1 ? 3 : -1;
            if (drawn && k >= 0
                && !DecodeChannel(bytes.data() + at, c.Length, w, h, y0 - l.Top, y1 - l.Top, &planes[plane * size_t(k)]))
                return false;
            at += c.Length;
        }
        if (!drawn)
            continue;
        for (int y = y0; y < y1; ++y) {
            const size_t row = size_t(y - y0) * size_t(w) + size_t(x0 - l.Left);
            const uint8_t* b = &planes[row];
            const uint8_t* g = b + plane;
            const uint8_t* r = g + plane;
            const uint8_t* a = r + plane;
            uint32_t* out = &Picture[size_t(y) * size_t(Width)];
            for (int x = x0, i = 0; x < x1; ++x, ++i) {
                const uint32_t sa = a[i];
                if (sa == 255) {
                    out[x] = 0xFF000000u | uint32_t(r[i]) << 16 | uint32_t(g[i]) << 8 | b[i];
                } else if (sa) {
                    const uint32_t d = out[x], da = d >> 24;
                    const auto mix = [&](uint32_t s, int Shift) {
                        return (s * sa / 255 + ((d >> Shift) & 0xFF) * (255 - sa) / 255) << Shift;
                    };
                    out[x] = (sa + da * (255 - sa) / 255) << 24 | mix(r[i], 16) | mix(g[i], 8) | mix(b[i], 0);
                }
            }
        }
    }
    return true;
}

void Compose(benchmark::State& State, const QString& Path)
{
    const QByteArray path = Path.toLocal8Bit();
    for (auto _ : State) {
        std::vector<uint32_t> picture;
        int width = 0, height = 0;
        if (!ReferenceCompose(path.constData(), picture, width, height))
            State.SkipWithError("the reference reader cannot read the file");
        benchmark::DoNotOptimize(picture.data());
    }
}

void BM_PsdReference2000x800x7(benchmark::State& State)
{
    Compose(State, psdbench::File(QStringLiteral("wide.psd"), psdbench::Wide));
}
void BM_PsdReference1920x1080x4(benchmark::State& State)
{
    Compose(State, psdbench::File(QStringLiteral("hd.psd"), psdbench::Hd));
}

BENCHMARK(BM_PsdReference2000x800x7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdReference1920x1080x4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    return bench::Run(argc, argv, nullptr, [&] { psdbench::UseFolder(dir); });
}
