// Drawing one layer through a blend table: the source pixel is merged from
// the layer's channels in their order and combined with the target pixel.
#include "character/psd/PSDImage.h"

#include <cstring>

namespace {

// The target of a draw: 32-bit pixels 0xAARRGGBB in a QImage, or the bytes
// red, green, blue, alpha of a filter buffer.
struct TImageTarget
{
    QImage& Image;
    int Width() const { return Image.width(); }
    int Height() const { return Image.height(); }
    quint32 Get(int x, int y) const { return reinterpret_cast<const quint32*>(Image.constScanLine(y))[x]; }
    void Set(int x, int y, quint32 v) { reinterpret_cast<quint32*>(Image.scanLine(y))[x] = v; }
};

struct TFilterTarget
{
    quint8* Buffer;
    int W, H;
    int Width() const { return W; }
    int Height() const { return H; }
    quint32 Get(int x, int y) const
    {
        const quint8* p = Buffer + (qsizetype(y) * W + x) * 4;
        return quint32(p[3]) << 24 | quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2];
    }
    void Set(int x, int y, quint32 v)
    {
        quint8* p = Buffer + (qsizetype(y) * W + x) * 4;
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

// Draws Layer (planes decoded) onto Target whose origin stands at OriginX,
// OriginY of the picture; only the part of the layer on the picture exists.
template <class Target>
void DrawLayer(const TPsdFileLayer& Layer, TPsdBlendFunc Blend, Target& T, int OriginX, int OriginY,
               const QRect& Clip = QRect())
{
    const TPsdFileChannels& channels = Layer.Channels();
    if (channels.Count() == 0 || !Layer.Owner())
        return;
    const qint64 left = channels[0]->Left(), top = channels[0]->Top();
    qint64 x0 = std::max<qint64>({left, 0, OriginX});
    qint64 y0 = std::max<qint64>({top, 0, OriginY});
    qint64 x1 = std::min<qint64>({left + channels.Width(), Layer.Owner()->Width(), qint64(OriginX) + T.Width()});
    qint64 y1 = std::min<qint64>({top + channels.Height(), Layer.Owner()->Height(), qint64(OriginY) + T.Height()});
    if (Clip.isValid()) {
        x0 = std::max<qint64>(x0, Clip.left());
        y0 = std::max<qint64>(y0, Clip.top());
        x1 = std::min<qint64>(x1, qint64(Clip.left()) + Clip.width());
        y1 = std::min<qint64>(y1, qint64(Clip.top()) + Clip.height());
    }
    if (x1 <= x0 || y1 <= y0)
        return;
    // Components without a channel: alpha opaque, colours 0.
    quint32 source = 0xFF000000u;

    // Usually every colour and alpha plane covers all that is drawn: then
    // each pixel is read straight from the planes' rows.
    const quint8* rows[4] = {}; // per component (shift / 8): the plane's row, or none
    qint64 lefts[4] = {};
    const TPsdFileChannel* planes[4] = {};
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
    const bool normal = Blend == &psdblend::Normal;
    if (covered) {
        for (qint64 y = y0; y < y1; ++y) {
            for (int k = 0; k < 4; ++k)
                if (planes[k]) {
                    rows[k] = planes[k]->ScanLine(int(y) - planes[k]->PlaneRect().top());
                    lefts[k] = planes[k]->PlaneRect().left();
                }
            const int ty = int(y - OriginY);
            for (qint64 x = x0; x < x1; ++x) {
                quint32 s = source;
                for (int k = 0; k < 4; ++k)
                    if (rows[k])
                        s = (s & ~(0xFFu << (8 * k))) | quint32(rows[k][x - lefts[k]]) << (8 * k);
                const int tx = int(x - OriginX);
                if (normal) {
                    // The normal formulas give the source itself for an opaque
                    // source and the destination for a transparent one.
                    const quint32 sa = s >> 24;
                    if (sa == 255)
                        T.Set(tx, ty, s);
                    else if (sa != 0)
                        T.Set(tx, ty, psdblend::Normal(s, T.Get(tx, ty)));
                } else {
                    T.Set(tx, ty, Blend(s, T.Get(tx, ty)));
                }
            }
        }
        return;
    }

    // Otherwise a channel whose plane does not reach a pixel ends the merge
    // for it, and the components not yet merged keep the value of the pixel
    // before.
    for (qint64 y = y0; y < y1; ++y)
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
            const int tx = int(x - OriginX), ty = int(y - OriginY);
            T.Set(tx, ty, Blend(source, T.Get(tx, ty)));
        }
}

} // namespace

