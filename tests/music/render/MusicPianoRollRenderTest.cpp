// The piano-roll renderers: what lands where in the picture.
#include "music/render/MusicPianoRoll.h"
#include "music/render/MusicPianoRollRender.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <climits>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

TMusicPianoRollNoteItem* AddNote(TMusicPianoRoll& Roll, int Key, double Start, double End, int Track = 1)
{
    TMusicPianoRollNoteItem* note = Roll.Notes()->AddNew();
    note->SetKey(Key);
    note->SetStartSec(Start);
    note->SetEndSec(End);
    note->SetTrackIndex(Track);
    return note;
}

void AddBeat(TMusicPianoRoll& Roll, double Sec)
{
    Roll.Beats()->AddNew()->SetStartSec(Sec);
}

const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb WhiteLane = qRgb(245, 245, 245);
const QRgb BlackLane = qRgb(225, 225, 225);
const QRgb Olive = qRgb(128, 128, 0);

// Renders a document at Sec and answers the picture.
QImage Draw(TMusicPianoRoll& Roll, double Sec, bool Culling = true)
{
    TMusicPianoRollRender render;
    render.SetCulling(Culling);
    render.SetPianoRoll(&Roll);
    Roll.BuildData();
    render.Render(Sec);
    return render.Bitmap().copy();
}

std::string PixelText(QRgb Pixel)
{
    return u"(%1, %2, %3)"_s.arg(qRed(Pixel)).arg(qGreen(Pixel)).arg(qBlue(Pixel)).toStdString();
}

struct TProbe
{
    int x, y;
    QRgb color;
};

void ExpectProbes(const QImage& Picture, std::initializer_list<TProbe> Probes, const char* Case)
{
    for (const TProbe& p : Probes)
        EXPECT_EQ(PixelText(Picture.pixel(p.x, p.y)), PixelText(p.color)) << Case << " at " << p.x << "," << p.y;
}

} // namespace

TEST(MusicPianoRollRender, DefaultPictureProbes)
{
    TMusicPianoRoll roll;
    AddNote(roll, 60, 10.5, 11);
    const QImage picture = Draw(roll, 10);
    ASSERT_EQ(picture.size(), QSize(1920, 1080));
    ExpectProbes(picture,
                 {
                     {955, 730, Red},        // the note: lane -20..9, y 240..140 -> x 940..969, y 680..780
                     {955, 300, WhiteLane},  // C4's lane
                     {981, 300, BlackLane},  // C#4's lane
                     {950, 1010, White},     // C4
                     {960, 1060, Black},     // below the keyboard
                     {981, 930, Black},      // C#4 in its default colour
                     {955, 790, WhiteLane},  // below the note, above the keyboard
                 },
                 "defaults");

    roll.Config()->SetBlackKeyFillColor(0x00FF00);
    ExpectProbes(Draw(roll, 10), {{981, 930, Green}, {981, 978, Black}}, "green black keys");
}

TEST(MusicPianoRollRender, NoteRectangles)
{
    TMusicPianoRoll roll;
    TMusicPianoRollVKeyList keys;
    keys.BuildLayout(&roll);
    const TMusicPianoRollVKeyItem& c4 = *keys.Items(keys.IndexOfKey(60));
    const struct {
        double start, end;
        bool drawn;
        TRect rect;
    } cases[] = {
        {10.5, 11, true, {-20, 240, 9, 140}},  // ahead: from 100 to 200 above the base line
        {9, 9.997, false, {}},                 // ended 0.003 s ago (one logical pixel)
        {9, 10, true, {-20, 340, 9, 340}},     // ends now: zero height at the base line
        {9.5, 10.5, true, {-20, 340, 9, 240}}, // sounding: cut at the base line
        {10.5, -1, true, {-20, 240, 9, 200}},  // never closed: 0.2 s long
        {9.5, -1, false, {}},                  // never closed and past
    };
    for (const auto& c : cases) {
        TMusicPianoRollNoteItem note;
        note.SetStartSec(c.start);
        note.SetEndSec(c.end);
        note.SetKey(60);
        TRect r;
        EXPECT_EQ(MusicPianoRollNoteRectV(*roll.Config(), note, c4, 10, r), c.drawn) << c.start << "-" << c.end;
        if (c.drawn) {
            EXPECT_EQ(r, c.rect) << c.start << "-" << c.end;
        }
    }

    TMusicPianoRollHKeyList hkeys;
    hkeys.BuildLayout(&roll);
    TMusicPianoRollNoteItem note;
    note.SetStartSec(9.5);
    note.SetEndSec(11);
    TRect r;
    ASSERT_TRUE(MusicPianoRollNoteRectH(*roll.Config(), note, *hkeys.Items(hkeys.IndexOfKey(60)), 10, r));
    EXPECT_EQ(r, (TRect{-760, -20, -560, 20}));
    note.SetEndSec(9.997);
    EXPECT_FALSE(MusicPianoRollNoteRectH(*roll.Config(), note, *hkeys.Items(hkeys.IndexOfKey(60)), 10, r));
}

