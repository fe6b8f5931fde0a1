// Piano-roll colours: the palette and rainbow fills and the colour query.
#include "music/render/MusicPianoRoll.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace {

using Get = TMusicPianoRollGetColorType;

// Each note runs from 1 s to 2 s. Only its key and track matter to the colour code. BuildData must
// run after notes are added and before BuildColor, as every test here does.
void AddNote(TMusicPianoRoll& Roll, int Key, int Track)
{
    TMusicPianoRollNoteItem* note = Roll.Notes()->AddNew();
    note->SetStartSec(1);
    note->SetEndSec(2);
    note->SetKey(Key);
    note->SetTrackIndex(Track);
}

// Turns on multi-colour for notes, strike marks and struck keys alike, so each GetColor type
// answers the variation's colour instead of its own fill colour.
void AllMultiColour(TMusicPianoRoll& Roll, TColorVariation Variation)
{
    Roll.Config()->SetNoteMultiColor(true);
    Roll.Config()->SetStrikeMarkMultiColor(true);
    Roll.Config()->SetStrikeKeyMultiColor(true);
    Roll.Config()->SetColorVariation(Variation);
}

// TColor keeps red in the low byte, green in the next and blue in the third, and the top byte must
// be zero. A one-step tolerance per channel absorbs rounding in hue conversions.
void ExpectNear(TColor Actual, int R, int G, int B)
{
    EXPECT_LE(std::abs((Actual & 0xFF) - R), 1) << std::hex << Actual;
    EXPECT_LE(std::abs(((Actual >> 8) & 0xFF) - G), 1) << std::hex << Actual;
    EXPECT_LE(std::abs(((Actual >> 16) & 0xFF) - B), 1) << std::hex << Actual;
    EXPECT_EQ(Actual >> 24, 0);
}

} // namespace

// The track palette has 12 entries indexed by the track's distance from the lowest track, mod 12.
// With tracks 0 to 13 the lowest is 0, so track 12 reuses track 0's entry and track 13 reuses
// track 1's.
TEST(MusicPianoRollColors, TrackPaletteWrapsAfterTwelve)
{
    TMusicPianoRoll roll;
    // Fourteen distinct tracks give fourteen list entries, one per track.
    for (int track = 0; track <= 13; ++track)
        AddNote(roll, 60, track);
    roll.BuildData();
    // The variation is set after BuildData, because BuildColor is what reads it.
    AllMultiColour(roll, TColorVariation::cvTrackDOS);
    roll.BuildColor();
    ASSERT_EQ(roll.TrackColors()->Count(), 14);
    const struct {
        int track;
        TColor color;
    } cases[] = {{0, 0xFF0000}, {3, 0x0000FF}, {11, 0x008080}, {12, 0xFF0000}, {13, 0x00FF00}};
    for (const auto& c : cases) {
        EXPECT_EQ(roll.TrackColors()->GetTrackColor(c.track), c.color) << c.track;
        // With all three multi-colour flags on, notes, strike marks and struck keys must share the
        // track's palette colour.
        for (Get type : {Get::ctNote, Get::ctStrikeMark, Get::ctStrikeKey})
            EXPECT_EQ(roll.GetColor(type, c.track, 60), c.color) << c.track;
    }
    // Track 14 has no entry, so GetTrackColor falls back to 0x0000FF, the default note fill, while
    // Tracks answers nullptr rather than an item.
    EXPECT_EQ(roll.TrackColors()->GetTrackColor(14), 0x0000FF);
    EXPECT_EQ(roll.TrackColors()->Tracks(14), nullptr);
    EXPECT_EQ(roll.TrackColors()->Tracks(12)->TrackIndex(), 12);
}

// The key palette index is the key's distance from the lowest played key, mod 12. Both lists have
// 48 as their lowest key, so 48 and 72 (distance 24) take entry 0 and 51 takes entry 3 either way.
TEST(MusicPianoRollColors, KeyPaletteColoursOnlyTheKeysPlayedButAsTheRangeDoes)
{
    // Every key from 48 to 72, and only three of them: the colours agree.
    for (const std::vector<int>& keys : {std::vector<int>{48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62,
                                                          63, 64, 65, 66, 67, 68, 69, 70, 71, 72},
                                         std::vector<int>{72, 51, 48, 51}}) {
        TMusicPianoRoll roll;
        for (int key : keys)
            AddNote(roll, key, 1);
        roll.BuildData();
        AllMultiColour(roll, TColorVariation::cvKeyDOS);
        roll.BuildColor();
        EXPECT_EQ(roll.GetColor(Get::ctNote, 1, 48), 0xFF0000);
        EXPECT_EQ(roll.GetColor(Get::ctNote, 1, 51), 0x0000FF);
        EXPECT_EQ(roll.GetColor(Get::ctStrikeKey, 1, 72), 0xFF0000);
        // The second list plays 51 twice and out of order, yet Keys(51) still finds one entry.
        EXPECT_EQ(roll.KeyColorList()->Keys(51)->Key(), 51);
        // Entries ascend by key.
        EXPECT_EQ(roll.KeyColorList()->First()->Key(), 48);
        // The entries come out sorted, 48 to 72, whatever order the notes were added in.
        EXPECT_EQ(roll.KeyColorList()->Last()->Key(), 72);
    }
}

