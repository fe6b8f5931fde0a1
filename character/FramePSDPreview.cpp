/*
 * Shows the shared picture inside a scroll area. A child image widget holds a bitmap that
 * PaintPicture fills with a checkerboard and then with the last composition, fitted to its size
 * and flipped by the composed view's flip mode. Composing happens in TimerStep, run at once by
 * ShowImage or through the 10 ms repeating timer by ViewImage. FDrawing keeps steps from
 * overlapping by putting one off while another runs. Zoom steps size the image widget against the
 * viewport and redraw, a left drag on the image scrolls, and the wheel over the image or viewport
 * zooms. FView replaces the picture's own view while their node counts match.
 */
#include "character/FramePSDPreview.h"

#include "character/PSDImageAviUtl2.h"
#include "platform/DebugOutput.h"
#include "platform/Numeric.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Side in pixels of one checkerboard square.
constexpr int CheckerCell = 16;

// The image control: shows its picture bitmap at its top-left corner.
class TPreviewImage : public QWidget
{
public:
    explicit TPreviewImage(QWidget* AParent) : QWidget(AParent) {}
    QImage Picture;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, Picture);
    }
};

// The static cast holds because FImagePsd is always the TPreviewImage made in the constructor.
TPreviewImage* AsImage(QWidget* W)
{
    return static_cast<TPreviewImage*>(W);
}

} // namespace

TFramePSDPreview::TFramePSDPreview(QWidget* AOwner)
    : QWidget(AOwner), FScrBox(new QScrollArea(this)), FImagePsd(new TPreviewImage(nullptr)), FTimer(new QTimer(this))
{
    FScrBox->setObjectName(QStringLiteral("scrBox"));
    FScrBox->setFrameShape(QFrame::NoFrame);
    FScrBox->setWidgetResizable(false);
    FImagePsd->setObjectName(QStringLiteral("ImagePsd"));
    FScrBox->setWidget(FImagePsd);
    // Set again on every resize, so the scroll area always fills the frame.
    FScrBox->setGeometry(rect());
    // Both scroll bars move the picture while they are dragged.
    FScrBox->horizontalScrollBar()->setTracking(true);
    FScrBox->verticalScrollBar()->setTracking(true);
    // Filtering both the image and the viewport lets the wheel zoom over either, while drags are
    // handled only on the image.
    FImagePsd->installEventFilter(this);
    FScrBox->viewport()->installEventFilter(this);
    FTimer->setInterval(10);
    FTimer->setSingleShot(false);
    connect(FTimer, &QTimer::timeout, this, [this] {
        // A frame that is hidden stops the timer and marks the view as pending; showEvent restarts
        // it, so a request made while hidden is drawn once shown.
        if (!isVisible()) {
            FTimer->stop();
            FViewPending = true;
            return;
        }
        platform::Guarded("TFramePSDPreview.Timer", [&] { TimerStep(); });
    });
}

TFramePSDPreview::~TFramePSDPreview()
{
    // A composition under way finishes first (it runs on this thread, so
    // this only waits when the frame goes from inside one).
    while (FDrawing) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    FTimer->stop();
}

const QImage& TFramePSDPreview::Picture() const
{
    return AsImage(FImagePsd)->Picture;
}

// Geometry -------------------------------------------------------------------

TRect TFramePSDPreview::PlacementRect(int W, int H, int PW, int PH, int FlipMode)
{
    // The fitted rectangle has its edges swapped to mark a flip: mode 1 swaps left and right, 2
    // top and bottom, 3 both. Example: left 0 and right 200 become left 200 and right 0, which
    // DrawPlaced reads as a horizontal mirror.
    TRect r{0, 0, W, H};
    FitRectToAspect(r, PW, PH);
    if (FlipMode == 1 || FlipMode == 3)
        std::swap(r.Left, r.Right);
    if (FlipMode == 2 || FlipMode == 3)
        std::swap(r.Top, r.Bottom);
    return r;
}

void TFramePSDPreview::PaintCheckerboard(QImage& Image)
{
    if (Image.isNull())
        return;
    QPainter p(&Image);
    const QColor light(220, 220, 220);
    // The bounds use <= so a partial last row or column is covered too. Example: 40 pixels high
    // gives rows at 0, 16 and 32, the last one clipped. Squares whose row and column add up to an
    // even number are light grey, the others white.
    for (int row = 0; row <= Image.height() / CheckerCell; ++row)
        for (int col = 0; col <= Image.width() / CheckerCell; ++col)
            p.fillRect(col * CheckerCell, row * CheckerCell, CheckerCell, CheckerCell,
                       (row + col) % 2 == 0 ? light : QColor(Qt::white));
}

