#pragma once
// TPSDImageAviUtl2: the layered PSD picture of a costume, as the thumbnail
// lists and the filter output show it. A new picture is empty (no file,
// 0 x 0). Its bitmap is the visible layers composed at the picture's size,
// composed when it is read after a load or an Invalidate.
#include "character/psd/PSDImage.h"
#include "controls/PSDPicture.h"

class TPSDImageAviUtl2 : public TPSDImageAviUtl2Filter, public IPSDPicture
{
    Q_OBJECT
public:
    explicit TPSDImageAviUtl2(QObject* parent = nullptr) : TPSDImageAviUtl2Filter(parent) {}

    qint32 Width() const override { return TPSDImage::Width(); }
    qint32 Height() const override { return TPSDImage::Height(); }
    const TBitmapEx& Bitmap() override { return TPSDImage::Bitmap(); }
    // The bitmap is composed again when it is next read.
    void Invalidate() { FRendered = false; }
};
