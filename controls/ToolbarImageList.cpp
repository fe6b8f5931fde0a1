/*
 * Keeps icons as premultiplied 32-bit pictures of the list's size and hands them out or draws them
 * by index.
 */
#include "controls/ToolbarImageList.h"

#include <QPainter>

int TToolbarImageList::Add(const QImage& Image)
{
    QImage icon = Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A 32x24 picture in a default 16x16 list is stretched to 16x16, its aspect ratio dropped.
    if (icon.width() != FWidth || icon.height() != FHeight)
        icon = icon.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FImages.append(icon);
    return Count() - 1;
}

QImage TToolbarImageList::Image(int Index) const
{
    if (Index < 0 || Index >= Count())
        return QImage();
    return FImages.at(Index);
}

void TToolbarImageList::Draw(QPainter& Painter, int X, int Y, int Index) const
{
    if (Index < 0 || Index >= Count())
        return;
    Painter.drawImage(X, Y, FImages.at(Index));
}
