#include "PsdFixture.h"
#include "character/psd/PsdChannelDecode.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

#include <zlib.h>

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
    // The planes decoded for it are not kept.
    EXPECT_FALSE(image.Layers()[0]->ImageLoaded());
}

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
    TPsdImageBitmap image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    image.Render();
    QList<TPsdFileTree*> nodes;
    for (TPsdFileTree* node : image.TreeLists())
        if (node->Level() >= 0)
            nodes << node;
    for (int step = 0; step < 200; ++step) {
        nodes[random.bounded(int(nodes.size()))]->SetVisible(random.bounded(2));
        image.Render();
        ASSERT_EQ(QImage(image.Bitmap()), WholeComposition(image)) << "step " << step;
    }
}

} // namespace

namespace {

// A channel's samples as the test decodes them itself from File (never
// through the reader's decoder): the channel's whole rectangle, one byte per
// sample, row by row; ZIP data through zlib's one-call uncompress of the
// whole stream. The fixtures' data is whole and well formed.
QByteArray ReferenceSamples(const QByteArray& File, const TPsdFileChannel& Channel, int Depth)
{
    const qint64 width = Channel.Width(), height = Channel.Height();
    if (Channel.IsEmptyRect() || width * height == 0)
        return {};
    const int bps = Depth == 16 ? 2 : 1;
    const qint64 rowBytes = width * bps;
    const QByteArray data = File.mid(Channel.ImageAdr(), Channel.ImageLength());
    const int compression = quint8(data[0]) << 8 | quint8(data[1]);
    const auto* in = reinterpret_cast<const quint8*>(data.constData()) + 2;
    QByteArray raw(rowBytes * height, '\0');
    auto* out = reinterpret_cast<quint8*>(raw.data());
    if (compression == 0) {
        std::memcpy(out, in, size_t(raw.size()));
    } else if (compression == 1) {
        const quint8* p = in + 2 * height;
        for (qint64 y = 0; y < height; ++y) {
            const quint8* end = p + (in[2 * y] << 8 | in[2 * y + 1]);
            quint8* o = out + y * rowBytes;
            while (p < end) {
                const int n = *p++;
                if (n < 128) {
                    std::memcpy(o, p, size_t(n + 1));
                    o += n + 1;
                    p += n + 1;
                } else if (n > 128) {
                    std::memset(o, *p++, size_t(257 - n));
                    o += 257 - n;
                }
            }
        }
    } else {
        uLongf length = uLongf(raw.size());
        EXPECT_EQ(uncompress(out, &length, in, uLong(data.size() - 2)), Z_OK);
        if (compression == 3)
            for (qint64 y = 0; y < height; ++y) {
                quint8* row = out + y * rowBytes;
                if (bps == 1)
                    for (qint64 i = 1; i < rowBytes; ++i)
                        row[i] = quint8(row[i] + row[i - 1]);
                else
                    for (qint64 i = 2; i + 1 < rowBytes; i += 2) {
                        const unsigned v = (unsigned(row[i] << 8 | row[i + 1]) + unsigned(row[i - 2] << 8 | row[i - 1])) & 0xFFFF;
                        row[i] = quint8(v >> 8);
                        row[i + 1] = quint8(v);
                    }
            }
    }
    if (bps == 1)
        return raw;
    QByteArray samples(width * height, '\0');
    for (qint64 i = 0; i < samples.size(); ++i)
        samples[i] = char((unsigned(quint8(raw[2 * i]) << 8 | quint8(raw[2 * i + 1])) + 128) / 257);
    return samples;
}

// The composition as plainly as it can be written: every drawn layer from
// the bottom up, every pixel of it on the picture, the channels merged in
// their order (a channel that does not reach the pixel, or reaches it off
// the picture, ends the merge, the rest keeping the pixel before's value)
// and blended through Table. The samples come from ReferenceSamples over the
// file's bytes File. The composition's own loops must give the same bytes.
QImage ReferenceComposition(TPSDImage& Image, const QByteArray& File, const TPsdBlendTable& Table, quint32 Cleared)
{
    QImage out(Image.Width(), Image.Height(), QImage::Format_ARGB32);
    out.fill(Cleared);
    for (TPsdFileTree* node : Image.TreeLists()) {
        TPsdFileLayer* layer = node->Layer();
        if (!layer || layer->LayerType() != 0 || !Image.Trees()[0]->Visible()
            || !TPsdFileTree::IsTreeEffectivelyVisible(node))
            continue;
        const TPsdFileChannels& channels = layer->Channels();
        if (channels.Count() == 0)
            continue;
        QList<QByteArray> samples;
        for (const TPsdFileChannel* c : channels)
            samples << ReferenceSamples(File, *c, layer->Source().Depth);
        const QRect rect(channels[0]->Left(), channels[0]->Top(), int(channels.Width()), int(channels.Height()));
        const QRect on = rect & out.rect();
        quint32 source = 0xFF000000u;
        for (int y = on.top(); y <= on.bottom(); ++y)
            for (int x = on.left(); x <= on.right(); ++x) {
                for (int i = 0; i < channels.Count(); ++i) {
                    const TPsdFileChannel* c = channels[i];
                    const int shift = c->ColorType() == TPsdFileColorType::ctR       ? 16
                                      : c->ColorType() == TPsdFileColorType::ctG     ? 8
                                      : c->ColorType() == TPsdFileColorType::ctB     ? 0
                                      : c->ColorType() == TPsdFileColorType::ctAlpha ? 24
                                                                                     : -1;
                    if (shift < 0)
                        continue;
                    const QRect r = QRect(c->Left(), c->Top(), int(c->Width()), int(c->Height())) & out.rect();
                    if (c->IsEmptyRect() || !r.contains(x, y))
                        break;
                    const quint32 v = quint8(samples[i][qsizetype(y - c->Top()) * c->Width() + (x - c->Left())]);
                    source = (source & ~(0xFFu << shift)) | v << shift;
                }
                out.setPixel(x, y, Table[size_t(layer->BlendMode())](source, out.pixel(x, y)));
            }
    }
    return out;
}

// Filter-buffer bytes (red, green, blue, alpha) as 0xAARRGGBB pixels.
QImage FromFilterBuffer(const QByteArray& Buffer, int Width, int Height)
{
    QImage out(Width, Height, QImage::Format_ARGB32);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const auto* p = reinterpret_cast<const quint8*>(Buffer.constData()) + (qsizetype(y) * Width + x) * 4;
            out.setPixel(x, y, qRgba(p[0], p[1], p[2], p[3]));
        }
    return out;
}

} // namespace

