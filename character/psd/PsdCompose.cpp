// Drawing one layer through a blend table: the source pixel is merged from
// the layer's channels in their order and combined with the target pixel.
#include "character/psd/PSDImage.h"

#include "character/psd/PsdChannelDecode.h"
#include "platform/HelperThreads.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The target of a draw, reached a row at a time: 32-bit pixels 0xAARRGGBB in
// a QImage, or the bytes red, green, blue, alpha of a filter buffer.
struct TImageTarget
{
    quint8* Bits;
    qsizetype Stride;
    int W, H;
    explicit TImageTarget(QImage& Image)
        : Bits(Image.bits()), Stride(Image.bytesPerLine()), W(Image.width()), H(Image.height())
    {
    }
    int Width() const { return W; }
    int Height() const { return H; }
    using Row = quint32*;
    // A pixel's bytes in memory, first to last, are the components of these
    // shifts / 8 (a little-endian 0xAARRGGBB: blue, green, red, alpha).
    static constexpr int ByteComponent[4] = {0, 1, 2, 3};
    Row RowAt(int y) const { return reinterpret_cast<quint32*>(Bits + y * Stride); }
    static quint8* PixelBytes(Row R, int x) { return reinterpret_cast<quint8*>(R + x); }
    static quint32 Get(Row R, int x) { return R[x]; }
    static void Set(Row R, int x, quint32 v) { R[x] = v; }
};

struct TFilterTarget
{
    quint8* Buffer;
    int W, H;
    int Width() const { return W; }
    int Height() const { return H; }
    using Row = quint8*;
    // Red, green, blue, alpha.
    static constexpr int ByteComponent[4] = {2, 1, 0, 3};
    Row RowAt(int y) const { return Buffer + qsizetype(y) * W * 4; }
    static quint8* PixelBytes(Row R, int x) { return R + qsizetype(x) * 4; }
    static quint32 Get(Row R, int x)
    {
        const quint8* p = R + qsizetype(x) * 4;
        return quint32(p[3]) << 24 | quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2];
    }
    static void Set(Row R, int x, quint32 v)
    {
        quint8* p = R + qsizetype(x) * 4;
        p[0] = quint8(v >> 16);
        p[1] = quint8(v >> 8);
        p[2] = quint8(v);
        p[3] = quint8(v >> 24);
    }
};

int ComponentShift(TPsdFileColorType t)
{
    switch (t) {
    case TPsdFileColorType::ctR: return 16;
    case TPsdFileColorType::ctG: return 8;
    case TPsdFileColorType::ctB: return 0;
    case TPsdFileColorType::ctAlpha: return 24;
    default: return -1;
    }
}

// What a composition clears the bitmap to before the first layer.
constexpr quint32 ClearedPixel = 0x00FFFFFFu;

// Pixels From to From + Count of a row as DrawCoveredRow draws them, one by
// one.
template <bool All4, bool IsNormal, class Target, bool OntoCleared = false>
void DrawCoveredPixels(const quint8* const P[4], qint64 From, qint64 Count, TPsdBlendFunc Blend,
                       typename Target::Row Row, int Tx)
{
    for (qint64 i = From; i < From + Count; ++i) {
        quint32 s;
        if constexpr (All4) {
            s = quint32(P[3][i]) << 24 | quint32(P[2][i]) << 16 | quint32(P[1][i]) << 8 | P[0][i];
        } else {
            s = 0xFF000000u;
            for (int k = 0; k < 4; ++k)
                if (P[k])
                    s = (s & ~(0xFFu << (8 * k))) | quint32(P[k][i]) << (8 * k);
        }
        const int tx = Tx + int(i);
        if constexpr (IsNormal) {
            // The normal formulas give the source itself for an opaque
            // source and the destination for a transparent one.
            const quint32 sa = s >> 24;
            if (sa == 255)
                Target::Set(Row, tx, s);
            else if constexpr (OntoCleared)
                Target::Set(Row, tx, sa == 0 ? ClearedPixel : psdblend::NormalPixel(s, ClearedPixel));
            else if (sa != 0)
                Target::Set(Row, tx, psdblend::NormalPixel(s, Target::Get(Row, tx)));
        } else {
            Target::Set(Row, tx, Blend(s, Target::Get(Row, tx)));
        }
    }
}