void TPsdFileLayer::DrawToBitmap(QImage& Target, const TPsdBlendTable& Table, int Left, int Top, const QRect& Clip)
{
    LoadImage();
    TImageTarget t{Target};
    DrawLayer(*this, Table[size_t(FBlendMode)], t, Left, Top, Clip);
}

void TPsdFileLayer::DrawAviUtlFilter(quint8* Buffer, int Width, int Height, int Left, int Top)
{
    if (!Buffer || !FOwner)
        return;
    LoadImage();
    TFilterTarget t{Buffer, Width, Height};
    DrawLayer(*this, FOwner->BlendModeFilterFuncs()[size_t(FBlendMode)], t, Left, Top);
}

bool TPsdFileLayer::ImageToBitmap(TBitmapEx& Bitmap)
{
    if (FChannels.Count() == 0 || FChannels.Count() == 5 || !FOwner)
        return false;
    LoadImage();
    const qint64 w = FChannels.Width(), h = FChannels.Height();
    Bitmap.SetSize(int(std::clamp<qint64>(w, 0, PsdMaxSide)), int(std::clamp<qint64>(h, 0, PsdMaxSide)));
    Bitmap.fill(0x00FFFFFFu);
    DrawToBitmap(Bitmap, FOwner->BlendModeBMPFuncs(), FChannels[0]->Left(), FChannels[0]->Top());
    return h != 0;
}

template <class Draw>
void TPSDImage::DrawList(const TPsdFileTrees& List, const Draw& DrawLayer)
{
    for (int i = List.Count() - 1; i >= 0; --i) {
        TPsdFileTree* node = List[i];
        if (!node->Visible())
            continue;
        DrawList(node->Trees(), DrawLayer);
        if (node->Layer() && node->Layer()->LayerType() == 0)
            DrawLayer(*node->Layer());
    }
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
    if (FComposedVisible.size() != FLayers.Count() || FBitmap.size() != QSize(Width(), Height())) {
        RenderAll();
        return;
    }
    // Only where a layer appeared or disappeared can the result differ; the
    // layers are drawn pixel by pixel, so drawing them again inside that
    // region gives the same bytes as a whole composition.
    QRect region;
    for (int i = 0; i < FLayers.Count(); ++i) {
        const bool drawn = IsDrawn(*FLayers[i]);
        if (drawn != FComposedVisible[i])
            region |= LayerCanvasRect(*FLayers[i]);
        FComposedVisible[i] = drawn;
    }
    if (!region.isEmpty())
        ComposeRegion(region);
    FRendered = true;
}

void TPSDImage::RenderAll()
{
    FBitmap.SetSize(Width(), Height());
    ComposeRegion(FBitmap.rect());
    FComposedVisible.clear();
    for (const TPsdFileLayer* layer : FLayers)
        FComposedVisible.append(IsDrawn(*layer));
    FRendered = true;
}

void TPSDImage::ComposeRegion(const QRect& Region)
{
    for (int y = Region.top(); y <= Region.bottom(); ++y)
        std::fill_n(reinterpret_cast<quint32*>(FBitmap.scanLine(y)) + Region.left(), Region.width(), 0x00FFFFFFu);
    DrawList(FTrees, [&](TPsdFileLayer& Layer) { Layer.DrawToBitmap(FBitmap, FBlendModeBMPFuncs, 0, 0, Region); });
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
    std::memset(Buffer, 0, size_t(Width()) * size_t(Height()) * 4);
    // The bitmap is not touched here, so it is not marked as composed either:
    // a Bitmap read afterwards still composes it.
    DrawList(FTrees, [&](TPsdFileLayer& Layer) { Layer.DrawAviUtlFilter(Buffer, Width(), Height(), 0, 0); });
}
