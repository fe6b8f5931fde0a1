/*
 * Keeps pictures of the list's width and height; a size change drops every picture, and each
 * change of size or content emits Changed.
 */
#include "controls/ImageList.h"

void TImageList::SetWidth(int Value)
{
    if (Value == FWidth)
        return;
    FWidth = Value;
    FImages.clear();
    emit Changed();
}

void TImageList::SetHeight(int Value)
{
    if (Value == FHeight)
        return;
    FHeight = Value;
    FImages.clear();
    emit Changed();
}

int TImageList::Add(const QImage& Image)
{
    // A picture of another size is stretched to fit, with no care for its aspect ratio; qMax keeps
    // the target at least 1 x 1.
    if (Image.width() != FWidth || Image.height() != FHeight)
        FImages.append(Image.scaled(qMax(FWidth, 1), qMax(FHeight, 1)));
    else
        FImages.append(Image);
    emit Changed();
    return int(FImages.size()) - 1;
}

QImage TImageList::Image(int Index) const
{
    return Index >= 0 && Index < FImages.size() ? FImages.at(Index) : QImage();
}

void TImageList::Clear()
{
    if (FImages.isEmpty())
        return;
    FImages.clear();
    emit Changed();
}
