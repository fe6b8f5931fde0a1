// Drawing telop lines: placing the characters, when a line is shown, the
// colour wipe, the renderers, the Japanese font and the track palette.
#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicLyricTelopRender.h"
#include "platform/Fonts.h"
#include "support/QtPrinters.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Yellow = qRgb(255, 255, 0);
const QRgb Black = qRgb(0, 0, 0);

QImage Filled(int Width, int Height, QRgb Colour)
{
    // Format_RGB32 keeps the pictures opaque.
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Colour);
    return image;
}

// Gives the characters one-colour stand-in pictures of fixed sizes (lyric
// red before and green after, ruby blue and yellow), as drawing them with a
// font would, and places the line.
void StandIn(TMusicLyricTelopItem& Line, TMusicLyricTelopConfigRowList& Rows, int LyricWidth = 100, int RubiWidth = 30)
{
    for (TMusicLyricTelopGroupItem* g : *Line.Groups()) {
        for (TMusicLyricTelopWordItem* w : *g->Lyrics()) {
            *w->BitmapBefore() = Filled(LyricWidth, 96, Red);
            *w->BitmapAfter() = Filled(LyricWidth, 96, Green);
            w->SetWidth(LyricWidth);
            w->SetHeight(96);
        }
        for (TMusicLyricTelopWordItem* w : *g->Rubis()) {
            *w->BitmapBefore() = Filled(RubiWidth, 48, Blue);
            *w->BitmapAfter() = Filled(RubiWidth, 48, Yellow);
            w->SetWidth(RubiWidth);
            w->SetHeight(48);
        }
    }
    Line.SetRows(&Rows);
    Line.MakeLayout(1920, 1080, &Rows);
    Line.SetMakedBitmap(true);
}

// A parsed line whose groups all span [Start, End].
void TimedLine(TMusicLyricTelopItem& Line, const QString& Lyric, double Start, double End)
{
    Line.SetLyric(Lyric);
    Line.AnalyzeLyricLine();
    for (TMusicLyricTelopGroupItem* g : *Line.Groups()) {
        g->SetStartSec(Start);
        g->SetEndSec(End);
    }
}

// The colours along row Y from X0 (inclusive) to X1 (exclusive), as runs.
std::vector<std::pair<QRgb, int>> Runs(const QImage& Image, int Y, int X0, int X1)
{
    std::vector<std::pair<QRgb, int>> runs;
    for (int x = X0; x < X1; ++x) {
        // Setting the alpha byte makes pixels compare equal to qRgb values whatever alpha the
        // picture stored.
        const QRgb c = Image.pixel(x, Y) | 0xFF000000u;
        if (!runs.empty() && runs.back().first == c)
            ++runs.back().second;
        else
            runs.emplace_back(c, 1);
    }
    return runs;
}

using TRuns = std::vector<std::pair<QRgb, int>>;

bool LoadJapaneseFont()
{
    // The static adds the font file only once per process. The substitutions are applied on every
    // call.
    static const bool loaded = QFontDatabase::addApplicationFont(platform::JapaneseFontFile) >= 0;
    platform::SubstituteWindowsFonts();
    return loaded;
}

} // namespace

