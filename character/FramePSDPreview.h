#pragma once
// TFramePSDPreview: a view of the character picture over a checkerboard,
// fitted to the frame and mirrored by the view's flip mode, zoomable by the
// mouse wheel (1x, 1.5x, 2x, 4x, 8x) and scrollable by dragging. The view is
// the one handed to the frame (SetView), or else the picture's own
// visibility; it is composed into a composition the frame owns, so the
// picture, its visibility and its bitmap stay as they are. Redraws after
// edits go through a 10 ms one-shot timer, so that a burst of changes
// composes once.
#include "character/PSDImageAviUtl2.h"
#include "persistence/BitmapEx.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QTimer;

using TFramePSDPreviewNotifyEvent = std::function<void(QObject* Sender)>;

class TFramePSDPreview : public QWidget
{
    Q_OBJECT
public:
    explicit TFramePSDPreview(QWidget* AOwner = nullptr);
    ~TFramePSDPreview() override;

    // The zoom factors, by step.
    static constexpr double ScaleTable[] = {1.0, 1.5, 2.0, 4.0, 8.0};
    static constexpr int ScaleCount = 5;

    QScrollArea* scrBox() const { return FScrBox; }
    // The image control inside the scroll box; its picture bitmap is
    // Picture().
    QWidget* ImagePsd() const { return FImagePsd; }
    const QImage& Picture() const;
    QTimer* Timer() const { return FTimer; }

    TPSDImageAviUtl2* PsdImage() const { return FPsdImage.data(); }
    // The picture the views are of; a view handed before is dropped.
    void SetPsdImage(TPSDImageAviUtl2* Value);
    // What to show: a view of the picture, or none for the picture's own
    // visibility as it is when the frame composes. Draws nothing.
    void SetView(std::optional<TPSDImageView> Value) { FView = std::move(Value); }
    const std::optional<TPSDImageView>& View() const { return FView; }
    // The view the frame composes now: the one handed to it when it is of
    // the picture's current load, else the picture's own.
    TPSDImageView ShownView() const;
    // The frame's own composition of the view it last composed, and how
    // many times the frame composed (what a burst of redraws is counted by).
    const TBitmapEx& Composed() const { return FComposition.Bitmap; }
    qint64 Compositions() const { return FCompositions; }
    bool Drawing() const { return FDrawing; }
    int ScaleIndex() const { return FScaleIndex; }
    double Scale() const { return ScaleTable[FScaleIndex]; }
    bool Showed() const { return FShowed; }

    // Places the image control at the scroll box's top-left corner, at the
    // size of the scroll box's client area.
    void Show();
    // The image control and its picture bitmap take the frame's size less
    // 16 pixels each way (room for the scroll bars).
    void ProcResize();
    // Composes the view and draws it at once.
    void ShowImage();
    // Composes and draws the view 10 ms after the last call; while the
    // frame is hidden, only once it is shown (no one waits for a picture
    // nobody sees, a character switch least of all).
    void ViewImage();
    // Draws the view as last composed, without composing, and tells
    // OnRectChange.
    void ReDraw();
    // One zoom step in or out; nothing beyond the first or last step.
    void ZoomIn();
    void ZoomOut();

    // Where a picture of PW x PH goes in an area of W x H: the largest
    // centred rectangle of its aspect (the whole area when PW or PH is 0),
    // its left and right edges swapped for flip mode 1, top and bottom for 2,
    // both for 3.
    static TRect PlacementRect(int W, int H, int PW, int PH, int FlipMode);
    // Light grey (220, 220, 220) and white cells of 16 pixels from the
    // top-left corner, light grey where row + column is even.
    static void PaintCheckerboard(QImage& Image);
    // Stretch-draws Picture into Rect of Image, mirrored along each axis
    // whose edges Rect has swapped.
    static void DrawPlaced(QImage& Image, const TRect& Rect, const QImage& Picture);

    // Fired after the visible area changed (a redraw, a drag).
    TFramePSDPreviewNotifyEvent OnRectChange;

protected:
    virtual void DoRectChange();
    // The timer step: composes (unless a composition is under way, then it
    // tries again in 10 ms) and runs the drawing step.
    void TimerStep();
    // Checkerboard, then the picture in its placement.
    void DrawStep();
    void WMMouseWheel(int Delta);
    void ImagePsdMouseDown(QMouseEvent* Event);
    void ImagePsdMouseMove(QMouseEvent* Event);
    void ImagePsdMouseUp(QMouseEvent* Event);
    void FrameResize();

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Sizes the picture bitmap to the image control and paints the
    // checkerboard and the view as last composed.
    void PaintPicture();

    QScrollArea* FScrBox;
    QWidget* FImagePsd;
    QTimer* FTimer;
    QPointer<TPSDImageAviUtl2> FPsdImage;
    std::optional<TPSDImageView> FView;
    TPsdComposition FComposition;
    // The flip mode of the view last composed.
    qint32 FComposedFlip = 0;
    qint64 FCompositions = 0;
    bool FMouseDown = false;
    qint32 FMouseX = 0;
    qint32 FMouseY = 0;
    qint32 FScaleIndex = 0;
    bool FDrawing = false;
    bool FShowed = false;
    // A timer step came while the frame was hidden.
    bool FViewPending = false;
};
