#pragma once
// Placement and time arithmetic of the renderers runs in 64 bits and is cut
// to the 32-bit range at the end: sizes, rows and times come from document
// files and may be anything.
#include <QtGlobal>

#include <algorithm>
#include <limits>

inline int SaturateToInt(qint64 Value)
{
    return int(std::clamp(Value, qint64(std::numeric_limits<int>::min()), qint64(std::numeric_limits<int>::max())));
}
