#pragma once
// IPSDPicture: what the control kit reads of a layered picture whose regions
// it shows (the character tool's PSD pictures implement it): its size and
// the bitmap of its visible layers composed.
#include "persistence/BitmapEx.h"

class IPSDPicture
{
public:
    virtual ~IPSDPicture() = default;
    // Size in pixels (0 x 0 when nothing is loaded).
    virtual qint32 Width() const = 0;
    virtual qint32 Height() const = 0;
    // The composed picture, Width x Height at 32 bits per pixel; owned by the
    // picture. Readers never change or free it.
    virtual const TBitmapEx& Bitmap() = 0;
};