TEST(MusicLyricTelopPlacement, CentresTheLineOnItsRowAndTheRubyOverItsGroup)
{
    TMusicLyricTelopConfigRowList rows;
    TMusicLyricTelopItem line;
    line.SetLyric(u"[ab](xyz)"_s);
    line.AnalyzeLyricLine();
    StandIn(line, rows);
    ASSERT_EQ(rows.Count(), 1); // an empty row list gets a default row
    const TMusicLyricTelopGroupItem* g = line.Groups()->GetGroups(0);
    // Two 100 px characters, 200 px in all, are centred on 960 and start at 860. The 90 px ruby is
    // centred over the same group: 960 − 45 = 915.
    EXPECT_EQ(g->Lyrics()->GetWords(0)->X(), 860);
    EXPECT_EQ(g->Lyrics()->GetWords(1)->X(), 960);
    for (const TMusicLyricTelopWordItem* w : *g->Lyrics())
        EXPECT_EQ(w->Y() + w->Height(), 1080);
    EXPECT_EQ(g->Rubis()->GetWords(0)->X(), 915);
    EXPECT_EQ(g->Rubis()->GetWords(1)->X(), 945);
    EXPECT_EQ(g->Rubis()->GetWords(2)->X(), 975);
    // The ruby's bottom edge meets the top of the lyric.
    EXPECT_EQ(g->Rubis()->GetWords(0)->Y() + 48, g->Lyrics()->GetWords(0)->Y());

    // Row 1 stands one row height higher; RowIndex outside the list means
    // the first row.
    line.SetRow(1);
    line.SetRowIndex(5);
    line.MakeLayout(1920, 1080, &rows);
    // The bottom moves from 1080 to 980, so the default row is 100 px high.
    EXPECT_EQ(g->Lyrics()->GetWords(0)->Y() + 96, 980);

    // Aligned left and right of the anchor in the middle of the area.
    line.LayoutWords(0, 540, 1920, 1080, TMusicLyricTelopAlign::mlaLeft);
    // Left alignment starts the group at the anchor of 960. Its ruby is centred over 960..1160 and
    // starts at 1015. Right alignment ends the group at 960, so the second character starts at
    // 860.
    EXPECT_EQ(g->Lyrics()->GetWords(0)->X(), 960);
    EXPECT_EQ(g->Rubis()->GetWords(0)->X(), 1015);
    line.LayoutWords(0, 540, 1920, 1080, TMusicLyricTelopAlign::mlaRight);
    EXPECT_EQ(g->Lyrics()->GetWords(1)->X(), 860);

    // Rows and heights beyond the 32-bit range saturate.
    rows.GetRows(0)->SetRowHeight(INT_MAX);
    line.SetRow(INT_MAX);
    line.MakeLayout(1920, 1080, &rows);
    // The expected top of INT_MIN + 540 − 96 shows that the row offset clamps at INT_MIN instead
    // of wrapping to a large positive value.
    EXPECT_EQ(g->Lyrics()->GetWords(0)->Y(), INT_MIN + 540 - 96);

    // Without a row list nothing is placed.
    TMusicLyricTelopItem loose;
    loose.SetLyric(u"a"_s);
    loose.AnalyzeLyricLine();
    loose.MakeLayout(1920, 1080, nullptr);
    // The characters keep X = 0, and IsView with no rows is false.
    EXPECT_EQ(loose.Groups()->GetGroups(0)->Lyrics()->GetWords(0)->X(), 0);
    EXPECT_FALSE(loose.IsView(0, nullptr));
}

