#pragma once
// The layer records of a PSD picture: each record's channels with their
// rectangles and decoded planes, its blend mode, blending ranges, names and
// section type.
#include "character/psd/FileStreamBuf.h"
#include "character/psd/PsdMemory.h"
#include "persistence/BitmapEx.h"
#include "platform/ObjectList.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <array>
#include <iterator>
#include <memory>

class TPSDImage;
class TPsdFileTree;

// Blend modes, selected by the 4-byte keys of the layer records (BlendKeys).
enum class TPsdFileBlandType : quint8 {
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
enum class TPsdFileColorType : quint8 { ctR, ctG, ctB, ctAlpha, ctMask, ctNil };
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

// A channel's decoded pixels, made when the channel is decoded.
struct TPsdChannelPlane
{
    QRect Rect;
    // The rows: in Buffer, or (uncompressed 8-bit data wholly on the
    // picture) the channel's own bytes in the kept file.
    const quint8* Data = nullptr;
    TPsdBuffer Buffer;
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
    QRect PlaneRect() const { return FPlane ? FPlane->Rect : QRect(); }
    QByteArray Plane() const;
    const quint8* ScanLine(int Row) const { return FPlane->Data + qsizetype(Row) * FPlane->Rect.width(); }

private:
    friend struct TPsdLayerRecordReader;
    friend struct TPsdChannelDecoder;
    // Thousands of layers hold four or five channels each, most of them
    // never decoded into planes: the plane is apart, made when decoded.
    qint64 FImageAdr = 0;
    quint32 FImageLength = 0;
    qint32 FTop = 0;
    qint32 FLeft = 0;
    qint32 FRight = 0;
    qint32 FBottom = 0;
    quint16 FMode = 0;
    TPsdFileColorType FColorType = TPsdFileColorType::ctNil;
    std::unique_ptr<TPsdChannelPlane> FPlane;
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

// The channels or blending ranges of one record: made once, when the record
// is read, in one block (so that thousands of layers do not cost an
// allocation per channel), their addresses fixed from then on. Reads like an
// object list: Items and [] answer pointers (an index the list lacks raises
// EArgumentOutOfRangeException), and a loop over it gives pointers.
template <class T>
class TPsdRecordList
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T**;
        using reference = T*;
        const_iterator() = default;
        explicit const_iterator(T* At) : FAt(At) {}
        T* operator*() const { return FAt; }
        const_iterator& operator++()
        {
            ++FAt;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++FAt;
            return before;
        }
        bool operator==(const const_iterator& Other) const = default;

    private:
        T* FAt = nullptr;
    };

    TPsdRecordList() = default;
    TPsdRecordList(const TPsdRecordList&) = delete;
    TPsdRecordList& operator=(const TPsdRecordList&) = delete;

    int Count() const { return FCount; }
    bool IsEmpty() const { return FCount == 0; }
    T* Items(int Index) const
    {
        if (Index < 0 || Index >= FCount)
            throw EArgumentOutOfRangeException();
        return &FItems[size_t(Index)];
    }
    T* operator[](int Index) const { return Items(Index); }
    T* First() const { return Items(0); }
    T* Last() const { return Items(FCount - 1); }
    const_iterator begin() const { return const_iterator(FItems.get()); }
    const_iterator end() const { return const_iterator(FItems.get() + FCount); }

    // Replaces the list by Count new values (the reader knows the count
    // before the first one, and has checked it against the bytes they take).
    void Reset(int Count)
    {
        FItems.reset(Count > 0 ? new T[size_t(Count)] : nullptr);
        FCount = Count > 0 ? Count : 0;
    }

private:
    std::unique_ptr<T[]> FItems;
    int FCount = 0;
};

class TPsdFileChannels : public TPsdRecordList<TPsdFileChannel>
{
public:
    // The largest sides of the red, green and blue channels; transparency
    // and mask channels do not count.
    qint64 Width() const;
    qint64 Height() const;
    int IndexOfColorType(TPsdFileColorType ColorType) const;
};

class TPsdFileBlends : public TPsdRecordList<TPsdFileBlend>
{
};

// One layer record. Not an object of Qt's (nothing connects to it or asks
// it for its class): a file of thousands of layers holds one each, and the
// picture's memory bound counts them.
class TPsdFileLayer
{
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
    QString AnmGroup() const;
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
    // Every layer of a picture shares its picture's source, which outlives
    // them; a layer of none has an empty source.
    const TPsdChannelSource& Source() const { return *FSource; }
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

    // Kept small: a picture holds one per record, thousands of them.
    TPsdFileChannels FChannels;
    TPsdFileBlends FBlends;
    TPsdFileBlend FBlendGlay;
    QByteArray FNameShifJis;
    QString FNameUnicode;
    TPSDImage* FOwner = nullptr; // the picture holding the layer: only its composition looks into it
    const TPsdChannelSource* FSource;
    // The paths are walked up from the layer when asked for, so that deep
    // nesting costs memory per layer, not per layer and level.
    const TPsdFileLayer* FPathGroup = nullptr; // the enclosing group, for the paths
    QString FPathName;                         // the name the paths of the layers inside give it
    QString FAnmName;                          // the last part of AnmText
    TPsdFileTree* FTree = nullptr;
    qint32 FLayerType = 0;
    qint32 FIndex = 0;
    quint16 FChannelCount = 0;
    quint8 FTransParent = 255;
    quint8 FClipping = 0;
    quint8 FFlag = 0;
    TPsdFileBlandType FBlendMode = TPsdFileBlandType::btNil;
    bool FHasPath = false;
    bool FImageLoaded = false;
};

class TPsdFileLayers : public TObjectList<TPsdFileLayer>
{
public:
    using TObjectList<TPsdFileLayer>::Add;
    TPsdFileLayer* Add();
    // The first layer whose AnmText equals Text exactly, else -1.
    int IndexOfAnmText(const QString& Text) const;
};
