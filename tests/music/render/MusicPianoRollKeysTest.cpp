// Keyboard layouts: visible keys, lanes, outlines and strike-mark points.
#include "music/render/MusicPianoRoll.h"
#include "music/render/MusicPianoRollKeys.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using TPoly = TMusicPianoRollLogicalPolygon;

// Splits a layout's key numbers by IsBlackKey, keeping list order. It is a template so both the
// vertical and horizontal lists can use it.
template <class List>
std::pair<std::vector<int>, std::vector<int>> WhiteAndBlackKeys(const List& Keys)
{
    std::vector<int> white, black;
    for (int i = 0; i < Keys.Count(); ++i)
        (Keys.Items(i)->IsBlackKey() ? black : white).push_back(Keys.Items(i)->Key());
    return {white, black};
}

template <class List>
auto* KeyOf(const List& Keys, int Key)
{
    // IndexOfKey answers the first item of the key, or −1 when the key is absent, which the check
    // records as a failure.
    const int index = Keys.IndexOfKey(Key);
    EXPECT_GE(index, 0) << Key;
    return Keys.Items(index);
}

} // namespace

// White index 0 is key 60, and indexes step through white keys only, downward for negative values:
// −7 is 48 and −23 is 21. A black key follows C, D, F, G and A, but not E or B.
TEST(MusicPianoRollKeys, WhiteIndexesCountFromC4)
{
    const struct {
        int index;
        int key;
        bool blackAfter;
    } cases[] = {
        {0, 60, true}, {1, 62, true}, {2, 64, false}, {3, 65, true}, {6, 71, false}, {7, 72, true},
        {-1, 59, false}, {-2, 57, true}, {-7, 48, true}, {-23, 21, true}, {-8, 47, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WhiteIndexToKey(c.index), c.key) << c.index;
        EXPECT_EQ(HasBlackKeyAfter(c.index), c.blackAfter) << c.index;
    }
}

