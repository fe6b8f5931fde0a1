/*
 * Checks the thumbnail region editor. An item stores a square region of a picture as a side and an
 * origin, and a frame zooms, pans and resets that region with the wheel and mouse and draws it
 * enlarged. A list view opens the frame over the picture cell of the selected row. A small picture
 * with colours at known places lets each case check pixels. The frame writes to the item directly,
 * so cases set the region, send events and read the item back; the view reports a finished edit
 * through DoThumbnailEdited, which the test view logs.
 */
#include "controls/ControlsSettingsClasses.h"
#include "controls/ListViewThumbnailEditScale.h"
#include "controls/ThumbnailScaleItem.h"
#include "support/QtPrinters.h"
#include "support/SettingsClassCheck.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <limits>

namespace {

// A picture of the given size: the left half red, the right half blue, the
// top-left 10 x 10 pixels green.
class TTestPicture : public IPSDPicture
{
public:
    // With 400 x 300 the red and blue halves meet at x 200, and the green corner is 10 x 10 from
    // the origin.
    TTestPicture(int W, int H) : FBitmap(W, H)
    {
        FBitmap.fill(Qt::red);
        QPainter p(&FBitmap);
        p.fillRect(W / 2, 0, W - W / 2, H, Qt::blue);
        p.fillRect(0, 0, 10, 10, Qt::green);
    }
    qint32 Width() const override { return FBitmap.width(); }
    qint32 Height() const override { return FBitmap.height(); }
    const TBitmapEx& Bitmap() override
    {
        ++Reads;
        return FBitmap;
    }
    int Reads = 0;

private:
    TBitmapEx FBitmap;
};

void SendWheel(QWidget* w, QPoint at, int delta)
{
    // Vertical angle delta only, sent straight to the widget without needing focus or hover.
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// ---------------------------------------------------------------------------
// The item

TEST(ThumbnailScaleItem, SettingsTextInDeclaredOrderAndBack)
{
    ThumbnailScaleItem item;
    item.SetFileName(QStringLiteral("/pics/a.psd"));
    item.SetName(QStringLiteral("名前"));
    item.SetThumbnailX(-12);
    item.SetThumbnailY(7);
    item.SetThumbnailScale(300);
    QStringList lines;
    // Properties come out as Name=Value lines in declared order, and DeserializeFromStrings reads
    // the same lines back, negative values and non-ASCII text included.
    item.SerializeToStrings(&item, lines);
    EXPECT_EQ(lines, QStringList({QStringLiteral("FileName=/pics/a.psd"), QStringLiteral("Name=名前"),
                                  QStringLiteral("ThumbnailX=-12"), QStringLiteral("ThumbnailY=7"),
                                  QStringLiteral("ThumbnailScale=300")}));
    ThumbnailScaleItem copy;
    copy.DeserializeFromStrings(&copy, lines);
    EXPECT_EQ(copy.FileName(), item.FileName());
    EXPECT_EQ(copy.ThumbnailX(), -12);
    EXPECT_EQ(copy.ThumbnailScale(), 300);
}

TEST(ThumbnailScaleItem, ControlsSettingsClassesPublishTheirProperties)
{
    RegisterControlsSettingsClasses();
    ExpectRegisteredSettingsClassesPublishTheirProperties({"ThumbnailScaleItem"});
}

// ---------------------------------------------------------------------------
// The scale frame

class ScaleFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FFrame.SetPSDImage(&FPicture);
        FFrame.SetPSDScale(&FItem);
        FFrame.OnChangeOk = [this](QObject*) { ++FOks; };
        FFrame.resize(128, 128);
        // ShowScale lays out the image control at 128 x 128, the size the wheel and drag cases
        // use.
        FFrame.ShowScale();
        QApplication::processEvents();
    }

    void Region(int scale, int x, int y)
    {
        // Region(100, -250, 0) shows the picture from x 250 on, as
        // RegionIsDrawnEnlargedOverTheImageControl checks.
        FItem.SetThumbnailScale(scale);
        FItem.SetThumbnailX(x);
        FItem.SetThumbnailY(y);
    }

    TTestPicture FPicture{400, 300};
    ThumbnailScaleItem FItem;
    TFramePsdFileImageScale FFrame;
    int FOks = 0;
};

