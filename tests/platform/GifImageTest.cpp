#include "platform/GifImage.h"
#include "platform/PngInfo.h"

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QImage DecodeGif(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Pictures of at most 256 colours come back exactly. The noise picture runs
// the code table full several times, so the width changes and the table
// resets are exercised; the one-pixel and one-colour pictures are the
// shortest code streams.
TEST(GifImage, RoundTripsPicturesOfFewColoursExactly)
{
    struct TCase {
        const char* Name;
        int W, H, Colours;
    };
    const TCase cases[] = {{"one pixel", 1, 1, 1}, {"one colour", 40, 30, 1}, {"two colours", 17, 5, 2},
                           {"noise 256", 300, 200, 256}, {"noise 7", 255, 3, 7}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QList<QRgb> palette;
        for (int i = 0; i < c.Colours; ++i)
            palette.append(qRgb(i, (i * 7) & 0xFF, 255 - i));
        QImage image(c.W, c.H, QImage::Format_RGB32);
        QRandomGenerator random(42);
        for (int y = 0; y < c.H; ++y)
            for (int x = 0; x < c.W; ++x)
                image.setPixel(x, y, palette[int(random.bounded(c.Colours))]);
        const QByteArray bytes = platform::EncodeGifImage(image);
        ASSERT_TRUE(bytes.startsWith("GIF89a"));
        ASSERT_TRUE(bytes.endsWith(';'));
        const QImage back = DecodeGif(bytes);
        ASSERT_EQ(back.size(), image.size());
        int wrong = 0;
        for (int y = 0; y < c.H; ++y)
            for (int x = 0; x < c.W; ++x)
                wrong += back.pixel(x, y) != image.pixel(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(GifImage, RefusesNullPictures)
{
    EXPECT_TRUE(platform::EncodeGifImage(QImage()).isEmpty());
}

// The transparency facts of PNG bytes, by colour type and tRNS chunk.
TEST(PngInfo, ReadsTransparencyModeAndColour)
{
    const auto pngOf = [](const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
        return bytes;
    };
    QImage rgb(4, 4, QImage::Format_RGB32);
    rgb.fill(Qt::green);
    QImage argb(4, 4, QImage::Format_ARGB32);
    argb.fill(0);
    QImage indexed(4, 4, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(255, 0, 0, 0), qRgb(0, 0, 255)});
    indexed.fill(1);
    QImage partial(4, 4, QImage::Format_Indexed8);
    partial.setColorTable({qRgba(255, 0, 0, 100), qRgb(0, 0, 255)});
    partial.fill(1);

    EXPECT_EQ(platform::ReadPngTransparency(pngOf(rgb)).Mode, platform::TPngTransparencyMode::ptmNone);
    EXPECT_FALSE(platform::ReadPngTransparency(pngOf(rgb)).Transparent());
    EXPECT_EQ(platform::ReadPngTransparency(pngOf(argb)).Mode, platform::TPngTransparencyMode::ptmPartial);
    EXPECT_EQ(platform::ReadPngTransparency(pngOf(partial)).Mode, platform::TPngTransparencyMode::ptmPartial);
    const platform::TPngTransparency bit = platform::ReadPngTransparency(pngOf(indexed));
    EXPECT_EQ(bit.Mode, platform::TPngTransparencyMode::ptmBit);
    EXPECT_TRUE(bit.Transparent());
    // A true-colour picture with one transparent colour (chunk checksums are
    // not looked at): red 1, green 2, blue 3 as 16-bit samples of depth 8.
    const auto chunk = [](const char* type, const QByteArray& body) {
        QByteArray c;
        const quint32 n = quint32(body.size());
        c.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
        c.append(type).append(body).append(QByteArray(4, '\0'));
        return c;
    };
    const QByteArray ihdr = QByteArray::fromHex("00000004000000040802000000");
    const QByteArray trns = QByteArray::fromHex("000100020003");
    const QByteArray keyed =
        QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("tRNS", trns) + chunk("IEND", {});
    const platform::TPngTransparency key = platform::ReadPngTransparency(keyed);
    EXPECT_EQ(key.Mode, platform::TPngTransparencyMode::ptmBit);
    EXPECT_EQ(key.TransparentColor, platform::RGBColor(1, 2, 3));
    EXPECT_EQ(platform::ReadPngTransparency("not a png").Mode, platform::TPngTransparencyMode::ptmNone);
    // A grey key at each depth a header can claim: only the real depths give
    // a colour (the sample scaled to 8 bits); any other says nothing.
    const struct
    {
        int depth;
        platform::TPngTransparencyMode mode;
        int grey;
    } depths[] = {
        {1, platform::TPngTransparencyMode::ptmBit, 255},  {2, platform::TPngTransparencyMode::ptmBit, 85},
        {4, platform::TPngTransparencyMode::ptmBit, 17},   {8, platform::TPngTransparencyMode::ptmBit, 1},
        {16, platform::TPngTransparencyMode::ptmBit, 0},   {3, platform::TPngTransparencyMode::ptmNone, 0},
        {31, platform::TPngTransparencyMode::ptmNone, 0},  {40, platform::TPngTransparencyMode::ptmNone, 0},
        {255, platform::TPngTransparencyMode::ptmNone, 0},
    };
    for (const auto& d : depths) {
        SCOPED_TRACE(d.depth);
        QByteArray header = QByteArray::fromHex("00000004000000040000000000");
        header[8] = char(d.depth);
        const QByteArray grey = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header)
            + chunk("tRNS", QByteArray::fromHex("0001")) + chunk("IEND", {});
        const platform::TPngTransparency t = platform::ReadPngTransparency(grey);
        EXPECT_EQ(t.Mode, d.mode);
        EXPECT_EQ(t.TransparentColor, platform::RGBColor(d.grey, d.grey, d.grey));
    }
    // A chunk that claims more bytes than there are ends the reading.
    QByteArray cut = pngOf(argb).left(20);
    EXPECT_EQ(platform::ReadPngTransparency(cut).Mode, platform::TPngTransparencyMode::ptmNone);
}
