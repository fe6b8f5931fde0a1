/*
 * Draws the piano-roll layers onto a QImage. Each Render method stores its inputs, returns early
 * when an input is null or its view flag is off, then builds a TCanvas on the image and hands the
 * vertical or horizontal key list to template helpers shared by both styles. Logical rectangles,
 * points and polygons pass through the config's mappings to pixels. TCanvas then orders their
 * edges, drops shapes that leave no mark when culling is on, and clamps far edges before QPainter
 * sees them. Notes reach their keys only through IndexOfKey, so a note whose key is not in the
 * layout is never drawn.
 */
#include "music/render/MusicPianoRollPainters.h"

#include "platform/Numeric.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

using Get = TMusicPianoRollGetColorType;

using platform::SaturateToInt;

// Drawing with the platform's rules on a picture: rectangles and ellipses
// leave out their right and bottom edge (with the pen switched off the fill
// also leaves out the last row and column inside the outline), a rectangle
// given upside down is drawn the right way up, and a pen of width 0 draws
// one-pixel lines.
class TCanvas
{
public:
    // The QPainter is active on Image from construction until the canvas is destroyed. FWidth and
    // FHeight are read once here for the culling tests.
    TCanvas(QImage& Image, bool Culling)
        : FPainter(&Image), FWidth(Image.width()), FHeight(Image.height()), FCulling(Culling)
    {
        FPainter.setRenderHint(QPainter::Antialiasing, false);
    }

    // With no pen nothing reaches past a shape's outline, so the margin used by Visible and the
    // clamps drops to 0.
    void PenClear()
    {
        FPainter.setPen(Qt::NoPen);
        FPenMargin = 0;
    }

    // Pens wider than this are drawn this wide: the edges of shapes far
    // outside the picture are moved close to it, which holds only while the
    // pen cannot reach further, and the painter's coordinates stay small.
    static constexpr int MaxPenWidth = 8192;

    // A negative Width becomes 0 (a one-pixel line) and a larger one becomes MaxPenWidth. The pen
    // is set on every call, with no caching. For example, width 2 gives a margin of 3 and width
    // 8192 gives 4098.
    void PenSolid(TColor Color, int Width)
    {
        const int w = std::clamp(Width, 0, MaxPenWidth);
        QPen pen(platform::ColorToQColor(Color));
        pen.setWidth(w);
        pen.setJoinStyle(Qt::MiterJoin);
        FPainter.setPen(pen);
        // How far a line of this pen reaches beyond the shape's edge.
        FPenMargin = w / 2 + 2;
    }

    // The brush is only changed when the colour differs. FBrushSet makes the first call set it
    // whatever the colour, because FBrushColor's starting value could equal the requested one.
    void BrushSolid(TColor Color)
    {
        if (Color != FBrushColor || !FBrushSet) {
            FPainter.setBrush(platform::ColorToQColor(Color));
            FBrushColor = Color;
            FBrushSet = true;
        }
    }

    // For example, Left 10 and Right 4 become Left 4 and Right 10. PaintNotes relies on this,
    // since note rectangles arrive with their start edge first.
    static TRect Normalised(TRect R)
    {
        if (R.Left > R.Right)
            std::swap(R.Left, R.Right);
        if (R.Top > R.Bottom)
            std::swap(R.Top, R.Bottom);
        return R;
    }

    // Whether a normalised pixel rectangle leaves a mark on the picture.
    bool Visible(const TRect& R) const
    {
        // With culling off every rectangle counts as visible, so the picture can be compared with
        // and without it.
        if (!FCulling)
            return true;
        // The sums are taken in 64 bits so edges near the int limits plus the margin cannot
        // overflow. With width 100 and margin 3, a rectangle with Left 102 passes (102 - 3 < 100)
        // and one with Left 103 is skipped.
        const qint64 m = FPenMargin;
        return qint64(R.Right) + m >= 0 && qint64(R.Left) - m < FWidth && qint64(R.Bottom) + m >= 0 &&
               qint64(R.Top) - m < FHeight;
    }

    void Rectangle(const TRect& Pixels)
    {
        const TRect r = Normalised(Pixels);
        // A zero width or height draws nothing, consistent with right and bottom edges being left
        // out.
        if (r.Left == r.Right || r.Top == r.Bottom || !Visible(r))
            return;
        FPainter.drawRect(Clamped(r));
    }