TEST_F(ScaleFrameTest, WheelZoomsByThreeFifthsWithinItsLimits)
{
    struct Case { const char* name; int scale, x, y; QPoint at; int delta; int toScale, toX, toY; };
    // A forward notch takes the side to three fifths and a back notch or zero delta to five
    // thirds, rounding down (400 back gives 666). The origin moves by three fifths of the cursor
    // point: forward at (50, 40) from 100 gives side 60, X -30 and Y -24. Forward works only from
    // 32 up and back only up to the picture width 400; a larger delta is still one notch.
    const Case cases[] = {
        {"forward at 100", 100, 0, 0, {50, 40}, 120, 60, -30, -24},
        {"forward, two notches in one message", 100, 0, 0, {50, 40}, 240, 60, -30, -24},
        {"back at 60", 60, -30, -24, {50, 40}, -120, 100, 0, 0},
        {"forward at 32 still zooms", 32, 5, 5, {10, 10}, 120, 19, -1, -1},
        {"forward at 31 does nothing", 31, 5, 5, {10, 10}, 120, 31, 5, 5},
        {"back at the picture width still zooms", 400, 0, 0, {0, 0}, -120, 666, 0, 0},
        {"back beyond the picture width does nothing", 401, 3, 4, {20, 20}, -120, 401, 3, 4},
        {"no delta zooms out", 90, 0, 0, {5, 5}, 0, 150, 3, 3},
    };
    for (const Case& c : cases) {
        Region(c.scale, c.x, c.y);
        SendWheel(&FFrame, c.at, c.delta);
        EXPECT_EQ(FItem.ThumbnailScale(), c.toScale) << c.name;
        EXPECT_EQ(FItem.ThumbnailX(), c.toX) << c.name;
        EXPECT_EQ(FItem.ThumbnailY(), c.toY) << c.name;
    }
    // A wheel over the image control zooms as well, at the same point.
    Region(100, 0, 0);
    SendWheel(FFrame.ImageScale(), QPoint(50, 40), 120);
    EXPECT_EQ(FItem.ThumbnailScale(), 60);
    EXPECT_EQ(FItem.ThumbnailX(), -30);
}

TEST_F(ScaleFrameTest, DragPansByTheSideOverAHundredAndAClickConfirms)
{
    struct Case { const char* name; int scale; QPoint from, to; int dx, dy; bool confirms; };
    // The move is scaled by the side over 100, truncating toward zero: 10 right at 200 pans 20, 7
    // left at 50 pans -3. A release within 4 pixels of the press on both axes also confirms
    // through OnChangeOk, after panning by that small move.
    const Case cases[] = {
        {"10 right at 200", 200, {20, 20}, {30, 20}, 20, 0, false},
        {"5 down at 100", 100, {20, 20}, {20, 25}, 0, 5, false},
        {"4 and 4 is a click", 100, {20, 20}, {24, 24}, 4, 4, true},
        {"-4 is a click", 100, {20, 20}, {16, 20}, -4, 0, true},
        {"still is a click", 100, {20, 20}, {20, 20}, 0, 0, true},
        {"7 left at 50 truncates toward zero", 50, {20, 20}, {13, 20}, -3, 0, false},
    };
    for (const Case& c : cases) {
        Region(c.scale, 10, 10);
        FOks = 0;
        QWidget* img = FFrame.ImageScale();
        QTest::mousePress(img, Qt::LeftButton, {}, c.from);
        EXPECT_TRUE(FFrame.MouseDown()) << c.name;
        QTest::mouseMove(img, c.to);
        QTest::mouseRelease(img, Qt::LeftButton, {}, c.to);
        EXPECT_FALSE(FFrame.MouseDown()) << c.name;
        EXPECT_EQ(FItem.ThumbnailX(), 10 + c.dx) << c.name;
        EXPECT_EQ(FItem.ThumbnailY(), 10 + c.dy) << c.name;
        EXPECT_EQ(FOks, c.confirms ? 1 : 0) << c.name;
    }
}

TEST_F(ScaleFrameTest, MovingWithoutAPressChangesNothing)
{
    Region(100, 1, 2);
    QTest::mouseMove(FFrame.ImageScale(), QPoint(60, 60));
    EXPECT_EQ(FItem.ThumbnailX(), 1);
    EXPECT_EQ(FItem.ThumbnailY(), 2);
}

