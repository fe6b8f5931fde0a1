/*
 * Checks that a single channel decodes to the plane it was written from. Each test builds a file
 * with one layer and one channel through LayerWithChannel, loads it, calls LoadImage and compares
 * the channel's Plane and PlaneRect. The cases cover each compression at 8 and 16 bits, clipping
 * to the picture, PackBits row edge cases, rounding 16-bit samples to 8 bits, short or broken data
 * leaving zeros, empty rectangles, a layer decoded only once, and random planes.
 */
#include "PsdFixture.h"

#include "character/psd/PsdChannelDecode.h"

#include <QRandomGenerator>

namespace {

using psd::Builder;

// A picture Width x Height with one layer over Rect whose channels carry the
// given data as written (compression word first).
struct OneLayer
{
    QByteArray File;
    // B is kept after Build so tests can find offsets such as Where.ChannelData.
    Builder B;
};

// Rect becomes Top/Left/Bottom/Right with bottom and right exclusive; QRect(1, 2, 5, 3), for
// example, gives 2, 1, 5, 6. The channel has id 0, and Data goes in unchanged, compression word
// and all.
OneLayer LayerWithChannel(const QByteArray& Data, QRect Rect, int Depth = 8, int Width = 8, int Height = 6)
{
    OneLayer o;
    o.B.Width = quint32(Width);
    o.B.Height = quint32(Height);
    o.B.Depth = quint16(Depth);
    psd::Layer l;
    l.Top = Rect.top();
    l.Left = Rect.left();
    l.Bottom = Rect.top() + Rect.height();
    l.Right = Rect.left() + Rect.width();
    l.Channels = {psd::Channel{0, Data, {}}};
    o.B.Layers = {l};
    o.File = o.B.Build();
    return o;
}

class DecodeTest : public PsdFileTest
{
protected:
    // The decoded plane of the only channel.
    QByteArray Decoded(const QByteArray& Data, QRect Rect, int Depth = 8, QRect* PlaneRect = nullptr,
                       QSize Picture = QSize(8, 6))
    {
        TPSDImage image;
        EXPECT_EQ(Load(image, LayerWithChannel(Data, Rect, Depth, Picture.width(), Picture.height()).File), QString());
        // Returns "no layer" so the caller's comparison fails visibly instead of indexing an empty
        // list.
        if (image.Layers().Count() != 1)
            return "no layer";
        // The plane is only filled once LoadImage has decoded the layer.
        image.Layers()[0]->LoadImage();
        if (PlaneRect)
            *PlaneRect = image.Layers()[0]->Channels()[0]->PlaneRect();
        return image.Layers()[0]->Channels()[0]->Plane();
    }
};

TEST_F(DecodeTest, EveryCompressionAtBothDepthsGivesThePlaneWritten)
{
    // 5 x 3 samples with runs and single values, so PackBits writes both kinds.
    QByteArray samples;
    // Six 0x33 make a run; (i * 37) & 0xFF then gives single values, such as 222 for i = 6 and 3
    // for i = 7.
    for (int i = 0; i < 15; ++i)
        samples += char(i < 6 ? 0x33 : (i * 37) & 0xFF);
    for (int depth : {8, 16})
        for (int compression : {psd::Raw, psd::PackBits, psd::Zip, psd::ZipPredicted}) {
            SCOPED_TRACE(QStringLiteral("depth %1 compression %2").arg(depth).arg(compression).toStdString());
            // At 16 bits, Widen's samples must decode back to the same bytes, since planes hold
            // 8-bit values.
            const QByteArray data =
                psd::EncodeChannel(depth == 16 ? psd::Widen(samples) : samples, 5, 3, depth, compression);
            QRect plane;
            EXPECT_EQ(Decoded(data, QRect(1, 2, 5, 3), depth, &plane), samples);
            // The layer lies wholly on the 8 x 6 picture, so the plane's rectangle is the layer's
            // own.
            EXPECT_EQ(plane, QRect(1, 2, 5, 3));
        }
}

TEST_F(DecodeTest, PlaneHoldsOnlyThePartOnThePicture)
{
    // 8 x 6 picture; a 4 x 3 layer at (-2, 4): columns 2-3 and row 0-1 lie on it.
    QByteArray samples;
    for (int i = 0; i < 12; ++i)
        samples += char(i + 1);
    for (int compression : {psd::Raw, psd::PackBits, psd::Zip}) {
        SCOPED_TRACE(compression);
        QRect plane;
        // Samples 1 to 12 are laid out row by row: row 0 is 1 2 3 4 and row 1 is 5 6 7 8. Columns
        // 2 and 3 of those rows give 3 4 7 8.
        EXPECT_EQ(Decoded(psd::EncodeChannel(samples, 4, 3, 8, compression), QRect(-2, 4, 4, 3), 8, &plane),
                  QByteArray("\3\4\7\x08", 4));
        EXPECT_EQ(plane, QRect(0, 4, 2, 2));
    }
    // A layer starting at x = 8 lies right of the 8-wide picture, so nothing of it is on the
    // picture and both plane and rectangle are empty.
    QRect plane;
    EXPECT_EQ(Decoded(psd::EncodeChannel(samples, 4, 3, 8, psd::Raw), QRect(8, 0, 4, 3), 8, &plane), QByteArray());
    EXPECT_TRUE(plane.isEmpty());
}

TEST_F(DecodeTest, PackBitsRows)
{
    struct Case
    {
        const char* Name;
        QByteArray Rows; // row counts and rows, for a 3 x 2 channel
        QByteArray Plane;
    };
    // Compression word 1 comes first, then two 16-bit row counts. In the first case 0xfc repeats
    // 0x09 five times, cut to 3. A 0x80 header is skipped. Extra bytes in a row are ignored
    // because the next row starts at its count, and missing bytes leave zeros.
    const Case cases[] = {
        {"run past the width keeps the first Width bytes", QByteArray("\0\2\0\4" "\xfc\x09" "\x03\1\2\3\4", 10),
         QByteArray("\x09\x09\x09\1\2\3", 6)},
        {"header 128 consumes one byte", QByteArray("\0\3\0\2" "\x80\xfe\x05" "\x00\x07", 9),
         QByteArray("\5\5\5\7\0\0", 6)},
        {"rows follow their counts, not their runs", QByteArray("\0\4\0\2" "\xfe\x01\x00\x02" "\xfe\x06", 10),
         QByteArray("\1\1\1\6\6\6", 6)},
        {"literal run cut by the data's end", QByteArray("\0\3\0\3" "\x02\x0a\x0b", 7), QByteArray("\x0a\x0b\0\0\0\0", 6)},
        {"row counts past the data", QByteArray("\0\2", 2), QByteArray(6, '\0')},
        {"repeat header without its byte", QByteArray("\0\1\0\1" "\xfe", 5), QByteArray(6, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Decoded(psd::U16(1) + c.Rows, QRect(0, 0, 3, 2)), c.Plane);
    }
}

TEST_F(DecodeTest, SixteenBitSamplesBecomeTheNearestEightBitValue)
{
    // Each result is the nearest whole value of v / 257. 128 gives 0.498 and so 0, while 129 gives
    // 0.502 and so 1. 385 and 386 straddle 1.5 the same way, as do 65406 and 65407 around 254.5.
    const QList<QPair<quint16, quint8>> cases = {{0, 0},     {257, 1},   {257 * 100, 100}, {65535, 255},
                                                 {128, 0},   {129, 1},   {385, 1},         {386, 2},
                                                 {65406, 254}, {65407, 255}};
    QByteArray samples, expected;
    for (const auto& [v, e] : cases) {
        samples += psd::U16(v);
        expected += char(e);
    }
    // The 16 x 1 picture holds all ten samples in one row.
    EXPECT_EQ(Decoded(psd::EncodeChannel(samples, int(cases.size()), 1, 16, psd::Raw),
                      QRect(0, 0, int(cases.size()), 1), 16, nullptr, QSize(16, 1)),
              expected);
}

TEST_F(DecodeTest, DamagedDataLeavesTheRestZero)
{
    QByteArray samples;
    for (int i = 0; i < 24; ++i)
        samples += char(100 + i);
    const QByteArray zip = psd::EncodeChannel(samples, 4, 6, 8, psd::Zip);
    QByteArray corrupt = zip;
    corrupt[4] = '\x07'; // the first deflate block: final, of the reserved type
    struct Case
    {
        const char* Name;
        QByteArray Data;
        int GoodBytes; // leading bytes of the plane equal to the samples; the rest zero
    };
    // Raw data cut to its 2-byte word and 10 samples keeps exactly those 10. The value -1 marks
    // ZIP data cut midway, where how much inflates is not fixed.
    const Case cases[] = {
        {"raw ends early", psd::EncodeChannel(samples, 4, 6, 8, psd::Raw).left(2 + 10), 10},
        {"zip ends early", zip.left(zip.size() / 2), -1},
        {"zip stream broken", corrupt, 0},
        {"not a zip stream", psd::U16(2) + QByteArray(20, 'x'), 0},
        {"unknown compression", psd::U16(7) + samples, 0},
        {"length 1", QByteArray(1, '\0'), 0},
        {"length 0", QByteArray(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray plane = Decoded(c.Data, QRect(0, 0, 4, 6));
        // Whatever the damage, the plane is the full 4 x 6 area of 24 bytes.
        ASSERT_EQ(plane.size(), 24);
        if (c.GoodBytes >= 0) {
            EXPECT_EQ(plane.left(c.GoodBytes), samples.left(c.GoodBytes));
            EXPECT_EQ(plane.mid(c.GoodBytes), QByteArray(24 - c.GoodBytes, '\0'));
        } else {
            // Whatever inflated is right up to a row; after it only zeros.
            qsizetype good = 0;
            while (good < 24 && plane[good] == samples[good])
                ++good;
            EXPECT_EQ(plane.mid(good), QByteArray(24 - good, '\0'));
        }
    }
}

TEST_F(DecodeTest, EmptyRectanglesGiveEmptyChannels)
{
    // QRect from (4, 2) to (1, 5) has a width of -2; the other two are 40000 wide and 30001 high.
    // Each must load yet give an empty rectangle and no plane.
    for (QRect rect : {QRect(QPoint(4, 2), QPoint(1, 5)), QRect(0, 0, 40000, 2), QRect(0, 0, 2, 30001)}) {
        SCOPED_TRACE(rect.width());
        psd::Layer l;
        l.Top = rect.top();
        l.Left = rect.left();
        l.Bottom = rect.top() + rect.height();
        l.Right = rect.left() + rect.width();
        l.Channels = {psd::Channel{0, psd::U16(0) + QByteArray(6, 'x'), {}}};
        Builder b;
        b.Layers = {l};
        TPSDImage image;
        ASSERT_EQ(Load(image, b.Build()), QString());
        image.Layers()[0]->LoadImage();
        EXPECT_TRUE(image.Layers()[0]->Channels()[0]->IsEmptyRect());
        EXPECT_TRUE(image.Layers()[0]->Channels()[0]->Plane().isEmpty());
    }
}

TEST_F(DecodeTest, ALayerDecodesOnce)
{
    const QByteArray samples("\1\2\3\4", 4);
    OneLayer first = LayerWithChannel(psd::EncodeChannel(samples, 2, 2, 8, psd::Raw), QRect(0, 0, 2, 2));
    TPSDImage image;
    ASSERT_EQ(Load(image, first.File), QString());
    TPsdFileLayer* layer = image.Layers()[0];
    EXPECT_FALSE(layer->ImageLoaded());
    // LoadFromBitmap decodes from the given stream and marks the layer as loaded.
    layer->LoadFromBitmap(TFileStreamBuf(first.File));
    EXPECT_TRUE(layer->ImageLoaded());
    // Other bytes at the same place: the layer is not decoded again.
    QByteArray other = first.File;
    // The +2 skips the compression word, so only sample bytes change.
    psd::PatchBytes(other, first.B.Where.ChannelData[0][0] + 2, QByteArray(4, '\x55'));
    layer->LoadFromBitmap(TFileStreamBuf(other));
    layer->LoadImage();
    // Still the first samples: neither the second LoadFromBitmap nor LoadImage decoded the layer
    // again.
    EXPECT_EQ(layer->Channels()[0]->Plane(), samples);
}

TEST_F(DecodeTest, RandomPlanesRoundTrip)
{
    // The fixed seed keeps the rounds repeatable.
    QRandomGenerator random(25);
    for (int round = 0; round < 12; ++round) {
        const int w = 1 + int(random.bounded(40)), h = 1 + int(random.bounded(12));
        const int depth = round % 2 ? 16 : 8;
        // round % 4 is passed straight as the compression value. Because depth follows round % 2,
        // the even values always run at depth 8 and the odd ones at 16.
        const int compression = round % 4;
        QByteArray samples;
        for (int i = 0; i < w * h; ++i)
            samples += char(random.bounded(3) == 0 ? random.bounded(256) : 0x40);
        SCOPED_TRACE(QStringLiteral("%1x%2 depth %3 compression %4").arg(w).arg(h).arg(depth).arg(compression).toStdString());
        // The 40 x 12 picture holds the largest possible layer, so the plane is never clipped and
        // must equal the samples.
        EXPECT_EQ(Decoded(psd::EncodeChannel(depth == 16 ? psd::Widen(samples) : samples, w, h, depth, compression),
                          QRect(0, 0, w, h), depth, nullptr, QSize(40, 12)),
                  samples);
    }
}

} // namespace