void TFramePSDPreview::DrawPlaced(QImage& Image, const TRect& Rect, const QImage& Picture)
{
    if (Picture.isNull() || Image.isNull())
        return;
    // Swapped edges mean mirroring; the target is rebuilt with normal edges from the smaller
    // coordinate and the absolute size.
    const bool mirrorX = Rect.Left > Rect.Right, mirrorY = Rect.Top > Rect.Bottom;
    const QRect target(std::min(Rect.Left, Rect.Right), std::min(Rect.Top, Rect.Bottom), std::abs(Rect.Width()),
                       std::abs(Rect.Height()));
    // A zero width or height leaves nothing to draw.
    if (target.isEmpty())
        return;
    QPainter p(&Image);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // A mirrored copy is only made when a flip is set.
    p.drawImage(target, (mirrorX || mirrorY) ? Picture.mirrored(mirrorX, mirrorY) : Picture);
}

void TFramePSDPreview::Show()
{
    // The view starts at the top-left corner with the image exactly the size of the viewport.
    FScrBox->horizontalScrollBar()->setValue(0);
    FScrBox->verticalScrollBar()->setValue(0);
    FImagePsd->setGeometry(QRect(QPoint(0, 0), FScrBox->viewport()->size()));
}

void TFramePSDPreview::ProcResize()
{
    // The image is 16 pixels smaller than the frame each way, clamped at 0. Example: a 100 x 50
    // frame gives 84 x 34.
    const QSize size(std::max(0, width() - 16), std::max(0, height() - 16));
    FImagePsd->resize(size);
    QImage& picture = AsImage(FImagePsd)->Picture;
    // The bitmap is made again only when its size changed, filled with white; an empty size leaves
    // a null image.
    if (picture.size() != size) {
        picture = size.isEmpty() ? QImage() : QImage(size, QImage::Format_ARGB32);
        if (!picture.isNull())
            picture.fill(Qt::white);
    }
    // Once set, each later resize composes again through FrameResize.
    FShowed = true;
}

// Composing and drawing -------------------------------------------------------------

void TFramePSDPreview::SetPsdImage(TPSDImageAviUtl2* Value)
{
    FPsdImage = Value;
    // A new picture drops the view kept for the picture before.
    FView.reset();
}

TPSDImageView TFramePSDPreview::ShownView() const
{
    if (!FPsdImage)
        return {};
    TPSDImageView own = FPsdImage->View();
    // A view of the load before has another number of nodes.
    if (FView && FView->Visible.size() == own.Visible.size())
        return *FView;
    return own;
}

void TFramePSDPreview::ShowImage()
{
    FShowed = true;
    TimerStep();
}

void TFramePSDPreview::ViewImage()
{
    FTimer->start();
}

void TFramePSDPreview::TimerStep()
{
    // Stopping first makes the repeating timer run one step per request; while a step is drawing,
    // the timer restarts to try again in 10 ms.
    FTimer->stop();
    if (FDrawing) {
        FTimer->start();
        return;
    }
    FDrawing = true;
    // On success DrawStep clears FDrawing; on an exception it is cleared here before rethrowing,
    // or every later step would keep putting itself off.
    try {
        if (FPsdImage) {
            const TPSDImageView view = ShownView();
            FPsdImage->Render(view, FComposition);
            // The flip is stored with the composition, so later repaints place it by the view it
            // was composed from.
            FComposedFlip = view.FlipMode;
            ++FCompositions;
        }
        DrawStep();
    } catch (...) {
        FDrawing = false;
        throw;
    }
}

void TFramePSDPreview::PaintPicture()
{
    QImage& picture = AsImage(FImagePsd)->Picture;
    // The bitmap follows the image widget's size, which the zoom steps change.
    if (picture.size() != FImagePsd->size())
        picture = FImagePsd->size().isEmpty() ? QImage() : QImage(FImagePsd->size(), QImage::Format_ARGB32);
    PaintCheckerboard(picture);
    // A composition at another size than the picture's (of a file loaded
    // since) is not drawn: the next composition replaces it.
    const QImage& bitmap = FComposition.Bitmap;
    if (FPsdImage && !bitmap.isNull() && bitmap.size() == QSize(FPsdImage->Width(), FPsdImage->Height()))
        DrawPlaced(picture,
                   PlacementRect(picture.width(), picture.height(), bitmap.width(), bitmap.height(), FComposedFlip),
                   bitmap);
    FImagePsd->update();
}

void TFramePSDPreview::DrawStep()
{
    PaintPicture();
    FDrawing = false;
}

void TFramePSDPreview::ReDraw()
{
    PaintPicture();
    // No new composition: the bitmap is repainted from the last one and owners are told the shown
    // area changed.
    DoRectChange();
}

void TFramePSDPreview::DoRectChange()
{
    if (OnRectChange)
        OnRectChange(this);
}

// Zoom and scrolling ----------------------------------------------------------------------