// Only played keys get entries, so two notes two billion keys apart give a count of 2 instead of a
// walk over the range between them.
TEST(MusicPianoRollColors, FarApartKeysFillTwoEntriesAtOnce)
{
    TMusicPianoRoll roll;
    AddNote(roll, 0, 1);
    AddNote(roll, 2000000000, 1);
    roll.BuildData();
    AllMultiColour(roll, TColorVariation::cvKeyDOS);
    roll.BuildColor();
    EXPECT_EQ(roll.KeyColorList()->Count(), 2);
    EXPECT_EQ(roll.GetColor(Get::ctNote, 1, 2000000000), 0x808000); // 2,000,000,000 mod 12 = 8

    // The whole 32-bit range for the rainbow, keys and tracks.
    TMusicPianoRoll extremes;
    // Keys and tracks at both ends of the int range. Their spans (2^32 − 1) must be computed
    // without 32-bit overflow for the rainbow and the palette index alike.
    AddNote(extremes, INT_MIN, INT_MIN);
    AddNote(extremes, INT_MAX, INT_MAX);
    extremes.BuildData();
    AllMultiColour(extremes, TColorVariation::cvKeyRainbow);
    extremes.BuildColor();
    EXPECT_EQ(extremes.KeyColorList()->Count(), 2);
    // Only the key decides a key variation's colour, so track 0 need not have been played. The
    // highest key sits at hue 0, whose red channel is 254.
    EXPECT_EQ(extremes.GetColor(Get::ctNote, 0, INT_MAX) & 0xFF, 254);
    extremes.Config()->SetColorVariation(TColorVariation::cvTrackDOS);
    extremes.BuildColor();
    EXPECT_EQ(extremes.TrackColors()->Count(), 2);
    // The INT_MAX track lies INT_MAX − INT_MIN = 4294967295 above the lowest track, and 4294967295
    // mod 12 = 3.
    EXPECT_EQ(extremes.GetColor(Get::ctNote, INT_MAX, 0), MusicPianoRollPalette[(4294967295LL) % 12]);
}

// A rainbow spreads hues from the lowest value to the highest. One distinct key (64, added twice)
// gives no span, so no entries are built.
TEST(MusicPianoRollColors, RainbowNeedsTwoDifferentValues)
{
    TMusicPianoRoll roll;
    AddNote(roll, 64, 2);
    AddNote(roll, 64, 2);
    roll.BuildData();
    AllMultiColour(roll, TColorVariation::cvKeyRainbow);
    roll.BuildColor();
    EXPECT_EQ(roll.KeyColorList()->Count(), 0);
    // A key missing from an empty key list answers MusicPianoRollNoColor.
    EXPECT_EQ(roll.GetColor(Get::ctNote, 2, 64), MusicPianoRollNoColor);
    roll.Config()->SetColorVariation(TColorVariation::cvTrackRainbow);
    roll.BuildColor();
    EXPECT_EQ(roll.TrackColors()->Count(), 0);
    // The track list is empty too, but the track lookup falls back to 0x0000FF instead of NoColor.
    EXPECT_EQ(roll.GetColor(Get::ctNote, 2, 64), 0x0000FF);

    // Two keys: the lower at 300 degrees, the higher at 0 (red 254).
    AddNote(roll, 76, 2);
    // BuildData runs again so the new key 76 joins the data before colours are rebuilt.
    roll.BuildData();
    roll.Config()->SetColorVariation(TColorVariation::cvKeyRainbow);
    roll.BuildColor();
    ASSERT_EQ(roll.KeyColorList()->Count(), 2);
    ExpectNear(roll.GetColor(Get::ctNote, 2, 64), 190, 0, 190);
    ExpectNear(roll.GetColor(Get::ctNote, 2, 76), 254, 64, 64);
    EXPECT_EQ(roll.GetColor(Get::ctNote, 2, 76) & 0xFF, 254);
}

