// Drawing one layer through a blend table: the source pixel is merged from
// the layer's channels in their order and combined with the target pixel.
#include "character/psd/PSDImage.h"

#include <algorithm>
#include <cstring>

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

// Pixels From to From + Count of a row as DrawCoveredRow draws them, one by
// one.
template <bool All4, bool IsNormal, class Target>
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
// there.
template <bool All4, bool IsNormal, class Target>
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
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(a, clear)) == 0xFFFF)
                continue;
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(a, opaque)) != 0xFFFF) {
                DrawCoveredPixels<true, true, Target>(P, i, 16, Blend, Row, Tx);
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
    DrawCoveredPixels<All4, IsNormal, Target>(P, i, Count - i, Blend, Row, Tx);
}

// Draws Layer (planes decoded) onto Target whose origin stands at OriginX,
// OriginY of the picture; only the part of the layer on the picture exists.
template <class Target>
void DrawLayer(const TPsdFileLayer& Layer, TPsdBlendFunc Blend, Target& T, int OriginX, int OriginY,
               const QRect& Clip = QRect())
{
    const TPsdFileChannels& channels = Layer.Channels();
    if (channels.Count() == 0)
        return;
    const qint64 left = channels[0]->Left(), top = channels[0]->Top();
    qint64 x0 = std::max<qint64>({left, 0, OriginX});
    qint64 y0 = std::max<qint64>({top, 0, OriginY});
    qint64 x1 = std::min<qint64>({left + channels.Width(), Layer.Source().CanvasWidth, qint64(OriginX) + T.Width()});
    qint64 y1 = std::min<qint64>({top + channels.Height(), Layer.Source().CanvasHeight, qint64(OriginY) + T.Height()});
    if (Clip.isValid()) {
        x0 = std::max<qint64>(x0, Clip.left());
        y0 = std::max<qint64>(y0, Clip.top());
        x1 = std::min<qint64>(x1, qint64(Clip.left()) + Clip.width());
        y1 = std::min<qint64>(y1, qint64(Clip.top()) + Clip.height());
    }
    if (x1 <= x0 || y1 <= y0)
        return;

    // Usually every colour and alpha plane covers all that is drawn: then
    // each pixel is read straight from the planes' rows.
    const TPsdFileChannel* planes[4] = {}; // per component (shift / 8)
    bool covered = true;
    for (const TPsdFileChannel* c : channels) {
        const int shift = ComponentShift(c->ColorType());
        if (shift < 0)
            continue;
        const QRect r = c->PlaneRect();
        if (r.isEmpty() || r.left() > x0 || r.top() > y0 || qint64(r.left()) + r.width() < x1
            || qint64(r.top()) + r.height() < y1) {
            covered = false;
            break;
        }
        planes[shift / 8] = c;
    }
    if (covered) {
        const bool all4 = planes[0] && planes[1] && planes[2] && planes[3];
        const bool normal = Blend == &psdblend::Normal;
        const auto draw = all4 ? (normal ? &DrawCoveredRow<true, true, Target> : &DrawCoveredRow<true, false, Target>)
                               : (normal ? &DrawCoveredRow<false, true, Target> : &DrawCoveredRow<false, false, Target>);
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
    // before.
    quint32 source = 0xFF000000u;
    for (qint64 y = y0; y < y1; ++y) {
        const typename Target::Row row = T.RowAt(int(y - OriginY));
        for (qint64 x = x0; x < x1; ++x) {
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
            const int tx = int(x - OriginX);
            Target::Set(row, tx, Blend(source, Target::Get(row, tx)));
        }
    }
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
    if (!LoadImage())
        return false;
    picture.fill(0x00FFFFFFu);
    DrawToBitmap(picture, FOwner->BlendModeBMPFuncs(), FChannels[0]->Left(), FChannels[0]->Top());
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

template <class Draw>
bool TPSDImage::DrawVisible(const QList<bool>& Visible, const Draw& DrawLayer)
{
    MarkDrawn(Visible);
    // The planes of every layer to draw first, side by side.
    QList<TPsdFileLayer*> drawn;
    for (TPsdFileTree* node : FTreeLists)
        if (node->FDrawn && node->Layer() && node->Layer()->LayerType() == 0 && !node->Layer()->ImageLoaded())
            drawn.append(node->Layer());
    if (!TPsdFileLayer::LoadImages(drawn))
        return false;
    for (TPsdFileTree* node : FTreeLists)
        if (node->FDrawn && node->Layer() && node->Layer()->LayerType() == 0) {
            if (!node->Layer()->LoadImage())
                return false;
            DrawLayer(*node->Layer());
        }
    return true;
}

const TBitmapEx& TPSDImage::Bitmap()
{
    if (!FRendered)
        Render();
    return FBitmap;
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
    Render(View());
}

const TBitmapEx& TPSDImage::Render(const TPSDImageView& View)
{
    ComposeView(View.Visible);
    FRendered = true;
    return FBitmap;
}

void TPSDImage::ComposeView(const QList<bool>& Visible)
{
    if (FComposedVisible.size() != FLayers.Count() || FBitmap.size() != QSize(Width(), Height())) {
        ComposeAll(Visible);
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
        if (drawn != FComposedVisible[i])
            region |= LayerCanvasRect(layer);
        FComposedVisible[i] = drawn;
    }
    if (!region.isEmpty() && !ComposeRegion(region, Visible))
        return FailForMemory();
}

void TPSDImage::RenderAll()
{
    ComposeAll(FTreeLists.VisibleFlags());
    FRendered = true;
}

void TPSDImage::ComposeAll(const QList<bool>& Visible)
{
    FComposedVisible.clear();
    if (FBitmap.size() != QSize(Width(), Height()) || FBitmap.format() != QImage::Format_ARGB32) {
        // Every pixel is written by the composition: the bitmap's memory
        // needs no clearing first.
        static_cast<QImage&>(FBitmap) = QImage();
        if (Width() > 0 && Height() > 0) {
            static_cast<QImage&>(FBitmap) = psdmem::NewImage(Width(), Height());
            if (FBitmap.isNull())
                return FailForMemory();
        }
    }
    if (!ComposeRegion(FBitmap.rect(), Visible))
        return FailForMemory();
    MarkDrawn(Visible);
    for (const TPsdFileLayer* layer : FLayers)
        FComposedVisible.append(layer->LayerType() == 0 && layer->Tree() && layer->Tree()->FDrawn);
}

void TPSDImage::FailForMemory()
{
    static_cast<QImage&>(FBitmap) = QImage();
    FComposedVisible.clear();
    for (TPsdFileLayer* layer : FLayers)
        layer->UnloadImage();
    FLoadError = psdmem::NotEnoughMemoryMessage(Width(), Height());
    FRendered = true;
}

bool TPSDImage::ComposeRegion(const QRect& Region, const QList<bool>& Visible)
{
    if (Region.isEmpty())
        return true;
    const qsizetype stride = FBitmap.bytesPerLine();
    quint8* bits = FBitmap.bits();
    for (int y = Region.top(); y <= Region.bottom(); ++y)
        std::fill_n(reinterpret_cast<quint32*>(bits + y * stride) + Region.left(), Region.width(), 0x00FFFFFFu);
    return DrawVisible(Visible,
                       [&](TPsdFileLayer& Layer) { Layer.DrawToBitmap(FBitmap, FBlendModeBMPFuncs, 0, 0, Region); });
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
    if (!DrawVisible(FTreeLists.VisibleFlags(),
                     [&](TPsdFileLayer& Layer) { Layer.DrawAviUtlFilter(Buffer, Width(), Height(), 0, 0); })) {
        std::memset(Buffer, 0, bytes);
        FLoadError = psdmem::NotEnoughMemoryMessage(Width(), Height());
    }
}
