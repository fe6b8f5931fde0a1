/*
 * Checks a costume item and a PSD picture. The item is a ThumbnailScaleItem whose published
 * properties end with the five base ones, and a scale set through the base is written when it
 * serializes. A new picture has no size or bitmap. A loaded one composes only when Bitmap() is
 * read, which turns Rendered() true; Invalidate drops that, so the next read composes again from
 * the bytes kept at load.
 */
#include "character/CharaPSDItem.h"
#include "character/PSDImageAviUtl2.h"
#include "persistence/PublishedProperties.h"
#include "support/PsdBuilder.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

TEST(CharaPSDItem, IsAThumbnailItemWithTheBasePropertiesLast)
{
    TCharaPSDItem psd;
    ThumbnailScaleItem* base = &psd;
    base->SetThumbnailScale(120);
    QStringList names;
    for (const TPublishedProperty& p : PublishedProperties(&psd))
        names << p.Name();
    ASSERT_GE(names.size(), 5);
    // The last five names are the base class's, after the item's own.
    EXPECT_EQ(names.mid(names.size() - 5),
              QStringList({QStringLiteral("FileName"), QStringLiteral("Name"), QStringLiteral("ThumbnailX"),
                           QStringLiteral("ThumbnailY"), QStringLiteral("ThumbnailScale")}));
    QStringList lines;
    psd.SerializeToStrings(&psd, lines);
    EXPECT_TRUE(lines.contains(QStringLiteral("ThumbnailScale=120")));
}

class PSDImageTest : public TempHomeTest
{
};

TEST_F(PSDImageTest, NewPictureIsEmpty)
{
    TPSDImageAviUtl2 image;
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_TRUE(image.Bitmap().isNull());
}

TEST_F(PSDImageTest, BitmapIsComposedOnceAfterEachLoadOrInvalidate)
{
    QImage red(30, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    psd::Builder b;
    b.Width = 30;
    b.Height = 20;
    b.Layers = {psd::ImageLayer(red, 0, 0, psd::PackBits)};
    const QString file = WriteFile(QStringLiteral("a.psd"), b.Build());
    TPSDImageAviUtl2 image;
    image.LoadFromFile(file);
    IPSDPicture& picture = image;
    EXPECT_EQ(picture.Width(), 30);
    EXPECT_FALSE(image.Rendered());
    EXPECT_EQ(picture.Bitmap().size(), QSize(30, 20));
    EXPECT_EQ(QColor(picture.Bitmap().pixel(5, 5)), QColor(Qt::red));
    EXPECT_TRUE(image.Rendered());
    image.Invalidate();
    EXPECT_FALSE(image.Rendered());
    EXPECT_EQ(QColor(picture.Bitmap().pixel(5, 5)), QColor(Qt::red));
    EXPECT_TRUE(image.Rendered());

    // A file gone after loading still composes from the bytes the load kept.
    ASSERT_TRUE(QFile::remove(file));
    image.Invalidate();
    // The opposite corner, 29,19, is still red, so the whole 30 x 20 layer came from the kept
    // bytes.
    EXPECT_EQ(QColor(picture.Bitmap().pixel(29, 19)), QColor(Qt::red));
}

} // namespace
