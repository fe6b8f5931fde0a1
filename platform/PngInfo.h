#pragma once
// What a PNG file says about its transparency, read from its chunks (Qt's
// decoder gives the pixels but not these facts).
#include <QByteArray>

#include "platform/SystemColors.h"

namespace platform {

enum class TPngTransparencyMode {
    ptmNone,    // no transparency
    ptmBit,     // one colour (or palette entries) fully transparent
    ptmPartial, // an alpha channel or partly transparent palette entries
};

struct TPngTransparency
{
    TPngTransparencyMode Mode = TPngTransparencyMode::ptmNone;
    // The fully transparent colour ($00BBGGRR) in ptmBit mode, else 0.
    TColor TransparentColor = 0;
    bool Transparent() const { return Mode != TPngTransparencyMode::ptmNone; }
};

// Reads the header, palette and transparency chunks of PNG file bytes. Bytes
// that are not a PNG answer ptmNone.
TPngTransparency ReadPngTransparency(const QByteArray& Bytes);

} // namespace platform