// One row of a layer whose colour and alpha planes all cover what is drawn:
// P[k] is component k's plane (k = shift / 8) at the first pixel drawn, or
// none; a component without a plane is 0, alpha 255. All4: every plane is
// there. OntoCleared: the row is drawn as over a cleared one, whatever it
// holds (the first layer, decoded straight into the picture).
template <bool All4, bool IsNormal, class Target, bool OntoCleared = false>
void DrawCoveredRow(const quint8* const P[4], qint64 Count, TPsdBlendFunc Blend, typename Target::Row Row, int Tx)
{
    qint64 i = 0;
#if defined(__SSE2__)
    if constexpr (All4 && IsNormal) {
        // Sixteen pixels at a time where they are all opaque (the source
        // itself, its four planes interleaved) or all transparent (nothing);
        // a mixed block goes pixel by pixel below.
        const __m128i opaque = _mm_set1_epi8(char(0xFF)), clear = _mm_setzero_si128();
        const int* order = Target::ByteComponent;
        for (; i + 16 <= Count; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P[3] + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(a, clear)) == 0xFFFF) {
                if constexpr (OntoCleared) {
                    // The cleared pixel has the same bytes in either order.
                    const __m128i cleared = _mm_set1_epi32(int(ClearedPixel));
                    auto* out = reinterpret_cast<__m128i*>(Target::PixelBytes(Row, Tx + int(i)));
                    for (int q = 0; q < 4; ++q)
                        _mm_storeu_si128(out + q, cleared);
                }
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(a, opaque)) != 0xFFFF) {
                DrawCoveredPixels<true, true, Target, OntoCleared>(P, i, 16, Blend, Row, Tx);
                continue;
            }
            const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P[order[0]] + i));
            const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P[order[1]] + i));
            const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P[order[2]] + i));
            const __m128i lo01 = _mm_unpacklo_epi8(b0, b1), hi01 = _mm_unpackhi_epi8(b0, b1);
            const __m128i lo23 = _mm_unpacklo_epi8(b2, a), hi23 = _mm_unpackhi_epi8(b2, a);
            auto* out = reinterpret_cast<__m128i*>(Target::PixelBytes(Row, Tx + int(i)));
            _mm_storeu_si128(out, _mm_unpacklo_epi16(lo01, lo23));
            _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(lo01, lo23));
            _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(hi01, hi23));
            _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(hi01, hi23));
        }
    }
#endif
    DrawCoveredPixels<All4, IsNormal, Target, OntoCleared>(P, i, Count - i, Blend, Row, Tx);
}

// The row loop for a layer with the planes (or rows) of Present, per
// component, drawn through Blend; OntoCleared (normal layers only) as
// DrawCoveredRow says.
template <class Target, class T>
auto CoveredRowFunc(const T* const Present[4], TPsdBlendFunc Blend, bool OntoCleared = false)
{
    const bool all4 = Present[0] && Present[1] && Present[2] && Present[3];
    if (OntoCleared)
        return all4 ? &DrawCoveredRow<true, true, Target, true> : &DrawCoveredRow<false, true, Target, true>;
    const bool normal = Blend == &psdblend::Normal;
    return all4 ? (normal ? &DrawCoveredRow<true, true, Target> : &DrawCoveredRow<true, false, Target>)
                : (normal ? &DrawCoveredRow<false, true, Target> : &DrawCoveredRow<false, false, Target>);
}

// Where a layer's merge of channels stands when it is drawn in parts (band
// by band): the source pixel as merged so far and the next pixel of the
// layer's drawn rectangle, in row order, that the merge has not reached.
struct TCarriedSource
{
    quint32 Source = 0xFF000000u;
    qint64 X = 0, Y = 0;
    bool Started = false;
};

