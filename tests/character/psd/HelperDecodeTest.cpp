// A picture large enough to be decoded with helper threads gives the same
// pixels as one decoded on the calling thread alone (every helper of the
// global pool busy).
#include "PsdFixture.h"

#include <QSemaphore>
#include <QThreadPool>

namespace {

using psd::Builder;

class HelperDecodeTest : public PsdFileTest
{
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

    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "every helper busy" : "helpers free");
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
        ASSERT_EQ(Load(image, bytes), QString());
        const QImage& bitmap = image.Bitmap();
        release.release(threads);
        pool->waitForDone();
        ASSERT_EQ(bitmap.size(), expected.size());
        int wrong = 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                wrong += bitmap.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(wrong, 0);
    }
}
