// Views of one picture drawn into compositions their callers own: the
// picture is only read, so two threads draw it at once, and a composition
// knows which load of the picture it holds.
#include "PsdFixture.h"

#include <QImage>

#include <array>
#include <thread>

namespace {

class ViewRenderTest : public PsdFileTest
{
};

QImage Solid(QSize Size, QRgb Colour)
{
    QImage image(Size, QImage::Format_ARGB32);
    image.fill(Colour);
    return image;
}

// A picture of layers in every compression, one of them drawn from planes
// of its own (a user mask's record first: the layer's colours do not reach
// its last rows), Scale times 60 x 40.
QByteArray EveryKindOfLayer(int Scale)
{
    psd::Builder b;
    b.Width = 60 * Scale;
    b.Height = 40 * Scale;
    const int compressions[] = {psd::Raw, psd::PackBits, psd::Zip, psd::ZipPredicted};
    for (int i = 0; i < 8; ++i) {
        QImage art(50 * Scale, 30 * Scale, QImage::Format_ARGB32);
        for (int y = 0; y < art.height(); ++y)
            for (int x = 0; x < art.width(); ++x)
                art.setPixel(x, y, qRgba((x + 30 * i) % 256, (y * 3 + i) % 256, (x ^ y) % 256, (x + y) % 3 ? 255 : 90));
        b.Layers << psd::ImageLayer(art, i * Scale, i * Scale, compressions[i % 4], 8, "l" + QByteArray::number(i));
    }
    const QRect colours(5 * Scale, 5 * Scale, 20 * Scale, 10 * Scale);
    psd::Layer masked = psd::ImageLayer(Solid(colours.size(), qRgba(200, 10, 10, 255)), colours.left(), colours.top(),
                                        psd::Zip, 8, "masked");
    const QRect mask = colours.translated(0, colours.height() / 2);
    masked.Channels.prepend(psd::Channel{
        65534, psd::EncodeChannel(QByteArray(mask.width() * mask.height(), '\x80'), mask.width(), mask.height(), 8, psd::Raw),
        {}});
    masked.Mask = psd::I32(mask.top()) + psd::I32(mask.left()) + psd::I32(mask.bottom() + 1)
                  + psd::I32(mask.right() + 1) + QByteArray(4, '\0');
    b.Layers << masked;
    return b.Build();
}

// Two views of one picture drawn into two compositions by two threads at
// once, each view switched back and forth so that regions are composed
// again too: each thread gets the pixels the view gives when drawn alone
// (by a picture of its own), and the picture is left as it was, its layers
// holding no planes. ThreadSanitizer (scripts/tsan.sh) reports any write to
// the picture the drawing makes: the small picture is decoded by the two
// threads alone (nothing ordered between them), the large one also shares
// its bands out to the pool's helpers.
TEST_F(ViewRenderTest, TwoThreadsDrawOnePictureIntoTwoCompositionsAtOnce)
{
    for (const int scale : {1, 10}) {
        SCOPED_TRACE(scale);
        const QByteArray file = EveryKindOfLayer(scale);
        TPsdImageBitmap image, alone;
        ASSERT_EQ(Load(image, file), QString());
        ASSERT_EQ(Load(alone, file, QStringLiteral("alone.psd")), QString());
        const TPSDImageView shown = image.View();
        std::array<TPSDImageView, 2> views{shown, shown};
        // Each view hides other layers.
        for (int i = 0; i < image.Layers().Count(); ++i)
            views[size_t(i % 2)].Visible[image.Layers()[i]->Tree()->ListIndex()] = false;

        std::array<std::array<QImage, 4>, 2> drawn;
        std::array<std::thread, 2> threads;
        for (size_t t = 0; t < 2; ++t)
            threads[t] = std::thread([&, t] {
                TPsdComposition mine;
                for (size_t step = 0; step < 4; ++step)
                    drawn[t][step] = image.Render(views[(t + step) % 2], mine).copy();
            });
        for (std::thread& thread : threads)
            thread.join();

        std::array<QImage, 2> expected;
        for (size_t v = 0; v < 2; ++v) {
            TPsdComposition own;
            expected[v] = alone.Render(views[v], own);
            ASSERT_FALSE(expected[v].isNull());
        }
        ASSERT_NE(expected[0], expected[1]);
        for (size_t t = 0; t < 2; ++t)
            for (size_t step = 0; step < 4; ++step)
                EXPECT_EQ(drawn[t][step], expected[(t + step) % 2]) << "thread " << t << ", step " << step;
        EXPECT_EQ(image.View(), shown);
        EXPECT_FALSE(image.Rendered());
        for (const TPsdFileLayer* layer : image.Layers())
            EXPECT_FALSE(layer->ImageLoaded()) << layer->Name().toStdString();
    }
}

// A composition made from an earlier load of the picture (the same layers
// and size, other pixels: the file changed on disk and was read again) is
// composed afresh, not only where visibility changed since.
TEST_F(ViewRenderTest, ACompositionOfAnEarlierLoadIsComposedAfresh)
{
    const auto file = [](QRgb Colour) {
        psd::Builder b;
        b.Width = 6;
        b.Height = 4;
        b.Layers = {psd::ImageLayer(Solid({6, 4}, Colour), 0, 0, psd::Zip, 8, "a"),
                    psd::ImageLayer(Solid({2, 2}, qRgb(9, 9, 9)), 1, 1, psd::Raw, 8, "b")};
        return b.Build();
    };
    TPsdImageBitmap image;
    ASSERT_EQ(Load(image, file(qRgb(200, 0, 0))), QString());
    TPsdComposition mine;
    EXPECT_EQ(QImage(image.Render(image.View(), mine)).pixel(4, 3), qRgb(200, 0, 0));
    ASSERT_EQ(Load(image, file(qRgb(0, 0, 200))), QString());
    const QImage again = image.Render(image.View(), mine);
    EXPECT_EQ(again.pixel(4, 3), qRgb(0, 0, 200));
    EXPECT_EQ(again, WholeComposition(image));
}

} // namespace
