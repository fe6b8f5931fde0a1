/*
 * Implements the per-pixel blend modes on packed 32-bit pixels and builds the tables that map a
 * layer's blend type to one of them. Multiply, its filter form, linear burn, screen and linear
 * dodge go through PerComponent, which unpacks the channels, gives the result the normal alpha and
 * mixes each blended colour with the destination by source alpha. The two overlay forms compute
 * their own alpha. NormalTable sets every entry to normal, and SetOwnModes then overwrites the
 * modes it handles.
 */
#include "character/psd/PsdBlend.h"

#include <algorithm>

namespace psdblend {
namespace {

int A(quint32 p) { return int(p >> 24); }
int C(quint32 p, int Shift) { return int((p >> Shift) & 0xFF); }
quint32 Pack(int a, int r, int g, int b) { return quint32(a) << 24 | quint32(r) << 16 | quint32(g) << 8 | quint32(b); }
// Source-over alpha: for sa=128 and da=255 it gives 128 + 255*127/255 = 255.
int NormalAlpha(int sa, int da) { return sa + da * (255 - sa) / 255; }

// Applies F(s, d, sa, da) to red, green and blue with the normal alpha.
template <class F>
quint32 PerComponent(quint32 S, quint32 D, F f)
{
    const int sa = A(S), da = A(D);
    return Pack(NormalAlpha(sa, da), f(C(S, 16), C(D, 16), sa, da), f(C(S, 8), C(D, 8), sa, da),
                f(C(S, 0), C(D, 0), sa, da));
}

} // namespace

quint32 Normal(quint32 S, quint32 D)
{
    return NormalPixel(S, D);
}

quint32 Multiply(quint32 S, quint32 D)
{
    return PerComponent(S, D,
                        [](int s, int d, int sa, int) { return (s * d / 255) * sa / 255 + d * (255 - sa) / 255; });
}

quint32 MultiplyFilter(quint32 S, quint32 D)
{
    return PerComponent(S, D, [](int s, int d, int sa, int da) {
        // A fully transparent destination is multiplied as white, so the source shows as itself
        // scaled by its alpha.
        const int m = da > 0 ? d : 255;
        return (s * m / 255) * sa / 255 + d * (255 - sa) / 255;
    });
}

quint32 LinearBurn(quint32 S, quint32 D)
{
    return PerComponent(S, D,
                        [](int s, int d, int sa, int) { return d * (255 - sa) / 255 + sa * std::max(0, s + d - 255) / 255; });
}

quint32 Screen(quint32 S, quint32 D)
{
    return PerComponent(S, D, [](int s, int d, int sa, int) {
        return (255 - (255 - s) * (255 - d) / 255) * sa / 255 + d * (255 - sa) / 255;
    });
}

quint32 LinearDodge(quint32 S, quint32 D)
{
    return PerComponent(S, D,
                        [](int s, int d, int sa, int) { return sa * std::min(255, s + d) / 255 + (255 - sa) * d / 255; });
}

quint32 OverlayBitmap(quint32 S, quint32 D)
{
    // A transparent destination stays as it is; any other pixel comes out opaque.
    if (A(D) == 0)
        return D;
    // Half the source alpha: an opaque source gives w=127, so the result lies about halfway
    // between g and d.
    const int w = A(S) / 2;
    auto mix = [w](int s, int d) {
        const int o = d >= 128 ? 255 - (510 - 2 * s) * (255 - d) / 255 : 2 * s * d / 255;
        // Pulls the overlay value back toward d, by thirds up to 160 and by quarters above.
        const int g = d <= 160 ? (o + 2 * d) / 3 : (o + 3 * d) / 4;
        return (g * w + d * (255 - w)) / 255;
    };
    return Pack(255, mix(C(S, 16), C(D, 16)), mix(C(S, 8), C(D, 8)), mix(C(S, 0), C(D, 0)));
}

quint32 OverlayFilter(quint32 S, quint32 D)
{
    const int sa = A(S);
    if (sa == 0)
        return D;
    // For an opaque source g = 255*255/765 = 85, so the step toward o is 85*128/65025, about a
    // sixth.
    const int g = sa * sa / 765;
    auto mix = [g](int s, int d) {
        int o = d >= 128 ? 255 - ((510 - 2 * d) * (255 - s) + 127) / 255 : (2 * d * s + 127) / 255;
        o = std::clamp(o, 0, 255);
        // C++ division truncates toward zero, as the formula asks.
        return std::clamp(d + ((o - d) * g * 128 + 32768) / 65025, 0, 255);
    };
    return Pack(A(D), mix(C(S, 16), C(D, 16)), mix(C(S, 8), C(D, 8)), mix(C(S, 0), C(D, 0)));
}

TPsdBlendTable NormalTable()
{
    TPsdBlendTable t;
    t.fill(&Normal);
    return t;
}

// Only these six entries change; every other entry keeps what the table held.
void SetOwnModes(TPsdBlendTable& Table, bool Filter)
{
    Table[size_t(TPsdFileBlandType::btMul)] = Filter ? &MultiplyFilter : &Multiply;
    Table[size_t(TPsdFileBlandType::btLbrn)] = &LinearBurn;
    Table[size_t(TPsdFileBlandType::btScrn)] = &Screen;
    Table[size_t(TPsdFileBlandType::btPass)] = &Normal;
    Table[size_t(TPsdFileBlandType::btLddg)] = &LinearDodge;
    Table[size_t(TPsdFileBlandType::btOver)] = Filter ? &OverlayFilter : &OverlayBitmap;
}

} // namespace psdblend
