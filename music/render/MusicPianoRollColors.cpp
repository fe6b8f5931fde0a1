/*
 * Builds the per-track and per-key colour lists from a piano-roll document's notes and computes
 * the palette and rainbow colours those lists hold. Each Build function checks its arguments,
 * empties the list and passes the document's range bounds to PaletteFill or RainbowFill. These ask
 * ValuesInRange for the distinct values the notes actually use and add one entry per value through
 * TTrackTarget or TKeyTarget, which map AddTrack and AddKey onto a shared AddColor. A value's
 * colour depends only on its place in the Min to Max range.
 */
#include "music/render/MusicPianoRollColors.h"

#include "music/render/MusicPianoRoll.h"
#include "music/render/MusicPianoRollConfig.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Up to this span a flag per value is cheaper than sorting the notes' values.
constexpr qint64 FlagSpan = 4096;

// The distinct values of Field among the document's notes that lie within
// Min to Max, ascending.
template <class Field>
std::vector<int> ValuesInRange(const TMusicPianoRoll& PianoRoll, int Min, int Max, Field field)
{
    std::vector<int> values;
    // Computed in 64 bits, since Min = INT_MIN with Max = INT_MAX gives 2^32, which an int cannot
    // hold.
    const qint64 span = qint64(Max) - Min + 1;
    // Keys 21 to 108, for example, need only 88 flags, and scanning them in order yields the
    // values already sorted.
    if (span <= FlagSpan) {
        std::vector<char> seen(size_t(span), 0);
        for (const TMusicPianoRollNoteItem* note : *PianoRoll.Notes()) {
            const int v = field(*note);
            if (v >= Min && v <= Max)
                seen[size_t(qint64(v) - Min)] = 1;
        }
        for (qint64 i = 0; i < span; ++i)
            if (seen[size_t(i)])
                values.push_back(int(Min + i));
        return values;
    }
    // Wide ranges collect every matching value, duplicates included, then sort and drop repeats,
    // so memory follows the note count rather than the span.
    values.reserve(size_t(PianoRoll.Notes()->Count()));
    for (const TMusicPianoRollNoteItem* note : *PianoRoll.Notes()) {
        const int v = field(*note);
        if (v >= Min && v <= Max)
            values.push_back(v);
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

int TrackOf(const TMusicPianoRollNoteItem& Note) { return Note.TrackIndex(); }
int KeyOf(const TMusicPianoRollNoteItem& Note) { return Note.Key(); }

// One colour channel from a hue angle in degrees: (cos + 1) * 127 runs from 0 to 254.
int Channel(double Degrees)
{
    return platform::RoundSaturated((std::cos(Degrees * std::numbers::pi / 180.0) + 1) * 127);
}

template <class List, class Field>
void PaletteFill(List* Target, const TMusicPianoRoll* PianoRoll, int Min, int Max, Field field)
{
    if (Max < Min)
        return;
    for (int v : ValuesInRange(*PianoRoll, Min, Max, field))
        Target->AddColor(v, MusicPianoRollPaletteColor(v, Min));
}

template <class List, class Field>
void RainbowFill(List* Target, const TMusicPianoRoll* PianoRoll, int Min, int Max, Field field)
{
    // Min = Max stops here because the rainbow colour divides by Max - Min.
    if (Max <= Min)
        return;
    for (int v : ValuesInRange(*PianoRoll, Min, Max, field))
        Target->AddColor(v, MusicPianoRollRainbowColor(v, Min, Max));
}

// The fills add through one name for both lists.
struct TTrackTarget
{
    TMusicPianoTrackList* List;
    void AddColor(int V, TColor C) { List->AddTrack(V, C); }
};
struct TKeyTarget
{
    TMusicPianoKeyList* List;
    void AddColor(int V, TColor C) { List->AddKey(V, C); }
};

} // namespace

TColor TMusicPianoTrackList::GetTrackColor(int TrackIndex) const
{
    const TMusicPianoTrackItem* item = Tracks(TrackIndex);
    return item ? item->Color() : TColor(0x0000FF);
}

TColor TMusicPianoKeyList::GetKeyColor(int Key) const
{
    const TMusicPianoKeyItem* item = Keys(Key);
    return item ? item->Color() : MusicPianoRollNoColor;
}

TColor MusicPianoRollPaletteColor(qint64 Value, qint64 Min)
{
    // The fills only pass Value >= Min, so the remainder lies in 0 to 11; value Min + 13 takes
    // palette entry 1.
    return MusicPianoRollPalette[size_t((Value - Min) % 12)];
}

TColor MusicPianoRollRainbowColor(qint64 Value, qint64 Min, qint64 Max)
{
    // A value halfway between Min and Max gives angle 150, so r is about 17 (cos 150°), g about
    // 237 (cos 30°) and b 127 (cos -90°); red goes in the low byte.
    const double angle = (1 - double(Value - Min) / double(Max - Min)) * 300;
    const int r = Channel(angle) & 0xFF;
    const int g = Channel(angle - 120) & 0xFF;
    const int b = Channel(angle - 240) & 0xFF;
    return TColor(r + g * 256 + b * 65536);
}

void BuildTrackColorsDOS(TMusicPianoTrackList* List, const TMusicPianoRoll* PianoRoll)
{
    if (!List || !PianoRoll)
        return;
    List->Clear();
    TTrackTarget target{List};
    // Palette positions count from MinTrack even when no note uses that track, so track MinTrack +
    // 3 gets entry 3.
    PaletteFill(&target, PianoRoll, PianoRoll->MinTrack(), PianoRoll->MaxTrack(), TrackOf);
}

void BuildTrackColorsRainbow(TMusicPianoTrackList* List, const TMusicPianoRoll* PianoRoll)
{
    if (!List || !PianoRoll)
        return;
    List->Clear();
    TTrackTarget target{List};
    RainbowFill(&target, PianoRoll, PianoRoll->MinTrack(), PianoRoll->MaxTrack(), TrackOf);
}

void BuildKeyColorsDOS(TMusicPianoKeyList* List, const TMusicPianoRoll* PianoRoll)
{
    if (!List || !PianoRoll)
        return;
    List->Clear();
    TKeyTarget target{List};
    PaletteFill(&target, PianoRoll, PianoRoll->MinKey(), PianoRoll->MaxKey(), KeyOf);
}

void BuildKeyColorsRainbow(TMusicPianoKeyList* List, const TMusicPianoRoll* PianoRoll)
{
    if (!List || !PianoRoll)
        return;
    List->Clear();
    TKeyTarget target{List};
    RainbowFill(&target, PianoRoll, PianoRoll->MinKey(), PianoRoll->MaxKey(), KeyOf);
}
