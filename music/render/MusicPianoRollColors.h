#pragma once
// The per-track and per-key colour lists of a piano roll, how they are
// filled from the document's notes, and the twelve-colour palette.
//
// The fills add entries only for the track indexes or keys that occur among
// the notes (each with the colour the range fill from the smallest to the
// largest value gives it), and the lists answer lookups through a hash:
// track and key numbers come from song files as written, so a range fill over
// them could run for billions of values, and the renderer asks for a colour
// per note per picture.
#include "platform/ObjectList.h"
#include "platform/SystemColors.h"

#include <array>
#include <cstdint>
#include <unordered_map>

class TMusicPianoRoll;

using platform::TColor;

// What a colour is asked for.
enum class TMusicPianoRollGetColorType { ctNote, ctStrikeMark, ctStrikeKey };

// The palette of tracks and keys, in order: blue, lime, aqua, red, fuchsia,
// yellow, navy, green, teal, maroon, purple, olive.
inline constexpr std::array<TColor, 12> MusicPianoRollPalette = {
    0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
};

// The answer of GetKeyColor for a key without an entry: no colour.
inline constexpr TColor MusicPianoRollNoColor = 0x1FFFFFFF;

class TMusicPianoTrackItem
{
public:
    TMusicPianoTrackItem(int ATrackIndex, TColor AColor) : FTrackIndex(ATrackIndex), FColor(AColor) {}
    int TrackIndex() const { return FTrackIndex; }
    TColor Color() const { return FColor; }

private:
    int FTrackIndex;
    TColor FColor;
};

class TMusicPianoKeyItem
{
public:
    TMusicPianoKeyItem(int AKey, TColor AColor) : FKey(AKey), FColor(AColor) {}
    int Key() const { return FKey; }
    TColor Color() const { return FColor; }

private:
    int FKey;
    TColor FColor;
};

// An owning list in insertion order whose lookups by number find the first
// item of that number through a hash, rebuilt whenever the list changed.
template <class TItem, int (TItem::*Number)() const>
class TMusicPianoColorList : public TObjectList<TItem>
{
public:
    TMusicPianoColorList() : TObjectList<TItem>(true) {}

protected:
    TItem* AddItem(int ANumber, TColor Color)
    {
        auto* item = new TItem(ANumber, Color);
        this->Add(item);
        return item;
    }

    TItem* Find(int ANumber) const
    {
        if (FIndexedChangeCount != this->ChangeCount()) {
            FFirst.clear();
            for (TItem* item : *this)
                FFirst.try_emplace((item->*Number)(), item);
            FIndexedChangeCount = this->ChangeCount();
        }
        const auto it = FFirst.find(ANumber);
        return it == FFirst.end() ? nullptr : it->second;
    }

private:
    mutable std::unordered_map<int, TItem*> FFirst;
    mutable std::uint64_t FIndexedChangeCount = ~std::uint64_t(0);
};

class TMusicPianoTrackList : public TMusicPianoColorList<TMusicPianoTrackItem, &TMusicPianoTrackItem::TrackIndex>
{
public:
    TMusicPianoTrackItem* AddTrack(int TrackIndex, TColor Color) { return AddItem(TrackIndex, Color); }
    // The colour of the first item of the track; red ($0000FF) without one.
    TColor GetTrackColor(int TrackIndex) const;
    // The first item of the track, or null.
    TMusicPianoTrackItem* Tracks(int TrackIndex) const { return Find(TrackIndex); }
};

class TMusicPianoKeyList : public TMusicPianoColorList<TMusicPianoKeyItem, &TMusicPianoKeyItem::Key>
{
public:
    TMusicPianoKeyItem* AddKey(int Key, TColor Color) { return AddItem(Key, Color); }
    // The colour of the first item of the key; MusicPianoRollNoColor without one.
    TColor GetKeyColor(int Key) const;
    TMusicPianoKeyItem* Keys(int Key) const { return Find(Key); }
};

// Each fill empties the list first and does nothing more when the list or
// the document is null. Palette fills give value v the palette colour
// (v - Min) mod 12; rainbow fills run the hue from 300 degrees at Min down to
// 0 at Max and add nothing when Min = Max. Track fills cover the document's
// MinTrack to MaxTrack, key fills MinKey to MaxKey.
void BuildTrackColorsDOS(TMusicPianoTrackList* List, const TMusicPianoRoll* PianoRoll);
void BuildTrackColorsRainbow(TMusicPianoTrackList* List, const TMusicPianoRoll* PianoRoll);
void BuildKeyColorsDOS(TMusicPianoKeyList* List, const TMusicPianoRoll* PianoRoll);
void BuildKeyColorsRainbow(TMusicPianoKeyList* List, const TMusicPianoRoll* PianoRoll);

// The palette colour of Value in the range from Min, and the rainbow colour
// of Value in the range Min to Max (Min < Max).
TColor MusicPianoRollPaletteColor(qint64 Value, qint64 Min);
TColor MusicPianoRollRainbowColor(qint64 Value, qint64 Min, qint64 Max);