    void Ellipse(const TRect& Pixels)
    {
        const TRect r = Normalised(Pixels);
        if (r.Left == r.Right || r.Top == r.Bottom || !Visible(r))
            return;
        // Width and height are one less than the edge distance, the same convention Clamped uses;
        // bounds 10..20 give a QRect width of 9. The differences are formed in 64 bits before
        // being narrowed to int.
        FPainter.drawEllipse(QRect(r.Left, r.Top, int(qint64(r.Right) - r.Left - 1), int(qint64(r.Bottom) - r.Top - 1)));
    }

    // Count can be smaller than Points.size(), because the buffer is reused and only grows. Only
    // the first Count points belong to the current polygon. Polygons are not culled.
    void Polygon(const std::vector<QPoint>& Points, size_t Count)
    {
        if (Count > 0)
            FPainter.drawPolygon(Points.data(), int(Count));
    }

    // A line across the picture at pixel row Y.
    void HorizontalLine(int X1, int X2, int Y)
    {
        // Only the row is tested against the picture; the x ends are clamped instead.
        if (FCulling && (qint64(Y) + FPenMargin < 0 || qint64(Y) - FPenMargin >= FHeight))
            return;
        FPainter.drawLine(ClampX(X1), Y, ClampX(X2), Y);
    }

    void VerticalLine(int X, int Y1, int Y2)
    {
        if (FCulling && (qint64(X) + FPenMargin < 0 || qint64(X) - FPenMargin >= FWidth))
            return;
        FPainter.drawLine(X, ClampY(Y1), X, ClampY(Y2));
    }

private:
    // Edges far outside the picture moved to just outside it: the pixels
    // inside stay the same, and the painter never sees huge numbers.
    int ClampX(int X) const { return std::clamp(X, -(FPenMargin + 2), FWidth + FPenMargin + 2); }
    // Keeping the bound a margin plus 2 beyond the picture keeps any pen stroke on a clamped edge
    // outside the visible pixels.
    int ClampY(int Y) const { return std::clamp(Y, -(FPenMargin + 2), FHeight + FPenMargin + 2); }

    // Used only by Rectangle, after Normalised and Visible, so l <= r and t <= b hold before the
    // subtraction.
    QRect Clamped(const TRect& R) const
    {
        const int l = ClampX(R.Left);
        const int t = ClampY(R.Top);
        const int r = ClampX(R.Right);
        const int b = ClampY(R.Bottom);
        return QRect(l, t, r - l - 1, b - t - 1);
    }

    QPainter FPainter;
    int FWidth;
    int FHeight;
    bool FCulling;
    int FPenMargin = 0;
    TColor FBrushColor = 0;
    bool FBrushSet = false;
};

// Each 64-bit edge is saturated to the int range first, because callers form sums such as XRight +
// WhiteKeyMargin in qint64.
TRect ToPixels(const TMusicPianoRollConfig& Config, qint64 Left, qint64 Top, qint64 Right, qint64 Bottom)
{
    TRect r{SaturateToInt(Left), SaturateToInt(Top), SaturateToInt(Right), SaturateToInt(Bottom)};
    Config.LogicalRectToPixelRect(r);
    return r;
}

// The keyboard's top edge in the vertical style.
qint64 KeyboardTopV(const TMusicPianoRollConfig& Config)
{
    // Computed in 64 bits so that subtracting the margin from the view's bottom cannot overflow.
    return qint64(Config.ViewBottom()) - Config.KeyBottomMargin();
}

bool SoundingAt(const TMusicPianoRollNoteItem& Note, double Sec)
{
    // The interval is half-open: a note from 1.0 to 2.0 sounds at 1.0 but not at 2.0. A note with
    // EndSec below StartSec never counts as sounding.
    return Note.StartSec() <= Sec && Sec < Note.EndSec();
}

// The polygon of a key in pixels into Buffer; the number of points.
size_t PixelPolygon(const TMusicPianoRollConfig& Config, const TMusicPianoRollLogicalPolygon& Polygon,
                    std::vector<QPoint>& Buffer)
{
    // The buffer only grows, so one allocation serves every key of a loop. The returned count
    // tells Polygon how many leading points to use.
    if (Buffer.size() < Polygon.size())
        Buffer.resize(Polygon.size());
    Config.LogicalPolygonToPixelPolygon(Polygon, Buffer);
    return Polygon.size();
}