// Draws Layer (planes decoded) onto Target whose origin stands at OriginX,
// OriginY of the picture; only the part of the layer on the picture exists.
// With Clip only the pixels inside it are drawn, and each is drawn as a
// drawing of the whole layer draws it: where a merge carries components from
// the pixel before, Carry (when given) keeps that merge between the parts
// drawn, so that parts drawn in row order need no pixel merged twice.
template <class Target>
void DrawLayer(const TPsdFileLayer& Layer, TPsdBlendFunc Blend, Target& T, int OriginX, int OriginY,
               const QRect& Clip = QRect(), TCarriedSource* Carry = nullptr)
{
    const TPsdFileChannels& channels = Layer.Channels();
    if (channels.Count() == 0)
        return;
    const qint64 left = channels[0]->Left(), top = channels[0]->Top();
    // The whole drawn rectangle X0..X1 x Y0..Y1, and of it x0..x1 x y0..y1
    // inside the clip.
    const qint64 X0 = std::max<qint64>({left, 0, OriginX});
    const qint64 Y0 = std::max<qint64>({top, 0, OriginY});
    const qint64 X1 = std::min<qint64>({left + channels.Width(), Layer.Source().CanvasWidth, qint64(OriginX) + T.Width()});
    const qint64 Y1 = std::min<qint64>({top + channels.Height(), Layer.Source().CanvasHeight, qint64(OriginY) + T.Height()});
    qint64 x0 = X0, y0 = Y0, x1 = X1, y1 = Y1;
    if (Clip.isValid()) {
        x0 = std::max<qint64>(x0, Clip.left());
        y0 = std::max<qint64>(y0, Clip.top());
        x1 = std::min<qint64>(x1, qint64(Clip.left()) + Clip.width());
        y1 = std::min<qint64>(y1, qint64(Clip.top()) + Clip.height());
    }
    if (x1 <= x0 || y1 <= y0)
        return;

    // Usually every colour and alpha plane covers all of the layer that is
    // drawn: then each pixel is read straight from the planes' rows.
    const TPsdFileChannel* planes[4] = {}; // per component (shift / 8)
    bool covered = true;
    for (const TPsdFileChannel* c : channels) {
        const int shift = ComponentShift(c->ColorType());
        if (shift < 0)
            continue;
        const QRect r = c->PlaneRect();
        if (r.isEmpty() || r.left() > X0 || r.top() > Y0 || qint64(r.left()) + r.width() < X1
            || qint64(r.top()) + r.height() < Y1) {
            covered = false;
            break;
        }
        planes[shift / 8] = c;
    }
    if (covered) {
        const auto draw = CoveredRowFunc<Target>(planes, Blend);
        for (qint64 y = y0; y < y1; ++y) {
            const quint8* p[4] = {};
            for (int k = 0; k < 4; ++k)
                if (planes[k])
                    p[k] = planes[k]->ScanLine(int(y) - planes[k]->PlaneRect().top()) + (x0 - planes[k]->PlaneRect().left());
            draw(p, x1 - x0, Blend, T.RowAt(int(y - OriginY)), int(x0 - OriginX));
        }
        return;
    }

    // Otherwise a channel whose plane does not reach a pixel ends the merge
    // for it, and the components not yet merged keep the value of the pixel
    // before in the whole rectangle's row order. The merge runs from where
    // the carried one stands (from the rectangle's start when it stands past
    // the clip's first pixel) up to the clip's last pixel.
    TCarriedSource own;
    TCarriedSource& at = Carry ? *Carry : own;
    if (!at.Started || at.Y > y0 || (at.Y == y0 && at.X > x0))
        at = TCarriedSource{0xFF000000u, X0, Y0, true};
    quint32 source = at.Source;
    for (qint64 y = at.Y, x = at.X; y < y1; ++y, x = X0) {
        const bool drawn = y >= y0;
        const typename Target::Row row = drawn ? T.RowAt(int(y - OriginY)) : typename Target::Row();
        const qint64 end = y == y1 - 1 ? x1 : X1;
        for (; x < end; ++x) {
            for (const TPsdFileChannel* c : channels) {
                const int shift = ComponentShift(c->ColorType());
                if (shift < 0)
                    continue;
                const QRect r = c->PlaneRect();
                if (!r.contains(int(x), int(y)))
                    break;
                const quint32 v = c->ScanLine(int(y) - r.top())[x - r.left()];
                source = (source & ~(0xFFu << shift)) | v << shift;
            }
            if (drawn && x >= x0 && x < x1) {
                const int tx = int(x - OriginX);
                Target::Set(row, tx, Blend(source, Target::Get(row, tx)));
            }
        }
        at.Source = source;
        at.X = end == X1 ? X0 : end;
        at.Y = end == X1 ? y + 1 : y;
    }
}

