#include "CharaPictureFixture.h"
#include "character/FormPSDPreview.h"
#include "character/FramePSDPreview.h"
#include "support/ToolWindowCheck.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

// A picture that counts its compositions.
struct TPlacementCase
{
    int W, H, PW, PH, Flip;
    TRect Expected;
};

TEST(FramePSDPreview, PlacementRectangle)
{
    const TPlacementCase cases[] = {
        // landscape: full width, centred vertically
        {100, 80, 40, 20, 0, {0, 15, 100, 65}},
        {100, 80, 40, 20, 1, {100, 15, 0, 65}},
        {100, 80, 40, 20, 2, {0, 65, 100, 15}},
        {100, 80, 40, 20, 3, {100, 65, 0, 15}},
        // portrait and square: full height, centred horizontally
        {100, 80, 20, 40, 0, {30, 0, 70, 80}},
        {100, 80, 20, 40, 1, {70, 0, 30, 80}},
        {100, 80, 20, 40, 3, {70, 80, 30, 0}},
        {100, 80, 50, 50, 0, {10, 0, 90, 80}},
        // odd remainders are cut
        {101, 80, 20, 40, 0, {30, 0, 70, 80}},
        // no picture: the whole area
        {100, 80, 0, 0, 0, {0, 0, 100, 80}},
        {100, 80, 0, 0, 1, {100, 0, 0, 80}},
        {100, 80, 40, 0, 0, {0, 0, 100, 80}},
        // other flip modes leave the rectangle
        {100, 80, 40, 20, 4, {0, 15, 100, 65}},
        {100, 80, 40, 20, -1, {0, 15, 100, 65}},
    };
    for (const TPlacementCase& c : cases)
        EXPECT_EQ(TFramePSDPreview::PlacementRect(c.W, c.H, c.PW, c.PH, c.Flip), c.Expected)
            << c.W << "x" << c.H << " picture " << c.PW << "x" << c.PH << " flip " << c.Flip;
}