TEST(MusicPianoRollRender, EdgeCases)
{
    TMusicPianoRoll empty;
    const QImage nothing = Draw(empty, 10);

    {
        // A note never closed is drawn 0.2 s long and strikes nothing.
        TMusicPianoRoll roll;
        AddNote(roll, 60, 9.9, -1);
        roll.SetStrikeKeyView(true);
        roll.SetStrikeMarkView(true);
        roll.Config()->SetStrikeKeyFillColor(0x00FF00);
        ExpectProbes(Draw(roll, 10), {{955, 870, Red}, {955, 855, WhiteLane}, {950, 1010, White}, {960, 1020, White}},
                     "never closed");
    }
    {
        // A key outside the keyboard is neither drawn nor struck.
        TMusicPianoRoll roll;
        AddNote(roll, 10, 9, 12);
        AddNote(roll, 120, 9, 12);
        roll.SetStrikeKeyView(true);
        roll.SetStrikeMarkView(true);
        EXPECT_EQ(Draw(roll, 10), nothing);
    }
    {
        // Without lanes only the beat lines lie behind the keyboard. A beat
        // 3 s ahead lies at y = 340 - 600 = -260 (pixel 280); one 5 s ahead
        // (-660) lies above the view and is not drawn.
        TMusicPianoRoll roll;
        roll.SetLaneView(false);
        AddBeat(roll, 13);
        AddBeat(roll, 15);
        const QImage picture = Draw(roll, 10);
        ExpectProbes(picture, {{955, 300, Black}, {981, 300, Black}, {950, 1010, White}}, "no lanes");
        for (int x : {0, 500, 955, 1919}) {
            int olive = 0;
            for (int y = 0; y < 1080; ++y)
                if (picture.pixel(x, y) == Olive) {
                    EXPECT_GE(y, 277) << x;
                    EXPECT_LE(y, 283) << x;
                    ++olive;
                }
            EXPECT_GT(olive, 0) << x;
        }
        // Zoomed out, the view's top edge lies inside the picture: still
        // only the beat 3 s ahead (pixel row 540 - 130) is drawn.
        roll.Config()->SetScale(0.5);
        const QImage zoomed = Draw(roll, 10);
        for (int y = 0; y < 1080; ++y)
            if (zoomed.pixel(700, y) == Olive) {
                EXPECT_GE(y, 407);
                EXPECT_LE(y, 413);
            }
        EXPECT_EQ(zoomed.pixel(700, 410), Olive);
        roll.Config()->SetScale(1);
        roll.SetBeatView(false);
        roll.SetPianoWhiteKey(false);
        roll.SetPianoBlackKey(false);
        QImage black(1920, 1080, QImage::Format_RGB32);
        black.fill(Qt::black);
        EXPECT_EQ(Draw(roll, 10), black);
    }
    {
        // Struck keys are drawn over their marks.
        TMusicPianoRoll roll;
        AddNote(roll, 60, 9, 11);
        roll.SetStrikeMarkView(true);
        roll.Config()->SetStrikeMarkFillColor(0xFF0000);
        roll.Config()->SetStrikeKeyFillColor(0x00FF00);
        // The mark: a circle of radius 16 around C4's point (0, 480), pixel (960, 1020).
        ExpectProbes(Draw(roll, 10), {{960, 1020, Blue}, {950, 1010, Blue}, {960, 990, White}}, "mark");
        roll.SetStrikeKeyView(true);
        ExpectProbes(Draw(roll, 10), {{960, 1020, Green}, {950, 1010, Green}, {945, 900, Green}}, "struck key");
        roll.Config()->SetStrikeMarkStyle(TMusicPianoRollStrikeMarkStyle::smRect);
        roll.SetStrikeKeyView(false);
        // The rectangle reaches its corners, the circle does not.
        ExpectProbes(Draw(roll, 10), {{945, 1005, Blue}}, "square mark");
        roll.Config()->SetStrikeMarkStyle(TMusicPianoRollStrikeMarkStyle::smCircle);
        ExpectProbes(Draw(roll, 10), {{945, 1005, White}}, "round mark");
        // Past its end the note strikes nothing.
        ExpectProbes(Draw(roll, 11), {{960, 1020, White}}, "ended");
    }
}

