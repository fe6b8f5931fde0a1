#include "character/CharaPSDItem.h"
#include "character/PSDImageAviUtl2.h"
#include "persistence/PublishedProperties.h"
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
    EXPECT_EQ(names.mid(names.size() - 5),
              QStringList({QStringLiteral("FileName"), QStringLiteral("Name"), QStringLiteral("ThumbnailX"),
                           QStringLiteral("ThumbnailY"), QStringLiteral("ThumbnailScale")}));
    QStringList lines;
    psd.SerializeToStrings(&psd, lines);
    EXPECT_TRUE(lines.contains(QStringLiteral("ThumbnailScale=120")));
}

// A picture whose loader is played by the test.
class TTestPSDImage : public TPSDImageAviUtl2
{
public:
    using TPSDImageAviUtl2::Changed;
    using TPSDImageAviUtl2::SetPicture;
    int Composed = 0;

protected:
    void ComposeLayers(TBitmapEx& Bitmap) override
    {
        ++Composed;
        Bitmap.fill(Qt::red);
    }
};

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

TEST_F(PSDImageTest, BitmapIsComposedOnceAfterEachChangeWhileTheFileExists)
{
    const QString file = WriteFile(QStringLiteral("a.psd"), QByteArray("8BPS"));
    TTestPSDImage image;
    image.SetPicture(file, 30, 20);
    EXPECT_EQ(image.Bitmap().size(), QSize(30, 20));
    EXPECT_EQ(QColor(image.Bitmap().pixel(5, 5)), QColor(Qt::red));
    image.Bitmap();
    EXPECT_EQ(image.Composed, 1);
    image.Changed();
    image.Bitmap();
    EXPECT_EQ(image.Composed, 2);

    // A missing file keeps the size, composes nothing and is tried again.
    image.SetPicture(HomePath(QStringLiteral("missing.psd")), 12, 8);
    EXPECT_EQ(image.Bitmap().size(), QSize(12, 8));
    image.Bitmap();
    EXPECT_EQ(image.Composed, 2);
}

} // namespace
