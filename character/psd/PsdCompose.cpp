// Drawing one layer through a blend table: the source pixel is merged from
// the layer's channels in their order and combined with the target pixel.
#include "character/psd/PSDImage.h"

#include "character/psd/PsdChannelDecode.h"
#include "character/psd/PsdPassPlan.h"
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

// The decoded pixels of one channel as a drawing reads them: the part of its
// rectangle on the picture, rows of Rect.width() bytes from Data; an empty
// rectangle for a channel without a plane.
struct TPlaneView
{
    QRect Rect;
    const quint8* Data = nullptr;
    const quint8* ScanLine(int Row) const { return Data + qsizetype(Row) * Rect.width(); }
};

// The planes a layer holds itself (after LoadImage), one per channel.
std::vector<TPlaneView> OwnPlanes(const TPsdFileLayer& Layer)
{
    std::vector<TPlaneView> planes;
    for (const TPsdFileChannel* c : Layer.Channels())
        planes.push_back(c->PlaneRect().isEmpty() ? TPlaneView() : TPlaneView{c->PlaneRect(), c->ScanLine(0)});
    return planes;
}

// Draws Layer from Planes (one per channel, in the channels' order) onto
// Target whose origin stands at OriginX, OriginY of the picture; only the
// part of the layer on the picture exists. With Clip only the pixels inside
// it are drawn, each as a drawing of the whole layer draws it.
template <class Target>
void DrawLayer(const TPsdFileLayer& Layer, const TPlaneView* Planes, TPsdBlendFunc Blend, Target& T, int OriginX,
               int OriginY, const QRect& Clip = QRect())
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
    const TPlaneView* planes[4] = {}; // per component (shift / 8)
    bool covered = true;
    for (int i = 0; i < channels.Count(); ++i) {
        const int shift = ComponentShift(channels[i]->ColorType());
        if (shift < 0)
            continue;
        const QRect r = Planes[i].Rect;
        if (r.isEmpty() || r.left() > X0 || r.top() > Y0 || qint64(r.left()) + r.width() < X1
            || qint64(r.top()) + r.height() < Y1) {
            covered = false;
            break;
        }
        planes[shift / 8] = &Planes[i];
    }
    if (covered) {
        const auto draw = CoveredRowFunc<Target>(planes, Blend);
        for (qint64 y = y0; y < y1; ++y) {
            const quint8* p[4] = {};
            for (int k = 0; k < 4; ++k)
                if (planes[k])
                    p[k] = planes[k]->ScanLine(int(y) - planes[k]->Rect.top()) + (x0 - planes[k]->Rect.left());
            draw(p, x1 - x0, Blend, T.RowAt(int(y - OriginY)), int(x0 - OriginX));
        }
        return;
    }

    // Otherwise a channel whose plane does not reach a pixel ends the merge
    // for it, and the components not yet merged keep the value of the pixel
    // before in the whole rectangle's row order: the merge runs from the
    // rectangle's start up to the clip's last pixel.
    quint32 source = 0xFF000000u;
    for (qint64 y = Y0; y < y1; ++y) {
        const bool drawn = y >= y0;
        const typename Target::Row row = drawn ? T.RowAt(int(y - OriginY)) : typename Target::Row();
        const qint64 end = y == y1 - 1 ? x1 : X1;
        for (qint64 x = X0; x < end; ++x) {
            for (int i = 0; i < channels.Count(); ++i) {
                const int shift = ComponentShift(channels[i]->ColorType());
                if (shift < 0)
                    continue;
                const QRect r = Planes[i].Rect;
                if (!r.contains(int(x), int(y)))
                    break;
                const quint32 v = Planes[i].ScanLine(int(y) - r.top())[x - r.left()];
                source = (source & ~(0xFFu << shift)) | v << shift;
            }
            if (drawn && x >= x0 && x < x1) {
                const int tx = int(x - OriginX);
                Target::Set(row, tx, Blend(source, Target::Get(row, tx)));
            }
        }
    }
}

// A band's decoding is shared out to helper threads from this much work on
// (smaller bands are decoded faster than a thread wakes).
constexpr qint64 HelperWorkBytes = 512 * 1024;