TEST(MusicPianoRollRender, HorizontalKeyboardAlongTheLeftEdge)
{
    // The keyboard reaches from x -960 to -800 (pixels 0-160), notes start
    // at the base line -760 (pixel 200) and move left as time goes on.
    TMusicPianoRoll roll;
    roll.Config()->SetStyle(TMusicPianoRollStyle::prsHorizontal);
    roll.Config()->SetBlackKeyFillColor(0x00FF00);
    AddNote(roll, 60, 10, 11);
    AddNote(roll, 62, 10.5, 12);
    AddBeat(roll, 11);
    ExpectProbes(Draw(roll, 10),
                 {
                     {300, 540, Red},       // C4's note, y 520-560, x 200-400
                     {205, 525, Red},       // at the base line
                     {190, 540, Black},     // between keyboard and base line
                     {130, 550, White},     // C4
                     {150, 525, White},     // C4 beside C#4's tip
                     {50, 525, Green},      // C#4 over C4
                     {450, 480, Red},       // D4's note from 100 to 400 logical pixels ahead
                     {250, 495, WhiteLane}, // D4's lane before its note
                     {700, 515, BlackLane}, // C#4's lane
                     {400, 300, Olive},     // the beat 1 s ahead: x = -760 + 200
                 },
                 "horizontal");
    ExpectProbes(Draw(roll, 10.5), {{205, 540, Red}, {290, 540, Red}, {310, 540, WhiteLane}, {205, 480, Red}},
                 "half a second on");
}

TEST(MusicPianoRollRender, CullingKeepsThePicture)
{
    // Notes that straddle every edge of the picture, or lie beyond it, on
    // the outermost keys of the keyboard and in the middle, with wide pens,
    // strike marks and beats everywhere.
    TMusicPianoRoll roll;
    for (int key : {21, 22, 23, 58, 60, 61, 99, 100, 10, 120})
        for (double start : {-50.0, 0.0, 4.0, 7.9, 9.0, 9.99, 10.0, 12.0, 14.3, 14.5, 15.0, 40.0, 1e9})
            AddNote(roll, key, start, start + (key % 3 + 1) * 0.7, key % 5);
    AddNote(roll, 60, -1e12, 1e12);
    AddNote(roll, 61, 5, -1);
    for (double beat = -2; beat < 20; beat += 0.37)
        AddBeat(roll, beat);
    TMusicPianoRollConfig& c = *roll.Config();
    c.SetNotePenWidth(5);
    c.SetNotePenColor(0x00FF00);
    c.SetNoteMultiColor(true);
    c.SetStrikeMarkView(true);
    c.SetStrikeMarkPenWidth(3);
    c.SetStrikeKeyView(true);
    struct TSetting
    {
        TMusicPianoRollStyle style;
        double scale;
        int keyShift;
    };
    for (const TSetting& setting : {TSetting{TMusicPianoRollStyle::prsVertical, 1.0, 0},
                                    TSetting{TMusicPianoRollStyle::prsVertical, 1.37, 2},
                                    TSetting{TMusicPianoRollStyle::prsVertical, 0.6, -3},
                                    TSetting{TMusicPianoRollStyle::prsHorizontal, 1.0, 0},
                                    TSetting{TMusicPianoRollStyle::prsHorizontal, 1.5, 1},
                                    TSetting{TMusicPianoRollStyle::prsHorizontal, 0.7, -2}}) {
        c.SetStyle(setting.style);
        c.SetScale(setting.scale);
        c.SetKeyShift(setting.keyShift);
        for (double sec : {10.0, 10.35}) {
            const QImage culled = Draw(roll, sec, true);
            EXPECT_TRUE(culled == Draw(roll, sec, false))
                << int(setting.style) << " scale " << setting.scale << " at " << sec;
        }
    }
}