// What a composition may hold in decoded rows and readers kept between bands
// at a time: a quarter of the picture's 32-bit pixels, within these limits.
constexpr qint64 MinBandBytes = 64 * 1024;
constexpr qint64 MaxBandBytes = 2 * 1024 * 1024;
// The most rows (in bytes) a ZIP reader closed between bands inflates again.
constexpr qint64 MaxRestartBytes = 256 * 1024;
// What a ZIP reader kept between bands is reckoned to hold: its inflate
// state and window, and a row.
constexpr qint64 KeptReaderBytes = 48 * 1024;

// The channel's data is ZIP, with or without prediction.
bool IsZipData(const TPsdChannelSource& Source, const TPsdFileChannel& Channel)
{
    const qint64 at = Channel.ImageAdr();
    if (!Source.Bytes || at < 0 || Channel.ImageLength() < 2 || at + 2 > Source.Size)
        return false;
    const int compression = Source.Bytes[at] << 8 | Source.Bytes[at + 1];
    return compression == 2 || compression == 3;
}

// A layer of one composition. Kept small: a composition holds one for each
// layer it draws, thousands of them.
struct TDrawnLayer
{
    TPsdFileLayer* Layer = nullptr;
    QRect Rect; // what is drawn of it: the layer on the picture inside the region
    // Streamed: the first of its four readers' places in the table of open
    // readers while it has any (from the first band that reaches it to the
    // last one), else -1. From planes: its place in the table of carried
    // merges.
    int Slot = -1;
    // Its rows decoded a band at a time from the file's bytes, else drawn
    // from its planes (a layer whose planes are decoded already, or one
    // whose channels do not all reach over what is drawn).
    bool Streamed = false;
    // Written straight as the picture's pixels, without clearing or
    // blending (the bottom layer, normal, covering the whole region).
    bool Straight = false;
};

// The channel of each component (shift / 8) of a layer, none for a
// component the layer lacks. False when a colour or alpha channel does not
// cover Rect: such a layer is drawn from its planes.
bool CoveringChannels(const TPsdFileLayer& Layer, const QRect& Rect, const TPsdFileChannel* (&Channels)[4])
{
    std::fill(std::begin(Channels), std::end(Channels), nullptr);
    const TPsdChannelSource& source = Layer.Source();
    for (const TPsdFileChannel* c : Layer.Channels()) {
        const int shift = ComponentShift(c->ColorType());
        if (shift < 0)
            continue;
        if (!TPsdChannelDecoder::CanvasRect(*c, source.CanvasWidth, source.CanvasHeight).contains(Rect))
            return false;
        Channels[shift / 8] = c;
    }
    return true;
}

// The most bytes one row of the picture takes in the streamed layers' rows:
// what a band of rows needs per row.
qint64 MaxRowBytes(const std::vector<TDrawnLayer>& Drawn)
{
    std::vector<std::pair<int, qint64>> edges; // a row, and the bytes that start (or end) there
    for (const TDrawnLayer& d : Drawn) {
        if (!d.Streamed)
            continue;
        const TPsdFileChannel* channels[4];
        CoveringChannels(*d.Layer, d.Rect, channels);
        qint64 bytes = 0;
        for (const TPsdFileChannel* c : channels)
            if (c)
                bytes += d.Rect.width();
        edges.emplace_back(d.Rect.top(), bytes);
        edges.emplace_back(d.Rect.bottom() + 1, -bytes);
    }
    // Ends before starts on the same row.
    std::sort(edges.begin(), edges.end());
    qint64 now = 0, most = 0;
    for (const auto& [row, bytes] : edges) {
        now += bytes;
        most = std::max(most, now);
    }
    return most;
}

