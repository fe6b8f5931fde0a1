/*
 * Lays out the visible keyboard of a piano roll in either orientation: which keys fall in the
 * view, each key's note lane, the outline each key is drawn with and the point its strike mark is
 * centred on. Both BuildLayout methods clear the list, place keys through AddVisibleKeys with a
 * centre function for their orientation, split the items into whites and blacks, and then derive
 * outlines and strike points from those positions. XLeft and XRight hold a key's extent along the
 * keyboard, which is x in the vertical style and y in the horizontal one.
 */
#include "music/render/MusicPianoRollKeys.h"

#include "music/render/MusicPianoRoll.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <climits>

namespace {

// White index candidates and black index candidates: far more than a picture
// holds, so that any shift still finds its keys.
constexpr int WhiteRange = 128;
constexpr int BlackRange = 100;

// Integer division truncating towards zero, without overflow.
int HalfSum(int a, int b)
{
    return int((qint64(a) + qint64(b)) / 2);
}

// Open-interval test: ranges that only touch, such as 9 to 33 and 33 to 51, do not overlap.
bool Overlaps(int Left, int Right, int OtherLeft, int OtherRight)
{
    return OtherRight > Left && OtherLeft < Right;
}

} // namespace

TMusicPianoRollVKeyItem::TMusicPianoRollVKeyItem(int AKey, int AXLeft, int AXRight, bool AIsBlackKey)
    : TMusicPianoRollHKeyItem(AKey, AXLeft, AXRight, AIsBlackKey)
{
    static const char* const names[12] = {"C", "", "D", "", "E", "F", "", "G", "", "A", "", "B"};
    // Only white keys get a letter; black keys keep an empty name. Key 60 gives octave 60 / 12 - 1
    // = 4.
    if (AKey >= 0)
        FKeyName = QString::fromLatin1(names[AKey % 12]);
    FOctave = AKey / 12 - 1;
}

template <class TItem>
template <class CentreOf>
void TMusicPianoRollKeyListBase<TItem>::AddVisibleKeys(const TMusicPianoRollConfig& Config, int Low, int High,
                                                       CentreOf Centre)
{
    const double w = Config.WhiteKeyWidth();
    for (int i = -WhiteRange; i <= WhiteRange; ++i) {
        const double c = Centre(i);
        const int left = platform::RoundSaturated(c - w * 0.5);
        const int right = platform::RoundSaturated(c - w * 0.5 + w);
        if (right >= Low && left <= High)
            AddKey(WhiteIndexToKey(i), left, right, false);
    }
    const double bw = Config.BlackKeyWidth();
    // A black key takes the number just above white key i: with defaults, centres 0 and 42 put key
    // 61 at 21, spanning 9 to 33.
    for (int i = -BlackRange; i <= BlackRange; ++i) {
        if (!HasBlackKeyAfter(i))
            continue;
        // Halfway between white keys i and i + 1.
        const double c = (Centre(i) + Centre(i + 1)) * 0.5;
        const int left = platform::RoundSaturated(c - bw * 0.5);
        const int right = platform::RoundSaturated(c + bw * 0.5);
        if (right >= Low && left <= High)
            AddKey(WhiteIndexToKey(i) + 1, left, right, true);
    }
}

