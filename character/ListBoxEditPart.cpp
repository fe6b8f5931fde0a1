/*
 * Draws the rows of a part list box. The three lookups share one scan, FirstSlotHolding, over the
 * numbered slots of the costume's eye, talk and song settings. DrawEditPartRow paints the striped
 * background, asks each lookup for the slot holding the row's part number, draws the matching
 * icons from the frame's image lists, then writes the caption.
 */
#include "character/ListBoxEditPart.h"

#include "character/PSDElementList.h"

#include <QPainter>

namespace {

// Returns the first slot whose value equals N, so with slot values 0, 5, 5 and N = 5 the result is
// 1. N = 0 is turned away before the scan because every unset slot holds 0 and would match.
template <class F>
int FirstSlotHolding(qint32 N, int Slots, F Slot)
{
    if (N == 0)
        return -1;
    for (int i = 0; i < Slots; ++i)
        if (Slot(i) == N)
            return i;
    return -1;
}

} // namespace

int PartEyeIconIndex(const TCharaPSDItem* Config, qint32 N)
{
    if (!Config)
        return -1;
    // Six eye slots; GetEyes answers 0 for any index beyond them, so the count alone bounds the
    // scan.
    return FirstSlotHolding(N, 6, [Config](int i) { return Config->EyeSyncBlink()->GetEyes(i); });
}

int PartTalkIconIndex(const TCharaPSDItem* Config, qint32 N)
{
    if (!Config)
        return -1;
    return FirstSlotHolding(N, 6, [Config](int i) { return Config->LipSyncTalk()->GetMouths(i); });
}

int PartSongIconIndex(const TCharaPSDItem* Config, qint32 N)
{
    if (!Config)
        return -1;
    // Seven song slots, the resting mouth and six vowels, one more than the talk mouths.
    return FirstSlotHolding(N, 7, [Config](int i) { return Config->LipSyncSong()->GetMouths(i); });
}

void DrawPartIcon(QPainter* Canvas, const TImageList* List, int Index, const QRect& Square, const QColor& Background)
{
    if (!List || Index < 0 || Index >= List->Count())
        return;
    // The picture is laid on its background at the list's own size, then
    // stretched into the square.
    QImage icon(qMax(List->Width(), 1), qMax(List->Height(), 1), QImage::Format_ARGB32_Premultiplied);
    icon.fill(Background);
    {
        // The inner painter ends at the closing brace, so its drawing on icon is finished before
        // icon is stretched onto Canvas.
        QPainter p(&icon);
        p.drawImage(0, 0, List->Image(Index));
    }
    Canvas->drawImage(Square, icon);
}

void DrawEditPartRow(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State, const QString& Caption,
                     const TPSDElementPart* Part, const TCharaPSDItem* Config, const TImageList* Eye,
                     const TImageList* Talk, const TImageList* Song)
{
    // The caption is left empty here because the text is written later, after the icons, from x =
    // 2h.
    DrawStripedListBoxItem(Canvas, Index, Rect, State, QString());
    if (!Part)
        return;

    const bool selected = State.testFlag(odSelected) || State.testFlag(odFocused);
    const QColor lidBack = selected ? QColor(Qt::white) : QColor(Qt::transparent);
    const int h = Rect.height();
    // Squares of side h: a row 20 pixels high at x = 0 puts them at 0 and 20 and the text at 40.
    const QRect first(Rect.left(), Rect.top(), h, h);
    const QRect second(Rect.left() + h, Rect.top(), h, h);
    const qint32 n = Part->ElementPartIndex();
    DrawPartIcon(Canvas, Eye, PartEyeIconIndex(Config, n), first, lidBack);
    // Drawn after the eye icon into the same square; on a selected row its white background covers
    // the eye icon when both slots hold n.
    DrawPartIcon(Canvas, Talk, PartTalkIconIndex(Config, n), first, lidBack);
    DrawPartIcon(Canvas, Song, PartSongIconIndex(Config, n), second, Qt::transparent);

    // qMax keeps the text width at zero or more when the row is narrower than the two squares.
    const QRect text(Rect.left() + 2 * h, Rect.top(), qMax(Rect.width() - 2 * h, 0), h);
    Canvas->setPen(platform::ColorToQColor(selected ? Stripe::SelectedText : Stripe::Text));
    CanvasTextOut(Canvas, text, text.left() + Stripe::TextLeft, text.top() + Stripe::TextTop, Caption);
}
