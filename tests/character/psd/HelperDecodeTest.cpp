// A picture large enough to be decoded with helper threads gives the same
// pixels as one decoded on the calling thread alone (every helper of the
// global pool busy).
#include "PsdFixture.h"

#include <QSemaphore>
#include <QThreadPool>

#include <array>
#include <functional>

namespace {

using psd::Builder;

class HelperDecodeTest : public PsdFileTest
{
public:
    QString LoadBytes(TPSDImage& Image, const QByteArray& Bytes) { return Load(Image, Bytes); }
};

// Band i of Count: rows of a colour of their own, with a gradient across.
QImage Band(int Width, int Height, int i)
{
    QImage image(Width, Height, QImage::Format_ARGB32);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image.setPixel(x, y, qRgba((x + 40 * i) % 256, (y * 3 + i) % 256, (x ^ y) % 256, 255));
    return image;
}

// The picture Bytes composes into with the global pool's helpers free and
// with every one of them busy (all on the calling thread); Prepare runs on
// the loaded picture first.
std::array<QImage, 2> ComposedFreeAndBusy(HelperDecodeTest& Test, const QByteArray& Bytes,
                                          const std::function<void(TPsdImageBitmap&)>& Prepare = {})
{
    std::array<QImage, 2> composed;
    for (const bool busy : {false, true}) {
        QThreadPool* pool = QThreadPool::globalInstance();
        QSemaphore held;
        QSemaphore release;
        const int threads = busy ? pool->maxThreadCount() : 0;
        for (int i = 0; i < threads; ++i)
            pool->start([&] {
                held.release();
                release.acquire();
            });
        held.acquire(threads);
        TPsdImageBitmap image;
        EXPECT_EQ(Test.LoadBytes(image, Bytes), QString());
        if (Prepare)
            Prepare(image);
        composed[busy] = image.Bitmap().copy();
        release.release(threads);
        pool->waitForDone();
    }
    return composed;
}

int WrongPixels(const QImage& A, const QImage& B)
{
    if (A.size() != B.size())
        return -1;
    int wrong = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            wrong += A.pixel(x, y) != B.pixel(x, y);
    return wrong;
}

} // namespace

TEST_F(HelperDecodeTest, ALargePictureDecodesAlikeWithAndWithoutHelpers)
{
    // Layers over the whole picture, each opaque in a band of its own and
    // clear elsewhere: every band of rows the composition decodes at a time
    // holds rows of every layer, enough of them to be shared out.
    constexpr int Width = 1000;
    constexpr int BandHeight = 100;
    constexpr int Bands = 6;
    const int compressions[] = {psd::Raw, psd::PackBits, psd::Zip, psd::ZipPredicted};
    Builder b;
    b.Width = Width;
    b.Height = BandHeight * Bands;
    QImage expected(Width, BandHeight * Bands, QImage::Format_ARGB32);
    for (int i = 0; i < Bands; ++i) {
        const QImage band = Band(Width, BandHeight, i);
        QImage layer(Width, BandHeight * Bands, QImage::Format_ARGB32);
        layer.fill(Qt::transparent);
        for (int y = 0; y < BandHeight; ++y)
            for (int x = 0; x < Width; ++x) {
                layer.setPixel(x, i * BandHeight + y, band.pixel(x, y));
                expected.setPixel(x, i * BandHeight + y, band.pixel(x, y));
            }
        b.Layers << psd::ImageLayer(layer, 0, 0, compressions[i % 4], 8, QByteArray("band") + char('0' + i));
    }
    const QByteArray bytes = b.Build();

    for (const QImage& bitmap : ComposedFreeAndBusy(*this, bytes))
        EXPECT_EQ(WrongPixels(bitmap, expected), 0);
}

// Hundreds of ZIP layers that start and end in different bands of a picture
// composed with helpers: a reader closed on one thread gives its zlib blocks
// back, and the reader opened next, on whatever thread, takes them.
TEST_F(HelperDecodeTest, ZipLayersEndingInEveryBandComposeAlikeWithAndWithoutHelpers)
{
    Builder b;
    b.Width = 1000;
    b.Height = 1000;
    for (int i = 0; i < 240; ++i) {
        const QImage art = Band(200, 60 + i % 5 * 20, i);
        b.Layers << psd::ImageLayer(art, i * 37 % 800, i * 23 % 900, i % 2 ? psd::Zip : psd::ZipPredicted, 8, "l");
    }
    const auto composed = ComposedFreeAndBusy(*this, b.Build());
    ASSERT_FALSE(composed[0].isNull());
    EXPECT_EQ(WrongPixels(composed[0], composed[1]), 0);
}

// Layers whose colours do not cover what is drawn (a user mask's record
// first gives the layer the mask's rectangle, below the colours' last row)
// are drawn from planes of their own, decoded side by side on the pool: the
// same picture whether helpers are free or not.
TEST_F(HelperDecodeTest, LayersDrawnFromPlanesComposeAlikeWithAndWithoutHelpers)
{
    const int compressions[] = {psd::Raw, psd::PackBits, psd::Zip, psd::ZipPredicted};
    Builder b;
    b.Width = 800;
    b.Height = 600;
    for (int i = 0; i < 8; ++i) {
        psd::Layer l = psd::ImageLayer(Band(500, 300, i), i * 23, i * 19, compressions[i % 4], 8, "l");
        const QRect mask(i * 23, i * 19 + 100, 500, 300);
        l.Channels.prepend(psd::Channel{
            65534, psd::EncodeChannel(QByteArray(500 * 300, '\x80'), 500, 300, 8, compressions[i % 4]), {}});
        l.Mask = psd::I32(mask.top()) + psd::I32(mask.left()) + psd::I32(mask.bottom() + 1)
                 + psd::I32(mask.right() + 1) + QByteArray(4, '\0');
        b.Layers << l;
    }
    const auto composed = ComposedFreeAndBusy(*this, b.Build(), [](TPsdImageBitmap& Image) {
        for (const TPsdFileLayer* layer : Image.Layers())
            ASSERT_EQ(layer->Channels()[0]->ColorType(), TPsdFileColorType::ctMask);
    });
    ASSERT_FALSE(composed[0].isNull());
    // Below the colours' last row the colours carry over from the row
    // before: the picture is not blank there.
    EXPECT_NE(composed[0].pixel(100, 450), 0x00FFFFFFu);
    EXPECT_EQ(WrongPixels(composed[0], composed[1]), 0);
}