TEST_F(ScaleFrameTest, RightPressResetsToThePictureWidthAtTheOrigin)
{
    Region(50, -70, -80);
    QTest::mousePress(FFrame.ImageScale(), Qt::RightButton, {}, QPoint(60, 60));
    // The press alone resets; the release that follows changes nothing (and
    // leaves no button held for the tests after this one).
    QTest::mouseRelease(FFrame.ImageScale(), Qt::RightButton, {}, QPoint(60, 60));
    // The right press sets the side to the picture width and the origin to 0, so the region bitmap
    // is then 400 x 400.
    EXPECT_EQ(FItem.ThumbnailScale(), 400);
    EXPECT_EQ(FItem.ThumbnailX(), 0);
    EXPECT_EQ(FItem.ThumbnailY(), 0);
    EXPECT_EQ(FFrame.RegionBitmap().size(), QSize(400, 400));
}

TEST_F(ScaleFrameTest, RegionIsDrawnEnlargedOverTheImageControl)
{
    // The right half of the picture, from its top: all blue.
    Region(100, -250, 0);
    FFrame.DrawScale();
    EXPECT_EQ(FFrame.RegionBitmap().size(), QSize(100, 100));
    EXPECT_EQ(QColor(FFrame.RegionBitmap().pixel(50, 50)), QColor(Qt::blue));
    const QImage& shown = FFrame.ImageScale()->Picture();
    EXPECT_EQ(shown.size(), QSize(128, 128));
    EXPECT_EQ(QColor(shown.pixel(64, 64)), QColor(Qt::blue));
    // Beyond the picture the region is white.
    Region(100, -350, 0);
    // The region now spans x 350 to 450, past the picture's width of 400: region pixel 90 is
    // white, pixel 10 still blue.
    FFrame.DrawScale();
    EXPECT_EQ(QColor(FFrame.RegionBitmap().pixel(90, 50)), QColor(Qt::white));
    EXPECT_EQ(QColor(FFrame.RegionBitmap().pixel(10, 50)), QColor(Qt::blue));
}

TEST(ScaleFrame, ShowScaleGivesAnItemWithoutRegionTheSmallerSide)
{
    TTestPicture picture(400, 300);
    ThumbnailScaleItem item;
    TFramePsdFileImageScale frame;
    frame.SetPSDImage(&picture);
    frame.SetPSDScale(&item);
    frame.ShowScale();
    // An item with no region gets the picture's smaller side, 300 for 400 x 300, and the image
    // control is 128 x 128 even without a resize.
    EXPECT_EQ(item.ThumbnailScale(), 300);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.ImageScale()->geometry(), QRect(0, 0, 128, 128));
}

TEST(ScaleFrame, HugeSideFromAFileAllocatesNoMoreThanThePicture)
{
    TTestPicture picture(40, 30);
    ThumbnailScaleItem item;
    item.SetThumbnailScale(std::numeric_limits<int>::max());
    item.SetThumbnailX(std::numeric_limits<int>::max());
    TFramePsdFileImageScale frame;
    frame.SetPSDImage(&picture);
    frame.SetPSDScale(&item);
    frame.ShowScale();
    // The region bitmap is capped at the picture's longer side, 40, however large the stored side
    // is.
    EXPECT_EQ(frame.RegionBitmap().size(), QSize(40, 40));
    // Dragging and zooming saturate rather than overflow.
    QTest::mousePress(frame.ImageScale(), Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseMove(frame.ImageScale(), QPoint(100, 0));
    QTest::mouseRelease(frame.ImageScale(), Qt::LeftButton, {}, QPoint(100, 0));
    // A drag right from X at INT_MAX leaves X at INT_MAX instead of wrapping to a negative value.
    EXPECT_EQ(item.ThumbnailX(), std::numeric_limits<int>::max());
    SendWheel(&frame, QPoint(10, 10), 120);
    EXPECT_EQ(item.ThumbnailScale(), 1288490188) << "three fifths of 2147483647, rounded down";
}

TEST(RegionBitmapSide, ClampedToOneAndTheLongerSide)
{
    struct Case { int scale, w, h, side; };
    // The side is kept between 1 and the picture's longer side: 666 on 400 x 300 gives 400, 0 or
    // -5 gives 1, and a 0 x 0 picture still gives 1.
    const Case cases[] = {
        {100, 400, 300, 100}, {400, 400, 300, 400}, {666, 400, 300, 400}, {500, 300, 400, 400},
        {0, 400, 300, 1},     {-5, 400, 300, 1},    {50, 0, 0, 1},        {std::numeric_limits<int>::max(), 10, 20, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegionBitmapSide(c.scale, c.w, c.h), c.side) << c.scale << " " << c.w << "x" << c.h;
}

// ---------------------------------------------------------------------------
// The view

class TTestScaleView : public TListViewThumbnailEditScale
{
public:
    explicit TTestScaleView(QWidget* parent)
        : TListViewThumbnailEditScale(parent, std::make_unique<TTestPicture>(400, 300))
    {
    }
    QStringList Log;
    using TListViewThumbnailEditScale::ScaleOk;

protected:
    // Logs each report instead of acting on it, so cases can count how often an edit is reported.
    void DoThumbnailEdited() override { Log << QStringLiteral("edited"); }
};

class ScaleViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FWindow.resize(400, 300);
        FView = new TTestScaleView(&FWindow);
        FView->setGeometry(0, 0, 400, 300);
        // Report style, 40 x 40 thumbnails and 40 pixel rows; the picture cell in column 0 is then
        // a 40 pixel square at the row's left.
        FView->SetThumbnailSize(TViewStyle::vsReport, 40, 40, false);
        FView->BeginFill(-1);
        for (int i = 0; i < 3; ++i)
            FView->AddFile(QStringLiteral("/pics/%1.psd").arg(i));
        FView->EndFill();
        FView->SetItemHeight(40);
        ASSERT_TRUE(ShowAndWait(&FWindow));
        QApplication::processEvents();
    }

    QWidget FWindow;
    TTestScaleView* FView = nullptr;
    ThumbnailScaleItem FItem;
};

