#pragma once
// TPSDImageAviUtl2: the layered PSD picture of a costume, as the thumbnail
// lists show it. A new picture is empty (no file, 0 x 0). Its bitmap is the
// visible layers composed at the picture's size; it is composed again after
// every change, and while the picture's file is missing.
#include "controls/PSDPicture.h"

#include <QString>

class TPSDImageAviUtl2 : public IPSDPicture
{
public:
    TPSDImageAviUtl2() = default;

    qint32 Width() const override { return FWidth; }
    qint32 Height() const override { return FHeight; }
    QString FileName() const { return FFileName; }
    // Sized to Width x Height at 32 bits per pixel; when the file exists the
    // visible layers are composed into it and the picture is marked as
    // composed until its next change.
    const TBitmapEx& Bitmap() override;

protected:
    // What the loader sets: the file, the size, and that the picture changed.
    void SetPicture(const QString& AFileName, qint32 AWidth, qint32 AHeight);
    void Changed() { FComposed = false; }
    // Draws the visible layers into Bitmap, which is Width x Height and
    // transparent; nothing while no layer is loaded.
    virtual void ComposeLayers(TBitmapEx& Bitmap);

private:
    QString FFileName;
    qint32 FWidth = 0;
    qint32 FHeight = 0;
    TBitmapEx FBitmap;
    bool FComposed = false;
};