void TFramePSDPreview::ZoomIn()
{
    // With the scale going from 1.0 to 2.0, a scroll value of 50 becomes 100, keeping the offset
    // at the same share of the image.
    if (FScaleIndex >= ScaleCount - 1)
        return;
    const double before = Scale();
    ++FScaleIndex;
    const double s = Scale();
    const QSize client = FScrBox->viewport()->size();
    FImagePsd->resize(platform::RoundSaturated(client.width() * s), platform::RoundSaturated(client.height() * s));
    QScrollBar* v = FScrBox->verticalScrollBar();
    QScrollBar* h = FScrBox->horizontalScrollBar();
    v->setValue(platform::RoundSaturated(v->value() * s / before));
    h->setValue(platform::RoundSaturated(h->value() * s / before));
    ReDraw();
}

void TFramePSDPreview::ZoomOut()
{
    // Zooming out puts the scroll bars at a quarter of the new image size instead of scaling them.
    // Example: an 800 x 600 image gives 200 and 150, which the scroll bars clamp to their range.
    if (FScaleIndex <= 0)
        return;
    --FScaleIndex;
    const double s = Scale();
    const QSize client = FScrBox->viewport()->size();
    FImagePsd->resize(platform::RoundSaturated(client.width() * s), platform::RoundSaturated(client.height() * s));
    ReDraw();
    FScrBox->verticalScrollBar()->setValue(FImagePsd->height() / 4);
    FScrBox->horizontalScrollBar()->setValue(FImagePsd->width() / 4);
}

void TFramePSDPreview::WMMouseWheel(int Delta)
{
    // A delta of 0 counts as zooming out.
    if (Delta > 0)
        ZoomIn();
    else
        ZoomOut();
}

void TFramePSDPreview::ImagePsdMouseDown(QMouseEvent* Event)
{
    // Only the left button starts a drag.
    if (Event->button() != Qt::LeftButton)
        return;
    FMouseDown = true;
    const QPoint at = Event->position().toPoint();
    FMouseX = at.x();
    FMouseY = at.y();
}

void TFramePSDPreview::ImagePsdMouseMove(QMouseEvent* Event)
{
    if (!FMouseDown)
        return;
    // The control moves with the scrolling, so the grabbed point follows
    // the mouse.
    const QPoint at = Event->position().toPoint();
    QScrollBar* h = FScrBox->horizontalScrollBar();
    QScrollBar* v = FScrBox->verticalScrollBar();
    // The scroll moves against the mouse: moving the mouse 10 pixels right lowers the horizontal
    // value by 10.
    h->setValue(h->value() + (FMouseX - at.x()));
    v->setValue(v->value() + (FMouseY - at.y()));
    DoRectChange();
}

void TFramePSDPreview::ImagePsdMouseUp(QMouseEvent*)
{
    // Releasing any button ends a drag.
    FMouseDown = false;
}

void TFramePSDPreview::FrameResize()
{
    ProcResize();
    if (FShowed)
        ShowImage();
}

void TFramePSDPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    platform::Guarded("TFramePSDPreview.FrameResize", [&] {
        FScrBox->setGeometry(rect());
        FrameResize();
    });
}

void TFramePSDPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The pending flag is read and cleared at once, so one show restarts the timer only once.
    if (std::exchange(FViewPending, false))
        FTimer->start();
}

void TFramePSDPreview::wheelEvent(QWheelEvent* event)
{
    platform::Guarded("TFramePSDPreview.MouseWheel", [&] { WMMouseWheel(event->angleDelta().y()); });
    // Accepting keeps the wheel from reaching the parent widgets.
    event->accept();
}

bool TFramePSDPreview::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FImagePsd || Watched == FScrBox->viewport()) {
        bool handled = false;
        platform::Guarded("TFramePSDPreview.ImagePsd", [&] {
            switch (Event->type()) {
            case QEvent::Wheel:
                // The frame zooms; the scroll box does not scroll by wheel.
                WMMouseWheel(static_cast<QWheelEvent*>(Event)->angleDelta().y());
                handled = true;
                break;
            case QEvent::MouseButtonPress:
                // A press on the viewport outside the image starts no drag; only the wheel is
                // taken from both.
                if (Watched == FImagePsd)
                    ImagePsdMouseDown(static_cast<QMouseEvent*>(Event));
                break;
            case QEvent::MouseMove:
                if (Watched == FImagePsd)
                    ImagePsdMouseMove(static_cast<QMouseEvent*>(Event));
                break;
            case QEvent::MouseButtonRelease:
                if (Watched == FImagePsd)
                    ImagePsdMouseUp(static_cast<QMouseEvent*>(Event));
                break;
            default: break;
            }
        });
        // Mouse events are not swallowed, so the image and viewport still get their normal
        // handling.
        if (handled)
            return true;
    }
    return QWidget::eventFilter(Watched, Event);
}