TEST_F(ScaleViewTest, NothingOpensWithoutASelectedRowOrAnItem)
{
    // Opening needs both a selected row and an item: first no row is selected, then the item is
    // null, and neither opens the frame or marks the view edited.
    FView->BeginEditThumbnail(&FItem);
    EXPECT_EQ(FView->FrameScale(), nullptr);
    FView->Items()->Item(1)->SetSelected(true);
    FView->BeginEditThumbnail(nullptr);
    EXPECT_EQ(FView->FrameScale(), nullptr);
    EXPECT_FALSE(FView->Edited());
}

TEST_F(ScaleViewTest, FrameOpensOverThePictureCellOfTheSelectedRow)
{
    FView->Items()->Item(1)->SetSelected(true);
    FView->BeginEditThumbnail(&FItem);
    ASSERT_NE(FView->FrameScale(), nullptr);
    const QRect cell = FView->GetCellRect(0, 1);
    const QRect row = FView->ItemRect(1);
    EXPECT_EQ(cell, QRect(0, row.top(), row.height(), row.height()));
    EXPECT_EQ(FView->FrameScale()->geometry(), cell);
    EXPECT_TRUE(FView->FrameScale()->isVisible());
    EXPECT_TRUE(FView->Edited());
    // The item had no region, so opening gives it the picture's smaller side, 300, as ShowScale
    // does.
    EXPECT_EQ(FItem.ThumbnailScale(), 300);
}

