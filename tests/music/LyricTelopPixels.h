#pragma once
// Pixel probes of the lyric-telop sample pictures: the pinned Japanese font
// (so the pixels do not depend on the machine's fonts) and the box around
// the drawn characters.
#include "platform/Fonts.h"

#include <QColor>
#include <QFontDatabase>
#include <QImage>
#include <QRect>

#include <algorithm>

inline bool LoadLyricTelopFont()
{
    static const bool loaded = QFontDatabase::addApplicationFont(platform::JapaneseFontFile) >= 0;
    platform::SubstituteWindowsFonts();
    return loaded;
}

// The smallest rectangle holding every pixel brighter than the black
// background (null when nothing was drawn).
inline QRect DrawnBox(const QImage& Image)
{
    int left = Image.width(), top = Image.height(), right = -1, bottom = -1;
    for (int y = 0; y < Image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
        for (int x = 0; x < Image.width(); ++x)
            if (qGray(line[x]) > 64) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// How many pixels are exactly Color.
inline int CountColor(const QImage& Image, QRgb Color)
{
    int n = 0;
    for (int y = 0; y < Image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
        for (int x = 0; x < Image.width(); ++x)
            n += (line[x] & 0xFFFFFF) == (Color & 0xFFFFFF);
    }
    return n;
}
