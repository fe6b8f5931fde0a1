#pragma once
// Keyboard layouts of the piano roll, in logical coordinates: which keys are
// visible, the extent of each key across the key axis, the lane its notes run
// in, its outline and the centre of its strike mark. The vertical layout puts
// the keys side by side along the bottom (tops facing up); the horizontal one
// stacks them along the left edge, higher keys further up (tops facing left),
// and keeps each key's extent along y in XLeft (upper edge) and XRight
// (lower edge).
//
// A layout lists all visible white keys from the lowest to the highest, then
// all visible black keys the same way.
#include "music/render/MusicPianoRollConfig.h"
#include "platform/ObjectList.h"

#include <QString>

#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

class TMusicPianoRoll;

class TMusicPianoRollHKeyItem
{
public:
    TMusicPianoRollHKeyItem(int AKey, int AXLeft, int AXRight, bool AIsBlackKey)
        : FKey(AKey), FXLeft(AXLeft), FXRight(AXRight), FIsBlackKey(AIsBlackKey)
    {
    }
    virtual ~TMusicPianoRollHKeyItem() = default;

    int Key() const { return FKey; }
    int XLeft() const { return FXLeft; }
    int XRight() const { return FXRight; }
    bool IsBlackKey() const { return FIsBlackKey; }
    int NoteXLeft() const { return FNoteXLeft; }
    void SetNoteXLeft(int Value) { FNoteXLeft = Value; }
    int NoteXRight() const { return FNoteXRight; }
    void SetNoteXRight(int Value) { FNoteXRight = Value; }
    const QString& KeyName() const { return FKeyName; }
    int Octave() const { return FOctave; }
    const TMusicPianoRollLogicalPolygon& KeyPolygon() const { return FKeyPolygon; }
    void SetKeyPolygon(const TMusicPianoRollLogicalPolygon& Value) { FKeyPolygon = Value; }
    TMusicPianoRollLogicalPoint StrikeMarkPoint() const { return FStrikeMarkPoint; }
    void SetStrikeMarkPoint(TMusicPianoRollLogicalPoint Value) { FStrikeMarkPoint = Value; }

protected:
    int FKey;
    int FXLeft;
    int FXRight;
    bool FIsBlackKey;
    int FNoteXLeft = 0;
    int FNoteXRight = 0;
    QString FKeyName;
    int FOctave = 0;
    TMusicPianoRollLogicalPolygon FKeyPolygon;
    TMusicPianoRollLogicalPoint FStrikeMarkPoint;
};

// The vertical key also knows its name ("C" ... "B" for white keys, empty
// for black and negative keys) and octave (key 60 is octave 4).
class TMusicPianoRollVKeyItem : public TMusicPianoRollHKeyItem
{
public:
    TMusicPianoRollVKeyItem(int AKey, int AXLeft, int AXRight, bool AIsBlackKey);

    int NoteWidth() const { return FNoteXRight - FNoteXLeft; }
    QString OctaveStr() const { return QString::number(FOctave); }
};

// The list part both layouts share; items are owned and kept in the order
// added, and keys are found through a key-to-position table.
template <class TItem>
class TMusicPianoRollKeyListBase
{
public:
    TMusicPianoRollKeyListBase() = default;
    virtual ~TMusicPianoRollKeyListBase() = default;
    TMusicPianoRollKeyListBase(const TMusicPianoRollKeyListBase&) = delete;
    TMusicPianoRollKeyListBase& operator=(const TMusicPianoRollKeyListBase&) = delete;

    void Clear()
    {
        FItems.clear();
        FIndex.clear();
    }

    TItem* AddKey(int AKey, int AXLeft, int AXRight, bool AIsBlackKey)
    {
        FItems.push_back(std::make_unique<TItem>(AKey, AXLeft, AXRight, AIsBlackKey));
        FIndex.try_emplace(AKey, Count() - 1);
        return FItems.back().get();
    }

    // The first item of the key in list order, or -1.
    int IndexOfKey(int AKey) const
    {
        const auto it = FIndex.find(AKey);
        return it == FIndex.end() ? -1 : it->second;
    }

    // An index outside the list raises EArgumentOutOfRangeException.
    TItem* Items(int Index) const
    {
        if (Index < 0 || Index >= Count())
            throw EArgumentOutOfRangeException();
        return FItems[size_t(Index)].get();
    }
    int Count() const { return int(FItems.size()); }

    virtual void BuildLayout(const TMusicPianoRoll* PianoRoll) = 0;

protected:
    // Steps shared by both layouts: the visible white keys, then the black
    // keys, with centres from Centre(white index) and the visibility test
    // against Low..High on the key axis.
    template <class CentreOf>
    void AddVisibleKeys(const TMusicPianoRollConfig& Config, int Low, int High, CentreOf Centre);

private:
    std::vector<std::unique_ptr<TItem>> FItems;
    std::unordered_map<int, int> FIndex;
};

class TMusicPianoRollVKeyList : public TMusicPianoRollKeyListBase<TMusicPianoRollVKeyItem>
{
public:
    TMusicPianoRollVKeyList() = default;
    void BuildLayout(const TMusicPianoRoll* PianoRoll) override;
};

class TMusicPianoRollHKeyList : public TMusicPianoRollKeyListBase<TMusicPianoRollHKeyItem>
{
public:
    // A stretch of the key axis, from Start to End.
    struct TInterval
    {
        int Start = 0;
        int End = 0;
    };
    using TIntervals = std::vector<TInterval>;

    TMusicPianoRollHKeyList() = default;
    void BuildLayout(const TMusicPianoRoll* PianoRoll) override;
};
