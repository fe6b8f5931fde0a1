#include "platform/SystemColors.h"

namespace platform {

namespace {

// The default desktop scheme, by system colour index.
TColor SystemColorValue(int index)
{
    switch (index) {
    case 5: return RGBColor(255, 255, 255);   // window
    case 8: return RGBColor(0, 0, 0);         // window text
    case 13: return RGBColor(0, 120, 215);    // highlight
    case 14: return RGBColor(255, 255, 255);  // highlight text
    case 15: return RGBColor(240, 240, 240);  // button face
    case 27: return RGBColor(185, 209, 234);  // gradient active caption
    case 28: return RGBColor(215, 228, 242);  // gradient inactive caption
    default: return RGBColor(0, 0, 0);
    }
}

} // namespace

TColor ColorToRGB(TColor Color)
{
    if ((quint32(Color) & 0xFF000000u) == 0xFF000000u)
        return SystemColorValue(int(Color & 0xFF));
    return Color & 0x00FFFFFF;
}

QColor ColorToQColor(TColor Color)
{
    const TColor c = ColorToRGB(Color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace platform
