#include "music/render/AviUtl2Render.h"

#include <QColor>

TAviUtl2Render::TAviUtl2Render() : FBitmap(BitmapWidth, BitmapHeight, QImage::Format_RGB32)
{
    // A new QImage holds whatever the allocator gave it.
    FBitmap.fill(Qt::black);
}

TAviUtl2Render::~TAviUtl2Render() = default;

void TAviUtl2Render::LoadFromFile(const QString& /*FileName*/) {}

void TAviUtl2Render::Render(double /*Sec*/) {}

void TAviUtl2Render::Clear()
{
    FBitmap.fill(FAviUtl2 ? QColor(1, 1, 1) : QColor(0, 0, 0));
}