TEST(MusicPianoRollRender, GoldenPictures)
{
    // A small song on three tracks, coloured by track, with beats, marks and
    // struck keys, in each style.
    const struct {
        TMusicPianoRollStyle style;
        const char* file;
    } styles[] = {{TMusicPianoRollStyle::prsVertical, "PianoRollVertical.png"},
                  {TMusicPianoRollStyle::prsHorizontal, "PianoRollHorizontal.png"}};
    for (const auto& s : styles) {
        TMusicPianoRoll roll;
        const int keys[] = {48, 52, 55, 60, 61, 64, 67, 70, 72, 75};
        for (int i = 0; i < 30; ++i)
            AddNote(roll, keys[i % 10], 8 + i * 0.25, 8 + i * 0.25 + 0.2 + (i % 4) * 0.3, i % 3);
        for (int i = 0; i < 12; ++i)
            AddBeat(roll, 8 + i * 0.5);
        TMusicPianoRollConfig& c = *roll.Config();
        c.SetStyle(s.style);
        c.SetNoteMultiColor(true);
        c.SetStrikeMarkMultiColor(true);
        c.SetStrikeMarkView(true);
        c.SetStrikeMarkPenWidth(2);
        c.SetStrikeKeyView(true);
        c.SetStrikeMarkStyle(s.style == TMusicPianoRollStyle::prsVertical ? TMusicPianoRollStrikeMarkStyle::smCircle
                                                                          : TMusicPianoRollStrikeMarkStyle::smRect);
        c.SetScale(0.8);
        const QImage picture = Draw(roll, 10);
        const QString path = QStringLiteral(QM_RENDER_TEST_DATA "/") + QString::fromLatin1(s.file);
        if (qEnvironmentVariableIsSet("QM_WRITE_GOLDEN"))
            picture.save(path);
        QImage golden(path);
        ASSERT_FALSE(golden.isNull()) << path.toStdString();
        golden = golden.convertToFormat(QImage::Format_RGB32);
        const bool same = golden == picture;
        if (!same)
            picture.save(QDir::temp().filePath(QString::fromLatin1(s.file)));
        EXPECT_TRUE(same) << s.file << ": the picture differs; it was saved into the temporary folder";
    }
}