TEST(MusicLyricTelopWipe, FollowsTheTimeAcrossTheGroup)
{
    TMusicLyricTelopConfigRowList rows;
    TMusicLyricTelopItem line;
    TimedLine(line, u"[ab](xyz)"_s, 1.0, 2.0);
    StandIn(line, rows);
    struct TCase
    {
        double sec;
        TRuns lyric;
        TRuns rubi;
    };
    // The wipe moves in proportion to the time across the group's span. At 1.25 s, a quarter of
    // 200 px is 50 px of green. A quarter of the 90 px ruby is 22.5 px, of which 22 are drawn.
    // After the end the group stays fully wiped.
    const std::vector<TCase> cases = {
        {1.0, {{Red, 200}}, {{Blue, 90}}},
        {1.5, {{Green, 100}, {Red, 100}}, {{Yellow, 45}, {Blue, 45}}},
        {1.25, {{Green, 50}, {Red, 150}}, {{Yellow, 22}, {Blue, 68}}},
        {2.0, {{Green, 200}}, {{Yellow, 90}}},
        {2.1, {{Green, 200}}, {{Yellow, 90}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.sec);
        QImage target = Filled(1920, 1080, Black);
        DrawLyricLineColorWipe(target, c.sec, &line);
        // Row 1000 crosses the lyric (984..1079) and row 960 crosses the ruby (936..983).
        EXPECT_EQ(Runs(target, 1000, 860, 1060), c.lyric);
        EXPECT_EQ(Runs(target, 960, 915, 1005), c.rubi);
        // Nothing outside the characters.
        EXPECT_EQ(target.pixel(859, 1000), Black);
        EXPECT_EQ(target.pixel(1060, 1000), Black);
    }
    // Without motion the line shows its colours before the wipe throughout.
    QImage target = Filled(1920, 1080, Black);
    // Even at 2.1 s, after the end, the static draw uses only the "before" pictures.
    DrawLyricLineStatic(target, 2.1, &line);
    EXPECT_EQ(Runs(target, 1000, 860, 1060), (TRuns{{Red, 200}}));
    EXPECT_EQ(Runs(target, 960, 915, 1005), (TRuns{{Blue, 90}}));
}

TEST(MusicLyricTelopWipe, GroupsWipeOnTheirOwnAndAZeroLengthGroupAtOnce)
{
    TMusicLyricTelopConfigRowList rows;
    TMusicLyricTelopItem line;
    TimedLine(line, u"ab"_s, 1.0, 1.0);
    line.Groups()->GetGroups(1)->SetStartSec(1.0);
    line.Groups()->GetGroups(1)->SetEndSec(3.0);
    StandIn(line, rows);
    QImage target = Filled(1920, 1080, Black);
    // At exactly 1.0 s the zero-length first group has not yet wiped. Just after, it turns fully
    // green at once. The second group, spanning 1..3 s, is half wiped at 2.0 s: 100 + 50 = 150 px
    // of green.
    DrawLyricLineColorWipe(target, 1.0, &line);
    EXPECT_EQ(Runs(target, 1000, 860, 1060), (TRuns{{Red, 200}}));
    DrawLyricLineColorWipe(target, 1.001, &line);
    EXPECT_EQ(Runs(target, 1000, 860, 1060), (TRuns{{Green, 100}, {Red, 100}}));
    DrawLyricLineColorWipe(target, 2.0, &line);
    EXPECT_EQ(Runs(target, 1000, 860, 1060), (TRuns{{Green, 150}, {Red, 50}}));
}

TEST(MusicLyricTelopRenderer, ShowsALineFromOneSecondBeforeToJustBeforeItsEndOffset)
{
    TMusicLyricTelop telop;
    telop.Rows()->AddNew();
    telop.Styles()->AddNew();
    telop.UpdateFromLyrics({u"ab"_s});
    TMusicLyricTelopItem* line = telop.Lines()->GetLines(0);
    for (TMusicLyricTelopGroupItem* g : *line->Groups()) {
        g->SetStartSec(1.0);
        g->SetEndSec(2.0);
    }
    StandIn(*line, *telop.Rows());
    TMusicLyricTelopRender render;
    render.SetLyricTelop(&telop);
    // The line's end is the groups' end of 2.0 plus 0.2 s.
    const double end = 2.0 + 0.2;
    struct TCase
    {
        double sec;
        bool shown;
    };
    for (const TCase c : {TCase{-0.001, false}, TCase{0.0, true}, TCase{1.5, true}, TCase{end - 1e-9, true},
                          TCase{end, false}}) {
        SCOPED_TRACE(c.sec);
        render.Bitmap().fill(Blue);
        render.Render(c.sec);
        // Pixel (900, 1000) lies in the first character. It is red before the group's start of 1.0
        // s and green after. Render clears the blue fill to black everywhere else.
        EXPECT_EQ(render.Bitmap().pixel(900, 1000), c.shown ? (c.sec < 1.0 ? Red : Green) : Black);
        EXPECT_EQ(render.Bitmap().pixel(100, 100), Black);
    }
    EXPECT_TRUE(line->IsView(end, telop.Rows()));
}

TEST(MusicLyricTelopPalette, FourteenTrackColoursAndReadableText)
{
    // Indexes outside the palette still get a colour: −4 gives the same colour as 0, and 15 gives
    // yellow. ContrastTextColor picks black or white for each index.
    EXPECT_EQ(TrackIndexToColor(0), 0x0000FF);
    EXPECT_EQ(TrackIndexToColor(15), 0xFFFF00);
    EXPECT_EQ(TrackIndexToColor(-4), 0x0000FF);
    EXPECT_EQ(TrackIndexToColor(13), 0x808080);
    EXPECT_EQ(ContrastTextColor(5), 0x000000);
    EXPECT_EQ(ContrastTextColor(6), 0xFFFFFF);
    EXPECT_EQ(ContrastTextColor(9), 0x000000);
    EXPECT_EQ(ContrastTextColor(0), 0xFFFFFF);
}

// ---------------------------------------------------------------------------
// With the Japanese font

class MusicLyricTelopFont : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed font registration stops every test in this fixture.
        ASSERT_TRUE(LoadJapaneseFont()) << "install fonts-ipafont-gothic (scripts/setup.sh): "
                                        << QString(platform::JapaneseFontFile).toStdString();
    }
};