TEST_F(ComposeTest, FastLoopsEqualThePlainComposition)
{
    // Per case: a 20 x 12 picture of layers drawn in one blend mode (every
    // key), opacities 0, 128 and 255, masks, layers without alpha or with
    // only some colours, opaque and see-through pixels, and rectangles
    // beyond every edge of the picture and wholly off it.
    const QRect rects[] = {{-5, -3, 12, 8},  {14, -4, 10, 9}, {-6, 7, 11, 9},   {12, 6, 15, 10}, {-3, -3, 30, 20},
                           {3, 2, 10, 7},    {20, 0, 4, 4},   {0, -9, 5, 9},    {0, 0, 20, 12},  {-2, 4, 26, 3}};
    QRandomGenerator random(63);
    for (int mode = 1; mode < PsdBlendTypeCount; ++mode) {
        SCOPED_TRACE(PsdBlendKeys[size_t(mode)]);
        QList<psd::Layer> layers;
        for (int i = 0; i < int(std::size(rects)); ++i) {
            const QRect r = rects[i];
            QImage img(r.size(), QImage::Format_ARGB32);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const quint32 alpha = QList<quint32>{0, 0xFF, 0x80, random.bounded(256u)}[int(random.bounded(4))];
                    img.setPixel(x, y, (random.generate() & 0xFFFFFF) | alpha << 24);
                }
            psd::Layer l = psd::ImageLayer(img, r.left(), r.top(), i % 4, 8, "l" + QByteArray::number(i));
            l.BlendKey = i == 0 ? QByteArray("norm") : QByteArray(PsdBlendKeys[size_t(mode)]);
            l.Opacity = quint8(QList<int>{0, 128, 255}[i % 3]);
            if (i % 3 == 1) {
                // A user mask over another rectangle.
                QByteArray mask(4 * 3, '\x40');
                l.Channels.append(psd::Channel{65534, psd::EncodeChannel(mask, 4, 3, 8, psd::Raw), {}});
                l.Mask = psd::I32(r.top() + 1) + psd::I32(r.left() - 2) + psd::I32(r.top() + 4) + psd::I32(r.left() + 2)
                         + QByteArray(4, '\0');
            }
            if (i == 5)
                l.Channels.removeFirst(); // no alpha: opaque
            if (i == 6)
                l.Channels.removeLast(); // no blue
            layers << l;
        }
        layers[3].Flags = 2;
        Builder b;
        b.Width = 20;
        b.Height = 12;
        b.Layers = layers;
        const QByteArray file = b.Build();
        TPsdImageBitmap bitmap;
        ASSERT_EQ(Load(bitmap, file), QString());
        const QImage composed = bitmap.Bitmap();
        EXPECT_EQ(composed, ReferenceComposition(bitmap, file, bitmap.BlendModeBMPFuncs(), 0x00FFFFFFu));

        TPSDImageAviUtl2Filter filter;
        ASSERT_EQ(Load(filter, file), QString());
        QByteArray buffer(20 * 12 * 4, '\x55');
        filter.RenderAviUtlFilter(reinterpret_cast<quint8*>(buffer.data()));
        // The filter buffer starts zeroed.
        EXPECT_EQ(FromFilterBuffer(buffer, 20, 12),
                  ReferenceComposition(filter, file, filter.BlendModeFilterFuncs(), 0u));
    }
}