// One brush and pen serve all white keys. Keys with an empty polygon are skipped.
template <class Keys>
void PaintWhiteKeys(TCanvas& Canvas, const TMusicPianoRollConfig& Config, const Keys& Layout)
{
    Canvas.BrushSolid(Config.WhiteKeyFillColor());
    Canvas.PenSolid(Config.WhiteKeyPenColor(), Config.WhiteKeyPenWidth());
    std::vector<QPoint> points;
    for (int i = 0; i < Layout.Count(); ++i) {
        const auto* key = Layout.Items(i);
        if (!key->IsBlackKey() && !key->KeyPolygon().empty())
            Canvas.Polygon(points, PixelPolygon(Config, key->KeyPolygon(), points));
    }
}

// The brush and pen are set on every call because the vertical piano switches to the frame brush
// and no pen between black keys.
template <class Keys>
void PaintBlackKey(TCanvas& Canvas, const TMusicPianoRollConfig& Config, const Keys& Layout, int Index,
                   std::vector<QPoint>& Points)
{
    const auto* key = Layout.Items(Index);
    if (key->KeyPolygon().empty())
        return;
    Canvas.BrushSolid(Config.BlackKeyFillColor());
    Canvas.PenSolid(Config.BlackKeyPenColor(), Config.BlackKeyPenWidth());
    Canvas.Polygon(Points, PixelPolygon(Config, key->KeyPolygon(), Points));
}

// All marks are drawn first, then all struck keys, so with both views on the key polygon covers
// the mark.
template <class Keys>
void PaintStrikes(TCanvas& Canvas, TMusicPianoRoll& PianoRoll, const TMusicPianoRollConfig& Config,
                  const Keys& Layout, double Sec)
{
    if (Config.StrikeMarkView()) {
        const qint64 s = Config.StrikeMarkSize();
        // A width of 0 means no pen at all here, not the one-pixel line PenSolid would draw with
        // width 0.
        if (Config.StrikeMarkPenWidth() > 0)
            Canvas.PenSolid(Config.StrikeMarkPenColor(), Config.StrikeMarkPenWidth());
        else
            Canvas.PenClear();
        for (const TMusicPianoRollNoteItem* note : *PianoRoll.Notes()) {
            if (!SoundingAt(*note, Sec))
                continue;
            const int index = Layout.IndexOfKey(note->Key());
            if (index < 0)
                continue;
            // The brush is chosen per note from its track and key, so the last sounding note on a
            // key decides the colour.
            Canvas.BrushSolid(PianoRoll.GetColor(Get::ctStrikeMark, note->TrackIndex(), note->Key()));
            const TMusicPianoRollLogicalPoint mark = Layout.Items(index)->StrikeMarkPoint();
            QPoint p(mark.X, mark.Y);
            Config.LogicalPointToPixelPoint(p);
            // The size is in picture pixels: it does not follow Scale.
            const TRect bounds{SaturateToInt(p.x() - s), SaturateToInt(p.y() - s), SaturateToInt(p.x() + s), SaturateToInt(p.y() + s)};
            // Any style other than smCircle draws a square. For example, a mark at pixel (100, 50)
            // with size 4 spans 96..104 by 46..54.
            if (Config.StrikeMarkStyle() == TMusicPianoRollStrikeMarkStyle::smCircle)
                Canvas.Ellipse(bounds);
            else
                Canvas.Rectangle(bounds);
        }
    }
    if (Config.StrikeKeyView()) {
        if (Config.StrikeKeyPenWidth() > 0)
            Canvas.PenSolid(Config.StrikeKeyPenColor(), Config.StrikeKeyPenWidth());
        else
            Canvas.PenClear();
        std::vector<QPoint> points;
        for (const TMusicPianoRollNoteItem* note : *PianoRoll.Notes()) {
            if (!SoundingAt(*note, Sec))
                continue;
            const int index = Layout.IndexOfKey(note->Key());
            // Keys without a polygon have nothing to repaint.
            if (index < 0 || Layout.Items(index)->KeyPolygon().empty())
                continue;
            Canvas.BrushSolid(PianoRoll.GetColor(Get::ctStrikeKey, note->TrackIndex(), note->Key()));
            Canvas.Polygon(points, PixelPolygon(Config, Layout.Items(index)->KeyPolygon(), points));
        }
    }
}