TEST_F(MusicLyricTelopFont, DefaultStyleDrawsIpaGothicWhiteThenAqua)
{
    // "MS Gothic" resolves to the registered Japanese family through the substitution.
    EXPECT_EQ(QFontInfo(QFont(u"MS Gothic"_s)).family(), platform::JapaneseFontFamily);
    TMusicLyricTelopConfigStyle style;
    QImage before;
    QImage after;
    style.DrawLyricToBitmap(u"歌"_s, TMusicLyricTelopConfigStyleBA::baBefore, &before);
    style.DrawLyricToBitmap(u"歌"_s, TMusicLyricTelopConfigStyleBA::baAfter, &after);
    const QFontInfo info(style.Font());
    EXPECT_EQ(info.family(), platform::JapaneseFontFamily);
    EXPECT_EQ(info.pixelSize(), 96);
    EXPECT_EQ(before.format(), QImage::Format_RGB32);
    EXPECT_GE(before.width(), 90);
    EXPECT_LE(before.width(), 100);
    EXPECT_EQ(before.size(), after.size());
    // The background is $010101; the glyph is white before and aqua after.
    EXPECT_EQ(before.pixel(0, 0), qRgb(1, 1, 1));
    int white = 0;
    int aqua = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            white += before.pixel(x, y) == qRgb(255, 255, 255);
            aqua += after.pixel(x, y) == qRgb(0, 255, 255);
            const QRgb b = before.pixel(x, y);
            // Every pixel of the "before" picture is grey, so edge smoothing only blends white
            // with the 010101 background.
            ASSERT_TRUE(qRed(b) == qGreen(b) && qGreen(b) == qBlue(b)) << x << "," << y;
        }
    EXPECT_GT(white, 500);
    // The aqua glyph covers exactly as many pixels as the white one.
    EXPECT_EQ(aqua, white);

    // Ruby is drawn at its own size in the same face.
    QImage rubi;
    style.DrawRubiToBitmap(u"う"_s, TMusicLyricTelopConfigStyleBA::baBefore, &rubi);
    // After a ruby draw, Font() reports the ruby size of 48 in the same family.
    EXPECT_EQ(QFontInfo(style.Font()).pixelSize(), 48);
    EXPECT_EQ(QFontInfo(style.Font()).family(), platform::JapaneseFontFamily);
    EXPECT_LT(rubi.height(), before.height());
    // Nothing without a text or a picture.
    QImage untouched = Filled(3, 3, Red);
    // An empty text leaves the picture at its size, and a null picture must not be written to.
    style.DrawLyricToBitmap(QString(), TMusicLyricTelopConfigStyleBA::baBefore, &untouched);
    EXPECT_EQ(untouched.size(), QSize(3, 3));
    style.DrawLyricToBitmap(u"a"_s, TMusicLyricTelopConfigStyleBA::baBefore, nullptr);
}

TEST_F(MusicLyricTelopFont, RenderedLineCoversExactlyItsCharacters)
{
    TMusicLyricTelopConfigStyleList styles;
    styles.AddNew();
    // The second style sets a lyric size of 40. Only the first style's size applies to "は" if
    // index 7 falls back to it, which the equal heights check.
    styles.AddNew()->SetSizeLyric(40);
    TMusicLyricTelopConfigRowList rows;
    TMusicLyricTelopItem line;
    line.SetLyric(u"[世界](せかい)は𠮷"_s);
    line.AnalyzeLyricLine();
    line.Groups()->GetGroups(1)->Lyrics()->GetWords(0)->SetStyleIndex(7);
    line.LayoutAndRender(1920, 1080, &styles, &rows);
    EXPECT_TRUE(line.MakedBitmap());
    EXPECT_EQ(line.Rows(), &rows);

    // StyleIndex 7 with two styles draws with the first.
    const TMusicLyricTelopWordItem* ha = line.Groups()->GetGroups(1)->Lyrics()->GetWords(0);
    const TMusicLyricTelopWordItem* sekai = line.Groups()->GetGroups(0)->Lyrics()->GetWords(0);
    EXPECT_EQ(ha->Height(), sekai->Height());
    EXPECT_EQ(ha->Styles(), &styles);
    // The character outside the basic plane is one glyph.
    const TMusicLyricTelopWordItem* yoshi = line.Groups()->GetGroups(2)->Lyrics()->GetWords(0);
    EXPECT_EQ(yoshi->Text(), u"𠮷"_s);
    EXPECT_GT(yoshi->Width(), 0);
    EXPECT_EQ(line.Syncs()->Count(), 4);

    TMusicLyricTelopTestRender render;
    render.SetLyric(&line);
    QRect expected;
    // The expected box is the union of every lyric and ruby rectangle. Any non-black pixel outside
    // it, or a box smaller than it, fails the comparison.
    for (const TMusicLyricTelopGroupItem* g : *line.Groups())
        for (const TMusicLyricTelopWordList* words : {g->Lyrics(), g->Rubis()})
            for (const TMusicLyricTelopWordItem* w : *words)
                expected |= QRect(w->X(), w->Y(), w->Width(), w->Height());
    QRect drawn;
    const QImage& picture = render.Bitmap();
    for (int y = 0; y < picture.height(); ++y) {
        // Each scan line is read as QRgb values. The mask ignores alpha, so only colour counts as
        // drawn.
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((row[x] & 0xFFFFFF) != 0)
                drawn |= QRect(x, y, 1, 1);
    }
    EXPECT_EQ(drawn, expected);
    // A bottom of 1079 shows the lower line of the default row sits on the last row of the
    // 1920×1080 area.
    EXPECT_EQ(expected.bottom(), 1079);
}

