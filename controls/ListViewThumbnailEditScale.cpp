/*
 * Shows and edits the square region of one picture that each thumbnail item displays.
 * DrawPictureRegion renders a region into a bitmap no larger than RegionBitmapSide allows. The
 * frame's DrawScale stretches that bitmap over its image control. The image control forwards mouse
 * and wheel input in its own coordinates; the frame shifts them into frame coordinates, changes
 * the item's scale and offsets, and redraws after each step. The view makes the frame on the first
 * BeginEditThumbnail and hands it a raw pointer to the picture it owns, which is why its
 * destructor deletes the frame before the picture.
 */
#include "controls/ListViewThumbnailEditScale.h"

#include "platform/Numeric.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// An empty picture, for a view that was given none.
class TEmptyPicture : public IPSDPicture
{
public:
    // Both sides are zero, so RegionBitmapSide gives this picture a 1-pixel region bitmap.
    qint32 Width() const override { return 0; }
    qint32 Height() const override { return 0; }
    const TBitmapEx& Bitmap() override { return FBitmap; }

private:
    TBitmapEx FBitmap;
};

// Region arithmetic runs wide and saturates, so that a huge side or offset
// read from a file cannot overflow.
using platform::SaturateToInt;

// True when W is Control or has Control among its ancestors; a null W gives false.
bool IsInside(const QWidget* Control, const QWidget* W)
{
    for (const QWidget* p = W; p; p = p->parentWidget())
        if (p == Control)
            return true;
    return false;
}

} // namespace

int RegionBitmapSide(int Scale, int PictureWidth, int PictureHeight)
{
    // The floor of 1 keeps clamp's range valid for an empty picture. For a 300x200 picture, scale
    // 150 gives 150, scale 5000 gives 300, and scale 0 gives 1.
    const int longer = std::max({PictureWidth, PictureHeight, 1});
    return std::clamp(Scale, 1, longer);
}

void DrawPictureRegion(QImage& Region, const QImage& Picture, int Scale, int X, int Y)
{
    // White is painted first, so whatever the offsets leave uncovered stays white, even when
    // nothing is drawn after it.
    Region.fill(Qt::white);
    if (Picture.isNull() || Region.isNull())
        return;
    QPainter p(&Region);
    // Scale 600 on a 300-pixel bitmap gives f = 0.5: the picture is placed at (X, Y) in region
    // units, then halved with everything else.
    if (Scale > 0 && Region.width() != Scale) {
        // The bitmap is smaller than the region: the same region, drawn
        // scaled down.
        const double f = double(Region.width()) / double(Scale);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.scale(f, f);
    }
    p.drawImage(QPointF(X, Y), Picture);
}

// TImageScale -------------------------------------------------------------------

TImageScale::TImageScale(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SizeAllCursor);
    setFocusPolicy(Qt::NoFocus);
    // paintEvent fills the whole control white itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImageScale::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!FPicture.isNull())
        p.drawImage(0, 0, FPicture);
}

void TImageScale::mousePressEvent(QMouseEvent* event)
{
    const QPoint pt = event->position().toPoint();
    // Coordinates are the control's own; the frame's lambdas add the control's position.
    if (OnMouseDown)
        OnMouseDown(event->button(), pt.x(), pt.y());
    event->accept();
}

void TImageScale::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pt = event->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(event->buttons(), pt.x(), pt.y());
    event->accept();
}

void TImageScale::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pt = event->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(event->button(), pt.x(), pt.y());
    event->accept();
}

void TImageScale::wheelEvent(QWheelEvent* event)
{
    const QPoint pt = event->position().toPoint();
    if (OnMouseWheel)
        OnMouseWheel(event->angleDelta().y(), pt.x(), pt.y());
    event->accept();
}

// TFramePsdFileImageScale ----------------------------------------------------------