// The pen is set once for all notes; only the brush changes per note.
template <class Keys, class RectOf>
void PaintNotes(TCanvas& Canvas, TMusicPianoRoll& Data, const TMusicPianoRollConfig& Config, const Keys& Layout,
                double Sec, RectOf NoteRect)
{
    Canvas.PenSolid(Config.NotePenColor(), Config.NotePenWidth());
    for (const TMusicPianoRollNoteItem* note : *Data.Notes()) {
        const int index = Layout.IndexOfKey(note->Key());
        if (index < 0)
            continue;
        TRect r;
        if (!NoteRect(Config, *note, *Layout.Items(index), Sec, r))
            continue;
        // The rectangle is mapped and normalised here so the visibility test runs before any brush
        // change. Rectangle normalises it again, which leaves it unchanged.
        Config.LogicalRectToPixelRect(r);
        r = TCanvas::Normalised(r);
        if (!Canvas.Visible(r))
            continue;
        Canvas.BrushSolid(Data.GetColor(Get::ctNote, note->TrackIndex(), note->Key()));
        Canvas.Rectangle(r);
    }
}

// For example, a note starting at 3.0 with EndSec -1 is treated as ending at 3.2.
double NoteEnd(const TMusicPianoRollNoteItem& Note)
{
    return Note.EndSec() < 0 ? Note.StartSec() + 0.2 : Note.EndSec();
}

constexpr TColor BeatLineColor = 0x008080; // olive
constexpr int BeatLineWidth = 2;
constexpr TColor BlackKeyFrameColor = 0x010101;

} // namespace

// Computed in qint64, so adding NoteOffset to the keyboard top cannot overflow.
qint64 MusicPianoRollBaseLineV(const TMusicPianoRollConfig& Config)
{
    return KeyboardTopV(Config) + Config.NoteOffset();
}

qint64 MusicPianoRollBaseLineH(const TMusicPianoRollConfig& Config)
{
    return qint64(Config.ViewLeft()) + Config.KeyBottomMargin() + Config.NoteOffset();
}

// Take a base of 1000 and a mapping of one second to 100 units, with Sec at 10. A note from 9 to
// 12 gives yEnd 1000 - 200 = 800, and yStart min(1000, 1100) = 1000. The rectangle runs from 1000
// to 800. A note from 7 to 9 gives yEnd 1100, which is past the base line, so it returns false.
bool MusicPianoRollNoteRectV(const TMusicPianoRollConfig& Config, const TMusicPianoRollNoteItem& Note,
                             const TMusicPianoRollVKeyItem& Key, double Sec, TRect& Rect)
{
    const qint64 base = MusicPianoRollBaseLineV(Config);
    const qint64 yEnd = base - Config.TimeToLogicalY(NoteEnd(Note) - Sec);
    if (yEnd > base)
        return false;
    // The min cuts a sounding note off at the base line, so it never reaches into the keyboard.
    const qint64 yStart = std::min(base, base - Config.TimeToLogicalY(Note.StartSec() - Sec));
    Rect = TRect{Key.NoteXLeft(), SaturateToInt(yStart), Key.NoteXRight(), SaturateToInt(yEnd)};
    return true;
}

// This mirrors the vertical case along x, with time added instead of subtracted. max cuts a
// sounding note off at the base line.
bool MusicPianoRollNoteRectH(const TMusicPianoRollConfig& Config, const TMusicPianoRollNoteItem& Note,
                             const TMusicPianoRollHKeyItem& Key, double Sec, TRect& Rect)
{
    const qint64 base = MusicPianoRollBaseLineH(Config);
    const qint64 xEnd = base + Config.TimeToLogicalY(NoteEnd(Note) - Sec);
    if (xEnd < base)
        return false;
    const qint64 xStart = std::max(base, base + Config.TimeToLogicalY(Note.StartSec() - Sec));
    Rect = TRect{SaturateToInt(xStart), Key.XLeft(), SaturateToInt(xEnd), Key.XRight()};
    return true;
}