TEST_F(MusicLyricTelopFont, LineWithoutMotionIsLaidOutOnItsFirstVisibleFrame)
{
    TMusicLyricTelop telop;
    telop.UpdateFromLyrics({u"あ"_s, u"い"_s});
    for (TMusicLyricTelopGroupItem* g : *telop.Syncs()) {
        g->SetStartSec(1.0);
        g->SetEndSec(2.0);
    }
    telop.Lines()->GetLines(0)->SetTrackIndex(-1);
    telop.Lines()->GetLines(1)->SetRow(2);
    TMusicLyricTelopRender render;
    render.SetLyricTelop(&telop);
    // The first visible time is one second before 1.0, so at −0.5 s neither line has been laid out
    // yet.
    render.Render(-0.5);
    EXPECT_FALSE(telop.Lines()->GetLines(0)->MakedBitmap());
    // After the groups' end: the line without motion stays white, the other
    // is wiped to aqua.
    render.Render(2.1);
    // Rendering a document with no styles and no rows leaves it with one of each.
    EXPECT_EQ(telop.Styles()->Count(), 1);
    EXPECT_EQ(telop.Rows()->Count(), 1);
    int white = 0;
    int aqua = 0;
    for (int line = 0; line < 2; ++line) {
        const TMusicLyricTelopWordItem* w = telop.Lines()->GetLines(line)->Groups()->GetGroups(0)->Lyrics()->First();
        EXPECT_TRUE(telop.Lines()->GetLines(line)->MakedBitmap());
        for (int y = w->Y(); y < w->Y() + w->Height(); ++y)
            for (int x = w->X(); x < w->X() + w->Width(); ++x) {
                const QRgb c = render.Bitmap().pixel(x, y);
                if (line == 0) {
                    white += c == qRgb(255, 255, 255);
                    // Aqua has red 0 and blue 255, so red equal to blue shows that no part of the
                    // still line was wiped.
                    ASSERT_EQ(qRed(c), qBlue(c));
                } else {
                    aqua += c == qRgb(0, 255, 255);
                }
            }
    }
    // Both lines drew a visible glyph, each in its own colour.
    EXPECT_GT(white, 300);
    EXPECT_GT(aqua, 300);
}

TEST(MusicLyricTelopRenderer, LoadsItsDocumentByFileName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"LyricTelopData.Ini"_s);
    TMusicLyricTelop saved;
    saved.Base()->SetLyric(u"歌"_s);
    saved.UpdateFromLyrics({u"歌"_s});
    saved.SetFilename(path);
    saved.SaveToFile();

    TMusicLyricTelop telop;
    TMusicLyricTelopRender render;
    // Before SetLyricTelop this call has no document to fill and returns without effect.
    render.LoadFromFile(path); // no document yet: nothing to load into
    render.SetLyricTelop(&telop);
    render.LoadFromFile(path);
    // The load sets the file name and reads the base lyric and one line.
    EXPECT_EQ(telop.Filename(), path);
    EXPECT_EQ(telop.Base()->Lyric(), u"歌"_s);
    EXPECT_EQ(telop.Lines()->Count(), 1);
    // The sample renderer reads no file and draws nothing without a line.
    TMusicLyricTelopTestRender sample;
    sample.Bitmap().fill(Blue);
    // The sample renderer ignores the file. With a null line it clears the blue fill to black.
    sample.LoadFromFile(path);
    sample.SetLyric(nullptr);
    EXPECT_EQ(sample.Bitmap().pixel(5, 5), Black);
}