// Composes Layers (drawn ones, bottom first) into Region of T (origin at the
// picture's origin) through Table, the region cleared to Cleared first when
// Clear. A layer is decoded a band of rows at a time from the file's bytes
// and drawn band by band, so that no layer keeps planes for it: the
// composition holds the picture, the file, a small entry per drawn layer, a
// band of decoded rows and the readers of the layers the band reaches, the
// band and the readers kept from one band to the next within one budget.
// The band's channels are decoded side by side on the threads Qt's pool has
// free. False when memory ran out.
template <class Target>
bool ComposeLayers(const QList<TPsdFileLayer*>& Layers, Target& T, const TPsdBlendTable& Table, const QRect& Region,
                   bool Clear, quint32 Cleared)
{
    if (Region.isEmpty())
        return true;
    std::vector<TDrawnLayer> drawn;
    drawn.reserve(size_t(Layers.size()));
    std::vector<TCarriedSource> carries; // the merges of the layers drawn from planes
    QList<TPsdFileLayer*> fromPlanes;
    for (TPsdFileLayer* layer : Layers) {
        const TPsdFileChannels& channels = layer->Channels();
        if (channels.Count() == 0)
            continue;
        const TPsdChannelSource& source = layer->Source();
        const qint64 left = channels[0]->Left(), top = channels[0]->Top();
        const qint64 x0 = std::max<qint64>({left, 0, Region.left()});
        const qint64 y0 = std::max<qint64>({top, 0, Region.top()});
        const qint64 x1 = std::min<qint64>({left + channels.Width(), source.CanvasWidth, qint64(Region.left()) + Region.width()});
        const qint64 y1 = std::min<qint64>({top + channels.Height(), source.CanvasHeight, qint64(Region.top()) + Region.height()});
        if (x1 <= x0 || y1 <= y0)
            continue;
        TDrawnLayer& d = drawn.emplace_back();
        d.Layer = layer;
        d.Rect = QRect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
        const TPsdFileChannel* covering[4];
        d.Streamed = !layer->ImageLoaded() && CoveringChannels(*layer, d.Rect, covering);
        if (!d.Streamed) {
            d.Slot = int(carries.size());
            carries.emplace_back();
            if (!layer->ImageLoaded())
                fromPlanes.append(layer);
        }
    }
    if (!TPsdFileLayer::LoadImages(fromPlanes))
        return false;
    for (TPsdFileLayer* layer : fromPlanes)
        if (!layer->LoadImage())
            return false;

    // The bottom layer, when it is normal and covers the region, is written
    // into the picture as its pixels: there is nothing under it to blend
    // with, so the region is not cleared first.
    if (Clear && Cleared == ClearedPixel && !drawn.empty() && drawn[0].Streamed
        && Table[size_t(drawn[0].Layer->BlendMode())] == &psdblend::Normal && drawn[0].Rect == Region)
        drawn[0].Straight = true;

    // The budget holds the band and the readers that stay open from one band
    // to the next (ZIP streams, some 40 KB each): room for those of the
    // streamed ZIP channels, up to a quarter of it (a band of small layers
    // is read faster when it is tall than when their streams stay open), and
    // the band the rest. A
    // reader that finds that room taken when its band is read is closed and
    // starts from its data's beginning at the next band, when that costs
    // little (a small layer's rows, as thousands of small layers have); a
    // reader with more rows behind it stays open, so that a few large layers
    // are not inflated again band after band.
    const qint64 budget = std::clamp<qint64>(qint64(T.Width()) * T.Height(), MinBandBytes, MaxBandBytes);
    qint64 zipChannels = 0;
    for (const TDrawnLayer& d : drawn)
        if (d.Streamed && zipChannels * KeptReaderBytes < budget / 4)
            for (const TPsdFileChannel* c : d.Layer->Channels())
                zipChannels += ComponentShift(c->ColorType()) >= 0 && IsZipData(d.Layer->Source(), *c);
    const qint64 keptBudget = std::min(budget / 4, zipChannels * KeptReaderBytes);
    // A band holds the rows of the streamed layers it reaches, one after the
    // other: as many rows as its share has room for where the layers lie
    // thickest.
    const qint64 rowBytes = MaxRowBytes(drawn);
    const int bandHeight = rowBytes == 0
                               ? Region.height()
                               : int(std::clamp<qint64>((budget - keptBudget) / rowBytes, 1, Region.height()));
    TPsdBuffer band;
    if (!band.Allocate(rowBytes * bandHeight))
        return false;
    std::atomic<qint64> kept{0};

    // The readers of the layers that have any open, four places a layer;
    // the places of a layer done are taken again.
    TPsdZipBlocks zipBlocks; // before the readers, which give their blocks back to it
    std::vector<std::unique_ptr<TPsdChannelRows>> readers;
    std::vector<int> freeSlots;
    struct TJob
    {
        TDrawnLayer* Layer;
        const TPsdFileChannel* Channel;
        int Component;
        qint64 BandAt; // where its rows stand in the band
    };
    std::vector<TJob> jobs;
    for (int bandTop = Region.top(); bandTop <= Region.bottom(); bandTop += bandHeight) {
        const QRect bandRect(Region.left(), bandTop, Region.width(), std::min(bandHeight, Region.bottom() + 1 - bandTop));
        jobs.clear();
        qint64 bandBytes = 0;
        for (TDrawnLayer& d : drawn) {
            if (!d.Streamed || !d.Rect.intersects(bandRect))
                continue;
            if (d.Slot < 0) {
                if (freeSlots.empty()) {
                    d.Slot = int(readers.size());
                    readers.resize(readers.size() + 4);
                } else {
                    d.Slot = freeSlots.back();
                    freeSlots.pop_back();
                }
            }
            const TPsdFileChannel* channels[4];
            CoveringChannels(*d.Layer, d.Rect, channels);
            const QRect window = d.Rect & bandRect;
            for (int k = 0; k < 4; ++k)
                if (channels[k]) {
                    jobs.push_back({&d, channels[k], k, bandBytes});
                    bandBytes += qint64(window.width()) * window.height();
                }
        }
        // The readers kept from the band before count again as they are read.
        kept = 0;
        // Small bands are decoded faster than a thread wakes.
        const int helpers = bandBytes < 512 * 1024 ? 0 : int(std::min<size_t>(jobs.size(), 16)) - 1;
        RunWithFreeHelpers(QThreadPool::globalInstance(), helpers, jobs.size(), [&](size_t i) {
            const TJob& job = jobs[i];
            const TDrawnLayer& d = *job.Layer;
            const TPsdChannelSource& source = d.Layer->Source();
            std::unique_ptr<TPsdChannelRows>& rows = readers[size_t(d.Slot + job.Component)];
            if (!rows)
                rows = std::make_unique<TPsdChannelRows>(source.Bytes, source.Size, *job.Channel, source.Depth,
                                                         &zipBlocks);
            const QRect window = d.Rect & bandRect;
            rows->Read({band.Data() + job.BandAt, qsizetype(d.Rect.width()), window});
            // The layer's last rows: its reader is done. Else it stays open
            // while the share has room for it.
            if (window.bottom() == d.Rect.bottom()) {
                rows.reset();
            } else if (const qint64 restart = rows->RestartBytes(); restart > 0) {
                const qint64 held = rows->HeldBytes();
                if (kept.fetch_add(held) + held > keptBudget && restart <= MaxRestartBytes) {
                    kept -= held;
                    rows.reset();
                }
            }
        });

        const bool straight = !drawn.empty() && drawn[0].Straight;
        if (Clear && !straight)
            for (int y = bandRect.top(); y <= bandRect.bottom(); ++y) {
                const typename Target::Row row = T.RowAt(y);
                for (int x = bandRect.left(); x <= bandRect.right(); ++x)
                    Target::Set(row, x, Cleared);
            }
        // The jobs stand in the order of the layers and their components.
        size_t job = 0;
        for (TDrawnLayer& d : drawn) {
            const QRect window = d.Rect & bandRect;
            if (window.isEmpty())
                continue;
            const TPsdBlendFunc blend = Table[size_t(d.Layer->BlendMode())];
            if (!d.Streamed) {
                DrawLayer(*d.Layer, blend, T, 0, 0, window, &carries[size_t(d.Slot)]);
                continue;
            }
            qint64 bandAt[4] = {};
            const quint8* present[4] = {};
            for (; job < jobs.size() && jobs[job].Layer == &d; ++job) {
                bandAt[jobs[job].Component] = jobs[job].BandAt;
                present[jobs[job].Component] = band.Data();
            }
            const auto draw = CoveredRowFunc<Target>(present, blend, d.Straight);
            for (int y = window.top(); y <= window.bottom(); ++y) {
                const quint8* p[4] = {};
                for (int k = 0; k < 4; ++k)
                    if (present[k])
                        p[k] = band.Data() + bandAt[k] + qint64(y - window.top()) * d.Rect.width();
                draw(p, window.width(), blend, T.RowAt(y), window.left());
            }
            // Its last band: its places are free for the layers below.
            if (window.bottom() == d.Rect.bottom()) {
                freeSlots.push_back(d.Slot);
                d.Slot = -1;
            }
        }
    }
    return true;
}

} // namespace