// Each of these eight variations is expected to give track 1's key 60 the colour 0x0000FF for all
// three colour types.
TEST(MusicPianoRollColors, OtherVariationsAndSingleColours)
{
    TMusicPianoRoll roll;
    AddNote(roll, 60, 1);
    AddNote(roll, 62, 2);
    roll.BuildData();
    for (TColorVariation v : {TColorVariation::cvTrackSoft, TColorVariation::cvTrackDark,
                              TColorVariation::cvKeyScaleC_Blue, TColorVariation::cvKeyLowDarkHighLight,
                              TColorVariation::cvKeyWhiteBrightBlackDark, TColorVariation::cvKeyTwelveTone,
                              TColorVariation::cvKeyOctaveBand, TColorVariation::cvKeyPitchGradient}) {
        AllMultiColour(roll, v);
        roll.BuildColor();
        for (Get type : {Get::ctNote, Get::ctStrikeMark, Get::ctStrikeKey})
            EXPECT_EQ(roll.GetColor(type, 1, 60), 0x0000FF) << int(v);
    }

    // With every multi-colour flag off, each type answers its own fill colour and the key
    // variation has no effect.
    TMusicPianoRoll single;
    AddNote(single, 60, 1);
    single.BuildData();
    single.Config()->SetColorVariation(TColorVariation::cvKeyDOS);
    single.Config()->SetNoteFillColor(0x112233);
    single.Config()->SetStrikeMarkFillColor(0x445566);
    single.Config()->SetStrikeKeyFillColor(0x778899);
    single.BuildColor();
    EXPECT_EQ(single.GetColor(Get::ctNote, 1, 60), 0x112233);
    EXPECT_EQ(single.GetColor(Get::ctStrikeMark, 1, 60), 0x445566);
    EXPECT_EQ(single.GetColor(Get::ctStrikeKey, 1, 60), 0x778899);
    // One flag on: only its type follows the variation.
    single.Config()->SetStrikeMarkMultiColor(true);
    // No BuildColor runs after the flag change, so the flag is read at query time. Key 60 is the
    // lowest key, which puts it at palette entry 0.
    EXPECT_EQ(single.GetColor(Get::ctStrikeMark, 1, 60), 0xFF0000);
    EXPECT_EQ(single.GetColor(Get::ctNote, 1, 60), 0x112233);
}

TEST(MusicPianoRollColors, ListsAndFills)
{
    TMusicPianoTrackList tracks;
    tracks.AddTrack(4, 0x010203);
    tracks.AddTrack(4, 0x040506);
    // AddTrack accepts a second item for track 4, and lookups answer the first item of a track.
    EXPECT_EQ(tracks.GetTrackColor(4), 0x010203); // the first item of the track
    tracks.Delete(0);
    EXPECT_EQ(tracks.GetTrackColor(4), 0x040506);
    TMusicPianoKeyList keys;
    // An empty key list answers NoColor and a null item.
    EXPECT_EQ(keys.GetKeyColor(60), MusicPianoRollNoColor);
    EXPECT_EQ(keys.Keys(60), nullptr);

    // A fill without a document changes nothing; with one it empties first.
    keys.AddKey(1, 2);
    // A null document leaves the list as it stands.
    BuildKeyColorsDOS(&keys, nullptr);
    EXPECT_EQ(keys.Count(), 1);
    TMusicPianoRoll empty;
    // With a document, the list is emptied before filling, so the old key 1 goes.
    BuildKeyColorsDOS(&keys, &empty); // no notes: MinKey = MaxKey = 0, but no key 0 was played
    EXPECT_EQ(keys.Count(), 0);
    // A null track list with a document is expected to return without failing.
    BuildTrackColorsDOS(nullptr, &empty);

    // BuildColor fills only the list its variation names.
    TMusicPianoRoll roll;
    // Track DOS then key DOS: each BuildColor fills only its own list and leaves the other list's
    // two entries in place.
    AddNote(roll, 60, 1);
    AddNote(roll, 61, 2);
    roll.BuildData();
    roll.Config()->SetColorVariation(TColorVariation::cvTrackDOS);
    roll.BuildColor();
    roll.Config()->SetColorVariation(TColorVariation::cvKeyDOS);
    roll.BuildColor();
    EXPECT_EQ(roll.TrackColors()->Count(), 2);
    EXPECT_EQ(roll.KeyColorList()->Count(), 2);
}
