/*
 * Implements the telop character. It creates its two owned bitmaps on first use, and loads and
 * saves its list as a section text bracketed by "<" and ">". It renders the character into both
 * bitmaps with the chosen style, then stores the larger of their sizes as its width and height.
 */
#include "music/render/MusicLyricTelopWord.h"

#include "music/render/MusicLyricTelopConfig.h"

#include <algorithm>

TMusicLyricTelopWordItem::TMusicLyricTelopWordItem(QObject* parent) : TRTTIPersistentIni(parent) {}

TMusicLyricTelopWordItem::~TMusicLyricTelopWordItem() = default;

QImage* TMusicLyricTelopWordItem::BitmapBefore()
{
    // Created on the first call and kept for the item's lifetime, so the returned pointer stays
    // valid until the item is destroyed.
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
    // Clear comes first so that loading replaces the characters instead of appending to them.
    Clear();
    TRTTISectionPersistentList::LoadFromStrings(Src, QStringLiteral("<"), QStringLiteral(">"));
}

void TMusicLyricTelopWordList::SaveToStrings(QStringList& Dest)
{
    TRTTISectionPersistentList::SaveToStrings(Dest, QStringLiteral("<"), QStringLiteral(">"));
}

void TMusicLyricTelopWordItem::LayoutAndRender()
{
    if (FText.isEmpty())
        return;
    QImage* before = BitmapBefore();
    QImage* after = BitmapAfter();
    // Without a style list the character is drawn with a default style.
    std::unique_ptr<TMusicLyricTelopConfigStyle> fallback;
    TMusicLyricTelopConfigStyle* style = nullptr;
    if (!FStyles) {
        fallback = std::make_unique<TMusicLyricTelopConfigStyle>();
        style = fallback.get();
    } else {
        // An empty style list gets one new style, so GetStyles(0) has an item; this changes the
        // list the item points to.
        if (FStyles->IsEmpty())
            FStyles->AddNew();
        // An index outside 0..Count - 1 falls back to style 0: StyleIndex 5 with three styles uses
        // style 0.
        style = FStyles->GetStyles(FStyleIndex >= 0 && FStyleIndex < FStyles->Count() ? FStyleIndex : 0);
    }
    if (FIsRubi) {
        style->DrawRubiToBitmap(FText, TMusicLyricTelopConfigStyleBA::baBefore, before);
        style->DrawRubiToBitmap(FText, TMusicLyricTelopConfigStyleBA::baAfter, after);
    } else {
        style->DrawLyricToBitmap(FText, TMusicLyricTelopConfigStyleBA::baBefore, before);
        style->DrawLyricToBitmap(FText, TMusicLyricTelopConfigStyleBA::baAfter, after);
    }
    // Width and height each take the larger picture: 20x30 and 22x28 give 22x30.
    FWidth = std::max(before->width(), after->width());
    FHeight = std::max(before->height(), after->height());
}
