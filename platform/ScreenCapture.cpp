/*
 * Answers the primary screen as an RGB888 image, or whatever a replaceable source answers instead.
 * The source lives in a function-local static that SetScreenCaptureSource swaps.
 */
#include "platform/ScreenCapture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace platform {

namespace {
TScreenCaptureSource& Source()
{
    static TScreenCaptureSource source;
    return source;
}
} // namespace

QImage CapturePrimaryScreen()
{
    QImage image;
    // A non-empty source wins over the screen; its picture only gets the final format conversion.
    if (Source()) {
        image = Source()();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        image = screen->grabWindow(0, 0, 0, g.width(), g.height()).toImage();
        if (image.isNull()) {
            image = QImage(g.size(), QImage::Format_RGB888);
            image.fill(Qt::black);
        } else if (image.size() != g.size()) {
            // A screen of several device pixels per point: one pixel per point.
            image = image.scaled(g.size());
        }
    }
    // A null image (no primary screen, or a source answering null) comes back as it is,
    // unconverted.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB888);
}

TScreenCaptureSource SetScreenCaptureSource(TScreenCaptureSource Source_)
{
    // An empty Source_ sends later captures back to the real screen.
    TScreenCaptureSource old = std::move(Source());
    Source() = std::move(Source_);
    return old;
}

} // namespace platform