void TMusicPianoRollVKeyList::BuildLayout(const TMusicPianoRoll* PianoRoll)
{
    if (!PianoRoll || !PianoRoll->Config())
        return;
    const TMusicPianoRollConfig& config = *PianoRoll->Config();
    Clear();
    // With defaults and no shift the step is 42, so white index 0 (key 60) spans -20 to 20 and
    // index 1 (key 62) spans 22 to 62.
    const double step = double(config.WhiteKeyWidth()) + config.WhiteKeyMargin();
    const double shift = config.KeyShift();
    AddVisibleKeys(config, config.ViewLeft(), config.ViewRight(),
                   [&](int i) { return (i + shift) * step; });

    std::vector<TMusicPianoRollVKeyItem*> whites, blacks;
    for (int k = 0; k < Count(); ++k)
        (Items(k)->IsBlackKey() ? blacks : whites).push_back(Items(k));

    // Note lanes: a white key's lane is the part no black key covers.
    for (int k = 0; k < Count(); ++k) {
        Items(k)->SetNoteXLeft(Items(k)->XLeft());
        Items(k)->SetNoteXRight(Items(k)->XRight());
    }
    // Each overlap trims the lane as trimmed so far, from the side the black key sits on: C (-20
    // to 20) keeps -20 to 9, and D (22 to 62) keeps 33 to 51.
    for (TMusicPianoRollVKeyItem* white : whites)
        for (const TMusicPianoRollVKeyItem* black : blacks) {
            if (!Overlaps(white->NoteXLeft(), white->NoteXRight(), black->XLeft(), black->XRight()))
                continue;
            if (black->XLeft() <= white->NoteXLeft())
                white->SetNoteXLeft(black->XRight());
            else
                white->SetNoteXRight(black->XLeft());
        }

    // Outlines: the keyboard's top edge lies KeyBottomMargin above the view's
    // bottom edge; white keys narrow where black keys reach between them.
    const qint64 top = qint64(config.ViewBottom()) - config.KeyBottomMargin();
    // With defaults the top is 540 - 200 = 340, black keys run from 340 to a notch at 436, and
    // white keys reach down to 500; the clamps keep extreme settings inside int.
    const int keyTop = int(std::clamp<qint64>(top + config.BlackKeyTopOffset(), INT_MIN, INT_MAX));
    const int bottom = int(std::clamp<qint64>(top + config.WhiteKeyHeight(), INT_MIN, INT_MAX));
    const int notch = int(std::clamp<qint64>(top + config.BlackKeyTopOffset() + config.BlackKeyHeight(), INT_MIN, INT_MAX));
    const int topEdge = int(std::clamp<qint64>(top, INT_MIN, INT_MAX));
    for (TMusicPianoRollVKeyItem* black : blacks)
        black->SetKeyPolygon({{black->XLeft(), keyTop}, {black->XRight(), keyTop}, {black->XRight(), notch},
                              {black->XLeft(), notch}});
    for (TMusicPianoRollVKeyItem* white : whites) {
        const int left = white->XLeft();
        const int right = white->XRight();
        int cutL = left;
        int cutR = right;
        for (const TMusicPianoRollVKeyItem* black : blacks) {
            if (!Overlaps(left, right, black->XLeft(), black->XRight()))
                continue;
            // cutL and cutR bound the narrow upper part of the white key; for C, key 61 at 9 to 33
            // gives cutR = 9.
            if (black->XLeft() <= left)
                cutL = std::max(cutL, black->XRight());
            else if (black->XRight() < right)
                cutR = black->XLeft();
            else
                cutR = std::min(cutR, black->XLeft());
        }
        // The outline runs across the full-width lower part up to the notch, then around the
        // narrow part up to the keyboard's top.
        white->SetKeyPolygon({{left, bottom}, {right, bottom}, {right, notch}, {cutR, notch}, {cutR, topEdge},
                              {cutL, topEdge}, {cutL, notch}, {left, notch}});
    }

    // Strike marks: centred on the key, StrikeMarkOffsetY above its lower end.
    for (int k = 0; k < Count(); ++k) {
        TMusicPianoRollVKeyItem* key = Items(k);
        if (key->KeyPolygon().empty())
            continue;
        // The largest y is the lower end, because y grows downwards: with defaults a white key's
        // mark sits at 500 - 20 = 480 and a black key's at 436 - 20 = 416.
        int lowest = INT_MIN;
        for (const TMusicPianoRollLogicalPoint& p : key->KeyPolygon())
            lowest = std::max(lowest, p.Y);
        const int y = int(std::clamp<qint64>(qint64(lowest) - config.StrikeMarkOffsetY(), INT_MIN, INT_MAX));
        key->SetStrikeMarkPoint({HalfSum(key->XLeft(), key->XRight()), y});
    }
}

