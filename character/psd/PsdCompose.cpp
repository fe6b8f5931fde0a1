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
void DrawLayer(const TPsdFileLayer& Layer, TPsdBlendFunc Blend, Target& T, int OriginX, int OriginY)
{
    const TPsdFileChannels& channels = Layer.Channels();
    if (channels.Count() == 0 || !Layer.Owner())
        return;
    const qint64 left = channels[0]->Left(), top = channels[0]->Top();
    const qint64 x0 = std::max<qint64>({left, 0, OriginX});
    const qint64 y0 = std::max<qint64>({top, 0, OriginY});
    const qint64 x1 = std::min<qint64>({left + channels.Width(), Layer.Owner()->Width(), qint64(OriginX) + T.Width()});
    const qint64 y1 = std::min<qint64>({top + channels.Height(), Layer.Owner()->Height(), qint64(OriginY) + T.Height()});
    // Components without a channel: alpha opaque, colours 0; each keeps the
    // value of the pixel before it when a channel ends early.
    quint32 source = 0xFF000000u;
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

void TPsdFileLayer::DrawToBitmap(QImage& Target, const TPsdBlendTable& Table, int Left, int Top)
{
    LoadImage();
    TImageTarget t{Target};
    DrawLayer(*this, Table[size_t(FBlendMode)], t, Left, Top);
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

void TPSDImage::Render()
{
    FBitmap.SetSize(Width(), Height());
    FBitmap.fill(0x00FFFFFFu);
    DrawList(FTrees, [this](TPsdFileLayer& Layer) { Layer.DrawToBitmap(FBitmap, FBlendModeBMPFuncs, 0, 0); });
    FRendered = true;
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
    DrawList(FTrees, [&](TPsdFileLayer& Layer) { Layer.DrawAviUtlFilter(Buffer, Width(), Height(), 0, 0); });
    FRendered = true;
}
