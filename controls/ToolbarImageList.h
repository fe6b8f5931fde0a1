#pragma once
// A list of equally sized icons for the caption tool bar: each icon is kept as
// a 32-bit picture of the list's size and drawn by its index.
#include <QImage>
#include <QList>

class QPainter;

class TToolbarImageList
{
public:
    TToolbarImageList(int AWidth = 16, int AHeight = 16) : FWidth(AWidth), FHeight(AHeight) {}

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return static_cast<int>(FImages.size()); }

    // Appends an icon, scaled to the list's size when it differs; answers its
    // index.
    int Add(const QImage& Image);
    void Clear() { FImages.clear(); }
    QImage Image(int Index) const;

    // Draws the icon with its alpha over what is there; an index outside the
    // list draws nothing.
    void Draw(QPainter& Painter, int X, int Y, int Index) const;

private:
    int FWidth;
    int FHeight;
    QList<QImage> FImages;
};