// The default vertical layout covers keys 21 to 100: 47 white and 33 black, 80 in all.
TEST(MusicPianoRollKeys, VerticalDefaultLayout)
{
    TMusicPianoRoll roll;
    TMusicPianoRollVKeyList keys;
    keys.BuildLayout(&roll);
    const auto [white, black] = WhiteAndBlackKeys(keys);
    ASSERT_EQ(white.size(), 47u);
    ASSERT_EQ(black.size(), 33u);
    EXPECT_EQ(keys.Count(), 80);
    EXPECT_EQ(white.front(), 21);
    EXPECT_EQ(white.back(), 100);
    EXPECT_EQ(black.front(), 22);
    EXPECT_EQ(black.back(), 99);
    // White keys first, each group ascending.
    EXPECT_FALSE(keys.Items(46)->IsBlackKey());
    // White keys fill the list first and black keys follow, each group ascending.
    EXPECT_TRUE(keys.Items(47)->IsBlackKey());
    EXPECT_TRUE(std::is_sorted(white.begin(), white.end()));

    // White keys are 40 wide on a 42 pitch (the 2 is the margin), and C4 is centred on 0. Key 21
    // is index −23, so −23·42 − 20 = −986. A black key is 24 wide and centred on the gap: C#4
    // spans 21 ± 12, that is 9 to 33. A white key's lane is the part no black key covers, so C4's
    // lane ends at C#4's edge, 9.
    const struct {
        int key;
        int left, right, laneLeft, laneRight;
        const char* name;
        int octave;
    } extents[] = {
        {21, -986, -946, -986, -957, "A", 0},
        {100, 946, 986, 957, 986, "E", 7},
        {60, -20, 20, -20, 9, "C", 4},
        {61, 9, 33, 9, 33, "", 4},
        {62, 22, 62, 33, 51, "D", 4},
        {63, 51, 75, 51, 75, "", 4},
    };
    for (const auto& e : extents) {
        const TMusicPianoRollVKeyItem* k = KeyOf(keys, e.key);
        EXPECT_EQ(k->XLeft(), e.left) << e.key;
        EXPECT_EQ(k->XRight(), e.right) << e.key;
        EXPECT_EQ(k->NoteXLeft(), e.laneLeft) << e.key;
        EXPECT_EQ(k->NoteXRight(), e.laneRight) << e.key;
        EXPECT_EQ(k->NoteWidth(), e.laneRight - e.laneLeft) << e.key;
        EXPECT_EQ(k->KeyName(), QString::fromLatin1(e.name)) << e.key;
        EXPECT_EQ(k->Octave(), e.octave) << e.key;
        EXPECT_EQ(k->OctaveStr(), QString::number(e.octave)) << e.key;
    }

    const TMusicPianoRollVKeyItem* c4 = KeyOf(keys, 60);
    // Key rows run from 340 (the base line, 540 minus the 200 bottom margin) down to 500 (340 +
    // 160). The black key reaches 340 + 96 = 436, which cuts C4's notch.
    EXPECT_EQ(c4->KeyPolygon(), (TPoly{{-20, 500}, {20, 500}, {20, 436}, {9, 436}, {9, 340}, {-20, 340},
                                       {-20, 436}, {-20, 436}}));
    // The mark sits at the key's centre, 20 (StrikeMarkOffsetY) above its bottom: 500 − 20 = 480
    // for C4, and 436 − 20 = 416 for C#4.
    EXPECT_EQ(c4->StrikeMarkPoint(), TMusicPianoRollLogicalPoint::Create(0, 480));
    const TMusicPianoRollVKeyItem* cs4 = KeyOf(keys, 61);
    EXPECT_EQ(cs4->KeyPolygon(), (TPoly{{9, 340}, {33, 340}, {33, 436}, {9, 436}}));
    EXPECT_EQ(cs4->StrikeMarkPoint(), TMusicPianoRollLogicalPoint::Create(21, 416));
    // D4 lies between two black keys: narrowed on both sides at the top.
    EXPECT_EQ(KeyOf(keys, 62)->KeyPolygon(),
              (TPoly{{22, 500}, {62, 500}, {62, 436}, {51, 436}, {51, 340}, {33, 340}, {33, 436}, {22, 436}}));

    // Keys outside 21 to 100 are absent, and Items throws EArgumentOutOfRangeException for an
    // index outside 0 to Count − 1.
    EXPECT_EQ(keys.IndexOfKey(20), -1);
    EXPECT_EQ(keys.IndexOfKey(101), -1);
    EXPECT_THROW(keys.Items(80), EArgumentOutOfRangeException);
    EXPECT_THROW(keys.Items(-1), EArgumentOutOfRangeException);
}

// KeyShift moves the keyboard by whole white keys. With a shift of 7, key 48 (index −7) becomes
// the centred key and C4 starts at 7·42 − 20 = 274.
TEST(MusicPianoRollKeys, KeyShiftMovesWholeWhiteKeys)
{
    TMusicPianoRoll roll;
    roll.Config()->SetKeyShift(7);
    TMusicPianoRollVKeyList keys;
    keys.BuildLayout(&roll);
    EXPECT_EQ(KeyOf(keys, 48)->XLeft(), -20);
    EXPECT_EQ(KeyOf(keys, 48)->XRight(), 20);
    EXPECT_EQ(KeyOf(keys, 60)->XLeft(), 274);

    // Far to the right, the keys at the left edge have negative numbers,
    // which have no name.
    roll.Config()->SetKeyShift(40);
    // Negative key numbers get an empty name. Key 0 is C in octave −1, one octave per 12 keys
    // counted from C4 in octave 4.
    keys.BuildLayout(&roll);
    const auto [white, black] = WhiteAndBlackKeys(keys);
    ASSERT_FALSE(white.empty());
    ASSERT_LT(white.front(), 0);
    EXPECT_EQ(KeyOf(keys, white.front())->KeyName(), QString());
    EXPECT_EQ(KeyOf(keys, 0)->KeyName(), u"C"_s);
    EXPECT_EQ(KeyOf(keys, 0)->Octave(), -1);
}

