/*
 * Paints the two preview strips into QImages. Each painter first blackens the image with
 * StartStrip, then turns song times into x through the layout's SecToPixel and keys or band
 * indexes into y. Every derived coordinate goes through ClampDraw before it reaches QPainter, and
 * drawing goes through small helpers for text, framed rectangles and clipped labels. The piano
 * strip draws beat lines, octave lines and notes. The lyric strip draws beat lines, then stacks
 * three bands of height h: ruby at 0..h, line spans and groups at h..2h, and sync scales at
 * 2h..3h.
 */
#include "music/render/MusicLyricTelopStripPainters.h"

#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicLyricTelopLayout.h"
#include "music/render/MusicLyricTelopRender.h"
#include "music/song/SongData.h"
#include "platform/SystemColors.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr platform::TColor ColorSilver = 0xC0C0C0;
constexpr platform::TColor ColorGray = 0x808080;
constexpr platform::TColor ColorGreen = 0x008000;
constexpr platform::TColor ColorLime = 0x00FF00;

// Pixel positions come from times and keys read from files; they are kept
// within this margin around the strip before they reach the painter, far
// enough out that a text starting there stays out of view.
constexpr int DrawMargin = 1 << 16;

// Clamps in 64 bits before narrowing, so a pixel far off-screen cannot overflow int; with Extent
// 800, a value of 10^10 becomes 800 + 65536 = 66336.
int ClampDraw(qint64 Value, int Extent)
{
    return int(std::clamp<qint64>(Value, -DrawMargin, qint64(Extent) + DrawMargin));
}

QColor ToQColor(platform::TColor Color) { return platform::ColorToQColor(Color); }

// A pixel size below 1 is raised to 1, so a zero or negative height still gives a usable font.
void SetFontHeight(QPainter& Painter, const QFont& Base, int PixelHeight)
{
    QFont f = Base;
    f.setPixelSize(std::max(1, PixelHeight));
    Painter.setFont(f);
}

// Text with its top-left corner at (X, Y); on Background when one is given.
void TextOut(QPainter& Painter, int X, int Y, const QString& Text, const QColor* Background)
{
    // The background mode is set on every call because the painter keeps it between calls; opaque
    // mode fills behind the glyphs with the given colour.
    Painter.setBackgroundMode(Background ? Qt::OpaqueMode : Qt::TransparentMode);
    if (Background)
        Painter.setBackground(*Background);
    const QFontMetrics fm(Painter.font());
    // The box is the text's advance plus one pixel wide and one font line high, so a single line
    // fits with its top-left at (X, Y).
    Painter.drawText(QRect(X, Y, fm.horizontalAdvance(Text) + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, Text);
}

// The sizes of a bitmap fill and a one-pixel frame: the frame covers Left to
// Right - 1 and Top to Bottom - 1, the fill the inside.
void FrameRect(QPainter& Painter, const QRect& R, const QColor& Pen, const QColor& Brush)
{
    // The whole rectangle is filled with the pen colour and then the inside with the brush, which
    // leaves a one-pixel border; a rectangle 1 or 2 pixels wide or high has an empty inside and
    // stays all pen colour.
    if (R.isEmpty())
        return;
    Painter.fillRect(R, Pen);
    const QRect inner = R.adjusted(1, 1, -1, -1);
    if (!inner.isEmpty())
        Painter.fillRect(inner, Brush);
}

// A single line of text in R, starting at its left, centred vertically, on
// Background, cut at R.
void TextInRect(QPainter& Painter, const QRect& R, const QString& Text, const QColor& Background)
{
    if (R.isEmpty() || Text.isEmpty())
        return;
    // save and restore keep the clip and background changes from reaching later drawing; the clip
    // cuts text that is wider than a short span.
    Painter.save();
    Painter.setClipRect(R);
    Painter.setBackgroundMode(Qt::OpaqueMode);
    Painter.setBackground(Background);
    Painter.drawText(R, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text);
    Painter.restore();
}

// The rectangle from Left to Right (exclusive) and Top to Bottom, or an empty
// one when it lies outside 0..Width (right edge before 0, left edge past
// the width).
QRect BandRect(qint64 Left, qint64 Right, int Top, int Bottom, int Width)
{
    // A span wholly left or right of the strip gives a null QRect, which callers test with isNull
    // to skip it.
    if (Right < 0 || Left > Width)
        return QRect();
    const int l = ClampDraw(Left, Width);
    const int r = ClampDraw(Right, Width);
    // A QRect built from corner points is inclusive, hence r - 1 and Bottom - 1: Left 10, Right
    // 20, Top 6, Bottom 12 gives x 10..19 and y 6..11. When l equals r, the width is 0, so the
    // rectangle is empty but not null.
    return QRect(QPoint(l, Top), QPoint(r - 1, Bottom - 1));
}

// Fills Image black; false when there is no picture or no layout to draw
// anything more by.
bool StartStrip(QImage& Image, const TMusicLyricTelopLayout* Layout)
{
    // A null image is left untouched; otherwise it is blackened even when Layout is null, so a
    // strip without a layout shows plain black.
    if (Image.isNull())
        return false;
    Image.fill(Qt::black);
    return Layout != nullptr;
}

} // namespace

