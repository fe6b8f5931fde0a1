#include "music/render/MusicLyricTelopWord.h"

TMusicLyricTelopWordItem::TMusicLyricTelopWordItem(QObject* parent) : TRTTIPersistentIni(parent) {}

TMusicLyricTelopWordItem::~TMusicLyricTelopWordItem() = default;

QImage* TMusicLyricTelopWordItem::BitmapBefore()
{
    if (!FBitmapBefore)
        FBitmapBefore = std::make_unique<QImage>();
    return FBitmapBefore.get();
}

QImage* TMusicLyricTelopWordItem::BitmapAfter()
{
    if (!FBitmapAfter)
        FBitmapAfter = std::make_unique<QImage>();
    return FBitmapAfter.get();
}

void TMusicLyricTelopWordList::LoadFromStrings(const QStringList& Src)
{
    Clear();
    TRTTISectionPersistentList::LoadFromStrings(Src, QStringLiteral("<"), QStringLiteral(">"));
}

void TMusicLyricTelopWordList::SaveToStrings(QStringList& Dest)
{
    TRTTISectionPersistentList::SaveToStrings(Dest, QStringLiteral("<"), QStringLiteral(">"));
}
