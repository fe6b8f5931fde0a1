/*
 * Tests for two rectangle-fitting helpers, for TBitmapEx pixel operations and file input and
 * output, and for TImageLoader, which draws pictures or file icons into a bitmap the caller
 * supplies. File tests use the TempHomeTest fixture, whose HomePath, WriteFile and ReadFile give
 * each test a folder to write in. The expectations on returned sizes, pixels and exceptions are
 * what define the behaviour here. SetFileIconSource installs a callback that later LoadToBitmap
 * calls use, so the test that sets it clears it again with nullptr before it ends.
 */
#include "persistence/BitmapEx.h"
#include "persistence/TextFile.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

namespace {

// Rectangles are compared as "(Left, Top, Right, Bottom)" text, so a failing check prints all four
// edges on both sides.
QString RectText(const TRect& r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

// A picture of one colour.
QImage Filled(int w, int h, QRgb colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

// Reads the stored 32-bit word with no conversion, so the tests see alpha and colour bytes exactly
// as held; the image must be a 32-bit format and x, y must lie inside it.
quint32 RawPixel(const QImage& image, int x, int y)
{
    return reinterpret_cast<const quint32*>(image.constScanLine(y))[x];
}

// Reads the file through Qt alone, independent of TBitmapEx, so saved files are checked from
// outside the class under test.
QImage ReadPicture(const QString& path)
{
    QImageReader reader(path);
    return reader.read();
}

} // namespace

// ---------------------------------------------------------------------------
// Geometry

TEST(BitmapGeometry, FitRectToAspectFitsByTheLongerSide)
{
    // W x H is the area and PW x PH the picture; e.g. 100 x 100 with a 200 x 100 picture keeps the
    // width, height 100 * 100 / 200 = 50, top (100 - 50) / 2 = 25; and 103 x 100 with a square
    // picture gives left (103 - 100) / 2 = 1.
    struct TCase {
        int W, H, PW, PH;
        TRect Expected;
    };
    const TCase cases[] = {
        {100, 100, 200, 100, {0, 25, 100, 75}},
        {100, 100, 100, 200, {25, 0, 75, 100}},
        {100, 100, 50, 50, {0, 0, 100, 100}},
        // The picture overflows a flat area: the top is negative (truncated
        // toward zero, (50 - 180) / 2 = -65).
        {200, 50, 100, 90, {0, -65, 200, 115}},
        // A tall area and a tall picture: the left goes negative the same way.
        {50, 200, 90, 100, {-65, 0, 115, 200}},
        {103, 100, 100, 100, {1, 0, 101, 100}},
        // No picture: the area stays as it is.
        {80, 60, 0, 10, {0, 0, 80, 60}},
        {80, 60, 10, 0, {0, 0, 80, 60}},
    };
    for (const TCase& c : cases) {
        TRect r{0, 0, c.W, c.H};
        FitRectToAspect(r, c.PW, c.PH);
        EXPECT_EQ(RectText(r), RectText(c.Expected)) << c.W << "x" << c.H << " for " << c.PW << "x" << c.PH;
    }
}

TEST(BitmapGeometry, ShrinkRectToFitNeverGrows)
{
    // W x H is shrunk to fit A x B; e.g. 400 x 200 in 100 x 100 scales by width to 100 x 50, 100 x
    // 400 scales by height to 25 x 100, and a zero limit leaves the rectangle unchanged.
    struct TCase {
        int W, H, A, B, EW, EH;
    };
    const TCase cases[] = {
        {400, 200, 100, 100, 100, 50}, {50, 40, 100, 100, 50, 40}, {100, 400, 100, 100, 25, 100},
        // Both steps: 400 x 300 -> 100 x 75 -> 66 x 50 (truncated).
        {400, 300, 100, 50, 66, 50}, {400, 200, 0, 100, 400, 200}, {400, 200, 100, 0, 400, 200},
    };
    for (const TCase& c : cases) {
        TRect r{0, 0, c.W, c.H};
        ShrinkRectToFit(r, c.A, c.B);
        EXPECT_EQ(RectText(r), RectText(TRect{0, 0, c.EW, c.EH})) << c.W << "x" << c.H << " in " << c.A << "x" << c.B;
    }
}

// ---------------------------------------------------------------------------
// Pixels

TEST(BitmapEx, DrawInvertMirrorsByMode)
{
    // A 2 x 2 source P Q / R S with distinct bytes in every channel.
    const quint32 P = 0x01020304, Q = 0x11121314, R = 0x21222324, S = 0x31323334;
    // The pixels are written as raw words so their exact bytes survive; with every channel
    // distinct, any channel swap or wrong pixel order would show.
    QImage source(2, 2, QImage::Format_ARGB32);
    reinterpret_cast<quint32*>(source.scanLine(0))[0] = P;
    reinterpret_cast<quint32*>(source.scanLine(0))[1] = Q;
    reinterpret_cast<quint32*>(source.scanLine(1))[0] = R;
    reinterpret_cast<quint32*>(source.scanLine(1))[1] = S;
    struct TCase {
        int Mode;
        quint32 Expected[4];
    };
    // Mode 0 keeps the layout, 1 swaps left and right, 2 swaps top and bottom, 3 does both; mode 7
    // is expected to leave the picture as it is.
    const TCase cases[] = {{0, {P, Q, R, S}}, {1, {Q, P, S, R}}, {2, {R, S, P, Q}}, {3, {S, R, Q, P}}, {7, {P, Q, R, S}}};
    for (const TCase& c : cases) {
        // Starting at 5 x 5 shows that DrawInvert takes on the size of the source.
        TBitmapEx b(5, 5);
        b.DrawInvert(source, c.Mode);
        ASSERT_EQ(b.size(), QSize(2, 2));
        EXPECT_EQ(RawPixel(b, 0, 0), c.Expected[0]) << "mode " << c.Mode;
        EXPECT_EQ(RawPixel(b, 1, 0), c.Expected[1]) << "mode " << c.Mode;
        EXPECT_EQ(RawPixel(b, 0, 1), c.Expected[2]) << "mode " << c.Mode;
        EXPECT_EQ(RawPixel(b, 1, 1), c.Expected[3]) << "mode " << c.Mode;
    }
}

TEST(BitmapEx, ClearMakesEveryPixelTransparentBlack)
{
    // The premultiplied source checks that Clear also turns the format into plain ARGB32 while
    // keeping the size.
    TBitmapEx b(Filled(3, 2, qRgba(9, 8, 7, 255), QImage::Format_ARGB32_Premultiplied));
    b.Clear();
    EXPECT_EQ(b.format(), QImage::Format_ARGB32);
    EXPECT_EQ(b.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(RawPixel(b, x, y), 0u);
}

TEST(BitmapEx, StretchAndCenterDrawFitThePicture)
{
    // 400 x 200 into 100 x 100 shrinks to 100 x 50, as ShrinkRectToFit would give.
    const QImage red = Filled(400, 200, qRgb(255, 0, 0));
    TBitmapEx b;
    b.StretchDraw(100, 100, red);
    EXPECT_EQ(b.size(), QSize(100, 50));
    EXPECT_EQ(b.pixel(50, 25), qRgb(255, 0, 0));
    // A limit of 0 copies the picture at its own size.
    b.StretchDraw(0, 100, red);
    EXPECT_EQ(b.size(), QSize(400, 200));
    // No enlargement.
    b.StretchDraw(1000, 1000, Filled(10, 8, qRgb(0, 0, 255)));
    EXPECT_EQ(b.size(), QSize(10, 8));

    // Centred on transparent black: the bands above and below stay clear.
    b.CenterDraw(100, 100, Filled(200, 100, qRgb(0, 255, 0)));
    EXPECT_EQ(b.size(), QSize(100, 100));
    EXPECT_EQ(RawPixel(b, 50, 10), 0u);
    EXPECT_EQ(RawPixel(b, 50, 90), 0u);
    EXPECT_EQ(b.pixel(50, 50), qRgb(0, 255, 0));
}

// ---------------------------------------------------------------------------
// Files

class BitmapExFiles : public TempHomeTest
{
};

// Expected kinds: 1 bmp, 2 gif, 3 jpg or jpeg, 4 png, 0 otherwise; only the final extension of the
// file name counts, so "a.png.txt" and "dir.png/file" give 0.
TEST_F(BitmapExFiles, KindFollowsTheExtensionWithoutRegardToCase)
{
    struct TCase {
        const char* Name;
        int Kind;
    };
    const TCase cases[] = {{"a.bmp", 1}, {"a.GIF", 2}, {"a.jpg", 3}, {"a.Jpeg", 3}, {"x.PNG", 4}, {"a.png.txt", 0},
                           {"noext", 0},  {"dir.png/file", 0}, {"/p/a.b.png", 4}};
    for (const TCase& c : cases)
        EXPECT_EQ(TBitmapEx::ImageKindOf(c.Name), c.Kind) << c.Name;
}

TEST_F(BitmapExFiles, SavePngRgbaWritesColourType6WithThePixelBytesAsTheyAre)
{
    TBitmapEx b(3, 2);
    b.Clear();
    // Bytes blue 10, green 20, red 30, top 40 (not premultiplied back).
    reinterpret_cast<quint32*>(b.scanLine(1))[2] = 0x281E140A;
    const QString path = HomePath("p.png");
    b.SaveToFile(path);

    const QByteArray bytes = ReadFile(path);
    // 8 signature bytes plus the 25-byte IHDR chunk; after 4 length bytes, the type and 8 bytes of
    // width and height, bit depth sits at 24 and colour type at 25.
    ASSERT_GE(bytes.size(), 33);
    EXPECT_EQ(bytes.mid(12, 4), QByteArray("IHDR"));
    EXPECT_EQ(int(uchar(bytes.at(24))), 8); // bits per sample
    EXPECT_EQ(int(uchar(bytes.at(25))), 6); // colour type RGBA

    const QImage back = ReadPicture(path).convertToFormat(QImage::Format_ARGB32);
    const QRgb p = back.pixel(2, 1);
    EXPECT_EQ(qRed(p), 30);
    EXPECT_EQ(qGreen(p), 20);
    EXPECT_EQ(qBlue(p), 10);
    EXPECT_EQ(qAlpha(p), 40);
    // Pixels left by Clear must come back fully transparent.
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
}

TEST_F(BitmapExFiles, SavesAndLoadsEveryKind)
{
    const QImage picture = Filled(12, 9, qRgb(200, 40, 10));
    for (const char* name : {"a.bmp", "a.gif", "a.jpg", "a.png"}) {
        SCOPED_TRACE(name);
        const QString path = HomePath(name);
        TBitmapEx(picture).SaveToFile(path);
        ASSERT_TRUE(QFile::exists(path));
        // The format Qt detects must match the extension, with "jpg" reported as "jpeg".
        EXPECT_EQ(QImageReader(path).format(), QByteArray(name).mid(2) == "jpg" ? "jpeg" : QByteArray(name).mid(2));
        TBitmapEx back;
        back.LoadFromFile(path);
        ASSERT_EQ(back.size(), QSize(12, 9));
        EXPECT_EQ(back.format(), QImage::Format_ARGB32);
        const QRgb p = back.pixel(6, 4);
        // A tolerance of 8 allows for lossy JPEG and for GIF colour reduction.
        EXPECT_NEAR(qRed(p), 200, 8);
        EXPECT_NEAR(qGreen(p), 40, 8);
        EXPECT_NEAR(qBlue(p), 10, 8);
        EXPECT_EQ(qAlpha(p), 255);
    }
}

// A missing file and a non-picture file both leave the bitmap untouched, and saving under an
// unknown or absent extension writes no file.
TEST_F(BitmapExFiles, MissingFilesAndOtherKindsChangeNothing)
{
    TBitmapEx b(Filled(2, 2, qRgb(1, 2, 3)));
    b.LoadFromFile(HomePath("missing.png"));
    WriteFile("text.txt", "hello");
    b.LoadFromFile(HomePath("text.txt"));
    EXPECT_EQ(b.size(), QSize(2, 2));
    EXPECT_EQ(b.pixel(0, 0), qRgb(1, 2, 3));

    b.SaveToFile(HomePath("out.txt"));
    b.SaveToFile(HomePath("noext"));
    EXPECT_FALSE(QFile::exists(HomePath("out.txt")));
    EXPECT_FALSE(QFile::exists(HomePath("noext")));
}

TEST_F(BitmapExFiles, BrokenAndUnwritableFilesRaise)
{
    WriteFile("broken.png", "\x89PNG not really");
    TBitmapEx b(Filled(2, 2, qRgb(1, 2, 3)));
    // A file with a PNG name but broken content raises EInvalidGraphic and keeps the old pixels.
    EXPECT_THROW(b.LoadFromFile(HomePath("broken.png")), EInvalidGraphic);
    EXPECT_EQ(b.pixel(0, 0), qRgb(1, 2, 3));
    for (const char* name : {"no/such/folder/a.png", "no/such/folder/a.gif", "no/such/folder/a.bmp"}) {
        try {
            b.SaveToFile(HomePath(name));
            ADD_FAILURE() << name << " was written";
        } catch (const EFCreateError& e) {
            // A save into a folder that does not exist raises EFCreateError whose message contains
            // the full path.
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(HomePath(name))) << e.what();
        }
    }
}

// A JPEG has no alpha: its pixels are opaque, so a PNG saved from it shows.
TEST_F(BitmapExFiles, JpegPicturesAreOpaque)
{
    TBitmapEx b;
    // The RGB888 source has no alpha, so the assigned pixels are expected to be fully opaque.
    b.AssignJpeg(Filled(4, 4, qRgb(50, 60, 70), QImage::Format_RGB888));
    EXPECT_EQ(qAlpha(b.pixel(1, 1)), 255);

    // Round trip: JPEG saved, loaded, then saved as PNG, where every pixel must still be opaque.
    TBitmapEx(Filled(8, 8, qRgb(50, 60, 70))).SaveToFile(HomePath("j.jpg"));
    TBitmapEx loaded;
    loaded.LoadFromFile(HomePath("j.jpg"));
    loaded.SaveToFile(HomePath("j.png"));
    const QImage back = ReadPicture(HomePath("j.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(back.size(), QSize(8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(qAlpha(back.pixel(x, y)), 255) << x << "," << y;
}

TEST_F(BitmapExFiles, PngLoadingCarriesItsTransparency)
{
    const QString alpha = HomePath("alpha.png");
    // Every pixel of this file is fully transparent, yet the expected mode is ptmPartial, as for
    // any PNG with an alpha channel.
    Filled(2, 2, qRgba(0, 0, 0, 0)).save(alpha);
    const QString plain = HomePath("plain.png");
    Filled(2, 2, qRgb(5, 5, 5), QImage::Format_RGB32).save(plain);

    TBitmapEx b;
    b.LoadFromFile(alpha);
    EXPECT_TRUE(b.Transparent());
    EXPECT_EQ(b.TransparencyMode(), TPngTransparencyMode::ptmPartial);
    TBitmapEx copy;
    // AssignTransparent is expected to carry both the flag and the mode.
    copy.AssignTransparent(b);
    EXPECT_TRUE(copy.Transparent());
    EXPECT_EQ(copy.TransparencyMode(), TPngTransparencyMode::ptmPartial);
    b.LoadFromFile(plain);
    EXPECT_FALSE(b.Transparent());
    EXPECT_EQ(b.TransparencyMode(), TPngTransparencyMode::ptmNone);
    // A PNG without alpha gives ptmNone and a white background colour.
    EXPECT_EQ(b.BackgroundColor(), platform::clWhite);
}

// ---------------------------------------------------------------------------
// Picture loading

TEST_F(BitmapExFiles, LoaderFitsPicturesIntoTheCallersBitmap)
{
    // A wide blue picture in a square white bitmap: blue band in the middle,
    // white above and below. The extension is compared in lower case.
    Filled(200, 100, qRgb(0, 0, 255)).save(HomePath("wide.PNG"), "png");
    // The 200 x 100 picture fits into 100 x 100 as a 100 x 50 band at rows 25 to 75, so rows 10
    // and 90 keep the white.
    TImageLoader loader;
    TBitmapEx dest(Filled(100, 100, qRgb(255, 255, 255)));
    EXPECT_TRUE(loader.LoadToBitmap(HomePath("wide.PNG"), dest));
    EXPECT_EQ(dest.pixel(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(dest.pixel(50, 10), qRgb(255, 255, 255));
    EXPECT_EQ(dest.pixel(50, 90), qRgb(255, 255, 255));

    // 10 x 40 fits as 25 x 100 at left (100 - 25) / 2 = 37, so column 5 stays white; the red is
    // checked loosely because JPEG is lossy.
    Filled(10, 40, qRgb(255, 0, 0)).save(HomePath("tall.jpg"), "jpeg");
    TBitmapEx dest2(Filled(100, 100, qRgb(255, 255, 255)));
    EXPECT_TRUE(loader.LoadToBitmap(HomePath("tall.jpg"), dest2));
    EXPECT_GT(qRed(dest2.pixel(50, 50)), 200);
    EXPECT_LT(qGreen(dest2.pixel(50, 50)), 50);
    EXPECT_EQ(dest2.pixel(5, 50), qRgb(255, 255, 255));
}

TEST_F(BitmapExFiles, LoaderMissingPngAnswersFalseAndOthersRaise)
{
    // A missing PNG answers false while a missing JPEG raises, and none of these calls changes the
    // destination.
    TImageLoader loader;
    TBitmapEx dest(Filled(20, 20, qRgb(1, 2, 3)));
    EXPECT_FALSE(loader.LoadToBitmap(HomePath("missing.png"), dest));
    EXPECT_EQ(dest.pixel(10, 10), qRgb(1, 2, 3));
    EXPECT_THROW(loader.LoadToBitmap(HomePath("missing.jpg"), dest), EInvalidGraphic);
    WriteFile("broken.gif", "GIF89a nonsense");
    EXPECT_THROW(loader.LoadToBitmap(HomePath("broken.gif"), dest), EInvalidGraphic);
    EXPECT_EQ(dest.pixel(10, 10), qRgb(1, 2, 3));
}

// Files that are not pictures show their icon from the installed source,
// also the parent-folder entry (whose icon is the folder icon, without
// looking at the disk). Without a source, or when the source has no icon,
// such a file draws nothing, as a file without an icon always did.
TEST_F(BitmapExFiles, LoaderDrawsTheIconOfOtherFiles)
{
    const QString text = WriteFile("notes.txt", "hello");
    const QString parent = HomePath("nowhere/..");
    QStringList asked;
    // Each call is logged as "name FolderOnly Size"; a red 32 x 32 icon comes back for the text
    // file or a folder request and an empty image otherwise.
    SetFileIconSource([&](const QString& FileName, bool FolderOnly, int Size) {
        asked << QStringLiteral("%1 %2 %3").arg(FileName).arg(FolderOnly).arg(Size);
        return FileName == text || FolderOnly ? Filled(32, 32, qRgb(200, 0, 0)) : QImage();
    });
    // Counts pixels that differ from the fill colour; 64 * 64 means the icon covered the whole
    // destination.
    const auto changedPixels = [](const QString& Name) {
        TImageLoader loader;
        TBitmapEx dest(Filled(64, 64, qRgb(1, 2, 3)));
        EXPECT_TRUE(loader.LoadToBitmap(Name, dest));
        int changed = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                changed += dest.pixel(x, y) != qRgb(1, 2, 3);
        return changed;
    };
    EXPECT_EQ(changedPixels(text), 64 * 64);
    EXPECT_EQ(changedPixels(parent), 64 * 64);
    EXPECT_EQ(changedPixels(HomePath("no-icon.bin")), 0);
    // The parent entry is asked for with FolderOnly set, and every request asks for size 256.
    EXPECT_EQ(asked, (QStringList{text + QStringLiteral(" 0 256"), parent + QStringLiteral(" 1 256"), HomePath("no-icon.bin") + QStringLiteral(" 0 256")}));

    TBitmapEx icon;
    // The icon keeps its own 32 x 32 size and is marked transparent with black as the transparent
    // colour.
    TImageLoader::LoadShellIcon(text, icon);
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_TRUE(icon.Transparent());
    EXPECT_EQ(icon.TransparentColor(), platform::clBlack);

    SetFileIconSource(nullptr);
    // With no source installed, the text file no longer changes any pixel.
    EXPECT_EQ(changedPixels(text), 0);
}

TEST(BitmapEx, DrawIconFittedOnBlackCornerFitsTheIconOnWhite)
{
    // Transparent corners read as black: the icon is fitted onto white.
    QImage icon(20, 10, QImage::Format_ARGB32);
    icon.fill(0);
    // Corners stay transparent, which the test treats as black; the icon is fitted onto white, 40
    // x 20 at top 10, so row 2 stays white.
    for (int x = 5; x < 15; ++x)
        icon.setPixel(x, 5, qRgb(255, 0, 0));
    TBitmapEx b;
    TImageLoader::DrawIconFitted(b, icon, 40, 40);
    EXPECT_EQ(b.size(), QSize(40, 40));
    EXPECT_EQ(b.pixel(20, 2), qRgb(255, 255, 255)); // above the fitted rectangle
    EXPECT_TRUE(b.Transparent());

    // A coloured corner: the icon is stretched over the whole size.
    QImage opaque = Filled(10, 10, qRgb(0, 255, 0));
    TImageLoader::DrawIconFitted(b, opaque, 30, 20);
    EXPECT_EQ(b.size(), QSize(30, 20));
    EXPECT_EQ(b.pixel(5, 5), qRgb(0, 255, 0));
}