void TPsdFileLayer::DrawToBitmap(QImage& Target, const TPsdBlendTable& Table, int Left, int Top, const QRect& Clip)
{
    if (!LoadImage())
        return;
    TImageTarget t(Target);
    DrawLayer(*this, Table[size_t(FBlendMode)], t, Left, Top, Clip);
}

void TPsdFileLayer::DrawAviUtlFilter(quint8* Buffer, int Width, int Height, int Left, int Top)
{
    if (!Buffer || !FOwner || !LoadImage())
        return;
    TFilterTarget t{Buffer, Width, Height};
    DrawLayer(*this, FOwner->BlendModeFilterFuncs()[size_t(FBlendMode)], t, Left, Top);
}

bool TPsdFileLayer::ImageToBitmap(TBitmapEx& Bitmap)
{
    if (FChannels.Count() == 0 || FChannels.Count() == 5 || !FOwner)
        return false;
    const qint64 w = FChannels.Width(), h = FChannels.Height();
    const int bw = int(std::clamp<qint64>(w, 0, PsdMaxSide)), bh = int(std::clamp<qint64>(h, 0, PsdMaxSide));
    // A layer whose picture does not fit into memory shows as none.
    TBitmapEx picture;
    if (bw > 0 && bh > 0) {
        static_cast<QImage&>(picture) = psdmem::NewImage(bw, bh);
        if (picture.isNull())
            return false;
    }
    const bool hadPlanes = FImageLoaded;
    if (!LoadImage())
        return false;
    picture.fill(0x00FFFFFFu);
    DrawToBitmap(picture, FOwner->BlendModeBMPFuncs(), FChannels[0]->Left(), FChannels[0]->Top());
    // A layer's own picture (a tree's icon) leaves no planes behind, as a
    // composition leaves none.
    if (!hadPlanes)
        UnloadImage();
    static_cast<QImage&>(Bitmap) = std::move(picture);
    return h != 0;
}

