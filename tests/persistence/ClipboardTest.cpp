#include "persistence/Clipboard.h"
#include "platform/SystemClipboard.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

QImage SamplePicture()
{
    QImage image(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(40 * x, 80 * y, 200, 100 + 30 * x));
    return image;
}

QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString PngMimeType()
{
    return platform::ClipboardFormatMimeType(platform::RegisterClipboardFormat(QStringLiteral("PNG")));
}

void PutPngBytes(const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(PngMimeType(), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    void TearDown() override
    {
        platform::CloseClipboard();
        QGuiApplication::clipboard()->clear();
    }
};

} // namespace

TEST_F(ClipboardTest, TextComesBackUnchanged)
{
    const QString cases[] = {
        QStringLiteral("plain"),
        QStringLiteral(u"一行目\r\n二行目\n「台詞」\tend"),
        QStringLiteral(u"surrogate pair 𠀋"),
    };
    for (const QString& text : cases) {
        SetClipboardText(text);
        QString read = QStringLiteral("stale");
        EXPECT_TRUE(GetClipboardText(read));
        EXPECT_EQ(read, text);
    }
}

TEST_F(ClipboardTest, TextIsReadUpToItsFirstZero)
{
    SetClipboardText(QString(reinterpret_cast<const QChar*>(u"ab\0cd"), 5));
    QString read;
    ASSERT_TRUE(GetClipboardText(read));
    EXPECT_EQ(read, QStringLiteral("ab"));
}

TEST_F(ClipboardTest, TextOnlyIsNeitherBitmapNorPng)
{
    SetClipboardText(QStringLiteral("text"));
    QImage bitmap = SamplePicture();
    QImage png;
    EXPECT_FALSE(GetClipboardBitmap(bitmap));
    EXPECT_FALSE(GetClipboardPng(png));
    EXPECT_EQ(bitmap, SamplePicture()) << "a failed read leaves the bitmap alone";
    EXPECT_TRUE(png.isNull());
}

TEST_F(ClipboardTest, BitmapRoundTripGivesACopyOfItsOwn)
{
    const QImage picture = SamplePicture();
    QGuiApplication::clipboard()->setImage(picture);

    QImage png;
    EXPECT_FALSE(GetClipboardPng(png)) << "a bitmap alone is not the PNG format";
    QString text = QStringLiteral("stale");
    EXPECT_FALSE(GetClipboardText(text));
    EXPECT_TRUE(text.isEmpty());

    QImage bitmap;
    ASSERT_TRUE(GetClipboardBitmap(bitmap));
    EXPECT_EQ(bitmap.size(), picture.size());
    EXPECT_EQ(bitmap.convertToFormat(QImage::Format_ARGB32), picture);

    // Drawing on or freeing our copy leaves the clipboard's picture as it was.
    bitmap.fill(Qt::black);
    bitmap = QImage();
    const QImage again = QGuiApplication::clipboard()->image();
    EXPECT_EQ(again.convertToFormat(QImage::Format_ARGB32), picture);
}

TEST_F(ClipboardTest, PngFormatRoundTrip)
{
    const QImage picture = SamplePicture();
    PutPngBytes(PngBytes(picture));

    QImage bitmap;
    EXPECT_FALSE(GetClipboardBitmap(bitmap));
    QImage png;
    ASSERT_TRUE(GetClipboardPng(png));
    EXPECT_EQ(png.convertToFormat(QImage::Format_ARGB32), picture) << "alpha survives";
}

TEST_F(ClipboardTest, PngFormatFaults)
{
    QImage png = SamplePicture();
    PutPngBytes(QByteArray());
    EXPECT_FALSE(GetClipboardPng(png)) << "no bytes";
    EXPECT_EQ(png, SamplePicture());

    PutPngBytes(QByteArray("not a png at all"));
    EXPECT_THROW(GetClipboardPng(png), EInvalidPngData);
    // The clipboard was closed on the way out: it opens at the first try.
    EXPECT_TRUE(platform::OpenClipboard(nullptr));
    platform::CloseClipboard();
}

