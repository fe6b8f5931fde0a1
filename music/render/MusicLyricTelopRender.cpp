/*
 * Copies pre-rendered character pictures into a target image. A line is drawn only when its row's
 * time window holds the given second. It is drawn either whole in its before picture, or with each
 * group wiped from its before picture to its after picture by how far the second lies into the
 * group's span. The document renderer clears its picture, lays out a visible line the first time
 * it is drawn, and picks the wipe or the still drawing by the line's track. A table and a
 * brightness test give the preview's track colours.
 */
#include "music/render/MusicLyricTelopRender.h"

#include "music/render/MusicLyricTelop.h"
#include "platform/Numeric.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Opaque copies of character pictures into the target.
class TBlitter
{
public:
    // The Source mode makes copied pixels, alpha included, replace the target's pixels instead of
    // blending with them.
    explicit TBlitter(QImage& Target) : FPainter(&Target)
    {
        FPainter.setCompositionMode(QPainter::CompositionMode_Source);
    }

    // Columns From to From + Count - 1 of Source to (X + From, Y); an empty
    // range copies nothing.
    void Copy(qint64 X, qint64 Y, const QImage& Source, qint64 From, qint64 Count)
    {
        // Clamps the column range to the picture: From 5 and Count 20 on a 20-wide picture copy
        // columns 5 to 19. Drawing at X + From keeps a partial copy where it would sit in the
        // whole picture.
        From = std::max<qint64>(From, 0);
        Count = std::min<qint64>(Count, Source.width() - From);
        if (Count <= 0 || Source.height() <= 0)
            return;
        FPainter.drawImage(QPoint(platform::SaturateToInt(X + From), platform::SaturateToInt(Y)), Source,
                           QRect(int(From), 0, int(Count), Source.height()));
    }

private:
    QPainter FPainter;
};

// The time window in which the line is drawn: from the row's StartOffset
// before its start up to, not including, its EndOffset after its end.
bool InDrawWindow(double Sec, TMusicLyricTelopItem* Line)
{
    // A line whose view row is missing is never drawn. With start 10, end 14, StartOffset 1 and
    // EndOffset 0.5, the window is 9 <= Sec < 14.5.
    const TMusicLyricTelopConfigRow* row = Line->ViewRow(Line->Rows());
    return row && Line->StartSec() - row->StartOffset() <= Sec && Sec < Line->EndSec() + row->EndOffset();
}

void DrawBefore(TBlitter& Blitter, TMusicLyricTelopItem* Line)
{
    // Characters without pictures are skipped; the rest are copied whole.
    for (TMusicLyricTelopGroupItem* group : *Line->Groups())
        for (TMusicLyricTelopWordList* words : {group->Lyrics(), group->Rubis()})
            for (TMusicLyricTelopWordItem* word : *words)
                if (word->HasBitmaps())
                    Blitter.Copy(word->X(), word->Y(), *word->BitmapBefore(), 0, word->BitmapBefore()->width());
}

// How far the group's wipe has come at Sec, from 0 to 1.
double Progress(const TMusicLyricTelopGroupItem* Group, double Sec)
{
    // The start test comes first, so a group of zero or negative length reads 0 up to its start
    // and 1 after it. Start 2, end 4 and Sec 3 give 0.5.
    if (Sec <= Group->StartSec())
        return 0;
    if (Sec >= Group->EndSec() || Group->EndSec() - Group->StartSec() <= 0)
        return 1;
    return std::clamp((Sec - Group->StartSec()) / (Group->EndSec() - Group->StartSec()), 0.0, 1.0);
}

