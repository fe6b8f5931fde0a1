/*
 * Implements the layer records. Blend keys and channel identifiers are mapped to enums, and
 * channel lists measure their colour planes. Layers answer their names and the slash-joined group
 * paths, found by walking up FPathGroup. Planes are decoded through TPsdChannelDecoder, either
 * from a reader's bytes or from the layer's shared TPsdChannelSource. FImageLoaded blocks a second
 * decode until UnloadImage clears it, and layer lists find a layer by its path text.
 */
#include "character/psd/PsdFileLayer.h"

#include "character/psd/PsdChannelDecode.h"
#include "character/psd/PsdFileTree.h"
#include "platform/AnsiCodePage.h"

#include <algorithm>
#include <cstring>

// Indexed by the blend type's value, so the entry at 0 is the empty key of btNil and every other
// entry is four characters.
const std::array<const char*, PsdBlendTypeCount> PsdBlendKeys = {
    "",     "pass", "norm", "diss", "dark", "mul ", "idiv", "lbrn", "dkCl", "lite",
    "scrn", "div ", "lddg", "lgCl", "over", "sLit", "hLit", "vLit", "lLit", "pLit",
    "hMix", "diff", "smud", "fsub", "fdiv", "hue ", "sat ", "colr", "lum "};

// The size check comes first because memcmp reads four bytes of Key. The scan starts at 1, so the
// empty btNil entry is never compared.
TPsdFileBlandType PsdBlendTypeOfKey(const QByteArray& Key)
{
    if (Key.size() != 4)
        return TPsdFileBlandType::btNil;
    for (int i = 1; i < PsdBlendTypeCount; ++i)
        if (std::memcmp(Key.constData(), PsdBlendKeys[size_t(i)], 4) == 0)
            return TPsdFileBlandType(i);
    return TPsdFileBlandType::btNil;
}

TPsdFileColorType PsdColorTypeOf(quint16 Mode)
{
    switch (Mode) {
    case 0: return TPsdFileColorType::ctR;
    case 1: return TPsdFileColorType::ctG;
    case 2: return TPsdFileColorType::ctB;
    case 65535: return TPsdFileColorType::ctAlpha;
    case 65534: return TPsdFileColorType::ctMask;
    default: return TPsdFileColorType::ctNil;
    }
}

// Sides are taken as 64-bit differences, so no pair of qint32 edges can overflow. For example,
// Left -2147483648 and Right 2147483647 give 4294967295, which is above PsdMaxSide and so empty. A
// side of exactly 0 does not count as empty here.
bool TPsdFileChannel::IsEmptyRect() const
{
    return Width() < 0 || Height() < 0 || Width() > PsdMaxSide || Height() > PsdMaxSide;
}

static bool IsColourChannel(const TPsdFileChannel* c)
{
    return c->ColorType() == TPsdFileColorType::ctR || c->ColorType() == TPsdFileColorType::ctG
           || c->ColorType() == TPsdFileColorType::ctB;
}

// Starts from 0, so a list with no red, green or blue channel, or with only negative sides,
// answers 0.
qint64 TPsdFileChannels::Width() const
{
    qint64 w = 0;
    for (const TPsdFileChannel* c : *this)
        if (IsColourChannel(c))
            w = std::max(w, c->Width());
    return w;
}

qint64 TPsdFileChannels::Height() const
{
    qint64 h = 0;
    for (const TPsdFileChannel* c : *this)
        if (IsColourChannel(c))
            h = std::max(h, c->Height());
    return h;
}

// The first channel of that kind in record order, or -1 when none has it.
int TPsdFileChannels::IndexOfColorType(TPsdFileColorType ColorType) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->ColorType() == ColorType)
            return i;
    return -1;
}

namespace {

// The source of a layer that no picture holds: no bytes.
const TPsdChannelSource NoSource;

} // namespace

