#pragma once
// The image-resources section; of its resources only the JPEG thumbnail
// (id 1036) is kept.
#include "character/psd/FileStreamBuf.h"
#include "persistence/BitmapEx.h"

// The largest side of a thumbnail that is kept.
constexpr quint32 PsdMaxThumbnailSide = 1024;

class TPsdFileResourceThumbnail
{
public:
    quint32 ImageFormat() const { return FImageFormat; }
    quint32 Width() const { return FWidth; }
    quint32 Height() const { return FHeight; }
    quint32 Widthbytes() const { return FWidthbytes; }
    quint32 WidthHeight() const { return FWidthHeight; }
    quint32 DataLength() const { return FDataLength; }
    quint16 PixcelBit() const { return FPixcelBit; }
    quint16 PlaneCount() const { return FPlaneCount; }
    TBitmapEx* Bitmap() { return &FBitmap; }

    // Reads the thumbnail resource's data, which ends at End. The fields and
    // the picture are taken only when the JPEG decodes and both sides are 1
    // to PsdMaxThumbnailSide; otherwise the thumbnail stays as it was.
    void LoadFromStream(TFileStreamBuf& Stream, qint64 End);

private:
    quint32 FImageFormat = 0;
    quint32 FWidth = 0;
    quint32 FHeight = 0;
    quint32 FWidthbytes = 0;
    quint32 FWidthHeight = 0;
    quint32 FDataLength = 0;
    quint16 FPixcelBit = 0;
    quint16 FPlaneCount = 0;
    TBitmapEx FBitmap;
};

class TPsdFileResource
{
public:
    TPsdFileResourceThumbnail& Thumbnail() { return FThumbnail; }
    quint32 Size() const { return FSize; }

    // Reads the section from its length on and leaves the reader at its end.
    // A section passing the file raises EPsdFileError; a resource whose
    // signature is not "8BIM" or whose data passes the section ends the
    // reading of resources.
    void LoadFromStream(TFileStreamBuf& Stream);

private:
    TPsdFileResourceThumbnail FThumbnail;
    quint32 FSize = 0;
};