TEST_F(ScaleViewTest, ConfirmReportsAndHidesThenTheNextClickReportsAgain)
{
    FView->Items()->Item(0)->SetSelected(true);
    FView->BeginEditThumbnail(&FItem);
    TFramePsdFileImageScale* frame = FView->FrameScale();
    // A still click on the frame confirms: one report is logged and the frame hides, yet the view
    // stays in the edited state.
    QTest::mouseClick(frame->ImageScale(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(FView->Log, QStringList{QStringLiteral("edited")});
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(FView->Edited());

    // A click elsewhere in the list ends the edit before the list sees it.
    QTest::mouseClick(FView->viewport(), Qt::LeftButton, {}, FView->ItemRect(2).center());
    EXPECT_EQ(FView->Log, QStringList({QStringLiteral("edited"), QStringLiteral("edited")}));
    EXPECT_FALSE(FView->Edited());
    // The click that ends the edit still reaches the list and selects row 2.
    EXPECT_EQ(FView->ItemIndex(), 2);
    // Nothing more to end.
    FView->EndEditThumbnail();
    EXPECT_EQ(FView->Log.size(), 2);
}

TEST_F(ScaleViewTest, FrameHidesWhenTheFocusLeavesIt)
{
    auto* other = new QLineEdit(&FWindow);
    other->setGeometry(0, 0, 10, 10);
    other->show();
    FWindow.activateWindow();
    QApplication::processEvents();
    FView->Items()->Item(0)->SetSelected(true);
    FView->BeginEditThumbnail(&FItem);
    ASSERT_TRUE(FView->FrameScale()->hasFocus());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(FView->FrameScale()->isVisible());
    // Not reported yet: the next click, scroll or wheel over the list does.
    EXPECT_TRUE(FView->Log.isEmpty());
    EXPECT_TRUE(FView->Edited());
}

TEST_F(ScaleViewTest, WheelOverTheListEndsTheEdit)
{
    FView->Items()->Item(0)->SetSelected(true);
    FView->BeginEditThumbnail(&FItem);
    // A wheel over the list viewport reports the edit, ends it and hides the frame.
    SendWheel(FView->viewport(), QPoint(200, 100), -120);
    EXPECT_EQ(FView->Log, QStringList{QStringLiteral("edited")});
    EXPECT_FALSE(FView->Edited());
    EXPECT_FALSE(FView->FrameScale()->isVisible());
}

TEST_F(ScaleViewTest, CellsAndColumnsOutsideTheListAreEmpty)
{
    // GetCellRect takes column then row; this view has one column and three rows, and any cell
    // outside them is an empty rectangle. GetColumAt gives 0 over column 0 and -1 from its right
    // edge on.
    EXPECT_EQ(FView->GetCellRect(1, 0), QRect(0, 0, 0, 0));
    EXPECT_EQ(FView->GetCellRect(-1, 0), QRect(0, 0, 0, 0));
    EXPECT_EQ(FView->GetCellRect(0, 3), QRect(0, 0, 0, 0));
    EXPECT_EQ(FView->GetColumAt(0, 0), 0);
    EXPECT_EQ(FView->GetColumAt(FView->ColumnWidth(0) - 1, 0), 0);
    EXPECT_EQ(FView->GetColumAt(FView->ColumnWidth(0), 0), -1);
    FView->Clear();
    EXPECT_EQ(FView->GetCellRect(0, 0), QRect(0, 0, 0, 0));
}

TEST_F(ScaleViewTest, ScaledThumbnailShowsTheRegionOrTheWholePictureFitted)
{
    TBitmapEx bitmap(80, 60);
    bitmap.fill(Qt::white);
    // The whole picture (400 x 300) fitted by its longer side: 80 x 60 exactly.
    FView->DrawScaledThumbnail(&bitmap, &FItem);
    EXPECT_EQ(QColor(bitmap.pixel(1, 1)), QColor(Qt::green));
    EXPECT_EQ(QColor(bitmap.pixel(20, 40)), QColor(Qt::red));
    EXPECT_EQ(QColor(bitmap.pixel(70, 40)), QColor(Qt::blue));

    // A region of 100 from picture point (250, 0): a centred 60 x 60 square
    // of blue; the sides keep what they held.
    bitmap.fill(Qt::white);
    FItem.SetThumbnailScale(100);
    FItem.SetThumbnailX(-250);
    FView->DrawScaledThumbnail(&bitmap, &FItem);
    EXPECT_EQ(QColor(bitmap.pixel(40, 30)), QColor(Qt::blue));
    EXPECT_EQ(QColor(bitmap.pixel(5, 30)), QColor(Qt::white));
    EXPECT_EQ(QColor(bitmap.pixel(75, 30)), QColor(Qt::white));

    // A side larger than the picture (zoomed out) looks the same with a
    // bitmap no larger than the picture: the picture fills the region's
    // upper left part, white beyond.
    bitmap.fill(Qt::black);
    // Side 800 drawn into the 60 pixel square at x 10: the picture covers x 10 to 40 and y 0 to
    // about 22, red up to x 25.
    FItem.SetThumbnailScale(800);
    FItem.SetThumbnailX(0);
    FView->DrawScaledThumbnail(&bitmap, &FItem);
    EXPECT_EQ(QColor(bitmap.pixel(15, 10)), QColor(Qt::red));
    EXPECT_EQ(QColor(bitmap.pixel(35, 10)), QColor(Qt::blue));
    EXPECT_EQ(QColor(bitmap.pixel(60, 50)), QColor(Qt::white));
}

} // namespace