TEST(MusicPianoRollRender, ExtremeSettingsStillDraw)
{
    // Settings and notes as a damaged or hand-edited file may hold them:
    // every picture must be drawn without undefined arithmetic or a hang.
    const QStringList settings[] = {
        {u"Scale=1e300"_s},
        {u"Scale=-1"_s},
        {u"Scale=0"_s, u"TimeScale=0"_s},
        {u"TimeScale=1e308"_s, u"NoteOffset=2147483647"_s},
        {u"TimeScale=-200"_s, u"KeyBottomMargin=-2147483648"_s},
        {u"BaseWidth=0"_s, u"BaseHeight=0"_s},
        {u"BaseWidth=-2147483648"_s, u"BaseHeight=2147483647"_s},
        {u"KeyShift=2147483647"_s, u"WhiteKeyWidth=2147483647"_s, u"WhiteKeyMargin=2147483647"_s},
        {u"KeyShift=-2147483648"_s, u"WhiteKeyWidth=-40"_s, u"BlackKeyWidth=-2147483648"_s},
        {u"StrikeMarkSize=2147483647"_s, u"StrikeMarkOffsetY=-2147483648"_s, u"StrikeMarkStyle=smRect"_s},
        {u"StrikeMarkSize=-2147483648"_s, u"BlackKeyPadding=2147483647"_s, u"BlackKeyHeight=2147483647"_s},
        {u"WhiteKeyHeight=-2147483648"_s, u"BlackKeyTopOffset=2147483647"_s},
        {u"NotePenWidth=100000"_s, u"WhiteKeyPenWidth=-5"_s, u"StrikeKeyPenWidth=5000"_s,
         u"StrikeMarkPenWidth=3000"_s},
        {u"Style=prsHorizontal"_s, u"Scale=1e300"_s, u"TimeScale=1e308"_s},
        {u"Style=prsHorizontal"_s, u"BaseWidth=3"_s, u"KeyShift=-2147483648"_s, u"NoteOffset=-2147483648"_s},
        {u"Style=prsHorizontal"_s, u"StrikeMarkSize=2147483647"_s, u"WhiteKeyHeight=2147483647"_s},
    };
    for (const QStringList& lines : settings) {
        TMusicPianoRoll roll;
        roll.SetStrikeMarkView(true);
        roll.SetStrikeKeyView(true);
        roll.Config()->DeserializeFromStrings(roll.Config(), lines);
        AddNote(roll, 60, 9, 11, INT_MIN);
        AddNote(roll, 61, -1e300, 1e300, INT_MAX);
        AddNote(roll, INT_MAX, 9, 11);
        AddNote(roll, 62, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity());
        AddNote(roll, 64, 9.5, -1e300);
        AddBeat(roll, 1e300);
        AddBeat(roll, std::numeric_limits<double>::quiet_NaN());
        AddBeat(roll, 10.5);
        roll.Config()->SetNoteMultiColor(true);
        for (double sec : {10.0, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
            const QImage picture = Draw(roll, sec);
            EXPECT_EQ(picture.size(), QSize(1920, 1080)) << lines.join(u' ').toStdString();
        }
    }
}

TEST(MusicPianoRollRender, TheKeyLayoutIsBuiltOnlyWhenItsSettingsChange)
{
    TMusicPianoRoll roll;
    AddNote(roll, 72, 0, 1);
    roll.BuildData();
    TMusicPianoRollRender render;
    render.SetPianoRoll(&roll);
    render.Render(0.5);
    const TMusicPianoRollVKeyList* keys = render.RenderV()->Keys();
    ASSERT_GT(keys->Count(), 0);
    const TMusicPianoRollVKeyItem* first = keys->Items(0);
    const int width = first->XRight() - first->XLeft();

    // Another frame, and a colour changed: the same key items stand.
    render.Render(0.6);
    roll.Config()->SetWhiteKeyFillColor(0x00FF00);
    render.Render(0.7);
    EXPECT_EQ(keys->Items(0), first);
    EXPECT_EQ(PixelText(render.Bitmap().pixel(950, 1010)), PixelText(Green)) << "C4 takes the colour at once";

    // A key setting changed: the next frame has the new layout.
    roll.Config()->SetWhiteKeyWidth(roll.Config()->WhiteKeyWidth() * 2);
    render.Render(0.8);
    ASSERT_GT(keys->Count(), 0);
    EXPECT_NE(keys->Items(0)->XRight() - keys->Items(0)->XLeft(), width);

    // The other style's layout is built when the style changes to it.
    roll.Config()->SetStyle(TMusicPianoRollStyle::prsHorizontal);
    render.Render(0.9);
    EXPECT_GT(render.RenderH()->Keys()->Count(), 0);
}