void TMusicPianoRollHKeyList::BuildLayout(const TMusicPianoRoll* PianoRoll)
{
    if (!PianoRoll || !PianoRoll->Config())
        return;
    const TMusicPianoRollConfig& config = *PianoRoll->Config();
    Clear();
    const double step = double(config.WhiteKeyWidth()) + config.WhiteKeyMargin();
    // With no shift, key 60 spans y -20 to 20 and key 62 spans -62 to -22.
    const double shift = config.KeyShift();
    // Higher keys further up.
    AddVisibleKeys(config, config.ViewTop(), config.ViewBottom(), [&](int i) { return (shift - i) * step; });

    std::vector<TMusicPianoRollHKeyItem*> whites, blacks;
    for (int k = 0; k < Count(); ++k)
        (Items(k)->IsBlackKey() ? blacks : whites).push_back(Items(k));

    // The keys touch the view's left edge; their tops face left.
    const qint64 l = config.ViewLeft();
    const int left = int(l);
    // With defaults, black keys span x -960 to -864 and white keys reach -800.
    const int keyTop = int(std::clamp<qint64>(l + config.BlackKeyTopOffset(), INT_MIN, INT_MAX));
    const int end = int(std::clamp<qint64>(l + config.WhiteKeyHeight(), INT_MIN, INT_MAX));
    const int notch = int(std::clamp<qint64>(l + config.BlackKeyTopOffset() + config.BlackKeyHeight(), INT_MIN, INT_MAX));
    for (TMusicPianoRollHKeyItem* black : blacks)
        black->SetKeyPolygon({{keyTop, black->XLeft()}, {notch, black->XLeft()}, {notch, black->XRight()},
                              {keyTop, black->XRight()}});
    for (TMusicPianoRollHKeyItem* white : whites) {
        const int upper = white->XLeft();
        const int lower = white->XRight();
        TIntervals intervals;
        for (const TMusicPianoRollHKeyItem* black : blacks) {
            // Each black key's extent is clipped to the white key's; for C (-20 to 20), key 61 at
            // -33 to -9 leaves the cut -20 to -9.
            const TInterval cut{std::max(upper, black->XLeft()), std::min(lower, black->XRight())};
            if (cut.Start < cut.End)
                intervals.push_back(cut);
        }
        if (intervals.empty()) {
            white->SetKeyPolygon({{left, upper}, {end, upper}, {end, lower}, {left, lower}});
            continue;
        }
        if (intervals.size() >= 2) {
            std::sort(intervals.begin(), intervals.end(),
                      [](const TInterval& a, const TInterval& b) { return a.Start < b.Start; });
            TIntervals merged;
            for (const TInterval& next : intervals) {
                if (!merged.empty() && next.Start <= merged.back().End)
                    merged.back().End = std::max(merged.back().End, next.End);
                else
                    merged.push_back(next);
            }
            std::erase_if(merged, [](const TInterval& i) { return i.Start >= i.End; });
            intervals = std::move(merged);
        }
        // The left side is traced from upper to lower, stepping in to notch across each cut; for C
        // this adds (notch, -20), (notch, -9), (left, -9) and (left, 20).
        TMusicPianoRollLogicalPolygon polygon = {{left, lower}, {end, lower}, {end, upper}, {left, upper}};
        int cursor = upper;
        for (const TInterval& cut : intervals) {
            if (cursor < cut.Start)
                polygon.push_back({left, cut.Start});
            polygon.push_back({notch, cut.Start});
            polygon.push_back({notch, cut.End});
            polygon.push_back({left, cut.End});
            cursor = cut.End;
        }
        if (cursor < lower)
            polygon.push_back({left, lower});
        white->SetKeyPolygon(polygon);
    }

    // Strike marks: centred on the key, StrikeMarkOffsetY left of its far end.
    for (int k = 0; k < Count(); ++k) {
        TMusicPianoRollHKeyItem* key = Items(k);
        if (key->KeyPolygon().empty())
            continue;
        // The largest x is the far end: -800 for white keys and -864 for black keys with defaults.
        int farthest = INT_MIN;
        for (const TMusicPianoRollLogicalPoint& p : key->KeyPolygon())
            farthest = std::max(farthest, p.X);
        const int x = int(std::clamp<qint64>(qint64(farthest) - config.StrikeMarkOffsetY(), INT_MIN, INT_MAX));
        key->SetStrikeMarkPoint({x, HalfSum(key->XLeft(), key->XRight())});
    }
}
