// Opens and composes a small PSD file with the PSD reader and what lies
// below it, in a program linked with Qt Core and Gui only.
#include "character/psd/PSDImage.h"
#include "support/PsdBuilder.h"

#include "LinkCheck.h"

#include <cstdio>

int RunLinkCheck(const QTemporaryDir& Dir)
{
    QImage red(4, 2, QImage::Format_ARGB32);
    red.fill(qRgba(255, 0, 0, 255));
    psd::Builder b;
    b.Width = 4;
    b.Height = 2;
    b.Layers = {psd::ImageLayer(red, 0, 0, psd::PackBits)};
    const QString path = WriteInput(Dir, QStringLiteral("red.psd"), b.Build());
    if (path.isEmpty())
        return 2;

    TPSDImage image;
    image.LoadFromFile(path);
    const QRgb pixel = image.Bitmap().pixel(1, 1);
    std::printf("%d layer(s), %dx%d, pixel %08x\n", int(image.Layers().Count()), image.Width(), image.Height(), pixel);
    return image.Layers().Count() == 1 && qRed(pixel) == 255 && qGreen(pixel) == 0 ? 0 : 1;
}
