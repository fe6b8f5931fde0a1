#pragma once
// The work area (the part of a monitor not covered by task bars and docked
// bars) of the monitor nearest to a point of the desktop.
#include <QPoint>
#include <QRect>

namespace platform {

// The work area of the monitor that holds Point, else of the monitor nearest
// to it; an empty rectangle when there is no monitor at all.
QRect WorkAreaNearestPoint(const QPoint& Point);

} // namespace platform
