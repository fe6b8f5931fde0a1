#pragma once
// Saturating conversions from double to the integer types. Times, sizes and
// scales come from files, settings and the host and may be anything: a plain
// int(x) of a value outside the target range (or of NaN) is undefined and in
// practice wraps to the far end of the range. These cut at the range
// instead, and NaN gives 0.
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>

namespace platform {

// Towards zero, saturating.
template <std::integral T = int>
T SaturatingCast(double Value)
{
    using L = std::numeric_limits<T>;
    if (std::isnan(Value))
        return 0;
    // double(L::max()) may round up to the next power of two (64-bit
    // types); >= keeps that value out of the cast.
    if (Value >= double(L::max()))
        return L::max();
    if (Value <= double(L::min()))
        return L::min();
    return T(Value);
}

// To the nearest integer, halves to the even neighbour (the default rounding
// mode), saturating.
template <std::integral T = int>
T RoundSaturated(double Value)
{
    return SaturatingCast<T>(std::nearbyint(Value));
}

// Up to the smallest integer not below Value, saturating.
template <std::integral T = int>
T CeilSaturated(double Value)
{
    return SaturatingCast<T>(std::ceil(Value));
}

// A 64-bit result cut to the 32-bit range: arithmetic on positions and sizes
// runs wide and is cut at the end.
inline int SaturateToInt(qint64 Value)
{
    return int(std::clamp<qint64>(Value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace platform