TFramePsdFileImageScale::TFramePsdFileImageScale(QWidget* AOwner) : QFrame(AOwner)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // A starting size only; the caller's setGeometry and ShowScale lay out the frame and image
    // control again.
    resize(128, 128);
    FImageScale = new TImageScale(this);
    FImageScale->setGeometry(0, 0, width(), height());
    FImageScale->OnMouseDown = [this](Qt::MouseButton Button, int X, int Y) {
        ImageScaleMouseDown(Button, FImageScale->x() + X, FImageScale->y() + Y);
    };
    FImageScale->OnMouseMove = [this](Qt::MouseButtons Buttons, int X, int Y) {
        ImageScaleMouseMove(Buttons, FImageScale->x() + X, FImageScale->y() + Y);
    };
    FImageScale->OnMouseUp = [this](Qt::MouseButton Button, int X, int Y) {
        ImageScaleMouseUp(Button, FImageScale->x() + X, FImageScale->y() + Y);
    };
    FImageScale->OnMouseWheel = [this](int Delta, int X, int Y) {
        WheelAt(Delta, FImageScale->x() + X, FImageScale->y() + Y);
    };
    // The region bitmap is never null, even before the first DrawScale.
    FBitmap.SetSize(1, 1);
    // Without an application object there is no focus hookup, and the frame hides only when told
    // to.
    if (qApp)
        FFocusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
            // Focus moving to another widget of the same window is an exit;
            // another window taking the focus is none.
            if (Old && Now && IsInside(this, Old) && !IsInside(this, Now) && Now->window() == window())
                FrameExit();
        });
}

TFramePsdFileImageScale::~TFramePsdFileImageScale()
{
    // Disconnected before the QWidget base destroys the children, so a focus change during that
    // teardown cannot reach the lambda.
    QObject::disconnect(FFocusConnection);
}

int TFramePsdFileImageScale::PictureWidth() const
{
    return FPSDImage ? FPSDImage->Width() : 0;
}

void TFramePsdFileImageScale::ShowScale()
{
    FImageScale->setGeometry(0, 0, width(), height());
    // An item without a region gets the picture's shorter side: 200 for a 300x200 picture. Its
    // offsets are kept.
    if (FPSDScale && FPSDScale->ThumbnailScale() <= 0) {
        const int w = FPSDImage ? FPSDImage->Width() : 0;
        const int h = FPSDImage ? FPSDImage->Height() : 0;
        FPSDScale->SetThumbnailScale(std::min(w, h));
    }
    DrawScale();
    show();
}

void TFramePsdFileImageScale::DrawScale()
{
    const int w = FPSDImage ? FPSDImage->Width() : 0;
    const int h = FPSDImage ? FPSDImage->Height() : 0;
    const int scale = FPSDScale ? FPSDScale->ThumbnailScale() : 0;
    const int side = RegionBitmapSide(scale, w, h);
    FBitmap.SetSize(side, side);
    // Stands in for the picture when none is set, so DrawPictureRegion sees a null image and
    // leaves the region white.
    static const TBitmapEx none;
    const QImage& picture = FPSDImage ? static_cast<const QImage&>(FPSDImage->Bitmap()) : none;
    DrawPictureRegion(FBitmap, picture, scale, FPSDScale ? FPSDScale->ThumbnailX() : 0,
                      FPSDScale ? FPSDScale->ThumbnailY() : 0);

    QImage& canvas = FImageScale->Picture();
    const QSize size = FImageScale->size();
    // The canvas is rebuilt only when the control's size changed; expandedTo keeps it at least
    // 1x1.
    if (canvas.size() != size)
        canvas = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The whole region bitmap is stretched over the control, which is what enlarges the
        // region.
        p.drawImage(QRect(0, 0, size.width(), size.height()), FBitmap);
    }
    FImageScale->update();
}

void TFramePsdFileImageScale::DoChangeOk()
{
    if (OnChangeOk)
        OnChangeOk(this);
}

void TFramePsdFileImageScale::ResetScale()
{
    if (!FPSDScale)
        return;
    FPSDScale->SetThumbnailX(0);
    FPSDScale->SetThumbnailY(0);
    // Offsets 0 and a side of the picture's width show the whole width from the top-left corner.
    FPSDScale->SetThumbnailScale(PictureWidth());
}

void TFramePsdFileImageScale::MoveBy(int X, int Y)
{
    if (FPSDScale) {
        // A drag step in frame pixels becomes region units through scale/100: at scale 200, a
        // 10-pixel move shifts the offset by 20, truncated toward zero.
        const qint64 s = FPSDScale->ThumbnailScale();
        FPSDScale->SetThumbnailX(SaturateToInt(FPSDScale->ThumbnailX() + (qint64(X) - FMouseDnX) * s / 100));
        FPSDScale->SetThumbnailY(SaturateToInt(FPSDScale->ThumbnailY() + (qint64(Y) - FMouseDnY) * s / 100));
    }
    // The current point becomes the new anchor, so each move adds only its own step.
    FMouseDnX = X;
    FMouseDnY = Y;
}

