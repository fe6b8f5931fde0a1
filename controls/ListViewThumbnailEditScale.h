#pragma once
// TListViewThumbnailEditScale: a thumbnail list whose items show a square
// region of one layered picture each (characters, costumes, faces), and
// whose region is edited in place: a small frame laid over the picture cell
// of the selected row shows the region enlarged; dragging pans it, the wheel
// zooms it, the right button resets it to the whole picture width and a
// click confirms it. The region's numbers live in the item
// (ThumbnailScaleItem) and change while the user drags and zooms; there is
// no undo. Subclasses compose the item's picture into PSDImage before
// BeginEditThumbnail, paint rows with DrawScaledThumbnail and save their list
// in DoThumbnailEdited.
#include "controls/ListViewThumbnail.h"
#include "controls/PSDPicture.h"
#include "controls/ThumbnailScaleItem.h"

#include <QFrame>
#include <QMetaObject>
#include <QPointer>

#include <memory>

class TListViewThumbnailEditScale;

// The square region of a picture: its bitmap holds Side x Side pixels at
// most the picture's longer side (and at least 1), whatever side an item
// asks for; a larger side is drawn scaled down into it, so the region looks
// the same and a side read from a file never allocates beyond the picture.
int RegionBitmapSide(int Scale, int PictureWidth, int PictureHeight);
// Draws Picture into the region bitmap Region (white first) as the region
// (Scale, X, Y) asks: at (X, Y) when the bitmap is Scale pixels wide,
// otherwise scaled by the bitmap's side over Scale.
void DrawPictureRegion(QImage& Region, const QImage& Picture, int Scale, int X, int Y);

// The image control of the scale frame: paints its picture and hands mouse
// and wheel input to the frame.
class TImageScale : public QWidget
{
    Q_OBJECT
public:
    explicit TImageScale(QWidget* parent = nullptr);
    // What the control shows, at its own size.
    QImage& Picture() { return FPicture; }
    const QImage& Picture() const { return FPicture; }

    std::function<void(Qt::MouseButton Button, int X, int Y)> OnMouseDown;
    std::function<void(Qt::MouseButtons Buttons, int X, int Y)> OnMouseMove;
    std::function<void(Qt::MouseButton Button, int X, int Y)> OnMouseUp;
    std::function<void(int Delta, int X, int Y)> OnMouseWheel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QImage FPicture;
};

class TFramePsdFileImageScale : public QFrame
{
    Q_OBJECT
public:
    explicit TFramePsdFileImageScale(QWidget* AOwner = nullptr);
    ~TFramePsdFileImageScale() override;

    TImageScale* ImageScale() const { return FImageScale; }

    IPSDPicture* PSDImage() const { return FPSDImage; }
    void SetPSDImage(IPSDPicture* Value) { FPSDImage = Value; }
    ThumbnailScaleItem* PSDScale() const { return FPSDScale; }
    void SetPSDScale(ThumbnailScaleItem* Value) { FPSDScale = Value; }
    TNotifyEvent OnChangeOk;

    // Lays the image control over the frame, gives an item without a region
    // the smaller side of the picture, draws and shows the frame.
    void ShowScale();
    // Draws the item's region, enlarged over the image control.
    void DrawScale();
    // The region bitmap of the last DrawScale.
    const TBitmapEx& RegionBitmap() const { return FBitmap; }
    bool MouseDown() const { return FMouseDown; }

protected:
    virtual void DoChangeOk();

    void ImageScaleMouseDown(Qt::MouseButton Button, int X, int Y);
    void ImageScaleMouseMove(Qt::MouseButtons Buttons, int X, int Y);
    void ImageScaleMouseUp(Qt::MouseButton Button, int X, int Y);
    // The frame lost the focus.
    void FrameExit();

    void wheelEvent(QWheelEvent* event) override;

private:
    void WheelAt(int Delta, int X, int Y);
    void ResetScale();
    void MoveBy(int X, int Y);
    void ZoomIn(int X, int Y);
    void ZoomOut(int X, int Y);
    int PictureWidth() const;

    TImageScale* FImageScale;
    IPSDPicture* FPSDImage = nullptr;
    TBitmapEx FBitmap;
    bool FMouseDown = false;
    int FMouseDnX = 0;
    int FMouseDnY = 0;
    int FClickDnX = 0;
    int FClickDnY = 0;
    QPointer<ThumbnailScaleItem> FPSDScale;
    QMetaObject::Connection FFocusConnection;
};

class TListViewThumbnailEditScale : public TListViewThumbnail
{
    Q_OBJECT
public:
    // APSDImage becomes the view's picture (an empty picture when none is
    // given); the character tool hands in its PSD picture here.
    explicit TListViewThumbnailEditScale(QWidget* AOwner = nullptr, std::unique_ptr<IPSDPicture> APSDImage = nullptr);
    ~TListViewThumbnailEditScale() override;

    IPSDPicture* PSDImage() const { return FPSDImage.get(); }
    TFramePsdFileImageScale* FrameScale() const { return FFrameScale; }
    bool Edited() const { return FEdited; }

    // Opens the scale frame over the picture cell of the selected row for
    // Item; nothing without a selected row or without Item.
    void BeginEditThumbnail(ThumbnailScaleItem* Item);
    // Ends an open or confirmed edit: reports it and redraws the row.
    void EndEditThumbnail();
    // Paints Item's region of the picture into Bitmap.
    void DrawScaledThumbnail(TBitmapEx* Bitmap, ThumbnailScaleItem* Item);

    // The column under viewport x X, or -1.
    int GetColumAt(int X, int Y) const;
    // 1 when the mouse lies right of the first row's picture cell, else 0.
    int Column() const;
    // The square picture cell of row Row in column Col (viewport
    // coordinates); the empty rectangle for an unknown column or row.
    QRect GetCellRect(int Col, int Row) const;

protected:
    // The edit was confirmed or ended; subclasses save and redraw.
    virtual void DoThumbnailEdited();
    // The frame confirmed the region.
    void ScaleOk();

    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool FEdited = false;
    QPointer<TFramePsdFileImageScale> FFrameScale;
    std::unique_ptr<IPSDPicture> FPSDImage;
};