// A layer of one composition beside its shape in the plan (the same index
// in both). Kept small: a composition holds one for each layer it draws,
// thousands of them.
struct TDrawnLayer
{
    const TPsdFileLayer* Layer = nullptr;
    // The channel of each component (shift / 8), none for a component the
    // layer lacks (streamed layers only).
    const TPsdFileChannel* Channels[4] = {};
    // The first of its four readers' places in the table of open readers
    // while it has any (from the first band that reaches it to the last
    // one), else -1.
    int Slot = -1;
    // Written straight as the picture's pixels, without clearing or
    // blending (the bottom layer, normal, covering the whole region).
    bool Straight = false;
};

// The channel of each component (shift / 8) of a layer, none for a
// component the layer lacks. False when a colour or alpha channel does not
// cover Rect: such a layer is drawn from planes.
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

// Clears rows Rows of T inside Region to Cleared.
template <class Target>
void ClearRows(Target& T, const QRect& Rows, quint32 Cleared)
{
    for (int y = Rows.top(); y <= Rows.bottom(); ++y) {
        const typename Target::Row row = T.RowAt(y);
        for (int x = Rows.left(); x <= Rows.right(); ++x)
            Target::Set(row, x, Cleared);
    }
}

// Draws the layer of a run of planes: its channels decoded into planes of
// its own (side by side on the threads Qt's pool has free), drawn over
// Region and freed. False when memory ran out.
template <class Target>
bool DrawFromPlanes(const TDrawnLayer& D, Target& T, TPsdBlendFunc Blend, const QRect& Region)
{
    const TPsdFileLayer& layer = *D.Layer;
    const TPsdChannelSource& s = layer.Source();
    const int count = layer.Channels().Count();
    std::vector<std::unique_ptr<TPsdChannelPlane>> decoded(static_cast<size_t>(count));
    qint64 work = 0;
    for (const TPsdFileChannel* c : layer.Channels())
        if (ComponentShift(c->ColorType()) >= 0) {
            const QRect on = TPsdChannelDecoder::CanvasRect(*c, s.CanvasWidth, s.CanvasHeight);
            work += qint64(on.width()) * on.height();
        }
    std::atomic<bool> failed{false};
    RunWithFreeHelpers(QThreadPool::globalInstance(), work < HelperWorkBytes ? 0 : std::min(count, 16) - 1,
                       size_t(count), [&](size_t i) {
                           const TPsdFileChannel& c = *layer.Channels()[int(i)];
                           // Masks and unknown channels are not drawn.
                           if (ComponentShift(c.ColorType()) < 0)
                               return;
                           decoded[i] = TPsdChannelDecoder::DecodePlane(s.Bytes, s.Size, c, s.CanvasWidth,
                                                                        s.CanvasHeight, s.Depth, true);
                           if (!decoded[i])
                               failed = true;
                       });
    if (failed)
        return false;
    std::vector<TPlaneView> planes(static_cast<size_t>(count));
    for (size_t i = 0; i < decoded.size(); ++i)
        if (decoded[i] && !decoded[i]->Rect.isEmpty())
            planes[i] = TPlaneView{decoded[i]->Rect, decoded[i]->Data};
    DrawLayer(layer, planes.data(), Blend, T, 0, 0, Region);
    return true;
}

