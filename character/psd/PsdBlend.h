#pragma once
// Blend functions of the layer composition. A pixel is 32 bits: alpha in
// bits 24-31, red 16-23, green 8-15, blue 0-7. A function takes the source
// and destination pixels and gives the new destination pixel.
#include "character/psd/PsdFileLayer.h"

#include <array>

using TPsdBlendFunc = quint32 (*)(quint32 Source, quint32 Dest);
using TPsdBlendTable = std::array<TPsdBlendFunc, PsdBlendTypeCount>;

namespace psdblend {
quint32 Normal(quint32 S, quint32 D);
// Normal, inline for the composition's own loops.
inline quint32 NormalPixel(quint32 S, quint32 D)
{
    const int sa = int(S >> 24), da = int(D >> 24);
    auto c = [sa](quint32 s, quint32 d, int Shift) {
        const int sc = int((s >> Shift) & 0xFF), dc = int((d >> Shift) & 0xFF);
        return quint32(sc * sa / 255 + dc * (255 - sa) / 255) << Shift;
    };
    return quint32(sa + da * (255 - sa) / 255) << 24 | c(S, D, 16) | c(S, D, 8) | c(S, D, 0);
}
quint32 Multiply(quint32 S, quint32 D);
// Multiply over a destination without alpha multiplies by white.
quint32 MultiplyFilter(quint32 S, quint32 D);
quint32 LinearBurn(quint32 S, quint32 D);
quint32 Screen(quint32 S, quint32 D);
quint32 LinearDodge(quint32 S, quint32 D);
quint32 OverlayBitmap(quint32 S, quint32 D);
quint32 OverlayFilter(quint32 S, quint32 D);

// Every entry normal.
TPsdBlendTable NormalTable();
// Entries 1 (pass), 5, 7, 10, 12 and 14 of the bitmap or the filter table.
void SetOwnModes(TPsdBlendTable& Table, bool Filter);
} // namespace psdblend