// IndexOfKey answers the first item of a key even when a later item repeats it, and Clear drops
// every item.
TEST(MusicPianoRollKeys, ListsFindTheFirstItemOfAKey)
{
    TMusicPianoRollVKeyList keys;
    keys.AddKey(5, 0, 1, false);
    keys.AddKey(7, 0, 1, false);
    keys.AddKey(5, 2, 3, true);
    EXPECT_EQ(keys.IndexOfKey(5), 0);
    EXPECT_EQ(keys.IndexOfKey(7), 1);
    EXPECT_EQ(keys.IndexOfKey(6), -1);
    keys.Clear();
    EXPECT_EQ(keys.Count(), 0);
    EXPECT_EQ(keys.IndexOfKey(5), -1);

    // Without a document the layout stays as it is.
    keys.AddKey(1, 0, 1, false);
    // A null document leaves the existing items untouched.
    keys.BuildLayout(nullptr);
    EXPECT_EQ(keys.Count(), 1);
}

// The horizontal layout stacks keys along y, so fewer fit: 38 to 83, with 27 white and 19 black.
// Higher keys get more negative coordinates, as D4 at −62 to −22 shows.
TEST(MusicPianoRollKeys, HorizontalDefaultLayout)
{
    TMusicPianoRoll roll;
    TMusicPianoRollHKeyList keys;
    keys.BuildLayout(&roll);
    const auto [white, black] = WhiteAndBlackKeys(keys);
    ASSERT_EQ(white.size(), 27u);
    ASSERT_EQ(black.size(), 19u);
    EXPECT_EQ(white.front(), 38);
    EXPECT_EQ(white.back(), 83);
    EXPECT_EQ(black.front(), 39);
    EXPECT_EQ(black.back(), 82);

    const TMusicPianoRollHKeyItem* c4 = KeyOf(keys, 60);
    EXPECT_EQ(c4->XLeft(), -20);
    EXPECT_EQ(c4->XRight(), 20);
    // Horizontal items leave the name, octave and lane fields unset.
    EXPECT_EQ(c4->KeyName(), QString());
    EXPECT_EQ(c4->Octave(), 0);
    EXPECT_EQ(c4->NoteXLeft(), 0);
    EXPECT_EQ(c4->NoteXRight(), 0);
    const TMusicPianoRollHKeyItem* d4 = KeyOf(keys, 62);
    EXPECT_EQ(d4->XLeft(), -62);
    EXPECT_EQ(d4->XRight(), -22);

    // C#4 spans y -33..-9, D#4 -75..-51; the keys reach from x -960 (tops)
    // to -800 (white) and -864 (black).
    const TMusicPianoRollHKeyItem* cs4 = KeyOf(keys, 61);
    // The keys start at the view's left edge, −960. Black keys reach 96 to −864 and white keys 160
    // to −800. The mark lies 20 in from the key's end: −864 − 20 = −884.
    EXPECT_EQ(cs4->KeyPolygon(), (TPoly{{-960, -33}, {-864, -33}, {-864, -9}, {-960, -9}}));
    EXPECT_EQ(cs4->StrikeMarkPoint(), TMusicPianoRollLogicalPoint::Create(-884, -21));
    // C4: one notch at its upper end.
    EXPECT_EQ(c4->KeyPolygon(), (TPoly{{-960, 20}, {-800, 20}, {-800, -20}, {-960, -20}, {-864, -20},
                                       {-864, -9}, {-960, -9}, {-960, 20}}));
    // Likewise −800 − 20 = −820, on the key's centre line y = 0.
    EXPECT_EQ(c4->StrikeMarkPoint(), TMusicPianoRollLogicalPoint::Create(-820, 0));
    // D4 between two black keys: both notches, upper one first.
    EXPECT_EQ(d4->KeyPolygon(), (TPoly{{-960, -22}, {-800, -22}, {-800, -62}, {-960, -62}, {-864, -62},
                                       {-864, -51}, {-960, -51}, {-960, -33}, {-864, -33}, {-864, -22},
                                       {-960, -22}}));
    // E4 has D#4's notch at its lower end only.
    const TMusicPianoRollHKeyItem* e4 = KeyOf(keys, 64);
    EXPECT_EQ(e4->XLeft(), -104);
    EXPECT_EQ(e4->XRight(), -64);
    // F4 has a black key only on one side, so like C4 it needs one notch and 8 points.
    EXPECT_EQ(KeyOf(keys, 65)->KeyPolygon().size(), 8u);
}