// Composes Layers (drawn ones, bottom first) into Region of T (origin at the
// picture's origin) through Table, the region cleared to Cleared first when
// Clear. A layer is decoded a band of rows at a time from the file's bytes
// and drawn band by band, so that no layer keeps planes for it: the
// composition holds the picture, the file, a small entry per drawn layer, a
// band of decoded rows and the readers of the layers the band reaches. Where
// more layers lie over one another than one band and the readers' share of
// the budget hold, the layers are drawn in runs, one run over the region
// after the other, each row of each layer still decoded once. The band's
// channels are decoded side by side on the threads Qt's pool has free.
// False when memory ran out.
template <class Target>
bool ComposeLayers(const QList<const TPsdFileLayer*>& Layers, Target& T, const TPsdBlendTable& Table,
                   const QRect& Region, bool Clear, quint32 Cleared)
{
    if (Region.isEmpty())
        return true;
    std::vector<TDrawnLayer> drawn;
    std::vector<TPsdPassPlan::TLayer> shapes; // the plan's view of drawn, index by index
    drawn.reserve(size_t(Layers.size()));
    shapes.reserve(size_t(Layers.size()));
    bool anyZip = false;
    for (const TPsdFileLayer* layer : Layers) {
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
        TPsdPassPlan::TLayer& s = shapes.emplace_back();
        d.Layer = layer;
        s.Rect = QRect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
        s.Planes = !CoveringChannels(*layer, s.Rect, d.Channels);
        if (s.Planes)
            continue;
        for (const TPsdFileChannel* c : d.Channels)
            if (c) {
                const bool zip = TPsdChannelRows::IsZip(source.Bytes, source.Size, *c);
                anyZip = anyZip || zip;
                s.RowBytes += s.Rect.width();
                s.KeptBytes += qint32(zip ? TPsdChannelRows::KeptZipBytes : TPsdChannelRows::KeptPlainBytes);
            }
    }

    // The bottom layer, when it is normal and covers the region, is written
    // into the picture as its pixels: there is nothing under it to blend
    // with, so the region is not cleared first.
    if (Clear && Cleared == ClearedPixel && !drawn.empty() && !shapes[0].Planes
        && Table[size_t(drawn[0].Layer->BlendMode())] == &psdblend::Normal && shapes[0].Rect == Region)
        drawn[0].Straight = true;

    // The budget holds the band and the readers that stay open from one band
    // to the next.
    const std::vector<TPsdPassPlan::TPass> passes =
        TPsdPassPlan::Plan(shapes, Region, TPsdPassPlan::BudgetsFor(qint64(T.Width()) * T.Height(), anyZip));
    qint64 bandBytes = 0;
    for (const TPsdPassPlan::TPass& pass : passes)
        bandBytes = std::max(bandBytes, pass.BandBytes);
    TPsdBuffer band;
    if (!band.Allocate(bandBytes))
        return false;

    // Clearing goes band by band with the first run of streamed layers,
    // while the band's rows are at hand; before anything else when there is
    // no such run first.
    bool toClear = Clear;
    if (Clear && (passes.empty() || passes[0].Planes)) {
        ClearRows(T, Region, Cleared);
        toClear = false;
    }

    TPsdZipBlocks zipBlocks; // before the readers, which give their blocks back to it
    // The readers of the layers that have any open, four places a layer;
    // the places of a layer done are taken again.
    std::vector<std::unique_ptr<TPsdChannelRows>> readers;
    std::vector<int> freeSlots;
    struct TJob
    {
        size_t Layer; // in drawn and shapes
        const TPsdFileChannel* Channel;
        int Component;
        qint64 BandAt; // where its rows stand in the band
    };
    std::vector<TJob> jobs;
    for (const TPsdPassPlan::TPass& pass : passes) {
        if (pass.Planes) {
            const TDrawnLayer& d = drawn[pass.First];
            if (!DrawFromPlanes(d, T, Table[size_t(d.Layer->BlendMode())], Region))
                return false;
            continue;
        }
        // The run's bands stand where the plan put their boundaries: every
        // BandHeight rows from the region's top. A run that does not clear
        // starts at the band of its topmost layer and ends with its
        // lowest.
        int from = Region.top(), to = Region.bottom();
        if (!toClear) {
            from = Region.bottom();
            to = Region.top();
            for (size_t i = pass.First; i < pass.End; ++i) {
                from = std::min(from, shapes[i].Rect.top());
                to = std::max(to, shapes[i].Rect.bottom());
            }
            from = Region.top() + (from - Region.top()) / pass.BandHeight * pass.BandHeight;
        }
        for (int bandTop = from; bandTop <= to; bandTop += pass.BandHeight) {
            const QRect bandRect(Region.left(), bandTop, Region.width(),
                                 std::min(pass.BandHeight, Region.bottom() + 1 - bandTop));
            jobs.clear();
            qint64 at = 0, work = 0;
            for (size_t i = pass.First; i < pass.End; ++i) {
                TDrawnLayer& d = drawn[i];
                const TPsdPassPlan::TLayer& s = shapes[i];
                if (!s.Rect.intersects(bandRect))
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
                const QRect window = s.Rect & bandRect;
                const TPsdChannelSource& source = d.Layer->Source();
                for (int k = 0; k < 4; ++k)
                    if (const TPsdFileChannel* c = d.Channels[k]) {
                        jobs.push_back({i, c, k, at});
                        at += qint64(window.width()) * window.height();
                        work += qint64(window.width()) * window.height();
                        // A ZIP stream inflates its rows whole, whatever of
                        // them lies on the picture, and its rows above the
                        // first one drawn first: far slower than unpacking.
                        if (TPsdChannelRows::IsZip(source.Bytes, source.Size, *c)) {
                            const qint64 rows = window.height() + (readers[size_t(d.Slot + k)] ? 0 : window.top() - c->Top());
                            work += rows * c->Width() * (source.Depth == 16 ? 2 : 1);
                        }
                    }
            }
            const int helpers = work < HelperWorkBytes ? 0 : int(std::min<size_t>(jobs.size(), 16)) - 1;
            RunWithFreeHelpers(QThreadPool::globalInstance(), helpers, jobs.size(), [&](size_t i) {
                const TJob& job = jobs[i];
                const TDrawnLayer& d = drawn[job.Layer];
                const QRect& rect = shapes[job.Layer].Rect;
                const TPsdChannelSource& source = d.Layer->Source();
                std::unique_ptr<TPsdChannelRows>& rows = readers[size_t(d.Slot + job.Component)];
                if (!rows)
                    rows = std::make_unique<TPsdChannelRows>(source.Bytes, source.Size, *job.Channel, source.Depth,
                                                             &zipBlocks);
                const QRect window = rect & bandRect;
                rows->Read({band.Data() + job.BandAt, qsizetype(rect.width()), window});
                // The layer's last rows: its reader is done.
                if (window.bottom() == rect.bottom())
                    rows.reset();
            });

            const bool straight = pass.First == 0 && drawn[0].Straight;
            if (toClear && !straight)
                ClearRows(T, bandRect, Cleared);
            // The jobs stand in the order of the layers and their components.
            size_t job = 0;
            for (size_t i = pass.First; i < pass.End; ++i) {
                TDrawnLayer& d = drawn[i];
                const QRect& rect = shapes[i].Rect;
                const QRect window = rect & bandRect;
                if (window.isEmpty())
                    continue;
                const TPsdBlendFunc blend = Table[size_t(d.Layer->BlendMode())];
                qint64 bandAt[4] = {};
                const quint8* present[4] = {};
                for (; job < jobs.size() && jobs[job].Layer == i; ++job) {
                    bandAt[jobs[job].Component] = jobs[job].BandAt;
                    present[jobs[job].Component] = band.Data();
                }
                const auto draw = CoveredRowFunc<Target>(present, blend, d.Straight);
                for (int y = window.top(); y <= window.bottom(); ++y) {
                    const quint8* p[4] = {};
                    for (int k = 0; k < 4; ++k)
                        if (present[k])
                            p[k] = band.Data() + bandAt[k] + qint64(y - window.top()) * rect.width();
                    draw(p, window.width(), blend, T.RowAt(y), window.left());
                }
                // Its last band: its places are free for the layers below.
                if (window.bottom() == rect.bottom()) {
                    freeSlots.push_back(d.Slot);
                    d.Slot = -1;
                }
            }
        }
        toClear = false;
    }
    return true;
}

} // namespace