void TPSDImage::MarkDrawn(const QList<bool>& Visible)
{
    // The list holds each group after its contents and the root last: walked
    // backwards, a node's group is marked before the node.
    TPsdFileTree* root = FTrees.Count() > 0 ? FTrees[0] : nullptr;
    for (int i = FTreeLists.Count() - 1; i >= 0; --i) {
        TPsdFileTree* node = FTreeLists[i];
        const bool above = node->FParent ? node->FParent->FDrawn : node == root || (root && root->FDrawn);
        node->FDrawn = Visible.value(i) && above;
    }
}

template <class Compose>
bool TPSDImage::DrawVisible(const QList<bool>& Visible, const Compose& ComposeLayers)
{
    MarkDrawn(Visible);
    QList<TPsdFileLayer*> drawn;
    for (TPsdFileTree* node : FTreeLists)
        if (node->FDrawn && node->Layer() && node->Layer()->LayerType() == 0)
            drawn.append(node->Layer());
    return ComposeLayers(drawn);
}

const TBitmapEx& TPSDImage::Bitmap()
{
    if (!FRendered)
        Render();
    return FComposition.Bitmap;
}

bool TPSDImage::IsDrawn(const TPsdFileLayer& Layer) const
{
    return Layer.LayerType() == 0 && Layer.Tree() && FTrees.Count() > 0 && FTrees[0]->Visible()
        && TPsdFileTree::IsTreeEffectivelyVisible(Layer.Tree());
}