QString LyricTelopPreviewKeyLabel(int Key)
{
    // Names are indexed by Key % 12. Key 60 gives "4 C" (60 / 12 - 1), key 61 gives "  C#", and
    // key 0 gives "-1 C".
    static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    if (Key < 0 || Key > 127)
        return QString();
    if (Key % 12 == 0)
        return QString::asprintf("%d C", Key / 12 - 1);
    return QStringLiteral("  ") + QString::fromLatin1(names[Key % 12]);
}

int LyricTelopStripBandHeight(const TMusicLyricTelopLayout* Layout)
{
    // At least 6 pixels even without a layout or with a smaller key height, so the three bands
    // never collapse.
    return std::max(6, Layout ? Layout->KeyHeight() : 0);
}

void PaintLyricTelopPianoStrip(QImage& Image, const TLyricTelopPianoStrip& Strip)
{
    if (!StartStrip(Image, Strip.Layout))
        return;
    const int cw = Image.width();
    const int ch = Image.height();
    const TMusicLyricTelopLayout* layout = Strip.Layout;
    const TSongData* song = Strip.SongData;
    const int trackIndex = Strip.TrackIndex;
    QPainter painter(&Image);
    const int K = layout->KeyHeight();
    const int P = layout->KeyPosition();
    const QColor silver = ToQColor(ColorSilver);

    if (song) {
        painter.setPen(silver);
        // Beat numbers are two thirds of a key row high: K 12 gives 8 pixels.
        SetFontHeight(painter, Strip.Font, (2 * K) / 3);
        const QColor white = ToQColor(platform::clWhite);
        for (const TSongTempoItem* beat : *song->Beats()) {
            const int x = layout->SecToPixel(beat->Sec());
            // Beats outside 0..cw are skipped entirely, both the line and the number.
            if (x < 0 || x > cw)
                continue;
            painter.setPen(silver);
            painter.drawLine(x, 0, x, ch);
            painter.setPen(ToQColor(platform::clBlack));
            // The beat number is drawn in black on a white box at the top of its beat line.
            TextOut(painter, x, 0, QString::number(beat->Index()), &white);
        }
    }

    painter.setPen(silver);
    // Each k is a C (0, 12, ..., 120). Its line lies at (128 - k - P) * K, which is the bottom
    // edge of that C's note row, since a note row starts at (127 - key - P) * K.
    for (int k = 0; k <= 127; k += 12) {
        const qint64 y = qint64(128 - k - P) * K;
        if (y >= 0 && y <= ch)
            painter.drawLine(0, int(y), cw, int(y));
    }

    // Notes need a song and a TrackIndex that names one of its tracks. The index only gates
    // drawing: every note of the song is painted, each in its own track colour.
    if (!song || trackIndex < 0 || trackIndex >= song->Tracks()->Count())
        return;
    // Labels are half a key row high (2K / 4): K 12 gives 6 pixels.
    const int labelHeight = (2 * K) / 4;
    for (const TSongNoteItem* note : *song->Notes()) {
        const int x1 = layout->SecToPixel(note->StartSec());
        const int x2 = layout->SecToPixel(note->EndSec());
        // The horizontal cull uses the unclamped values from SecToPixel, so notes wholly left or
        // right of the strip are skipped.
        if (x2 < 0 || x1 > cw)
            continue;
        // Higher keys get smaller y: Key 60, P 40, K 10 gives (127 - 60 - 40) * 10 = 270.
        const qint64 y = (qint64(127) - note->Key() - P) * K;
        if (y + K < 0 || y > ch)
            continue;
        const int top = int(y);
        const int left = ClampDraw(x1, cw);
        const int right = ClampDraw(x2, cw);
        // A note whose clamped span is empty (end at or before start) gets no fill, but its label
        // is still drawn.
        if (right > left)
            painter.fillRect(QRect(left, top, right - left, K), ToQColor(TrackIndexToColor(note->TrackIndex())));
        painter.setPen(ToQColor(ContrastTextColor(note->TrackIndex())));
        SetFontHeight(painter, Strip.Font, labelHeight);
        // The label starts 4 pixels right of the note start and is raised 4 pixels above centre: K
        // 12 with a label of 6 gives top + 3 - 4 = top - 1.
        TextOut(painter, ClampDraw(qint64(x1) + 4, cw), top + (K - labelHeight) / 2 - 4,
                LyricTelopPreviewKeyLabel(note->Key()), nullptr);
    }
}