TEST_F(ClipboardTest, EmptyClipboardAnswersFalse)
{
    QString text = QStringLiteral("stale");
    QImage bitmap;
    QImage png;
    EXPECT_FALSE(GetClipboardText(text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(GetClipboardBitmap(bitmap));
    EXPECT_FALSE(GetClipboardPng(png));
    EXPECT_TRUE(bitmap.isNull());
    EXPECT_TRUE(png.isNull());
}

TEST_F(ClipboardTest, SetTextReplacesEverything)
{
    auto* data = new QMimeData;
    data->setImageData(SamplePicture());
    data->setData(PngMimeType(), PngBytes(SamplePicture()));
    QGuiApplication::clipboard()->setMimeData(data);

    SetClipboardText(QStringLiteral("only this"));
    QImage bitmap;
    QImage png;
    QString text;
    EXPECT_FALSE(GetClipboardBitmap(bitmap));
    EXPECT_FALSE(GetClipboardPng(png));
    EXPECT_TRUE(GetClipboardText(text));
    EXPECT_EQ(text, QStringLiteral("only this"));
}

// The pauses a read takes between its tries of a busy clipboard, counted
// instead of slept.
struct TCountedPauses
{
    std::vector<int> Pauses;
    std::function<void(int)> Before;
    explicit TCountedPauses(std::function<void(int)> Also = {})
        : Before(SetClipboardRetryPause([this, Also](int PauseMs) {
              Pauses.push_back(PauseMs);
              if (Also)
                  Also(PauseMs);
          }))
    {
    }
    ~TCountedPauses() { SetClipboardRetryPause(std::move(Before)); }
};

TEST_F(ClipboardTest, BusyClipboard)
{
    SetClipboardText(QStringLiteral("held"));
    QObject otherProgram;
    ASSERT_TRUE(platform::OpenClipboard(&otherProgram));

    {
        const TCountedPauses counted;
        QString text = QStringLiteral("stale");
        EXPECT_FALSE(GetClipboardText(text)) << "busy through all ten tries";
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(counted.Pauses, std::vector<int>(10, 50)) << "ten tries, each followed by a 50 ms pause";
    }

    EXPECT_THROW(SetClipboardText(QStringLiteral("new")), EClipboardException) << "writing does not retry";

    platform::CloseClipboard();
    QString text;
    EXPECT_TRUE(GetClipboardText(text));
    EXPECT_EQ(text, QStringLiteral("held"));
}

// The holder lets the clipboard go during the second pause: the third try
// opens it.
TEST_F(ClipboardTest, RetryOpensOnceTheHolderLetsGo)
{
    QObject otherProgram;
    ASSERT_TRUE(platform::OpenClipboard(&otherProgram));
    int pauses = 0;
    const TCountedPauses counted([&pauses](int) {
        if (++pauses == 2)
            platform::CloseClipboard();
    });
    EXPECT_TRUE(OpenClipboardRetry(nullptr, 10, 50));
    EXPECT_EQ(counted.Pauses.size(), 2u);
    platform::CloseClipboard();
}

TEST(ClipboardFormats, RegisteredByNameOnce)
{
    const quint32 png = platform::RegisterClipboardFormat(QStringLiteral("PNG"));
    EXPECT_GE(png, 0xC000u);
    EXPECT_EQ(platform::RegisterClipboardFormat(QStringLiteral("PNG")), png);
    EXPECT_EQ(platform::RegisterClipboardFormat(QStringLiteral("png")), png) << "names are matched without case";
    EXPECT_NE(platform::RegisterClipboardFormat(QStringLiteral("Other")), png);
    EXPECT_EQ(platform::RegisterClipboardFormat(QString()), 0u);
    EXPECT_TRUE(platform::ClipboardFormatMimeType(12345).isEmpty());
}