void TFramePsdFileImageScale::ZoomIn(int X, int Y)
{
    // Zooming in stops below a side of 32. The side shrinks to three fifths (200 becomes 120), and
    // the offsets move by three fifths of the mouse position (X = 50 takes 30 off ThumbnailX).
    if (!FPSDScale || FPSDScale->ThumbnailScale() < 32)
        return;
    FPSDScale->SetThumbnailScale(SaturateToInt(qint64(FPSDScale->ThumbnailScale()) * 3 / 5));
    FPSDScale->SetThumbnailX(SaturateToInt(FPSDScale->ThumbnailX() - qint64(X) * 3 / 5));
    FPSDScale->SetThumbnailY(SaturateToInt(FPSDScale->ThumbnailY() - qint64(Y) * 3 / 5));
}

void TFramePsdFileImageScale::ZoomOut(int X, int Y)
{
    // Zooming out stops once the side exceeds the picture's width. The offsets move back by the
    // same three fifths that ZoomIn took, then the side grows to five thirds (120 becomes 200).
    if (!FPSDScale || FPSDScale->ThumbnailScale() > PictureWidth())
        return;
    FPSDScale->SetThumbnailX(SaturateToInt(FPSDScale->ThumbnailX() + qint64(X) * 3 / 5));
    FPSDScale->SetThumbnailY(SaturateToInt(FPSDScale->ThumbnailY() + qint64(Y) * 3 / 5));
    FPSDScale->SetThumbnailScale(SaturateToInt(qint64(FPSDScale->ThumbnailScale()) * 5 / 3));
}

void TFramePsdFileImageScale::ImageScaleMouseDown(Qt::MouseButton Button, int X, int Y)
{
    // The right button resets and redraws at once. The left button starts a drag: the move anchor
    // follows the mouse, while the click anchor stays for the click test on release.
    if (Button == Qt::RightButton) {
        ResetScale();
        DrawScale();
    } else if (Button == Qt::LeftButton) {
        FMouseDown = true;
        FMouseDnX = FClickDnX = X;
        FMouseDnY = FClickDnY = Y;
    }
}

void TFramePsdFileImageScale::ImageScaleMouseMove(Qt::MouseButtons, int X, int Y)
{
    if (!FMouseDown)
        return;
    MoveBy(X, Y);
    DrawScale();
}

void TFramePsdFileImageScale::ImageScaleMouseUp(Qt::MouseButton, int X, int Y)
{
    // Any release ends the drag. The region has already changed during the drag; a click only
    // reports it through OnChangeOk.
    FMouseDown = false;
    // A press and release at most 4 pixels apart is a click, not a drag.
    if (std::abs(qint64(X) - FClickDnX) <= 4 && std::abs(qint64(Y) - FClickDnY) <= 4)
        DoChangeOk();
}

void TFramePsdFileImageScale::FrameExit()
{
    // Hiding reports nothing; the report comes when the view's EndEditThumbnail runs.
    hide();
}

void TFramePsdFileImageScale::WheelAt(int Delta, int X, int Y)
{
    // Any delta not above zero zooms out.
    if (Delta > 0)
        ZoomIn(X, Y);
    else
        ZoomOut(X, Y);
    DrawScale();
}

void TFramePsdFileImageScale::wheelEvent(QWheelEvent* event)
{
    const QPoint pt = event->position().toPoint();
    // Turns over the frame itself arrive here in frame coordinates, which already match what the
    // lambdas pass.
    WheelAt(event->angleDelta().y(), pt.x(), pt.y());
    event->accept();
}

// TListViewThumbnailEditScale --------------------------------------------------------

TListViewThumbnailEditScale::TListViewThumbnailEditScale(QWidget* AOwner, std::unique_ptr<IPSDPicture> APSDImage)
    : TListViewThumbnail(AOwner), FPSDImage(std::move(APSDImage))
{
    // FPSDImage is never null afterwards; DrawScaledThumbnail and the frame rely on that.
    if (!FPSDImage)
        FPSDImage = std::make_unique<TEmptyPicture>();
    // Scrolling by the user ends an edit before the view scrolls.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this](int) { EndEditThumbnail(); });
}

TListViewThumbnailEditScale::~TListViewThumbnailEditScale()
{
    // QPointer reads null once the frame is gone, and deleting null does nothing.
    delete FFrameScale.data();
    // The frame refers to the picture: it goes first.
    FPSDImage.reset();
}