void TMusicPianoRollRenderVBeat::Render(QImage* Bitmap, TMusicPianoRoll* Data, TMusicPianoRollVKeyList* Keys,
                                        double Sec)
{
    FBitmap = Bitmap;
    FData = Data;
    FConfig = Data ? Data->Config() : nullptr;
    FVKeys = Keys;
    FSec = Sec;
    // The fields are updated even when nothing is drawn, so they always hold the latest call's
    // inputs.
    if (!FBitmap || !FData || !FConfig || !FVKeys)
        return;
    const TMusicPianoRollConfig& c = *FConfig;
    TCanvas canvas(*FBitmap, FCulling);
    const qint64 base = MusicPianoRollBaseLineV(c);
    // Black keys come after white ones in the list, so their lanes are painted over the widened
    // white lanes.
    if (c.LaneView()) {
        // From the top of the view down to the base line, widened by the
        // gap between white keys; black lanes over the white ones.
        canvas.PenClear();
        for (int i = 0; i < FVKeys->Count(); ++i) {
            const TMusicPianoRollVKeyItem* key = FVKeys->Items(i);
            canvas.BrushSolid(key->IsBlackKey() ? c.LaneBlackKeyColor() : c.LaneWhiteKeyColor());
            canvas.Rectangle(ToPixels(c, key->XLeft(), -qint64(c.HalfHeight()),
                                      qint64(key->XRight()) + c.WhiteKeyMargin(), base));
        }
    }
    if (c.BeatView()) {
        canvas.PenSolid(BeatLineColor, BeatLineWidth);
        const int x1 = c.LogicalToPixelX(c.ViewLeft());
        const int x2 = c.LogicalToPixelX(c.ViewRight());
        for (const TMusicPianoRollNoteItem* beat : *FData->Beats()) {
            const qint64 y = base - c.TimeToLogicalY(beat->StartSec() - FSec);
            // Beats whose line falls above the view's top or below the base line are skipped.
            if (y < -qint64(c.HalfHeight()) || y > base)
                continue;
            canvas.HorizontalLine(x1, x2, c.LogicalToPixelY(double(y)));
        }
    }
}

void TMusicPianoRollRenderHBeat::Render(QImage* Bitmap, TMusicPianoRoll* Data, TMusicPianoRollHKeyList* Keys,
                                        double Sec)
{
    FBitmap = Bitmap;
    FData = Data;
    FConfig = Data ? Data->Config() : nullptr;
    FHKeys = Keys;
    FSec = Sec;
    if (!FBitmap || !FData || !FConfig || !FHKeys)
        return;
    const TMusicPianoRollConfig& c = *FConfig;
    TCanvas canvas(*FBitmap, FCulling);
    const qint64 base = MusicPianoRollBaseLineH(c);
    // Each lane runs along x from the base line to HalfWidth, across the key's XLeft..XRight band
    // on y.
    if (c.LaneView()) {
        // From the base line to the right edge, not widened.
        canvas.PenClear();
        for (int i = 0; i < FHKeys->Count(); ++i) {
            const TMusicPianoRollHKeyItem* key = FHKeys->Items(i);
            canvas.BrushSolid(key->IsBlackKey() ? c.LaneBlackKeyColor() : c.LaneWhiteKeyColor());
            canvas.Rectangle(ToPixels(c, base, key->XLeft(), c.HalfWidth(), key->XRight()));
        }
    }
    if (c.BeatView()) {
        canvas.PenSolid(BeatLineColor, BeatLineWidth);
        const int y1 = c.LogicalToPixelY(c.ViewTop());
        const int y2 = c.LogicalToPixelY(c.ViewBottom());
        for (const TMusicPianoRollNoteItem* beat : *FData->Beats()) {
            const qint64 x = base + c.TimeToLogicalY(beat->StartSec() - FSec);
            // Only beats between the base line and the right edge get a line.
            if (x < base || x > c.HalfWidth())
                continue;
            canvas.VerticalLine(c.LogicalToPixelX(double(x)), y1, y2);
        }
    }
}

void TMusicPianoRollRenderVPiano::Render(QImage* Bitmap, TMusicPianoRoll* Data, TMusicPianoRollVKeyList* Keys)
{
    FBitmap = Bitmap;
    FData = Data;
    FConfig = Data ? Data->Config() : nullptr;
    FVKeys = Keys;
    if (!FBitmap || !FData || !FConfig || !FVKeys)
        return;
    const TMusicPianoRollConfig& c = *FConfig;
    TCanvas canvas(*FBitmap, FCulling);
    // White keys are painted first so the black keys and their frames lie on top.
    if (c.PianoWhiteKeyView())
        PaintWhiteKeys(canvas, c, *FVKeys);
    if (!c.PianoBlackKeyView())
        return;
    // The frame's top edge is shared by every black key.
    const qint64 top = KeyboardTopV(c) + c.BlackKeyTopOffset();
    std::vector<QPoint> points;
    for (int i = 0; i < FVKeys->Count(); ++i) {
        const TMusicPianoRollVKeyItem* key = FVKeys->Items(i);
        if (!key->IsBlackKey())
            continue;
        // A dark frame around the key, then the key.
        canvas.PenClear();
        canvas.BrushSolid(BlackKeyFrameColor);
        // The frame extends BlackKeyPadding to the left, right and below the key's extent, but not
        // above the top.
        canvas.Rectangle(ToPixels(c, qint64(key->XLeft()) - c.BlackKeyPadding(), top,
                                  qint64(key->XRight()) + c.BlackKeyPadding(),
                                  top + c.BlackKeyHeight() + c.BlackKeyPadding()));
        PaintBlackKey(canvas, c, *FVKeys, i, points);
    }
}