TEST(FramePSDPreview, CheckerboardAndMirroredDrawing)
{
    QImage board(40, 20, QImage::Format_ARGB32);
    TFramePSDPreview::PaintCheckerboard(board);
    const QRgb grey = qRgb(220, 220, 220), white = qRgb(255, 255, 255);
    const struct
    {
        int X, Y;
        QRgb Colour;
    } probes[] = {{0, 0, grey}, {15, 15, grey}, {16, 0, white}, {0, 16, white}, {16, 16, grey},
                  {32, 0, grey}, {39, 19, white}, {32, 16, white}};
    for (const auto& p : probes)
        EXPECT_EQ(board.pixel(p.X, p.Y), p.Colour) << p.X << "," << p.Y;

    // A picture red on the left and blue at the top right, green below.
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(qRgb(0, 255, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixel(x, y, x < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    const struct
    {
        int Flip;
        QRgb TopLeft, TopRight, BottomLeft;
    } flips[] = {{0, qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0)},
                 {1, qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(0, 255, 0)},
                 {2, qRgb(0, 255, 0), qRgb(0, 255, 0), qRgb(255, 0, 0)},
                 {3, qRgb(0, 255, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}};
    for (const auto& f : flips) {
        QImage area(80, 40, QImage::Format_ARGB32);
        TFramePSDPreview::PaintCheckerboard(area);
        TFramePSDPreview::DrawPlaced(area, TFramePSDPreview::PlacementRect(80, 40, 4, 4, f.Flip), picture);
        // The square picture stands at x 20 to 59.
        EXPECT_EQ(area.pixel(2, 2), grey) << f.Flip;
        EXPECT_EQ(area.pixel(18, 2), white) << f.Flip;
        EXPECT_EQ(area.pixel(22, 2), f.TopLeft) << f.Flip;
        EXPECT_EQ(area.pixel(57, 2), f.TopRight) << f.Flip;
        EXPECT_EQ(area.pixel(22, 37), f.BottomLeft) << f.Flip;
        EXPECT_EQ(area.pixel(66, 37), grey) << f.Flip;
    }
}

class PSDPreviewTest : public CharaPictureTest
{
protected:
    void SetUp() override
    {
        CharaPictureTest::SetUp();
        // 32 x 16, every layer visible.
        LoadPicture(FImage, {L("a"), L("b"), L("c")});
        FFrame.OnRectChange = [this](QObject*) { ++FRectChanges; };
    }
    // Shows the frame at Size with the picture, composed once; the counts
    // start from 0.
    void ShowFrame(QSize Size)
    {
        FFrame.SetPsdImage(&FImage);
        FFrame.resize(Size);
        FFrame.show();
        FFrame.ShowImage();
        FBase = FFrame.Compositions();
        FRectChanges = 0;
    }
    // The frame's compositions since the count started.
    qint64 Renders() const { return FFrame.Compositions() - FBase; }
    QScrollBar* H() { return FFrame.scrBox()->horizontalScrollBar(); }
    QScrollBar* V() { return FFrame.scrBox()->verticalScrollBar(); }
    QSize Client() { return FFrame.scrBox()->viewport()->size(); }

    TPSDImageAviUtl2 FImage;
    TFramePSDPreview FFrame;
    int FRectChanges = 0;
    qint64 FBase = 0;
};

TEST_F(PSDPreviewTest, ShowImageComposesAndDrawsOverTheCheckerboard)
{
    FFrame.SetPsdImage(&FImage);
    FFrame.resize(216, 116);
    FFrame.ProcResize();
    EXPECT_TRUE(FFrame.Showed());
    EXPECT_EQ(FFrame.ImagePsd()->size(), QSize(200, 100));
    EXPECT_EQ(FFrame.Picture().size(), QSize(200, 100));
    // A red half on the left of a 32 x 16 picture; 32 x 16 fills 200 x 100
    // exactly.
    psd::Builder b;
    b.Width = 32;
    b.Height = 16;
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    b.Layers = {psd::ImageLayer(red, 0, 0, psd::Raw)};
    FImage.LoadFromFile(WriteFile("half.psd", b.Build()));
    ASSERT_EQ(FImage.LoadError(), QString());
    const QRgb grey = qRgb(220, 220, 220), white = qRgb(255, 255, 255), redPixel = qRgb(255, 0, 0);
    const struct
    {
        int Flip;
        QRgb At50, At144, At160;
    } cases[] = {{0, redPixel, white, grey}, {1, grey, redPixel, redPixel}, {2, redPixel, white, grey}};
    for (const auto& c : cases) {
        FImage.SetFlipMode(c.Flip);
        FBase = FFrame.Compositions();
        FFrame.ShowImage();
        EXPECT_EQ(Renders(), 1);
        EXPECT_FALSE(FFrame.Drawing());
        const QImage& shown = FFrame.Picture();
        EXPECT_EQ(shown.pixel(48, 50), c.At50) << c.Flip;
        EXPECT_EQ(shown.pixel(144, 0), c.At144) << c.Flip;
        EXPECT_EQ(shown.pixel(160, 0), c.At160) << c.Flip;
    }

    // Without a picture, or with an empty one, only the checkerboard.
    TPSDImageAviUtl2 empty;
    for (TPSDImageAviUtl2* image : {static_cast<TPSDImageAviUtl2*>(nullptr), static_cast<TPSDImageAviUtl2*>(&empty)}) {
        FFrame.SetPsdImage(image);
        FFrame.ShowImage();
        QImage board(200, 100, QImage::Format_ARGB32);
        TFramePSDPreview::PaintCheckerboard(board);
        EXPECT_EQ(FFrame.Picture(), board);
    }
}

// A view handed to the frame is drawn from the picture into the frame's own
// composition, mirrored by the view's flip: the picture's visibility and
// bitmap stay as they are. A view of another load of the picture is not
// drawn; the picture's own visibility is.
TEST_F(PSDPreviewTest, AHandedViewIsDrawnAndThePictureStays)
{
    ShowFrame(QSize(216, 116));
    const TPSDImageView own = FImage.View();
    // The same picture with "a" hidden, composed apart.
    TPSDImageAviUtl2 hidden;
    hidden.LoadFromFile(WritePicture({L("a", false), L("b"), L("c")}, QStringLiteral("hidden.psd")));
    ASSERT_EQ(hidden.LoadError(), QString());
    const auto drawn = [this](TPSDImageAviUtl2& Picture, int Flip) {
        QImage out(FFrame.Picture().size(), QImage::Format_ARGB32);
        TFramePSDPreview::PaintCheckerboard(out);
        const QImage& bitmap = Picture.Bitmap();
        TFramePSDPreview::DrawPlaced(
            out, TFramePSDPreview::PlacementRect(out.width(), out.height(), bitmap.width(), bitmap.height(), Flip),
            bitmap);
        return out;
    };
    // Side by side without children, the layers became choices of one.
    const TPsdFileTree* a = Node(FImage, QStringLiteral("*a"));
    ASSERT_NE(a, nullptr);
    TPSDImageView withoutA = own;
    withoutA.Visible[a->ListIndex()] = false;
    TPSDImageView mirrored = withoutA;
    mirrored.FlipMode = 1;
    TPSDImageView otherLoad = own;
    otherLoad.Visible.append(true);
    TPSDImageAviUtl2 shown;
    shown.LoadFromFile(FImage.FileName());
    const struct
    {
        const char* What;
        std::optional<TPSDImageView> View;
        TPSDImageAviUtl2* Expected;
        int Flip;
    } cases[] = {
        {"none: the picture's own", std::nullopt, &shown, 0},
        {"a hidden", withoutA, &hidden, 0},
        {"a hidden, mirrored", mirrored, &hidden, 1},
        {"a view of another load", otherLoad, &shown, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        FFrame.SetView(c.View);
        FFrame.ShowImage();
        EXPECT_EQ(FFrame.Picture(), drawn(*c.Expected, c.Flip));
        EXPECT_EQ(FImage.View(), own);
        EXPECT_FALSE(FImage.Rendered()) << "the picture's own bitmap is not composed";
    }
    // A new picture drops the view handed for the one before.
    FFrame.SetView(withoutA);
    FFrame.SetPsdImage(&FImage);
    EXPECT_FALSE(FFrame.View());
}

TEST_F(PSDPreviewTest, ViewImageBurstComposesOnceAfterTheTimer)
{
    ShowFrame(QSize(116, 116));
    FFrame.ViewImage();
    FFrame.ViewImage();
    FFrame.ViewImage();
    EXPECT_EQ(Renders(), 0);
    ASSERT_TRUE(FFrame.Timer()->isActive());
    QMetaObject::invokeMethod(FFrame.Timer(), "timeout");
    EXPECT_FALSE(FFrame.Timer()->isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(Renders(), 1);
    EXPECT_FALSE(FFrame.Drawing());
    EXPECT_EQ(FRectChanges, 0);
}

// A hidden preview (the costume editor closed while characters are chosen)
// composes nothing when its timer runs out; shown, it composes once.
TEST_F(PSDPreviewTest, AHiddenPreviewComposesWhenShown)
{
    ShowFrame(QSize(116, 116));
    FFrame.hide();
    const QImage before = FFrame.Picture();
    FFrame.ViewImage();
    ASSERT_TRUE(FFrame.Timer()->isActive());
    QMetaObject::invokeMethod(FFrame.Timer(), "timeout");
    EXPECT_EQ(Renders(), 0);
    EXPECT_FALSE(FFrame.Timer()->isActive());
    EXPECT_EQ(FFrame.Picture(), before);

    FFrame.show();
    ASSERT_TRUE(FFrame.Timer()->isActive());
    QMetaObject::invokeMethod(FFrame.Timer(), "timeout");
    QCoreApplication::processEvents();
    EXPECT_EQ(Renders(), 1);
    // Shown again with nothing asked meanwhile: nothing composed.
    FFrame.hide();
    FFrame.show();
    EXPECT_FALSE(FFrame.Timer()->isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(Renders(), 1);
}

TEST_F(PSDPreviewTest, ZoomKeepsItsStepsAndScrollPositions)
{
    // 219 wide: one and a half times is 328.5, which goes to the even 328.
    ShowFrame(QSize(219, 216));
    EXPECT_EQ(FFrame.ImagePsd()->size(), QSize(203, 200));
    ASSERT_EQ(Client(), QSize(219, 216));

    FFrame.ZoomOut(); // at 1.0: nothing
    EXPECT_EQ(FFrame.ScaleIndex(), 0);
    EXPECT_EQ(FFrame.ImagePsd()->size(), QSize(203, 200));
    EXPECT_EQ(FRectChanges, 0);

    FFrame.ZoomIn();
    EXPECT_EQ(FFrame.ScaleIndex(), 1);
    EXPECT_EQ(FFrame.Scale(), 1.5);
    EXPECT_EQ(FFrame.ImagePsd()->size(), QSize(328, 324));
    EXPECT_EQ(FFrame.Picture().size(), QSize(328, 324));
    EXPECT_EQ(FRectChanges, 1);
    EXPECT_EQ(Renders(), 0); // drawn, not composed

    H()->setValue(30);
    V()->setValue(20);
    QSize client = Client();
    FFrame.ZoomIn();
    EXPECT_EQ(FFrame.ImagePsd()->size(), client * 2);
    EXPECT_EQ(H()->value(), 40); // 30 x 2 / 1.5
    EXPECT_EQ(V()->value(), 27); // 26.67
    FFrame.ZoomIn();
    FFrame.ZoomIn();
    EXPECT_EQ(FFrame.ScaleIndex(), 4);
    EXPECT_EQ(FFrame.Scale(), 8.0);
    const QSize largest = FFrame.ImagePsd()->size();
    const int h = H()->value(), v = V()->value();
    FRectChanges = 0;
    FFrame.ZoomIn(); // at 8.0: nothing
    EXPECT_EQ(FFrame.ScaleIndex(), 4);
    EXPECT_EQ(FFrame.ImagePsd()->size(), largest);
    EXPECT_EQ(H()->value(), h);
    EXPECT_EQ(V()->value(), v);
    EXPECT_EQ(FRectChanges, 0);

    client = Client();
    FFrame.ZoomOut();
    EXPECT_EQ(FFrame.ScaleIndex(), 3);
    EXPECT_EQ(FFrame.ImagePsd()->size(), client * 4);
    EXPECT_EQ(H()->value(), client.width() * 4 / 4);
    EXPECT_EQ(V()->value(), client.height() * 4 / 4);
    EXPECT_EQ(FRectChanges, 1);
}

TEST_F(PSDPreviewTest, WheelZoomsInOnPositiveDeltas)
{
    ShowFrame(QSize(216, 216));
    const auto wheel = [&](QWidget* Target, int Delta) {
        QWheelEvent e(QPointF(20, 20), FFrame.mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, Delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Target, &e);
    };
    wheel(FFrame.ImagePsd(), 240);
    EXPECT_EQ(FFrame.ScaleIndex(), 1);
    wheel(FFrame.ImagePsd(), 120);
    EXPECT_EQ(FFrame.ScaleIndex(), 2);
    wheel(FFrame.ImagePsd(), -120);
    EXPECT_EQ(FFrame.ScaleIndex(), 1);
    wheel(FFrame.scrBox()->viewport(), 0); // zero zooms out too
    EXPECT_EQ(FFrame.ScaleIndex(), 0);
    wheel(&FFrame, 120);
    EXPECT_EQ(FFrame.ScaleIndex(), 1);
    // The wheel zooms; it does not scroll.
    EXPECT_EQ(V()->value(), 0);
}

TEST_F(PSDPreviewTest, DraggingScrollsByTheDistanceFromThePress)
{
    ShowFrame(QSize(216, 216));
    FFrame.ZoomIn();
    FFrame.ZoomIn();
    H()->setValue(0);
    V()->setValue(0);
    FRectChanges = 0;
    QWidget* image = FFrame.ImagePsd();
    const auto send = [&](QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
        QMouseEvent e(Type, QPointF(At), image->mapToGlobal(QPointF(At)), Button, Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(image, &e);
    };
    send(QEvent::MouseMove, {50, 50}, Qt::NoButton, Qt::NoButton); // not pressed: nothing
    EXPECT_EQ(H()->value(), 0);
    send(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {80, 90}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(H()->value(), 20);
    EXPECT_EQ(V()->value(), 10);
    send(QEvent::MouseMove, {70, 70}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(H()->value(), 50);
    EXPECT_EQ(V()->value(), 40);
    EXPECT_EQ(FRectChanges, 2);
    send(QEvent::MouseButtonRelease, {70, 70}, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseMove, {0, 0}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(H()->value(), 50);
    EXPECT_EQ(FRectChanges, 2);
    // Only the left button starts a drag.
    send(QEvent::MouseButtonPress, {100, 100}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, {90, 90}, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(H()->value(), 50);
}

class PreviewWindowTest : public CharaPictureTest
{
};

TEST_F(PreviewWindowTest, KeepsPreviewWindowIniAndFreesItselfOnClose)
{
    TFakeMonitors monitors(ThreeMonitorsWithTaskBars());
    QPointer<TFormPSDPreview> w = new TFormPSDPreview(nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("プレビュー"));
    EXPECT_EQ(w->size(), QSize(280, 337));
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->font().family(), QStringLiteral("Segoe UI"));
    const QString file = HomePath("Documents/Quillmar/Dress/PreviewWindow.ini");
    EXPECT_EQ(w->Bound().Filename(), file);

    TPSDImageAviUtl2 image;
    w->ShowImage(&image);
    EXPECT_EQ(w->PsdImage(), &image);
    EXPECT_EQ(w->FramePreview()->PsdImage(), &image);
    EXPECT_EQ(w->FramePreview()->Compositions(), 0); // nothing drawn yet
    w->View();
    EXPECT_TRUE(w->FramePreview()->Timer()->isActive());

    // No window file: centred on the primary's size, from the first
    // monitor's work area.
    w->show();
    EXPECT_EQ(w->geometry(), QRect(640 - 140, 40 + 512 - 168, 280, 337));
    // The frame fills the window.
    EXPECT_EQ(w->FramePreview()->size(), QSize(280, 337));
    w->setGeometry(QRect(2100, 300, 500, 420));
    EXPECT_TRUE(w->close());
    ProcessDeferredDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(ReadFile(file), "\xEF\xBB\xBF"
                              "WindowState=0\r\nWidth=500\r\nHeight=420\r\nMonitor=1\r\nLeft=120\r\nTop=300\r\n");

    // A holder finds the window gone and makes a new one, which opens where
    // the last one closed.
    if (!w)
        w = new TFormPSDPreview(nullptr);
    w->show();
    EXPECT_EQ(w->geometry(), QRect(2100, 300, 500, 420));
    EXPECT_EQ(w->FramePreview()->size(), QSize(500, 420));
    w->close();
    ProcessDeferredDeletes();
    EXPECT_TRUE(w.isNull());
}

} // namespace
