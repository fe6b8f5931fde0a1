/*
 * Two preview widgets paint a telop strip through an off-screen RGB image. Each paint fits the
 * image to the widget's size, passes it and the widget's current inputs to a shared strip painter,
 * and copies the result onto the widget. One draws the piano-roll strip of one track; the other
 * draws the lyric strip with the sync groups and the selected group.
 */
#include "music/LyricTelopPreviewPaintBoxes.h"

#include "platform/DebugOutput.h"

#include <QPainter>

// TMusicLyricTelopPianoRollPreviewPaintBox -----------------------------------------------------

TMusicLyricTelopPianoRollPreviewPaintBox::TMusicLyricTelopPianoRollPreviewPaintBox(QWidget* AOwner)
    : QWidget(AOwner)
{
    // The image covers the whole widget on every paint, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TMusicLyricTelopPianoRollPreviewPaintBox::~TMusicLyricTelopPianoRollPreviewPaintBox() = default;

void TMusicLyricTelopPianoRollPreviewPaintBox::SetTrackIndex(int Value)
{
    // Setting the same track again causes no repaint.
    if (Value == FTrackIndex)
        return;
    FTrackIndex = Value;
    update();
}

void TMusicLyricTelopPianoRollPreviewPaintBox::PaintBuffer()
{
    // The image is reallocated only when the size changes; otherwise the strip painter draws over
    // the previous image.
    if (FBuffer.size() != size())
        FBuffer = QImage(size(), QImage::Format_RGB888);
    PaintLyricTelopPianoStrip(FBuffer, {FLayout, FSongData, FTrackIndex, font()});
}

void TMusicLyricTelopPianoRollPreviewPaintBox::paintEvent(QPaintEvent*)
{
    platform::Guarded("telop piano-roll preview paint", [this] {
        PaintBuffer();
        QPainter painter(this);
        painter.drawImage(0, 0, FBuffer);
    });
}

// TMusicLyricTelopLyricPreviewPaintBox ---------------------------------------------------------

TMusicLyricTelopLyricPreviewPaintBox::TMusicLyricTelopLyricPreviewPaintBox(QWidget* AOwner) : QWidget(AOwner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TMusicLyricTelopLyricPreviewPaintBox::~TMusicLyricTelopLyricPreviewPaintBox() = default;

int TMusicLyricTelopLyricPreviewPaintBox::BandHeight() const
{
    // The band height depends on the layout alone.
    return LyricTelopStripBandHeight(FLayout);
}

void TMusicLyricTelopLyricPreviewPaintBox::PaintBuffer()
{
    if (FBuffer.size() != size())
        FBuffer = QImage(size(), QImage::Format_RGB888);
    PaintLyricTelopLyricStrip(FBuffer, {FLayout, FSongData, FSyncs, FLyricTelop, FSelectGroup, font()});
}

void TMusicLyricTelopLyricPreviewPaintBox::paintEvent(QPaintEvent*)
{
    platform::Guarded("telop lyric preview paint", [this] {
        PaintBuffer();
        QPainter painter(this);
        painter.drawImage(0, 0, FBuffer);
    });
}

