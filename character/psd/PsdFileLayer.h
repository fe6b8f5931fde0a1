#pragma once
// The layer records of a PSD picture: each record's channels with their
// rectangles and decoded planes, its blend mode, blending ranges, names and
// section type.
#include "character/psd/FileStreamBuf.h"
#include "character/psd/PsdMemory.h"
#include "persistence/BitmapEx.h"
#include "persistence/Persistent.h"
#include "platform/ObjectList.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <array>

class TPSDImage;
class TPsdFileTree;

// Blend modes, selected by the 4-byte keys of the layer records (BlendKeys).
enum class TPsdFileBlandType {
    btNil, btPass, btNorm, btDiss, btDark, btMul, btIdiv, btLbrn, btDkCl, btLite,
    btScrn, btDiv, btLddg, btLgCl, btOver, btSLit, btHLit, btVLit, btLLit, btPLit,
    btHMix, btDiff, btSmud, btFsub, btFdiv, btHue, btSat, btCol, btLum
};
constexpr int PsdBlendTypeCount = 29;

// The key of each blend mode in value order; btNil has none (empty).
extern const std::array<const char*, PsdBlendTypeCount> PsdBlendKeys;
// The blend mode of a 4-byte key, compared byte for byte in table order;
// btNil for any other key.
TPsdFileBlandType PsdBlendTypeOfKey(const QByteArray& Key);

// The kind of a channel by its identifier: 0, 1, 2, 65535, 65534; ctNil for
// any other.
enum class TPsdFileColorType { ctR, ctG, ctB, ctAlpha, ctMask, ctNil };
TPsdFileColorType PsdColorTypeOf(quint16 Mode);

// The largest side a layer or channel rectangle may have; larger (or
// negative) sides give an empty channel.
constexpr qint64 PsdMaxSide = 30000;

// One blending-range pair, as read.
class TPsdFileBlend
{
public:
    quint32 Source() const { return FSource; }
    quint32 Address() const { return FAddress; }

private:
    friend struct TPsdLayerRecordReader;
    quint32 FSource = 0;
    quint32 FAddress = 0;
};

class TPsdFileChannel
{
public:
    quint32 ImageLength() const { return FImageLength; }
    qint32 Top() const { return FTop; }
    qint32 Left() const { return FLeft; }
    qint32 Right() const { return FRight; }
    qint32 Bottom() const { return FBottom; }
    quint16 Mode() const { return FMode; }
    qint64 ImageAdr() const { return FImageAdr; }
    TPsdFileColorType ColorType() const { return FColorType; }
    qint64 Width() const { return qint64(FRight) - FLeft; }
    qint64 Height() const { return qint64(FBottom) - FTop; }
    // A side negative or above PsdMaxSide: the channel has no pixels.
    bool IsEmptyRect() const;

    // The decoded pixels: the part of the channel's rectangle that lies on
    // the picture, in picture coordinates, one byte per pixel, rows of
    // PlaneRect().width() bytes. Empty until decoded, and for a channel
    // wholly off the picture. Plane answers a copy.
    QRect PlaneRect() const { return FPlaneRect; }
    QByteArray Plane() const;
    const quint8* ScanLine(int Row) const { return FPlaneData + qsizetype(Row) * FPlaneRect.width(); }

private:
    friend struct TPsdLayerRecordReader;
    friend struct TPsdChannelDecoder;
    quint32 FImageLength = 0;
    qint32 FTop = 0;
    qint32 FLeft = 0;
    qint32 FRight = 0;
    qint32 FBottom = 0;
    quint16 FMode = 0;
    qint64 FImageAdr = 0;
    TPsdFileColorType FColorType = TPsdFileColorType::ctNil;
    QRect FPlaneRect;
    // The rows: in FPlane, or (uncompressed 8-bit data wholly on the
    // picture) the channel's own bytes in the kept file.
    const quint8* FPlaneData = nullptr;
    TPsdBuffer FPlane;
};

// Where a layer's planes are decoded from: the bytes of the file its records
// were read from (whoever read them keeps them for as long as the layer
// lives), the sample depth and the picture the planes are cut to.
struct TPsdChannelSource
{
    const quint8* Bytes = nullptr;
    qint64 Size = 0;
    int Depth = 8;
    int CanvasWidth = 0;
    int CanvasHeight = 0;
};

class TPsdFileChannels : public TObjectList<TPsdFileChannel>
{
public:
    using TObjectList<TPsdFileChannel>::Add;
    TPsdFileChannel* Add();
    // The largest sides of the red, green and blue channels; transparency
    // and mask channels do not count.
    qint64 Width() const;
    qint64 Height() const;
    int IndexOfColorType(TPsdFileColorType ColorType) const;
};

class TPsdFileBlends : public TObjectList<TPsdFileBlend>
{
public:
    using TObjectList<TPsdFileBlend>::Add;
    TPsdFileBlend* Add();
};

class TPsdFileLayer : public TPersistent
{
    Q_OBJECT
public:
    explicit TPsdFileLayer(TPSDImage* AOwner = nullptr);

