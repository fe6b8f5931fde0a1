#pragma once
// The colour scheme shared by the striped list boxes and the tab strip: a
// selected, focused or active entry is navy with white text; the others
// alternate two light blues (even index, odd index) with black text; the
// text starts 5 pixels right of and 3 below the entry's top left corner.
#include "platform/SystemColors.h"

namespace Stripe {
constexpr platform::TColor Selected = platform::RGBColor(0, 0, 128);   // 0x800000
constexpr platform::TColor SelectedText = platform::clWhite;
constexpr platform::TColor Even = platform::RGBColor(240, 240, 255);   // 0xFFF0F0
constexpr platform::TColor Odd = platform::RGBColor(192, 192, 255);    // 0xFFC0C0
constexpr platform::TColor Text = platform::clBlack;
constexpr int TextLeft = 5;
constexpr int TextTop = 3;
} // namespace Stripe