// FSource starts at the shared empty source, so LoadImage may dereference it before any picture
// assigns one; decoding then sees null bytes of size 0.
TPsdFileLayer::TPsdFileLayer(TPSDImage* AOwner) : FOwner(AOwner), FSource(&NoSource) {}

QString TPsdFileLayer::AnmGroup() const
{
    // A pixel layer's innermost group, or its own name at the top level.
    if (!FHasPath || FLayerType != 0)
        return QString();
    return FPathGroup ? FPathGroup->FPathName : FPathName;
}

QString TPsdFileLayer::Name() const
{
    if (!FNameUnicode.isEmpty())
        return FNameUnicode;
    return platform::DecodeAnsiCodePage(FNameShifJis);
}

// Walks from the innermost group outwards, keeping pointers and totalling the size so the result
// is reserved once, then appends outermost first. For a layer in "eye" inside "face", names holds
// eye and face, length is 4 + 5 = 9, and the result is "face/eye/".
QString TPsdFileLayer::AnmGroup2() const
{
    if (!FHasPath)
        return QString();
    QList<const QString*> names;
    qsizetype length = 0;
    for (const TPsdFileLayer* g = FPathGroup; g; g = g->FPathGroup)
        if (!g->FPathName.isEmpty()) {
            names.append(&g->FPathName);
            length += g->FPathName.size() + 1;
        }
    QString path;
    path.reserve(length);
    for (qsizetype i = names.size() - 1; i >= 0; --i)
        path += *names[i] + QLatin1Char('/');
    return path;
}

QString TPsdFileLayer::AnmText() const
{
    return FHasPath ? AnmGroup2() + FAnmName : QString();
}

bool TPsdFileLayer::TreeVisible() const
{
    return FTree && FTree->Visible();
}

void TPsdFileLayer::SetTreeVisible(bool Value)
{
    if (FTree)
        FTree->SetVisible(Value);
}

// The product is formed in qsizetype, so a large plane's byte count does not overflow int. An
// undecoded channel gives an empty array.
QByteArray TPsdFileChannel::Plane() const
{
    if (!FPlane || !FPlane->Data)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(FPlane->Data), qsizetype(FPlane->Rect.width()) * FPlane->Rect.height());
}

bool TPsdFileLayer::LoadFromBitmap(const TFileStreamBuf& Stream)
{
    // The reader's bytes may go before the layer: the planes are copies.
    return DecodeFrom(Stream.Data(), Stream.Size(), false);
}

// MayRefer true lets the decoder point planes into the source's bytes rather than copy them, which
// relies on the source outliving the planes.
bool TPsdFileLayer::LoadImage()
{
    return DecodeFrom(FSource->Bytes, FSource->Size, true);
}

void TPsdFileLayer::UnloadImage()
{
    for (TPsdFileChannel* channel : FChannels)
        TPsdChannelDecoder::Unload(*channel);
    FImageLoaded = false;
}

// The depth and canvas size always come from FSource, even when the bytes come from a stream. An
// already-loaded layer returns true without reading File.
bool TPsdFileLayer::DecodeFrom(const quint8* File, qint64 Size, bool MayRefer)
{
    if (FImageLoaded)
        return true;
    for (TPsdFileChannel* channel : FChannels)
        if (!TPsdChannelDecoder::Decode(File, Size, *channel, FSource->CanvasWidth, FSource->CanvasHeight,
                                        FSource->Depth, MayRefer)) {
            // One failing channel unloads every channel, so a layer never keeps a partial set of
            // planes.
            UnloadImage();
            return false;
        }
    FImageLoaded = true;
    return true;
}

TPsdFileLayer* TPsdFileLayers::Add()
{
    // The layer is made without an owner.
    auto* layer = new TPsdFileLayer;
    Add(layer);
    return layer;
}

// Linear search by exact text. Layers without a path answer an empty AnmText, so an empty Text
// finds the first of them.
int TPsdFileLayers::IndexOfAnmText(const QString& Text) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->AnmText() == Text)
            return i;
    return -1;
}