void TListViewThumbnailEditScale::BeginEditThumbnail(ThumbnailScaleItem* Item)
{
    if (!Selected() || !Item)
        return;
    // The frame is made once, as a child of the viewport, so GetCellRect's viewport coordinates
    // place it directly.
    if (!FFrameScale) {
        FFrameScale = new TFramePsdFileImageScale(viewport());
        FFrameScale->hide();
        FFrameScale->SetPSDImage(FPSDImage.get());
        FFrameScale->OnChangeOk = [this](QObject*) { ScaleOk(); };
    }
    FEdited = true;
    FFrameScale->SetPSDScale(Item);
    // The frame covers the cell of ItemIndex(), set before ShowScale lays the image control to
    // this size.
    FFrameScale->setGeometry(GetCellRect(0, ItemIndex()));
    FFrameScale->ShowScale();
    FFrameScale->raise();
    FFrameScale->setFocus();
}

void TListViewThumbnailEditScale::EndEditThumbnail()
{
    // FEdited makes repeated ends (scroll, click, wheel) report and redraw only once.
    if (!FEdited)
        return;
    if (FFrameScale)
        FFrameScale->hide();
    FEdited = false;
    DoThumbnailEdited();
    // The row is drawn again with the item's changed region.
    RefreshThumbnail(ItemIndex());
}

void TListViewThumbnailEditScale::ScaleOk()
{
    // FEdited stays set, so a later EndEditThumbnail reports the edit again and redraws the row.
    DoThumbnailEdited();
    if (FFrameScale)
        FFrameScale->hide();
}

void TListViewThumbnailEditScale::DoThumbnailEdited()
{
}

void TListViewThumbnailEditScale::DrawScaledThumbnail(TBitmapEx* Bitmap, ThumbnailScaleItem* Item)
{
    if (!Bitmap || !Item || Bitmap->isNull())
        return;
    const QImage& picture = FPSDImage->Bitmap();
    const int w = FPSDImage->Width();
    const int h = FPSDImage->Height();
    TRect R{0, 0, Bitmap->width(), Bitmap->height()};
    QPainter p(Bitmap);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Without a region, the whole picture is fitted to the bitmap keeping its aspect.
    if (Item->ThumbnailScale() <= 0) {
        FitRectToAspect(R, w, h);
        if (!picture.isNull())
            p.drawImage(R.ToQRect(), picture);
        return;
    }
    // With a region, the square region bitmap is fitted into the bitmap, centred as
    // FitRectToAspect places it.
    const int side = RegionBitmapSide(Item->ThumbnailScale(), w, h);
    TBitmapEx region(side, side);
    DrawPictureRegion(region, picture, Item->ThumbnailScale(), Item->ThumbnailX(), Item->ThumbnailY());
    FitRectToAspect(R, side, side);
    p.drawImage(R.ToQRect(), region);
}

int TListViewThumbnailEditScale::GetColumAt(int X, int) const
{
    // Columns start at minus the scroll offset. With widths 100 and 200 and a scroll of 50, column
    // 0 spans -50 to 50, so X = 60 gives 1.
    int right = -horizontalScrollBar()->value();
    for (int c = 0; c < ColumnCount(); ++c) {
        right += ColumnWidth(c);
        if (right > X)
            return c;
    }
    return -1;
}

int TListViewThumbnailEditScale::Column() const
{
    const QRect r = GetCellRect(0, 0);
    // The cursor is read now, not from an event. Without rows the cell is empty, so any x of 0 or
    // more answers 1.
    const int x = viewport()->mapFromGlobal(QCursor::pos()).x();
    return x >= r.left() + r.width() ? 1 : 0;
}

QRect TListViewThumbnailEditScale::GetCellRect(int Col, int Row) const
{
    if (Col < 0 || Col >= ColumnCount() || Row < 0 || Row >= Items()->Count())
        return QRect(0, 0, 0, 0);
    const QRect bounds = ItemRect(Row);
    if (!bounds.isValid())
        return QRect(0, 0, 0, 0);
    const int left = ColumnLeft(Col) - horizontalScrollBar()->value();
    // The cell is square, as wide as the row is high, and starts at the column's left edge shifted
    // by the scroll.
    return QRect(left, bounds.top(), bounds.height(), bounds.height());
}

void TListViewThumbnailEditScale::mousePressEvent(QMouseEvent* event)
{
    // The edit ends before the base handles the press, so the row is redrawn before the selection
    // moves.
    if (event->button() == Qt::LeftButton)
        EndEditThumbnail();
    TListViewThumbnail::mousePressEvent(event);
}

void TListViewThumbnailEditScale::wheelEvent(QWheelEvent* event)
{
    EndEditThumbnail();
    TListViewThumbnail::wheelEvent(event);
}
