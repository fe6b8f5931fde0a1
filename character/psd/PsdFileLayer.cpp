#include "character/psd/PsdFileLayer.h"

#include "character/psd/PSDImage.h"
#include "character/psd/PsdChannelDecode.h"
#include "character/psd/PsdFileTree.h"
#include "platform/AnsiCodePage.h"

#include <algorithm>
#include <cstring>

const std::array<const char*, PsdBlendTypeCount> PsdBlendKeys = {
    "",     "pass", "norm", "diss", "dark", "mul ", "idiv", "lbrn", "dkCl", "lite",
    "scrn", "div ", "lddg", "lgCl", "over", "sLit", "hLit", "vLit", "lLit", "pLit",
    "hMix", "diff", "smud", "fsub", "fdiv", "hue ", "sat ", "colr", "lum "};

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

bool TPsdFileChannel::IsEmptyRect() const
{
    return Width() < 0 || Height() < 0 || Width() > PsdMaxSide || Height() > PsdMaxSide;
}

TPsdFileChannel* TPsdFileChannels::Add()
{
    auto* channel = new TPsdFileChannel;
    Add(channel);
    return channel;
}

static bool IsColourChannel(const TPsdFileChannel* c)
{
    return c->ColorType() == TPsdFileColorType::ctR || c->ColorType() == TPsdFileColorType::ctG
           || c->ColorType() == TPsdFileColorType::ctB;
}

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

int TPsdFileChannels::IndexOfColorType(TPsdFileColorType ColorType) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->ColorType() == ColorType)
            return i;
    return -1;
}

TPsdFileBlend* TPsdFileBlends::Add()
{
    auto* blend = new TPsdFileBlend;
    Add(blend);
    return blend;
}

TPsdFileLayer::TPsdFileLayer(TPSDImage* AOwner) : FOwner(AOwner) {}

QString TPsdFileLayer::Name() const
{
    if (!FNameUnicode.isEmpty())
        return FNameUnicode;
    return platform::DecodeAnsiCodePage(FNameShifJis);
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

void TPsdFileLayer::LoadFromBitmap(const TFileStreamBuf& Stream)
{
    DecodeFrom(Stream.Buffer());
}

void TPsdFileLayer::LoadImage()
{
    if (FOwner)
        DecodeFrom(FOwner->FileBytes());
}

void TPsdFileLayer::DecodeFrom(const QByteArray& File)
{
    if (FImageLoaded)
        return;
    const int width = FOwner ? FOwner->Width() : 0;
    const int height = FOwner ? FOwner->Height() : 0;
    const int depth = FOwner ? FOwner->DataBit() : 8;
    for (TPsdFileChannel* channel : FChannels)
        TPsdChannelDecoder::Decode(File, *channel, width, height, depth);
    FImageLoaded = true;
}

TPsdFileLayer* TPsdFileLayers::Add()
{
    auto* layer = new TPsdFileLayer;
    Add(layer);
    return layer;
}

int TPsdFileLayers::IndexOfAnmText(const QString& Text) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->AnmText() == Text)
            return i;
    return -1;
}
