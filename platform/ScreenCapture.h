#pragma once
// A snapshot of the primary screen, for the colour picker's eyedropper.
// Tests replace the source to pick from a picture of their own.
#include <QImage>

#include <functional>

namespace platform {

using TScreenCaptureSource = std::function<QImage()>;

// The primary screen as it shows now, 24 bits per pixel, from the desktop
// origin at the screen's size (a black picture of that size when the screen
// cannot be read).
QImage CapturePrimaryScreen();

// Replaces the source (an empty function restores the screen) and returns
// the previous one.
TScreenCaptureSource SetScreenCaptureSource(TScreenCaptureSource Source);

} // namespace platform