void PaintLyricTelopLyricStrip(QImage& Image, const TLyricTelopLyricStrip& Strip)
{
    if (!StartStrip(Image, Strip.Layout))
        return;
    const int cw = Image.width();
    const int ch = Image.height();
    const TMusicLyricTelopLayout* layout = Strip.Layout;
    const TSongData* song = Strip.SongData;
    const TMusicLyricTelopGroupListEx* syncs = Strip.Syncs;
    const TMusicLyricTelop* telop = Strip.LyricTelop;
    const TMusicLyricTelopGroupItem* chosen = Strip.SelectGroup;
    QPainter painter(&Image);
    const int h = LyricTelopStripBandHeight(layout);
    const QColor gray = ToQColor(ColorGray);

    if (song) {
        painter.setPen(ToQColor(ColorSilver));
        for (const TSongTempoItem* beat : *song->Beats()) {
            const int x = layout->SecToPixel(beat->Sec());
            if (x >= 0 && x <= cw)
                painter.drawLine(x, 0, x, ch);
        }
    }

    // Without a group list, only the black background and the beat lines are shown.
    if (!syncs)
        return;
    SetFontHeight(painter, Strip.Font, h);
    // Returns qint64 so that BandRect and ClampDraw receive the pixel value unnarrowed.
    const auto px = [layout](double Sec) { return qint64(layout->SecToPixel(Sec)); };

    // The time each line is on screen.
    if (telop) {
        for (TMusicLyricTelopItem* line : *telop->Lines()) {
            // Lines with track index -1 and lines without a row style are not drawn.
            if (line->TrackIndex() == -1)
                continue;
            const TMusicLyricTelopConfigRow* row = line->GetRowStyle();
            if (!row)
                continue;
            // The span is widened by the row style's offsets: 10.0 to 12.0 with StartOffset 0.5
            // and EndOffset 1.0 is drawn from 9.5 to 13.0.
            const QRect r = BandRect(px(line->StartSec() - row->StartOffset()), px(line->EndSec() + row->EndOffset()),
                                     h, 2 * h, cw);
            FrameRect(painter, r, gray, ToQColor(ColorGreen));
        }
    }

    const QColor red = ToQColor(platform::clRed);
    const QColor white = ToQColor(platform::clWhite);
    const QColor black = ToQColor(platform::clBlack);

    // The groups with their lyric characters.
    for (TMusicLyricTelopGroupItem* group : *syncs) {
        // Selection is by pointer identity with SelectGroup.
        const bool selected = group == chosen;
        const QColor brush = selected ? red : ToQColor(ColorLime);
        painter.setPen(selected ? white : black);
        const QRect r = BandRect(px(group->StartSec()), px(group->EndSec()), h, 2 * h, cw);
        // A group wholly off the strip is skipped along with all its characters.
        if (r.isNull())
            continue;
        // The group frame is drawn first and its characters over it in the same band, so gaps
        // between characters show the group's fill.
        FrameRect(painter, r, gray, brush);
        for (const TMusicLyricTelopWordItem* word : *group->Lyrics()) {
            const QRect wr = BandRect(px(word->StartSec()), px(word->EndSec()), h, 2 * h, cw);
            if (wr.isNull())
                continue;
            FrameRect(painter, wr, gray, brush);
            TextInRect(painter, wr, word->Text(), brush);
        }
    }

    // The ruby characters.
    painter.setPen(white);
    // Ruby goes in the top band 0..h; unselected ruby is filled black instead of lime.
    for (TMusicLyricTelopGroupItem* group : *syncs) {
        const QColor brush = group == chosen ? red : black;
        for (const TMusicLyricTelopWordItem* word : *group->Rubis()) {
            const QRect wr = BandRect(px(word->StartSec()), px(word->EndSec()), 0, h, cw);
            if (wr.isNull())
                continue;
            FrameRect(painter, wr, gray, brush);
            TextInRect(painter, wr, word->Text(), brush);
        }
    }

    // The sync scales, without a frame.
    for (TMusicLyricTelopGroupItem* group : *syncs) {
        const qint64 left = px(group->StartSec());
        const qint64 right = px(group->EndSec());
        // Built without BandRect: a group starting exactly at cw is dropped here, and the
        // rectangle lies in the third band, 2h to 3h - 1.
        if (right < 0 || left >= cw)
            continue;
        const QRect r(QPoint(ClampDraw(left, cw), 2 * h), QPoint(ClampDraw(right, cw) - 1, 3 * h - 1));
        // The scale is drawn on red for the selected group and on black otherwise, with the pen
        // still white from the ruby pass.
        TextInRect(painter, r, QString::number(group->SyncScale()), group == chosen ? red : black);
    }
}