void WipeWords(TBlitter& Blitter, TMusicLyricTelopWordList& Words, double P)
{
    if (Words.IsEmpty())
        return;
    // Left and right bound all characters of the list, so the wipe runs across them as one strip.
    // If any character lacks its pictures, the whole list is left undrawn.
    qint64 left = std::numeric_limits<qint64>::max();
    qint64 right = std::numeric_limits<qint64>::min();
    for (TMusicLyricTelopWordItem* word : Words) {
        if (!word->HasBitmaps())
            return;
        left = std::min<qint64>(left, word->X());
        right = std::max<qint64>(right, qint64(word->X()) + word->BitmapBefore()->width());
    }
    if (right - left <= 0)
        return;
    const qint64 wiped = qint64(std::trunc(double(right - left) * P));
    for (TMusicLyricTelopWordItem* word : Words) {
        const QImage& before = *word->BitmapBefore();
        const QImage& after = *word->BitmapAfter();
        // e is how many of this character's columns the wipe has passed. Two characters 20 wide at
        // X 100 and 120 with P 0.5 give wiped 20. The first gets e 20 and shows all of its after
        // picture; the second gets e 0 and shows all of its before picture.
        const qint64 e = wiped + left - word->X();
        if (e > 0)
            Blitter.Copy(word->X(), word->Y(), after, 0, std::min<qint64>(e, after.width()));
        // The rest of the before picture from column e; Copy trims the over-long count.
        if (e < before.width())
            Blitter.Copy(word->X(), word->Y(), before, std::max<qint64>(e, 0), before.width());
    }
}

// Indexed modulo 14 by TrackIndexToColor.
constexpr platform::TColor TrackColors[14] = {
    0x0000FF, 0xFFFF00, 0x008000, 0xFF00FF, 0xFF0000, 0x00FFFF, 0x800000,
    0x00FF00, 0x000080, 0xC0C0C0, 0x808000, 0x800080, 0x008080, 0x808080,
};

} // namespace

void DrawLyricLineStatic(QImage& Target, double Sec, TMusicLyricTelopItem* Line)
{
    if (!Line || !InDrawWindow(Sec, Line))
        return;
    TBlitter blitter(Target);
    DrawBefore(blitter, Line);
}

void DrawLyricLineColorWipe(QImage& Target, double Sec, TMusicLyricTelopItem* Line)
{
    if (!Line || !InDrawWindow(Sec, Line))
        return;
    TBlitter blitter(Target);
    for (TMusicLyricTelopGroupItem* group : *Line->Groups()) {
        // Lyric and ruby share their group's progress, so they wipe in step.
        const double p = Progress(group, Sec);
        WipeWords(blitter, *group->Lyrics(), p);
        WipeWords(blitter, *group->Rubis(), p);
    }
}

void TMusicLyricTelopRender::LoadFromFile(const QString& FileName)
{
    if (!FLyricTelop)
        return;
    // The file name is stored on the document before it loads, because its load takes no name.
    FLyricTelop->SetFilename(FileName);
    FLyricTelop->LoadFromFile();
}

void TMusicLyricTelopRender::Render(double Sec)
{
    // Cleared first, so without a document the picture stays empty.
    Clear();
    if (!FLyricTelop)
        return;
    for (TMusicLyricTelopItem* line : *FLyricTelop->Lines()) {
        if (!line->IsView(Sec, FLyricTelop->Rows()))
            continue;
        // Layout uses the renderer's current width and height and happens only while the line
        // reports no bitmap.
        if (!line->MakedBitmap())
            line->LayoutAndRender(Width(), Height(), FLyricTelop->Styles(), FLyricTelop->Rows());
        if (line->TrackIndex() == -1)
            DrawLyricLineStatic(Bitmap(), Sec, line);
        else
            DrawLyricLineColorWipe(Bitmap(), Sec, line);
    }
}

void TMusicLyricTelopTestRender::SetLyric(TMusicLyricTelopItem* Value)
{
    FLyric = Value;
    RenderLyric();
}

// Does nothing; the line comes through SetLyric.
void TMusicLyricTelopTestRender::LoadFromFile(const QString& /*FileName*/) {}

void TMusicLyricTelopTestRender::RenderLyric()
{
    // Redraws from a cleared picture; with no line the picture stays empty.
    Clear();
    if (!FLyric)
        return;
    TBlitter blitter(Bitmap());
    DrawBefore(blitter, FLyric);
}

platform::TColor TrackIndexToColor(int Index)
{
    // Index 15 gives entry 1; -3 gives entry 0.
    return TrackColors[std::max(Index, 0) % 14];
}

platform::TColor ContrastTextColor(int Index)
{
    const platform::TColor c = platform::ColorToRGB(TrackIndexToColor(Index));
    // Averages the three 8-bit channels. An average of 128 or more gets black text, so a grey of
    // 128, 128, 128 gets black.
    const int sum = (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF);
    return sum / 3 >= 128 ? platform::clBlack : platform::clWhite;
}
