#pragma once
// Builds PSD file bytes for tests and benchmarks, from the published layout
// of the format: header, colour-mode data, image resources (a JPEG
// thumbnail among them), the layer-and-mask section with its layer records
// (bottom layer first) and channel data in any compression at 8 or 16 bits,
// either in the layer information or in a global "Lr16" block, the global
// layer mask and global blocks, and a merged picture. Every length can be
// made to lie, and Build() reports where each part of the file begins so
// tests can patch or cut it. Qt only, so that benchmarks can use it too.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace psd {

QByteArray U16(quint16 v);
QByteArray U32(quint32 v);
QByteArray I32(qint32 v);

// Compression of channel data.
enum Compression { Raw = 0, PackBits = 1, Zip = 2, ZipPredicted = 3 };

// One row as PackBits runs.
QByteArray PackBitsRow(const QByteArray& Row);
// Channel data for Height rows of Width samples (Depth 8: one byte each;
// Depth 16: two bytes, big-endian): the compression word, then the data.
QByteArray EncodeChannel(const QByteArray& Samples, int Width, int Height, int Depth, int Compression);
// 8-bit samples as 16-bit ones (v * 257, big-endian).
QByteArray Widen(const QByteArray& Samples8);

struct Channel
{
    quint16 Id = 0;            // 0 red, 1 green, 2 blue, 65535 transparency, 65534 user mask
    QByteArray Data;           // compression word and data as they stand in the file
    std::optional<quint32> DeclaredLength;
};

// A keyed block: signature, key, length, data.
struct Block
{
    QByteArray Signature = "8BIM";
    QByteArray Key;
    QByteArray Data;
    std::optional<quint32> DeclaredLength;
};
// The Unicode name block: character count, then UTF-16 big-endian.
Block Luni(const QString& Name);
// The section-type block: the type, then Length - 4 more zero bytes (a
// Length below 4 writes only that many bytes of the type).
Block Lsct(quint32 Type, int Length = 4);

struct Layer
{
    qint32 Top = 0, Left = 0, Bottom = 0, Right = 0;
    QList<Channel> Channels;
    QByteArray BlendSignature = "8BIM";
    QByteArray BlendKey = "norm";
    quint8 Opacity = 255;
    quint8 Clipping = 0;
    quint8 Flags = 0;
    QByteArray Mask;           // the layer-mask data (its length is written before it)
    QByteArray BlendingRanges; // the blending-range data
    QByteArray Name;           // the 8-bit name, written padded to a multiple of 4
    QList<Block> Blocks;
    QByteArray ExtraTail;      // raw bytes after the blocks, inside the extra data
    std::optional<quint32> DeclaredExtraLength;
};

// A layer of the picture Image placed at Left, Top: channels red, green,
// blue and, when the picture has alpha, transparency (before the colours).
Layer ImageLayer(const QImage& Image, int Left, int Top, int Compression, int Depth = 8,
                 const QByteArray& Name = "layer");
// A layer over Rect with the given channels of Rect's size: per channel its
// identifier and its 8-bit samples (widened at depth 16).
Layer PlaneLayer(const QRect& Rect, const QList<QPair<quint16, QByteArray>>& Planes, int Compression, int Depth = 8,
                 const QByteArray& Name = "layer");
// A group in file order (bottom first): its end marker, the children, then
// the group's own record (section type 1 open, 2 closed).
QList<Layer> Group(const QString& Name, const QList<Layer>& Children, bool Open = true);

// A picture of Canvas holding Count small pixel layers of LayerSize in
// Compression, spread over it, a hundred to a group, each record as a
// painting program writes it (an 8-bit and a Unicode name, blending ranges
// for grey and every channel): what a character made of thousands of parts
// looks like.
struct Builder;
Builder ManySmallLayers(QSize Canvas, int Count, QSize LayerSize, int Compression);

// Count layers of one shape, each of one colour (seven reds, five greens,
// three blues, opaque or half transparent, so that its rows compress as
// a painting program's flat areas do): layer i stands at Origin + (i %
// Cycle) * Step, anywhere on or off the picture of Canvas; at Depth bits in
// Compression. What a generator of layer shapes (wide, tall, clipped,
// thousands deep) makes for the composition's memory and time.
struct Shapes
{
    QSize Canvas;
    int Count = 1;
    QSize Size;
    QPoint Origin;
    QPoint Step;
    int Cycle = 1;
    int Depth = 8;
    int Compression = Raw;
};
Builder ShapesFile(const Shapes& S);

struct Resource
{
    QByteArray Signature = "8BIM";
    quint16 Id = 1000;
    QByteArray Name;
    QByteArray Data;
    std::optional<quint32> DeclaredLength;
};
// The JPEG thumbnail resource (1036) of Image; the header's width and height
// may be made to lie.
Resource ThumbnailResource(const QImage& Image, std::optional<QSize> DeclaredSize = {});

// Where the parts of the last built file begin.
struct Offsets
{
    qint64 Version = 0, Depth = 0, ColorMode = 0, Height = 0, Width = 0;
    qint64 ColorModeData = 0, Resources = 0, LayerMask = 0, LayerInfo = 0, LayerCount = 0;
    QList<qint64> Records;          // each record's start
    QList<qint64> BlendSignatures;  // each record's blend-mode signature
    QList<qint64> ExtraData;        // each record's extra-data length field
    QList<QList<qint64>> ChannelData;
    qint64 ChannelDataStart = 0, GlobalMask = 0, GlobalBlocks = 0, ImageData = 0, End = 0;
    // Every section and record start, in file order.
    QList<qint64> Boundaries() const;
};

struct Builder
{
    QByteArray Signature = "8BPS";
    quint16 Version = 1;
    quint16 Channels = 3;
    quint32 Width = 16;
    quint32 Height = 8;
    quint16 Depth = 8;
    quint16 ColorMode = 3;
    QByteArray ColorModeData;
    QList<Resource> Resources;
    QList<Layer> Layers;            // bottom first
    bool NegativeCount = false;
    bool InLr16 = false;            // records and channel data in a global "Lr16" block
    bool NoLayerMask = false;       // a layer-and-mask section of length 0
    QByteArray GlobalMask;
    QList<Block> GlobalBlocks;
    // The merged picture (Width x Height, PackBits); zeros when null.
    QImage Merged;
    std::optional<quint32> DeclaredResourcesLength, DeclaredLayerMaskLength, DeclaredLayerInfoLength;

    QByteArray Build();
    Offsets Where;                  // filled by Build()
};

void PatchU16(QByteArray& File, qint64 Offset, quint16 Value);
void PatchU32(QByteArray& File, qint64 Offset, quint32 Value);
void PatchBytes(QByteArray& File, qint64 Offset, const QByteArray& Bytes);

} // namespace psd