void TPsdFileLayer::DrawToBitmap(QImage& Target, const TPsdBlendTable& Table, int Left, int Top, const QRect& Clip)
{
    if (!LoadImage())
        return;
    TImageTarget t(Target);
    const std::vector<TPlaneView> planes = OwnPlanes(*this);
    DrawLayer(*this, planes.data(), Table[size_t(FBlendMode)], t, Left, Top, Clip);
}

void TPsdFileLayer::DrawAviUtlFilter(quint8* Buffer, int Width, int Height, int Left, int Top)
{
    if (!Buffer || !FOwner || !LoadImage())
        return;
    TFilterTarget t{Buffer, Width, Height};
    const std::vector<TPlaneView> planes = OwnPlanes(*this);
    DrawLayer(*this, planes.data(), FOwner->BlendModeFilterFuncs()[size_t(FBlendMode)], t, Left, Top);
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

std::vector<char> TPSDImage::DrawnNodes(const QList<bool>& Visible) const
{
    // The list holds each group after its contents and the root last: walked
    // backwards, a node's group is decided before the node.
    std::vector<char> drawn(size_t(FTreeLists.Count()), 0);
    const TPsdFileTree* root = FTrees.Count() > 0 ? FTrees[0] : nullptr;
    const bool rootDrawn = root && root->FListIndex >= 0 && Visible.value(root->FListIndex);
    for (int i = FTreeLists.Count() - 1; i >= 0; --i) {
        const TPsdFileTree* node = FTreeLists[i];
        const bool above = node->FParent ? drawn[size_t(node->FParent->FListIndex)] != 0 : node == root || rootDrawn;
        drawn[size_t(i)] = Visible.value(i) && above;
    }
    return drawn;
}

bool TPSDImage::IsLayerDrawn(const TPsdFileLayer& Layer, const std::vector<char>& Nodes)
{
    return Layer.LayerType() == 0 && Layer.Tree() && Layer.Tree()->FListIndex >= 0
           && size_t(Layer.Tree()->FListIndex) < Nodes.size() && Nodes[size_t(Layer.Tree()->FListIndex)];
}

QList<const TPsdFileLayer*> TPSDImage::DrawnLayers(const std::vector<char>& Nodes) const
{
    QList<const TPsdFileLayer*> drawn;
    for (int i = 0; i < FTreeLists.Count(); ++i) {
        const TPsdFileLayer* layer = FTreeLists[i]->Layer();
        if (Nodes[size_t(i)] && layer && layer->LayerType() == 0)
            drawn.append(layer);
    }
    return drawn;
}

const TBitmapEx& TPSDImage::Bitmap()
{
    if (!FRendered)
        Render();
    return FComposition.Bitmap;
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
    if (!ComposeView(FTreeLists.VisibleFlags(), FComposition))
        FLoadError = psdmem::NotEnoughMemoryMessage(Width(), Height());
    FRendered = true;
}

const TBitmapEx& TPSDImage::Render(const TPSDImageView& View, TPsdComposition& Into) const
{
    ComposeView(View.Visible, Into);
    return Into.Bitmap;
}

bool TPSDImage::ComposeView(const QList<bool>& Visible, TPsdComposition& Into) const
{
    if (Into.LoadSerial != FLoadSerial || Into.ComposedVisible.size() != FLayers.Count()
        || Into.Bitmap.size() != QSize(Width(), Height()))
        return ComposeAll(Visible, Into);
    // Only where a layer appeared or disappeared can the result differ; the
    // layers are drawn pixel by pixel, so drawing them again inside that
    // region gives the same bytes as a whole composition.
    const std::vector<char> nodes = DrawnNodes(Visible);
    QRect region;
    for (int i = 0; i < FLayers.Count(); ++i) {
        const TPsdFileLayer& layer = *FLayers[i];
        const bool drawn = IsLayerDrawn(layer, nodes);
        if (drawn != Into.ComposedVisible[i])
            region |= LayerCanvasRect(layer);
        Into.ComposedVisible[i] = drawn;
    }
    if (!region.isEmpty() && !ComposeRegion(region, nodes, Into))
        return FailForMemory(Into);
    return true;
}

bool TPSDImage::ComposeAll(const QList<bool>& Visible, TPsdComposition& Into) const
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
    const std::vector<char> nodes = DrawnNodes(Visible);
    if (!ComposeRegion(bitmap.rect(), nodes, Into))
        return FailForMemory(Into);
    for (const TPsdFileLayer* layer : FLayers)
        Into.ComposedVisible.append(IsLayerDrawn(*layer, nodes));
    return true;
}

bool TPSDImage::FailForMemory(TPsdComposition& Into)
{
    static_cast<QImage&>(Into.Bitmap) = QImage();
    Into.ComposedVisible.clear();
    return false;
}

bool TPSDImage::ComposeRegion(const QRect& Region, const std::vector<char>& Nodes, TPsdComposition& Into) const
{
    if (Region.isEmpty())
        return true;
    TImageTarget target(Into.Bitmap);
    return ComposeLayers(DrawnLayers(Nodes), target, FBlendModeBMPFuncs, Region, true, ClearedPixel);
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
    // a Bitmap read afterwards still composes it. A composition that does
    // not fit into memory leaves the buffer empty rather than half drawn.
    TFilterTarget target{Buffer, Width(), Height()};
    if (!ComposeLayers(DrawnLayers(DrawnNodes(FTreeLists.VisibleFlags())), target, FBlendModeFilterFuncs,
                       QRect(0, 0, Width(), Height()), false, 0u)) {
        std::memset(Buffer, 0, bytes);
        FLoadError = psdmem::NotEnoughMemoryMessage(Width(), Height());
    }
}
