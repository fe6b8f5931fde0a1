#include "character/PSDImageAviUtl2.h"

#include <QFileInfo>

void TPSDImageAviUtl2::SetPicture(const QString& AFileName, qint32 AWidth, qint32 AHeight)
{
    FFileName = AFileName;
    FWidth = qMax(AWidth, 0);
    FHeight = qMax(AHeight, 0);
    Changed();
}

const TBitmapEx& TPSDImageAviUtl2::Bitmap()
{
    if (FComposed)
        return FBitmap;
    FBitmap.SetSize(FWidth, FHeight);
    if (!FFileName.isEmpty() && QFileInfo::exists(FFileName)) {
        FBitmap.Clear();
        ComposeLayers(FBitmap);
        FComposed = true;
    }
    return FBitmap;
}

void TPSDImageAviUtl2::ComposeLayers(TBitmapEx&)
{
}