TEST_F(ComposeTest, RunsOfOpaqueAndClearPixelsEqualThePlainComposition)
{
    // Normal layers whose rows hold long runs of one alpha (the composition
    // takes sixteen opaque or clear pixels at a time), runs that straddle
    // every block boundary, and rows too short for a whole block; each over
    // a see-through layer, so that a block drawn wrongly shows.
    struct Case
    {
        const char* Name;
        int Width;
        // The alpha at column x of a row y.
        quint32 (*Alpha)(int x, int y);
    };
    const Case cases[] = {
        {"all opaque", 67, [](int, int) { return 0xFFu; }},
        {"all clear", 67, [](int, int) { return 0u; }},
        {"runs of 16 shifted per row", 83, [](int x, int y) { return (x + y) / 16 % 2 ? 0xFFu : 0u; }},
        {"runs of 13 with see-through ends", 83,
         [](int x, int y) { return (x + 3 * y) % 13 == 0 ? 0x80u : (x + 3 * y) / 13 % 2 ? 0xFFu : 0u; }},
        {"one see-through pixel in 40", 90, [](int x, int y) { return (x * 7 + y) % 40 == 5 ? 0x40u : 0xFFu; }},
        {"short rows", 11, [](int x, int) { return x % 2 ? 0xFFu : 0u; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const int height = 5;
        QRandomGenerator random(77);
        QImage under(c.Width, height, QImage::Format_ARGB32), over(c.Width + 9, height + 2, QImage::Format_ARGB32);
        for (int y = 0; y < under.height(); ++y)
            for (int x = 0; x < under.width(); ++x)
                under.setPixel(x, y, (random.generate() & 0xFFFFFF) | 0x90000000u);
        for (int y = 0; y < over.height(); ++y)
            for (int x = 0; x < over.width(); ++x)
                over.setPixel(x, y, (random.generate() & 0xFFFFFF) | c.Alpha(x, y) << 24);
        Builder b;
        b.Width = c.Width;
        b.Height = height;
        // The upper layer reaches past the left and top edges.
        b.Layers = {psd::ImageLayer(under, 0, 0, psd::Raw, 8, "under"),
                    psd::ImageLayer(over, -5, -1, psd::PackBits, 8, "over")};
        const QByteArray file = b.Build();
        TPsdImageBitmap bitmap;
        ASSERT_EQ(Load(bitmap, file), QString());
        const QImage composed = bitmap.Bitmap();
        EXPECT_EQ(composed, ReferenceComposition(bitmap, file, bitmap.BlendModeBMPFuncs(), 0x00FFFFFFu));

        TPSDImageAviUtl2Filter filter;
        ASSERT_EQ(Load(filter, file), QString());
        QByteArray buffer(c.Width * height * 4, '\x55');
        filter.RenderAviUtlFilter(reinterpret_cast<quint8*>(buffer.data()));
        EXPECT_EQ(FromFilterBuffer(buffer, c.Width, height),
                  ReferenceComposition(filter, file, filter.BlendModeFilterFuncs(), 0u));

        // The runs as the bottom layer, covering the picture: written into
        // the bitmap as they are, its clear blocks too, also where an opaque
        // layer over it was drawn before and is switched off.
        QImage runs = over.copy(0, 0, c.Width, height);
        QImage cover(c.Width, height, QImage::Format_ARGB32);
        cover.fill(qRgba(1, 2, 3, 255));
        Builder bottom = b;
        bottom.Layers = {psd::ImageLayer(runs, 0, 0, psd::Raw, 8, "runs"),
                         psd::ImageLayer(cover, 0, 0, psd::Raw, 8, "cover")};
        const QByteArray bottomFile = bottom.Build();
        TPsdImageBitmap straight;
        ASSERT_EQ(Load(straight, bottomFile), QString());
        straight.Layers()[1]->Tree()->SetVisible(false);
        EXPECT_EQ(QImage(straight.Bitmap()),
                  ReferenceComposition(straight, bottomFile, straight.BlendModeBMPFuncs(), 0x00FFFFFFu));
        straight.Layers()[1]->Tree()->SetVisible(true);
        straight.Render();
        straight.Layers()[1]->Tree()->SetVisible(false);
        straight.Render();
        EXPECT_EQ(QImage(straight.Bitmap()),
                  ReferenceComposition(straight, bottomFile, straight.BlendModeBMPFuncs(), 0x00FFFFFFu));
    }
}

TEST_F(ComposeTest, BandsEqualTheWholeCompositionForEveryOrderOfChannelRecords)
{
    // A 256 x 256 picture whose opaque bottom layer is composed in bands of
    // 64 rows, under a layer whose colour channels cover rows 0 to 128 and
    // whose user mask covers rows 64 to 192: with the mask's record first,
    // the layer is drawn over rows 64 to 192, and below row 128 the colours
    // carry over from the last pixel of row 127 across the band boundary.
    // Every order of the five channel records; then a small layer over rows
    // 150 to 160 switched off, so that only its region is composed again.
    QRandomGenerator random(5);
    QImage base(256, 256, QImage::Format_ARGB32), art(256, 128, QImage::Format_ARGB32);
    base.fill(qRgba(20, 40, 60, 255));
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x)
            art.setPixel(x, y, (random.generate() & 0xFFFFFF) | 0xFF000000u);
    art.setPixel(255, 127, 0xFF8F1F2Fu);
    psd::Layer masked = psd::ImageLayer(art, 0, 0, psd::Zip, 8, "masked");
    masked.Channels.append(
        psd::Channel{65534, psd::EncodeChannel(QByteArray(256 * 128, '\x80'), 256, 128, 8, psd::Raw), {}});
    masked.Mask = psd::I32(64) + psd::I32(0) + psd::I32(192) + psd::I32(256) + QByteArray(4, '\0');
    QImage small(20, 10, QImage::Format_ARGB32);
    small.fill(qRgba(200, 100, 0, 255));

    QList<int> order = {0, 1, 2, 3, 4};
    int orders = 0;
    do {
        SCOPED_TRACE(testing::PrintToString(order));
        psd::Layer l = masked;
        for (int i = 0; i < 5; ++i)
            l.Channels[i] = masked.Channels[order[i]];
        Builder b;
        b.Width = 256;
        b.Height = 256;
        b.Layers = {psd::ImageLayer(base, 0, 0, psd::PackBits, 8, "base"), l,
                    psd::ImageLayer(small, 100, 150, psd::Raw, 8, "small")};
        const QByteArray file = b.Build();
        TPsdImageBitmap image;
        ASSERT_EQ(Load(image, file), QString());
        ASSERT_EQ(QImage(image.Bitmap()), ReferenceComposition(image, file, image.BlendModeBMPFuncs(), 0x00FFFFFFu));
        image.Layers()[2]->Tree()->SetVisible(false);
        image.Render();
        ASSERT_EQ(QImage(image.Bitmap()), ReferenceComposition(image, file, image.BlendModeBMPFuncs(), 0x00FFFFFFu));
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 120);
}

TEST_F(ComposeTest, ZipLayersDrawnInRunsOverTheRegionEqualThePlainComposition)
{
    // 24 see-through ZIP layers over a 64 x 64 picture, in normal and screen
    // modes: the readers kept from one band to the next may hold only their
    // share of the budget (16 KB, less than one ZIP stream), so each layer
    // is drawn in a run of its own, over the whole picture before the next,
    // its stream open across the bands of its run.
    QRandomGenerator random(10);
    Builder b;
    b.Width = 64;
    b.Height = 64;
    for (int i = 0; i < 24; ++i) {
        QImage art(64 + i % 3, 64 + i % 5, QImage::Format_ARGB32);
        for (int y = 0; y < art.height(); ++y)
            for (int x = 0; x < art.width(); ++x)
                art.setPixel(x, y, (random.generate() & 0xFFFFFF) | (x / 4 + y + i) % 3 * 0x7F000000u);
        b.Layers << psd::ImageLayer(art, -(i % 3), -(i % 2), i % 2 ? psd::Zip : psd::ZipPredicted, 8, "l");
        b.Layers.last().BlendKey = i % 4 == 3 ? "scrn" : "norm";
    }
    const QByteArray file = b.Build();
    TPsdImageBitmap image;
    ASSERT_EQ(Load(image, file), QString());
    EXPECT_EQ(QImage(image.Bitmap()), ReferenceComposition(image, file, image.BlendModeBMPFuncs(), 0x00FFFFFFu));
}

namespace {

TEST_F(ComposeTest, RowsDecodedBandByBandEqualThePlainComposition)
{
    // A 300 x 220 picture is composed a few rows at a time from the file's
    // bytes. Per case a different bottom layer covering the picture (a
    // normal one is decoded into the bitmap itself) under the same layers of
    // every compression, at 8 and 16 bits, reaching past the edges (rows
    // above the picture are skipped, ZIP ones inflated), one drawn from
    // planes decoded before; then parts switched off and on again.
    struct Case
    {
        const char* Name;
        int Compression;
        int Depth;
        quint32 Alpha; // 0: random alphas
        const char* Blend;
        bool NoAlpha, NoBlue;
    };
    const Case cases[] = {
        {"opaque packbits", psd::PackBits, 8, 0xFF, "norm", false, false},
        {"see-through zip", psd::Zip, 8, 0, "norm", false, false},
        {"no alpha, raw", psd::Raw, 8, 0xFF, "norm", true, false},
        {"no blue, predicted zip at 16 bits", psd::ZipPredicted, 16, 0, "norm", false, true},
        {"multiply, not decoded into the bitmap", psd::PackBits, 8, 0, "mul ", false, false},
    };
    const QSize size(300, 220);
    QRandomGenerator random(78);
    auto art = [&](QSize Size, quint32 Alpha) {
        QImage img(Size, QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // Runs of one colour, so that PackBits has runs to pack.
                const quint32 alpha = Alpha ? Alpha : QList<quint32>{0, 0xFF, 0x80, random.bounded(256u)}[(x / 7 + y) % 4];
                img.setPixel(x, y, ((x / 5) * 0x10305 + y * 0x20100 + (random.bounded(4u))) % 0xFFFFFF | alpha << 24);
            }
        return img;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        psd::Layer bottom = psd::ImageLayer(art(size, c.Alpha), 0, 0, c.Compression, c.Depth, "bottom");
        bottom.BlendKey = c.Blend;
        if (c.NoAlpha)
            bottom.Channels.removeFirst();
        if (c.NoBlue)
            bottom.Channels.removeLast();
        Builder b;
        b.Width = size.width();
        b.Height = size.height();
        b.Depth = c.Depth;
        b.Layers = {bottom,
                    psd::ImageLayer(art(QSize(340, 90), 0), -20, -30, psd::Zip, c.Depth, "over the top"),
                    psd::ImageLayer(art(QSize(120, 260), 0), 150, 10, psd::PackBits, c.Depth, "past the bottom"),
                    psd::ImageLayer(art(QSize(80, 60), 0), 30, 120, psd::Raw, c.Depth, "planes"),
                    psd::ImageLayer(art(QSize(200, 100), 0), 60, 70, psd::ZipPredicted, c.Depth, "screen"),
                    psd::ImageLayer(art(QSize(50, 50), 0), 400, 10, psd::PackBits, c.Depth, "off the picture")};
        b.Layers[4].BlendKey = "scrn";
        const QByteArray file = b.Build();
        TPsdImageBitmap image;
        TPsdImageBitmap plain; // composed by the reference from planes
        ASSERT_EQ(Load(image, file), QString());
        ASSERT_EQ(Load(plain, file), QString());
        ASSERT_TRUE(image.Layers()[3]->LoadImage());
        ASSERT_EQ(QImage(image.Bitmap()), ReferenceComposition(plain, file, plain.BlendModeBMPFuncs(), 0x00FFFFFFu));
        EXPECT_FALSE(image.Layers()[1]->ImageLoaded());
        // Switched off and on one by one, the bottom too: each time only a
        // region is composed again.
        for (int i : {2, 0, 4, 1}) {
            for (bool visible : {false, true}) {
                image.Layers()[i]->Tree()->SetVisible(visible);
                plain.Layers()[i]->Tree()->SetVisible(visible);
                image.Render();
                ASSERT_EQ(QImage(image.Bitmap()), ReferenceComposition(plain, file, plain.BlendModeBMPFuncs(), 0x00FFFFFFu))
                    << "layer " << i << (visible ? " on" : " off");
            }
        }

        TPSDImageAviUtl2Filter filter;
        ASSERT_EQ(Load(filter, file), QString());
        QByteArray buffer(size.width() * size.height() * 4, '\x55');
        filter.RenderAviUtlFilter(reinterpret_cast<quint8*>(buffer.data()));
        EXPECT_EQ(FromFilterBuffer(buffer, size.width(), size.height()),
                  ReferenceComposition(filter, file, filter.BlendModeFilterFuncs(), 0u));
    }
}

// Each ZIP row is inflated once per composition, however the layers lie:
// the bytes inflated are exactly the rows of each ZIP channel from its first
// row down to its last one on the region composed (ZIP data cannot start in
// the middle), never again for a band further down. Counted by the readers,
// not timed. Cases: layers whose rows the composition decodes over many
// bands, over one another, far wider than the picture at 16 bits, reaching
// far above and below it, standing out on every side; and thousands deep
// on a small picture (composed a few layers at a time).
TEST_F(ComposeTest, EveryZipRowIsInflatedOncePerComposition)
{
    struct Case
    {
        const char* Name;
        psd::Shapes Shape;
    };
    const Case cases[] = {
        {"full layers over one another", {QSize(512, 512), 10, QSize(512, 512), {}, {}, 1, 8, psd::Zip}},
        {"predicted, shifted down", {QSize(512, 512), 10, QSize(512, 512), QPoint(0, 3), QPoint(0, 1), 10, 8,
                                     psd::ZipPredicted}},
        {"16-bit rows far wider than the picture", {QSize(16, 600), 30, QSize(3000, 600), {}, {}, 1, 16, psd::Zip}},
        {"reaching far above and below", {QSize(64, 1024), 10, QSize(64, 3000), QPoint(0, -1000), {}, 1, 8, psd::Zip}},
        {"standing out on every side", {QSize(512, 512), 20, QSize(300, 300), QPoint(-150, -150), QPoint(241, 237),
                                         3, 8, psd::Zip}},
        {"thousands deep on a small picture", {QSize(64, 64), 2000, QSize(64, 64), {}, {}, 1, 8, psd::Zip}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPsdImageBitmap image;
        ASSERT_EQ(Load(image, psd::ShapesFile(c.Shape).Build()), QString());
        // Per channel: its rows from its first to its last one on Region.
        const auto expected = [&](const QRect& Region) {
            qint64 bytes = 0;
            for (const TPsdFileLayer* layer : image.Layers()) {
                if (!layer->TreeVisible())
                    continue;
                const TPsdFileChannel* c0 = layer->Channels()[0];
                const QRect rect(c0->Left(), c0->Top(), int(c0->Width()), int(c0->Height()));
                const QRect drawn = rect & Region;
                if (drawn.isEmpty())
                    continue;
                bytes += layer->Channels().Count() * qint64(drawn.bottom() + 1 - rect.top()) * rect.width()
                         * (c.Shape.Depth / 8);
            }
            return bytes;
        };
        qint64 before = TPsdChannelRows::InflatedBytes();
        ASSERT_FALSE(image.Bitmap().isNull());
        EXPECT_EQ(TPsdChannelRows::InflatedBytes() - before, expected(QRect(0, 0, image.Width(), image.Height())));
        // A layer switched off: only the layers over its part of the picture
        // are drawn again, their rows inflated down to its last row.
        TPsdFileLayer* off = image.Layers()[image.Layers().Count() / 2];
        const TPsdFileChannel* c0 = off->Channels()[0];
        const QRect region = QRect(c0->Left(), c0->Top(), int(c0->Width()), int(c0->Height()))
                             & QRect(0, 0, image.Width(), image.Height());
        off->Tree()->SetVisible(false);
        before = TPsdChannelRows::InflatedBytes();
        image.Render();
        EXPECT_EQ(TPsdChannelRows::InflatedBytes() - before, expected(region));
        EXPECT_EQ(QImage(image.Bitmap()), WholeComposition(image));
    }
}

} // namespace
