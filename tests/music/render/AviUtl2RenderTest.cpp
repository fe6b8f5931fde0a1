// The render base: its picture and the background fill.
#include "music/render/AviUtl2Render.h"

#include <gtest/gtest.h>

// A fresh render is not in AviUtl2 mode and holds an opaque 1920×1080 picture.
TEST(AviUtl2Render, StartsAsAnOpaqueFullHdPicture)
{
    TAviUtl2Render r;
    EXPECT_FALSE(r.AviUtl2());
    EXPECT_EQ(r.Width(), 1920);
    EXPECT_EQ(r.Height(), 1080);
    EXPECT_EQ(r.Bitmap().size(), QSize(1920, 1080));
    EXPECT_FALSE(r.Bitmap().hasAlphaChannel());
}

TEST(AviUtl2Render, BaseRenderAndLoadLeaveThePixels)
{
    TAviUtl2Render r;
    r.Bitmap().fill(QColor(12, 34, 56));
    // Neither a load from a missing path nor the base Render changes the fill, which is checked at
    // both corners and the centre.
    r.LoadFromFile(QStringLiteral("/nonexistent/file"));
    r.Render(3.5);
    for (const QPoint p : {QPoint(0, 0), QPoint(960, 540), QPoint(1919, 1079)})
        EXPECT_EQ(r.Bitmap().pixel(p), qRgb(12, 34, 56)) << p.x() << "," << p.y();
}

TEST(AviUtl2Render, ClearFillsBlackOrNearBlackForTheHost)
{
    TAviUtl2Render r;
    r.Bitmap().fill(Qt::white);
    r.Clear();
    EXPECT_EQ(r.Bitmap().pixel(100, 100), qRgb(0, 0, 0));
    r.SetAviUtl2(true);
    r.Clear();
    for (int y = 0; y < r.Height(); y += 97)
        for (int x = 0; x < r.Width(); x += 131)
            ASSERT_EQ(r.Bitmap().pixel(x, y), qRgb(1, 1, 1)) << x << "," << y;
    EXPECT_EQ(r.Bitmap().pixel(1919, 1079), qRgb(1, 1, 1));
}
