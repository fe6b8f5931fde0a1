#pragma once
// Colour values as the settings and cell values store them: a 32-bit value
// $00BBGGRR (red in the low byte). Values with the high byte $FF name a
// system colour by its index in the low byte; ColorToRGB resolves them to the
// classic default scheme, so arithmetic always sees plain RGB values.
#include <QColor>
#include <QtGlobal>

namespace platform {

using TColor = qint32;

constexpr TColor RGBColor(int r, int g, int b)
{
    return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clMoneyGreen = 0xC0DCC0;

// System colours (high byte $FF, index in the low byte).
constexpr TColor clSystemColor = TColor(0xFF000000u);
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;

// Resolves a system colour to its $00BBGGRR value; other values pass with
// their high byte cleared.
TColor ColorToRGB(TColor Color);

// The colour as Qt paints it (system colours resolved first).
QColor ColorToQColor(TColor Color);

} // namespace platform
