#pragma once
// Writing GIF pictures. Qt reads GIF but has no writer, so this small encoder
// stands in for the platform's conversion of a bitmap into a GIF picture: the
// colours are reduced to a palette of at most 256 entries (Qt's own colour
// reduction) and the pixels LZW-coded as one GIF89a image. Alpha is not kept.
// It writes no file: the bytes go through the one file writer
// (persistence/BitmapEx.cpp).
#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

// The GIF file bytes of Image; empty for a null image or one wider or higher
// than a GIF can hold (65535 pixels).
QByteArray EncodeGifImage(const QImage& Image);

} // namespace platform
