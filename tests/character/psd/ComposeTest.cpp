#include "PsdFixture.h"

#include <QRandomGenerator>

namespace {

using psd::Builder;

TEST(PsdBlend, FunctionsByTheFormulas)
{
    struct Case
    {
        const char* Name;
        TPsdBlendFunc F;
        quint32 S, D, Result;
    };
    using namespace psdblend;
    const Case cases[] = {
        {"normal", Normal, 0x80FF0000u, 0xFF0000FFu, 0xFF80007Fu},
        {"normal over nothing", Normal, 0x80FF0000u, 0x00000000u, 0x80800000u},
        {"multiply", Multiply, 0xFF808080u, 0xFF404040u, 0xFF202020u},
        {"multiply over no alpha (bitmap)", Multiply, 0xFF808080u, 0x00404040u, 0xFF202020u},
        {"multiply over no alpha (filter)", MultiplyFilter, 0xFF808080u, 0x00404040u, 0xFF808080u},
        {"multiply over alpha (filter)", MultiplyFilter, 0xFF808080u, 0x40404040u, 0xFF202020u},
        {"linear burn", LinearBurn, 0xFFC0C0C0u, 0xFFA0A0A0u, 0xFF616161u},
        {"linear burn below black", LinearBurn, 0xFF202020u, 0xFF404040u, 0xFF000000u},
        {"screen", Screen, 0xFF808080u, 0xFF404040u, 0xFFA0A0A0u},
        {"linear dodge", LinearDodge, 0xFFC8C8C8u, 0xFF646464u, 0xFFFFFFFFu},
        {"linear dodge half", LinearDodge, 0x80101010u, 0xFF202020u, 0xFF272727u},
        {"overlay (bitmap)", OverlayBitmap, 0xFF323232u, 0xFFC8C8C8u, 0xFFC3C3C3u},
        {"overlay over no alpha (bitmap)", OverlayBitmap, 0xFF323232u, 0x00C8C8C8u, 0x00C8C8C8u},
        {"overlay of sa 0 (bitmap)", OverlayBitmap, 0x00323232u, 0x80C8C8C8u, 0xFFC8C8C8u},
        {"overlay (filter)", OverlayFilter, 0xFF323232u, 0x80C8C8C8u, 0x80C3C3C3u},
        {"overlay dark (filter)", OverlayFilter, 0xFFC8C8C8u, 0xFF323232u, 0xFF373737u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.F(c.S, c.D), c.Result) << std::hex << c.F(c.S, c.D);
    }
}

TEST(PsdBlend, TransparentSourceChangesNothingButTheBitmapOverlayAlpha)
{
    using namespace psdblend;
    QRandomGenerator random(26);
    for (int i = 0; i < 500; ++i) {
        const quint32 s = random.generate() & 0x00FFFFFFu;
        const quint32 d = random.generate();
        for (TPsdBlendFunc f : {Normal, Multiply, MultiplyFilter, LinearBurn, Screen, LinearDodge, OverlayFilter})
            EXPECT_EQ(f(s, d), d);
        EXPECT_EQ(OverlayBitmap(s, d), (d >> 24) ? (d | 0xFF000000u) : d);
        // The composition writes an opaque normal source as it is.
        EXPECT_EQ(Normal(s | 0xFF000000u, d), s | 0xFF000000u);
    }
}

TEST(PsdBlend, TablesOfThePictureClasses)
{
    using namespace psdblend;
    TPSDImage plain;
    TPsdImageBitmap bitmap;
    TPSDImageAviUtl2Filter filter;
    auto at = [](const TPsdBlendTable& t, TPsdFileBlandType b) { return t[size_t(b)]; };
    for (int i = 0; i < PsdBlendTypeCount; ++i) {
        EXPECT_EQ(plain.BlendModeBMPFuncs()[size_t(i)], &Normal);
        EXPECT_EQ(plain.BlendModeFilterFuncs()[size_t(i)], &Normal);
        EXPECT_EQ(bitmap.BlendModeFilterFuncs()[size_t(i)], &Normal);
    }
    using B = TPsdFileBlandType;
    const QList<QPair<B, QPair<TPsdBlendFunc, TPsdBlendFunc>>> own = {
        {B::btMul, {Multiply, MultiplyFilter}}, {B::btLbrn, {LinearBurn, LinearBurn}}, {B::btScrn, {Screen, Screen}},
        {B::btPass, {Normal, Normal}},          {B::btLddg, {LinearDodge, LinearDodge}},
        {B::btOver, {OverlayBitmap, OverlayFilter}}};
    for (const auto& [mode, fs] : own) {
        EXPECT_EQ(at(filter.BlendModeBMPFuncs(), mode), fs.first) << int(mode);
        EXPECT_EQ(at(filter.BlendModeFilterFuncs(), mode), fs.second) << int(mode);
    }
    for (B b : {B::btDark, B::btHue, B::btNil, B::btCol})
        EXPECT_EQ(at(filter.BlendModeBMPFuncs(), b), &Normal);
}

QImage Solid(QSize Size, QRgb Colour)
{
    QImage i(Size, QImage::Format_ARGB32);
    i.fill(Colour);
    return i;
}

class ComposeTest : public PsdFileTest
{
protected:
    static quint32 Pixel(const QImage& Image, int x, int y) { return Image.pixel(x, y); }
};

TEST_F(ComposeTest, BottomUpClippedAndHidden)
{
    // 6 x 4 picture. Bottom: opaque blue 3 x 2 at (-1, -1); half-transparent
    // red 2 x 2 at (2, 2) in a group; a hidden group over a green layer; a
    // layer wholly outside.
    psd::Layer blue = psd::ImageLayer(Solid({3, 2}, qRgba(0, 0, 255, 255)), -1, -1, psd::PackBits);
    psd::Layer red = psd::ImageLayer(Solid({2, 2}, qRgba(255, 0, 0, 128)), 2, 2, psd::Raw);
    psd::Layer green = psd::ImageLayer(Solid({6, 4}, qRgba(0, 255, 0, 255)), 0, 0, psd::Zip);
    psd::Layer outside = psd::ImageLayer(Solid({2, 2}, qRgba(9, 9, 9, 255)), 6, 0, psd::Raw);
    QList<psd::Layer> hidden = psd::Group("hidden", {green});
    hidden.last().Flags = 2;
    Builder b;
    b.Width = 6;
    b.Height = 4;
    b.Layers = QList<psd::Layer>{blue} + psd::Group("g", {red}) + hidden + QList<psd::Layer>{outside};
    TPsdImageBitmap image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    ASSERT_TRUE(QFile::remove(image.FileName())); // composition needs only the kept bytes
    const QImage& bmp = image.Bitmap();
    ASSERT_EQ(bmp.size(), QSize(6, 4));
    EXPECT_EQ(Pixel(bmp, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(Pixel(bmp, 1, 0), 0xFF0000FFu);
    EXPECT_EQ(Pixel(bmp, 2, 0), 0x00FFFFFFu); // cleared: white, alpha 0
    EXPECT_EQ(Pixel(bmp, 0, 1), 0x00FFFFFFu);
    // Red at alpha 128 over white alpha 0: 255*128/255 + 255*127/255 = 128 + 127.
    EXPECT_EQ(Pixel(bmp, 2, 2), 0x80FF7F7Fu);
    EXPECT_EQ(Pixel(bmp, 3, 3), 0x80FF7F7Fu);
    EXPECT_EQ(Pixel(bmp, 4, 2), 0x00FFFFFFu);
    EXPECT_EQ(Pixel(bmp, 5, 0), 0x00FFFFFFu);
    EXPECT_TRUE(image.Rendered());
}

TEST_F(ComposeTest, MissingChannelsAndCarryOver)
{
    // A layer without alpha is opaque; one with only a red channel has green
    // and blue 0.
    psd::Layer opaque = psd::PlaneLayer(QRect(0, 0, 2, 1), {{0, "\x10\x20"}, {1, "\x30\x40"}, {2, "\x50\x60"}}, psd::Raw);
    psd::Layer redOnly = psd::PlaneLayer(QRect(0, 1, 2, 1), {{0, "\x70\x80"}}, psd::Raw);
    Builder b;
    b.Width = 2;
    b.Height = 2;
    b.Layers = {opaque, redOnly};
    TPsdImageBitmap image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    const QImage& bmp = image.Bitmap();
    EXPECT_EQ(Pixel(bmp, 0, 0), 0xFF103050u);
    EXPECT_EQ(Pixel(bmp, 1, 0), 0xFF204060u);
    EXPECT_EQ(Pixel(bmp, 0, 1), 0xFF700000u);
    EXPECT_EQ(Pixel(bmp, 1, 1), 0xFF800000u);
}

TEST_F(ComposeTest, BitmapComposesOnceUntilTheNextLoad)
{
    Builder b;
    b.Width = 2;
    b.Height = 1;
    b.Layers = {psd::ImageLayer(Solid({2, 1}, qRgba(1, 2, 3, 255)), 0, 0, psd::Raw, 8, "a")};
    TPsdImageBitmap image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    EXPECT_FALSE(image.Rendered());
    EXPECT_EQ(Pixel(image.Bitmap(), 0, 0), 0xFF010203u);
    // Switching a layer alone does not compose again; Render does.
    image.Layers()[0]->SetTreeVisible(false);
    EXPECT_EQ(Pixel(image.Bitmap(), 0, 0), 0xFF010203u);
    image.Render();
    EXPECT_EQ(Pixel(image.Bitmap(), 0, 0), 0x00FFFFFFu);
    ASSERT_EQ(Load(image, b.Build()), QString());
    EXPECT_FALSE(image.Rendered());
    EXPECT_EQ(Pixel(image.Bitmap(), 0, 0), 0xFF010203u);
}

TEST_F(ComposeTest, FilterBufferInRgbaOrder)
{
    psd::Layer a = psd::ImageLayer(Solid({1, 1}, qRgba(10, 20, 30, 255)), 1, 0, psd::Raw);
    a.BlendKey = "mul ";
    Builder b;
    b.Width = 2;
    b.Height = 1;
    b.Layers = {a};
    TPSDImageAviUtl2Filter image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    QByteArray buffer(8, '\x55');
    image.RenderAviUtlFilter(reinterpret_cast<quint8*>(buffer.data()));
    // Multiply over no alpha multiplies by white.
    EXPECT_EQ(buffer, QByteArray("\0\0\0\0\x0a\x14\x1e\xff", 8));
    // The bitmap was not composed by it, and is not taken as composed.
    EXPECT_FALSE(image.Rendered());
    EXPECT_EQ(image.Bitmap().pixel(1, 0), 0xFF0A141Eu);
}

TEST_F(ComposeTest, ImageToBitmap)
{
    psd::Layer a = psd::ImageLayer(Solid({3, 2}, qRgba(10, 20, 30, 255)), -1, 0, psd::Raw);
    psd::Layer five = a;
    five.Channels.append(psd::Channel{65534, psd::U16(0), {}});
    psd::Layer none = a;
    none.Channels.clear();
    Builder b;
    b.Width = 4;
    b.Height = 4;
    b.Layers = {a, five, none};
    TPsdImageBitmap image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    TBitmapEx bmp(1, 1);
    bmp.fill(0xFF123456u);
    EXPECT_FALSE(image.Layers()[1]->ImageToBitmap(bmp));
    EXPECT_FALSE(image.Layers()[2]->ImageToBitmap(bmp));
    EXPECT_EQ(bmp.size(), QSize(1, 1));
    ASSERT_TRUE(image.Layers()[0]->ImageToBitmap(bmp));
    ASSERT_EQ(bmp.size(), QSize(3, 2));
    // The column left of the picture has no plane and stays cleared.
    EXPECT_EQ(Pixel(bmp, 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(Pixel(bmp, 1, 0), 0xFF0A141Eu);
    EXPECT_EQ(Pixel(bmp, 2, 1), 0xFF0A141Eu);
}

// A picture whose whole composition the test can ask for.
class TFullRenderImage : public TPsdImageBitmap
{
public:
    using TPSDImage::RenderAll;
};

TEST_F(ComposeTest, RegionCompositionEqualsAWholeOne)
{
    // 30 layers of random rectangles (some off the picture), modes and
    // alphas, in nested groups with "*" and "!" names.
    QRandomGenerator random(2026);
    const QByteArray modes[] = {"norm", "mul ", "scrn", "over", "lddg", "lbrn", "dark"};
    auto layer = [&](int n) {
        const QRect r(int(random.bounded(-10, 50)), int(random.bounded(-10, 30)), 1 + int(random.bounded(30)),
                      1 + int(random.bounded(20)));
        QImage img(r.size(), QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, random.generate() | (random.bounded(3) ? 0xFF000000u : 0));
        QByteArray name = QByteArray(n % 3 == 0 ? "*" : n % 7 == 0 ? "!" : "") + "l" + QByteArray::number(n);
        psd::Layer l = psd::ImageLayer(img, r.left(), r.top(), int(random.bounded(4)), 8, name);
        l.BlendKey = modes[random.bounded(int(std::size(modes)))];
        l.Flags = random.bounded(3) ? 0 : 2;
        return l;
    };
    int n = 0;
    QList<psd::Layer> layers;
    for (int g = 0; g < 3; ++g) {
        QList<psd::Layer> inner;
        for (int i = 0; i < 4; ++i)
            inner << layer(n++);
        QList<psd::Layer> outer;
        for (int i = 0; i < 3; ++i)
            outer << layer(n++);
        outer += psd::Group(QStringLiteral("*in%1").arg(g), inner);
        layers += psd::Group(QStringLiteral("out%1").arg(g), outer);
    }
    while (n < 30)
        layers << layer(n++);
    Builder b;
    b.Width = 48;
    b.Height = 24;
    b.Layers = layers;
    TFullRenderImage image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    image.Render();
    QList<TPsdFileTree*> nodes;
    for (TPsdFileTree* node : image.TreeLists())
        if (node->Level() >= 0)
            nodes << node;
    for (int step = 0; step < 200; ++step) {
        nodes[random.bounded(int(nodes.size()))]->SetVisible(random.bounded(2));
        image.Render();
        const QImage region = image.Bitmap().copy();
        image.RenderAll();
        ASSERT_EQ(region, QImage(image.Bitmap())) << "step " << step;
    }
}

} // namespace
