/*
 * Implements the layout's geometry. Both zoom indices pick from one five-step size table, which
 * gives the key row height and the pixels per layout tick. The row and tick counts are the view
 * size divided by these sizes. Conversions between seconds, ticks and pixels widen to 64 bits and
 * saturate to int. The automatic key position reads the chosen track's notes through the song
 * pointer and only returns a value.
 */
#include "music/render/MusicLyricTelopLayout.h"

#include "music/song/SongData.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Key row heights and pixels per tick, by zoom step.
constexpr int ZoomSizes[5] = {20, 24, 32, 38, 46};

// An out-of-range step is clamped first: step 7 reads 46 and step -1 reads 20.
int ZoomSize(int Step) { return ZoomSizes[std::clamp(Step, 0, 4)]; }

} // namespace

void TMusicLyricTelopLayout::SetKeyPosition(int Value) { FKeyPosition = std::clamp(Value, 0, 127); }

// The change test compares the requested Value with the old position, not the value stored after
// the clamp to 0.
void TMusicLyricTelopLayout::SetTickPosition(int Value)
{
    const int before = FTickPosition;
    FTickPosition = std::max(Value, 0);
    if (Value != before)
        DoTickPositionChange();
}

void TMusicLyricTelopLayout::DoTickPositionChange()
{
    if (OnTickPositionChange)
        OnTickPositionChange(this);
}

int TMusicLyricTelopLayout::KeyHeight() const { return ZoomSize(FZoomIndex); }

int TMusicLyricTelopLayout::KeyCount() const
{
    const int h = KeyHeight();
    // Whole rows only: a height of 330 at step 2 (32 pixels) gives 10.
    return h > 0 ? FHeight / h : 0;
}

int TMusicLyricTelopLayout::TickWidth() const { return ZoomSize(FTickZoomIndex); }

int TMusicLyricTelopLayout::VisibleTickCount() const
{
    const int w = TickWidth();
    return w > 0 ? FWidth / w : 0;
}

void TMusicLyricTelopLayout::KeyZoomIn() { FZoomIndex = std::min(FZoomIndex + 1, 4); }
void TMusicLyricTelopLayout::KeyZoomOut() { FZoomIndex = std::max(FZoomIndex - 1, 0); }
void TMusicLyricTelopLayout::TickZoomIn() { FTickZoomIndex = std::min(FTickZoomIndex + 1, 4); }
void TMusicLyricTelopLayout::TickZoomOut() { FTickZoomIndex = std::max(FTickZoomIndex - 1, 0); }

void TMusicLyricTelopLayout::SetCenterKey(int Key)
{
    // Key minus half the row count, widened so the subtraction cannot wrap; SetKeyPosition then
    // clamps it to 0..127. Key 60 with 10 rows gives 55.
    SetKeyPosition(platform::SaturateToInt(qint64(Key) - KeyCount() / 2));
}

int TMusicLyricTelopLayout::SecToTick(double Sec) const { return platform::RoundSaturated(Sec * FTickPerSec); }

double TMusicLyricTelopLayout::TickToSec(int Tick) const { return Tick / FTickPerSec; }

int TMusicLyricTelopLayout::TickToPixel(int Tick) const
{
    return platform::SaturateToInt(qint64(TickWidth()) * (qint64(Tick) - FTickPosition));
}

int TMusicLyricTelopLayout::SecToPixel(double Sec) const
{
    // Measures from the left edge in seconds, then scales. At 1.5 s with TickPosition 10 and 32
    // pixels per tick, (1.5 - 1.0) * 10 * 32 = 160.
    return platform::RoundSaturated((Sec - FTickPosition / FTickPerSec) * FTickPerSec * TickWidth());
}

int TMusicLyricTelopLayout::PixelToTick(int X) const
{
    // Integer division truncates toward zero, so an X of 70 at 32 pixels per tick is 2 ticks past
    // the left edge, and any X from -31 to 31 maps to the edge tick itself.
    return platform::SaturateToInt(qint64(X / TickWidth()) + FTickPosition);
}

int TMusicLyricTelopLayout::GetAutoKeyTopFromVisibleNotes() const
{
    // Without a song, or with an index outside the track list, the current position stands.
    if (!FSongData || FTrackIndex < 0 || FTrackIndex >= FSongData->Tracks()->Count())
        return FKeyPosition;
    const TSongNoteListEx* notes = FSongData->Tracks()->GetTracks(FTrackIndex)->Notes();
    const qint64 first = FTickPosition;
    const qint64 last = first + VisibleTickCount();
    // A note counts as visible when its rounded tick span overlaps the inclusive window [first,
    // last].
    const auto visible = [&](const TSongNoteItem* Note) {
        return SecToTick(Note->EndSec()) >= first && SecToTick(Note->StartSec()) <= last;
    };
    int lo = 127;
    int hi = 0;
    for (const TSongNoteItem* note : *notes)
        if (visible(note)) {
            lo = std::min(lo, note->Key());
            hi = std::max(hi, note->Key());
        }
    if (hi < lo)
        return FKeyPosition;
    // The second pass drops notes more than 12 keys from the middle of the full range. Visible
    // keys 40, 60 and 90 give mid 65 and keep only 60; with 10 rows the result is 127 - 60 - 5 =
    // 62.
    const int mid = (lo + hi) / 2;
    int lo2 = 127;
    int hi2 = 0;
    for (const TSongNoteItem* note : *notes)
        if (visible(note) && std::abs(qint64(note->Key()) - mid) <= 12) {
            lo2 = std::min(lo2, note->Key());
            hi2 = std::max(hi2, note->Key());
        }
    if (hi2 < lo2)
        return FKeyPosition;
    return 127 - (lo2 + hi2) / 2 - KeyCount() / 2;
}