void TMusicPianoRollRenderHPiano::Render(QImage* Bitmap, TMusicPianoRoll* Data, TMusicPianoRollHKeyList* Keys)
{
    FBitmap = Bitmap;
    FData = Data;
    FConfig = Data ? Data->Config() : nullptr;
    FHKeys = Keys;
    if (!FBitmap || !FData || !FConfig || !FHKeys)
        return;
    const TMusicPianoRollConfig& c = *FConfig;
    TCanvas canvas(*FBitmap, FCulling);
    if (c.PianoWhiteKeyView())
        PaintWhiteKeys(canvas, c, *FHKeys);
    if (!c.PianoBlackKeyView())
        return;
    // The horizontal style draws black keys with no frame.
    std::vector<QPoint> points;
    for (int i = 0; i < FHKeys->Count(); ++i)
        if (FHKeys->Items(i)->IsBlackKey())
            PaintBlackKey(canvas, c, *FHKeys, i, points);
}

void TMusicPianoRollRenderVNote::Render(QImage* Bitmap, TMusicPianoRoll* Data, TMusicPianoRollVKeyList* Keys,
                                        double Sec)
{
    FBitmap = Bitmap;
    FData = Data;
    FConfig = Data ? Data->Config() : nullptr;
    FVKeys = Keys;
    FSec = Sec;
    // The NoteView test comes before a canvas is made, so a hidden layer never opens a painter on
    // the image.
    if (!FBitmap || !FData || !FConfig || !FVKeys || !FConfig->NoteView())
        return;
    TCanvas canvas(*FBitmap, FCulling);
    PaintNotes(canvas, *FData, *FConfig, *FVKeys, FSec, MusicPianoRollNoteRectV);
}

void TMusicPianoRollRenderHNote::Render(QImage* Bitmap, TMusicPianoRoll* Data, TMusicPianoRollHKeyList* Keys,
                                        double Sec)
{
    FBitmap = Bitmap;
    FData = Data;
    FConfig = Data ? Data->Config() : nullptr;
    FHKeys = Keys;
    FSec = Sec;
    if (!FBitmap || !FData || !FConfig || !FHKeys || !FConfig->NoteView())
        return;
    TCanvas canvas(*FBitmap, FCulling);
    PaintNotes(canvas, *FData, *FConfig, *FHKeys, FSec, MusicPianoRollNoteRectH);
}

void TMusicPianoRollRenderVKeyStrike::Render(QImage* Bitmap, TMusicPianoRoll* PianoRoll,
                                             TMusicPianoRollVKeyList* Keys, double Sec)
{
    FBitmap = Bitmap;
    FPianoRoll = PianoRoll;
    FConfig = PianoRoll ? PianoRoll->Config() : nullptr;
    FVKeys = Keys;
    FSec = Sec;
    if (!FBitmap || !FPianoRoll || !FConfig || !FVKeys)
        return;
    // With neither strike view on, nothing would be drawn, so no canvas is made.
    if (!FConfig->StrikeMarkView() && !FConfig->StrikeKeyView())
        return;
    TCanvas canvas(*FBitmap, FCulling);
    PaintStrikes(canvas, *FPianoRoll, *FConfig, *FVKeys, FSec);
}

void TMusicPianoRollRenderHKeyStrike::Render(QImage* Bitmap, TMusicPianoRoll* PianoRoll,
                                             TMusicPianoRollHKeyList* Keys, double Sec)
{
    FBitmap = Bitmap;
    FPianoRoll = PianoRoll;
    FConfig = PianoRoll ? PianoRoll->Config() : nullptr;
    FHKeys = Keys;
    FSec = Sec;
    if (!FBitmap || !FPianoRoll || !FConfig || !FHKeys)
        return;
    if (!FConfig->StrikeMarkView() && !FConfig->StrikeKeyView())
        return;
    TCanvas canvas(*FBitmap, FCulling);
    PaintStrikes(canvas, *FPianoRoll, *FConfig, *FHKeys, FSec);
}