QRect TPSDImage::LayerCanvasRect(const TPsdFileLayer& Layer) const
{
    const TPsdFileChannels& channels = Layer.Channels();
    if (channels.Count() == 0)
        return {};
    const qint64 left = channels[0]->Left(), top = channels[0]->Top();
    const qint64 x0 = std::max<qint64>(left, 0), y0 = std::max<qint64>(top, 0);
    const qint64 x1 = std::min<qint64>(left + channels.Width(), Width());
    const qint64 y1 = std::min<qint64>(top + channels.Height(), Height());
    if (x1 <= x0 || y1 <= y0)
        return {};
    return QRect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

void TPSDImage::Render()
{
    ComposeView(FTreeLists.VisibleFlags(), FComposition);
    FRendered = true;
}

const TBitmapEx& TPSDImage::Render(const TPSDImageView& View, TPsdComposition& Into)
{
    ComposeView(View.Visible, Into);
    return Into.Bitmap;
}

void TPSDImage::ComposeView(const QList<bool>& Visible, TPsdComposition& Into)
{
    if (Into.LoadSerial != FLoadSerial || Into.ComposedVisible.size() != FLayers.Count()
        || Into.Bitmap.size() != QSize(Width(), Height())) {
        ComposeAll(Visible, Into);
        return;
    }
    // Only where a layer appeared or disappeared can the result differ; the
    // layers are drawn pixel by pixel, so drawing them again inside that
    // region gives the same bytes as a whole composition.
    MarkDrawn(Visible);
    QRect region;
    for (int i = 0; i < FLayers.Count(); ++i) {
        const TPsdFileLayer& layer = *FLayers[i];
        const bool drawn = layer.LayerType() == 0 && layer.Tree() && layer.Tree()->FDrawn;
        if (drawn != Into.ComposedVisible[i])
            region |= LayerCanvasRect(layer);
        Into.ComposedVisible[i] = drawn;
    }
    if (!region.isEmpty() && !ComposeRegion(region, Visible, Into))
        return FailForMemory(Into);
}

void TPSDImage::RenderAll()
{
    ComposeAll(FTreeLists.VisibleFlags(), FComposition);
    FRendered = true;
}

void TPSDImage::ComposeAll(const QList<bool>& Visible, TPsdComposition& Into)
{
    Into.ComposedVisible.clear();
    Into.LoadSerial = FLoadSerial;
    TBitmapEx& bitmap = Into.Bitmap;
    if (bitmap.size() != QSize(Width(), Height()) || bitmap.format() != QImage::Format_ARGB32) {
        // Every pixel is written by the composition: the bitmap's memory
        // needs no clearing first.
        static_cast<QImage&>(bitmap) = QImage();
        if (Width() > 0 && Height() > 0) {
            static_cast<QImage&>(bitmap) = psdmem::NewImage(Width(), Height());
            if (bitmap.isNull())
                return FailForMemory(Into);
        }
    }
    if (!ComposeRegion(bitmap.rect(), Visible, Into))
        return FailForMemory(Into);
    MarkDrawn(Visible);
    for (const TPsdFileLayer* layer : FLayers)
        Into.ComposedVisible.append(layer->LayerType() == 0 && layer->Tree() && layer->Tree()->FDrawn);
}

void TPSDImage::FailForMemory(TPsdComposition& Into)
{
    static_cast<QImage&>(Into.Bitmap) = QImage();
    Into.ComposedVisible.clear();
    for (TPsdFileLayer* layer : FLayers)
        layer->UnloadImage();
    FLoadError = psdmem::NotEnoughMemoryMessage(Width(), Height());
}

bool TPSDImage::ComposeRegion(const QRect& Region, const QList<bool>& Visible, TPsdComposition& Into)
{
    if (Region.isEmpty())
        return true;
    TImageTarget target(Into.Bitmap);
    return DrawVisible(Visible, [&](const QList<TPsdFileLayer*>& Layers) {
        return ComposeLayers(Layers, target, FBlendModeBMPFuncs, Region, true, 0x00FFFFFFu);
    });
}

TPsdImageBitmap::TPsdImageBitmap(QObject* parent) : TPSDImage(parent)
{
    psdblend::SetOwnModes(FBlendModeBMPFuncs, false);
}

TPSDImageAviUtl2Filter::TPSDImageAviUtl2Filter(QObject* parent) : TPsdImageBitmap(parent)
{
    psdblend::SetOwnModes(FBlendModeFilterFuncs, true);
}

void TPSDImageAviUtl2Filter::RenderAviUtlFilter(quint8* Buffer)
{
    if (!Buffer)
        return;
    const size_t bytes = size_t(Width()) * size_t(Height()) * 4;
    std::memset(Buffer, 0, bytes);
    // The bitmap is not touched here, so it is not marked as composed either:
    // a Bitmap read afterwards still composes it. Planes that do not fit
    // into memory leave the buffer empty rather than half drawn.
    TFilterTarget target{Buffer, Width(), Height()};
    if (!DrawVisible(FTreeLists.VisibleFlags(), [&](const QList<TPsdFileLayer*>& Layers) {
            return ComposeLayers(Layers, target, FBlendModeFilterFuncs, QRect(0, 0, Width(), Height()), false, 0u);
        })) {
        std::memset(Buffer, 0, bytes);
        FLoadError = psdmem::NotEnoughMemoryMessage(Width(), Height());
    }
}