    qint32 ChannelCount() const { return FChannelCount; }
    TPsdFileChannels& Channels() { return FChannels; }
    const TPsdFileChannels& Channels() const { return FChannels; }
    qint32 TransParent() const { return FTransParent; }
    qint32 Clipping() const { return FClipping; }
    qint32 Flag() const { return FFlag; }
    // The hidden bit (2) of the flags is clear.
    bool Visible() const { return (FFlag & 2) == 0; }
    const TPsdFileBlends& Blends() const { return FBlends; }
    const TPsdFileBlend& BlendGlay() const { return FBlendGlay; }
    QByteArray NameShifJis() const { return FNameShifJis; }
    QString NameUnicode() const { return FNameUnicode; }
    // The Unicode name when there is one, else the 8-bit name in the ANSI
    // code page. Setting it sets the Unicode name.
    QString Name() const;
    void SetName(const QString& Value) { FNameUnicode = Value; }
    // 0 a pixel layer, 1 an open group, 2 a closed group, 3 a group's end
    // marker.
    qint32 LayerType() const { return FLayerType; }
    TPSDImage* Owner() const { return FOwner; }
    TPsdFileBlandType BlendMode() const { return FBlendMode; }
    // The names of the enclosing groups, each followed by "/", empty names
    // left out (AnmGroup2), with the layer's own name after them (AnmText);
    // AnmGroup is a pixel layer's innermost group, or its own name at the
    // top level. Each takes the names the layers had when the file was read.
    // Empty for an end marker.
    QString AnmText() const;
    QString AnmGroup() const { return FAnmGroup; }
    QString AnmGroup2() const;
    bool ImageLoaded() const { return FImageLoaded; }
    qint32 Index() const { return FIndex; }
    // The layer's node in the group tree (none before the tree is built).
    TPsdFileTree* Tree() const { return FTree; }
    // The node's visibility (false without a node); setting it applies the
    // node's switching rules.
    bool TreeVisible() const;
    void SetTreeVisible(bool Value);

    // Decodes the planes of every channel from the reader's bytes (at the
    // depth and picture size of the layer's source) unless they are decoded
    // already. Never raises: damaged channel data leaves the rest of its
    // plane zero. False, and no plane, when memory ran out.
    bool LoadFromBitmap(const TFileStreamBuf& Stream);
    // The same from the layer's source.
    bool LoadImage();
    // LoadImage for every layer of Layers, their channels decoded side by
    // side on the threads Qt's pool has free. False when memory ran out for
    // any of them (those keep no planes).
    static bool LoadImages(const QList<TPsdFileLayer*>& Layers);
    const TPsdChannelSource& Source() const { return FSource; }
    void SetSource(const TPsdChannelSource& Value) { FSource = Value; }
    // Frees the decoded planes; the next LoadImage decodes them again.
    void UnloadImage();
    // This layer alone, drawn into Bitmap sized to the layer (white, alpha 0,
    // first) through the owner's bitmap table; only the part on the picture
    // is drawn. False, Bitmap untouched, for a layer of no or five channels;
    // else true when the layer has rows. Planes it decodes are freed again.
    bool ImageToBitmap(TBitmapEx& Bitmap);
    // Draws this layer into a filter buffer (Width x Height x 4 bytes red,
    // green, blue, alpha) through the owner's filter table, the buffer's
    // origin standing at Left, Top of the picture.
    void DrawAviUtlFilter(quint8* Buffer, int Width, int Height, int Left, int Top);
    // Draws this layer into a bitmap of 32-bit pixels through Table, the
    // bitmap's origin standing at Left, Top of the picture; only pixels inside
    // Clip (picture coordinates) when it is given.
    void DrawToBitmap(QImage& Target, const std::array<quint32 (*)(quint32, quint32), PsdBlendTypeCount>& Table,
                      int Left, int Top, const QRect& Clip = QRect());

private:
    friend struct TPsdLayerRecordReader;
    friend class TPSDImage;
    bool DecodeFrom(const quint8* File, qint64 Size, bool MayRefer);

    qint32 FChannelCount = 0;
    TPsdFileChannels FChannels;
    qint32 FTransParent = 255;
    qint32 FClipping = 0;
    qint32 FFlag = 0;
    TPsdFileBlends FBlends;
    TPsdFileBlend FBlendGlay;
    QByteArray FNameShifJis;
    QString FNameUnicode;
    qint32 FLayerType = 0;
    TPSDImage* FOwner = nullptr; // the picture holding the layer: only its composition looks into it
    TPsdChannelSource FSource;
    TPsdFileBlandType FBlendMode = TPsdFileBlandType::btNil;
    // The paths are walked up from the layer when asked for, so that deep
    // nesting costs memory per layer, not per layer and level.
    bool FHasPath = false;
    const TPsdFileLayer* FPathGroup = nullptr; // the enclosing group, for the paths
    QString FPathName;                         // the name the paths of the layers inside give it
    QString FAnmName;                          // the last part of AnmText
    QString FAnmGroup;
    TPsdFileTree* FTree = nullptr;
    bool FImageLoaded = false;
    qint32 FIndex = 0;
};

class TPsdFileLayers : public TObjectList<TPsdFileLayer>
{
public:
    using TObjectList<TPsdFileLayer>::Add;
    TPsdFileLayer* Add();
    // The first layer whose AnmText equals Text exactly, else -1.
    int IndexOfAnmText(const QString& Text) const;
};
