/*
 * Gives the two preview strips their painting. Each widget passes its non-owned pointers and its
 * own font to the matching strip painter, which draws into the buffer it is handed. The lyric
 * strip's band height comes from the same layout it paints with.
 */
#include "music/MusicLyricTelopPreviewPaintBoxes.h"

// TMusicLyricTelopPianoRollPreviewPaintBox -----------------------------------------------------

TMusicLyricTelopPianoRollPreviewPaintBox::TMusicLyricTelopPianoRollPreviewPaintBox(QWidget* AOwner)
    : TPreviewPaintBox(AOwner, "telop piano-roll preview paint")
{
}

TMusicLyricTelopPianoRollPreviewPaintBox::~TMusicLyricTelopPianoRollPreviewPaintBox() = default;

void TMusicLyricTelopPianoRollPreviewPaintBox::SetTrackIndex(int Value)
{
    if (Value == FTrackIndex)
        return;
    FTrackIndex = Value;
    update();
}

void TMusicLyricTelopPianoRollPreviewPaintBox::DrawBuffer(QImage& Buffer)
{
    PaintLyricTelopPianoStrip(Buffer, {FLayout, FSongData, FTrackIndex, font()});
}

// TMusicLyricTelopLyricPreviewPaintBox ---------------------------------------------------------

TMusicLyricTelopLyricPreviewPaintBox::TMusicLyricTelopLyricPreviewPaintBox(QWidget* AOwner)
    : TPreviewPaintBox(AOwner, "telop lyric preview paint")
{
}

TMusicLyricTelopLyricPreviewPaintBox::~TMusicLyricTelopLyricPreviewPaintBox() = default;

int TMusicLyricTelopLyricPreviewPaintBox::BandHeight() const
{
    return LyricTelopStripBandHeight(FLayout);
}

void TMusicLyricTelopLyricPreviewPaintBox::DrawBuffer(QImage& Buffer)
{
    // The selected group is passed with each draw, so a new selection appears only at the next
    // paint.
    PaintLyricTelopLyricStrip(Buffer, {FLayout, FSongData, FSyncs, FLyricTelop, FSelectGroup, font()});
}
