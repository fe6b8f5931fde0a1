// Piano-roll settings: their stored form and the logical-to-pixel mapping.
#include "music/render/MusicPianoRollConfig.h"

#include <QMetaEnum>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// SerializeToStrings writes 47 Name=Value lines in a fixed order. Colours are written as decimal
// integers (16777215 is 0xFFFFFF), booleans as True or False, and enumerations by name.
TEST(MusicPianoRollConfig, WritesAllSettingsInOrderWithTheirDefaults)
{
    TMusicPianoRollConfig config;
    QStringList lines;
    config.SerializeToStrings(&config, lines);
    const QStringList expected = {
        u"Style=prsVertical"_s, u"Scale=1"_s, u"TimeScale=200"_s, u"BaseWidth=1920"_s, u"BaseHeight=1080"_s,
        u"KeyShift=0"_s, u"KeyBottomMargin=200"_s, u"WhiteKeyWidth=40"_s, u"WhiteKeyHeight=160"_s,
        u"WhiteKeyMargin=2"_s, u"WhiteKeyFillColor=16777215"_s, u"WhiteKeyPenColor=0"_s,
        u"WhiteKeyPenWidth=0"_s, u"BlackKeyWidth=24"_s, u"BlackKeyHeight=96"_s, u"BlackKeyTopOffset=0"_s,
        u"BlackKeyPadding=2"_s, u"BlackKeyFillColor=0"_s, u"BlackKeyPenColor=0"_s, u"BlackKeyPenWidth=0"_s,
        u"LaneWhiteKeyColor=16119285"_s, u"LaneBlackKeyColor=14803425"_s, u"NoteOffset=0"_s,
        u"NoteMultiColor=False"_s, u"NoteFillColor=255"_s, u"NotePenColor=0"_s, u"NotePenWidth=0"_s,
        u"StrikeMarkView=False"_s, u"StrikeMarkStyle=smCircle"_s, u"StrikeMarkSize=16"_s,
        u"StrikeMarkMultiColor=False"_s, u"StrikeMarkFillColor=255"_s, u"StrikeMarkPenColor=0"_s,
        u"StrikeMarkPenWidth=0"_s, u"StrikeMarkOffsetY=20"_s, u"StrikeKeyView=False"_s,
        u"StrikeKeyMultiColor=False"_s, u"StrikeKeyFillColor=255"_s, u"StrikeKeyPenColor=0"_s,
        u"StrikeKeyPenWidth=0"_s, u"PianoWhiteKeyView=True"_s, u"PianoBlackKeyView=True"_s, u"NoteView=True"_s,
        u"LaneView=True"_s, u"BeatView=True"_s, u"ColorVariation=cvTrackDOS"_s,
        u"ColorGradientStyle=cgsLinear"_s,
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(lines.size(), 47);
}

TEST(MusicPianoRollConfig, EnumerationsAreStoredByName)
{
    // The enumeration's keys must keep this order with values 0 to 11, and files store the names.
    const QMetaEnum variations = QMetaEnum::fromType<TColorVariation>();
    const QStringList names = {u"cvTrackDOS"_s, u"cvTrackRainbow"_s, u"cvTrackSoft"_s, u"cvTrackDark"_s,
                               u"cvKeyDOS"_s, u"cvKeyRainbow"_s, u"cvKeyScaleC_Blue"_s, u"cvKeyLowDarkHighLight"_s,
                               u"cvKeyWhiteBrightBlackDark"_s, u"cvKeyTwelveTone"_s, u"cvKeyOctaveBand"_s,
                               u"cvKeyPitchGradient"_s};
    ASSERT_EQ(variations.keyCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(QString::fromLatin1(variations.key(i)), names[i]);
        EXPECT_EQ(variations.value(i), i);
    }

    TMusicPianoRollConfig config;
    // Only the listed keys change. Enumerations are read back by name and Scale is read as a
    // fraction.
    config.DeserializeFromStrings(&config, {u"Style=prsHorizontal"_s, u"StrikeMarkStyle=smRect"_s,
                                            u"ColorVariation=cvKeyPitchGradient"_s, u"ColorGradientStyle=cgsStep"_s,
                                            u"Scale=0.5"_s});
    EXPECT_EQ(config.Style(), TMusicPianoRollStyle::prsHorizontal);
    EXPECT_EQ(config.StrikeMarkStyle(), TMusicPianoRollStrikeMarkStyle::smRect);
    EXPECT_EQ(config.ColorVariation(), TColorVariation::cvKeyPitchGradient);
    EXPECT_EQ(config.ColorGradientStyle(), TColorGradientStyle::cgsStep);
    EXPECT_EQ(config.Scale(), 0.5);
    // TimeScale is not in the input, so it keeps its default of 200.
    EXPECT_EQ(config.TimeScale(), 200.0); // absent keys keep their values
    QStringList lines;
    config.SerializeToStrings(&config, lines);
    EXPECT_TRUE(lines.contains(u"Style=prsHorizontal"_s));
    EXPECT_TRUE(lines.contains(u"ColorVariation=cvKeyPitchGradient"_s));
}

// Logical coordinates have their origin at the picture's centre. Pixel x is x·Scale + 960 and
// pixel y is y·Scale + 540, so −960 maps to 0 and 540 maps to 1080.
TEST(MusicPianoRollConfig, MapsLogicalCoordinatesToPixels)
{
    TMusicPianoRollConfig config;
    EXPECT_EQ(config.LogicalToPixelX(-960), 0);
    EXPECT_EQ(config.LogicalToPixelX(960), 1920);
    EXPECT_EQ(config.LogicalToPixelY(540), 1080);
    // Seconds times TimeScale, rounded half to even: 0.0025·200 = 0.5 rounds to 0, and 0.0075·200
    // = 1.5 rounds to 2.
    EXPECT_EQ(config.TimeToLogicalY(0.0025), 0); // 0.5 goes to the even 0
    EXPECT_EQ(config.TimeToLogicalY(0.0075), 2);

    TMusicPianoRollConfig half;
    half.SetScale(0.5);
    EXPECT_EQ(half.LogicalToPixelX(0), 960);
    // 960·0.5 + 960 = 1440.
    EXPECT_EQ(half.LogicalToPixelX(960), 1440);

    TMusicPianoRollConfig odd;
    odd.SetBaseWidth(1001);
    odd.SetBaseHeight(-7);
    // Integer halving: 1001 / 2 = 500, and −7 / 2 = −3 because division truncates towards zero.
    EXPECT_EQ(odd.HalfWidth(), 500);
    EXPECT_EQ(odd.ViewLeft(), -500);
    EXPECT_EQ(odd.ViewRight(), 500);
    EXPECT_EQ(odd.HalfHeight(), -3); // truncated towards zero
    // ViewTop is minus HalfHeight, so a negative height gives a positive top.
    EXPECT_EQ(odd.ViewTop(), 3);

    // Each edge maps on its own: an inverted rectangle stays inverted.
    TRect r{10, 300, -10, 100};
    // Each edge goes through the same point mapping, with nothing swapped: x 10 → 970, y 300 →
    // 840, x −10 → 950, y 100 → 640.
    config.LogicalRectToPixelRect(r);
    EXPECT_EQ(r, (TRect{970, 840, 950, 640}));
    // The arguments are x, y, width and height. The right edge is −20 + 29 = 9 (pixel 969) and the
    // bottom is 140 + 100 = 240 (pixel 780).
    EXPECT_EQ(config.LogicalPixcelToRect(-20, 140, 29, 100), (TRect{940, 680, 969, 780}));
    QPoint p(0, 480);
    config.LogicalPointToPixelPoint(p);
    EXPECT_EQ(p, QPoint(960, 1020));
}

// The destination must already hold at least as many points as the source. If it holds fewer,
// nothing is written.
TEST(MusicPianoRollConfig, PolygonMappingNeedsRoomForEveryPoint)
{
    TMusicPianoRollConfig config;
    const TMusicPianoRollLogicalPolygon src = {{0, 0}, {10, 20}, {-960, -540}};
    std::vector<QPoint> shorter(2, QPoint(7, 7));
    config.LogicalPolygonToPixelPolygon(src, shorter);
    EXPECT_EQ(shorter, std::vector<QPoint>(2, QPoint(7, 7)));

    std::vector<QPoint> longer(4, QPoint(7, 7));
    config.LogicalPolygonToPixelPolygon(src, longer);
    // The first three points are mapped and the fourth keeps its old value.
    EXPECT_EQ(longer, (std::vector<QPoint>{{960, 540}, {970, 560}, {0, 0}, {7, 7}}));
    config.LogicalPolygonToPixelPolygon({}, longer);
    // An empty source writes nothing.
    EXPECT_EQ(longer[3], QPoint(7, 7));
}

TEST(MusicPianoRollConfig, MappingsSaturateInsteadOfOverflowing)
{
    TMusicPianoRollConfig config;
    // 1e12 s · 200 lies far beyond int, so the result clamps to INT_MAX or INT_MIN instead of
    // overflowing.
    EXPECT_EQ(config.TimeToLogicalY(1e12), INT_MAX);
    EXPECT_EQ(config.TimeToLogicalY(-1e12), INT_MIN);
    config.SetScale(1e300);
    EXPECT_EQ(config.LogicalToPixelX(5), INT_MAX);
    EXPECT_EQ(config.LogicalToPixelY(-5), INT_MIN);
}
