#pragma once
// The monitors of the desktop as the window placement sees them: each with its
// whole area and its work area (the part not covered by task bars and docked
// bars), in the platform's order. Tests replace the source to place windows
// on monitor layouts of their own.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

namespace platform {

struct TMonitor
{
    QRect Bounds;
    QRect WorkArea;
    bool Primary = false;
};

using TMonitorList = QList<TMonitor>;
using TMonitorSource = std::function<TMonitorList()>;

// The monitors now, in list order (the screens of the application unless a
// source was set).
TMonitorList Monitors();

// Replaces the source (an empty function restores the screens) and returns
// the previous one.
TMonitorSource SetMonitorSource(TMonitorSource Source);

// The index of the primary monitor; 0 when none is marked, -1 for an empty
// list.
int PrimaryMonitorIndex(const TMonitorList& List);

// The monitor nearest to a window rectangle: the one that holds the largest
// part of it, else the one at the shortest distance; the first wins a tie.
// -1 for an empty list.
int MonitorIndexFromRect(const TMonitorList& List, const QRect& Rect);

// The rectangle that holds every monitor.
QRect DesktopRect(const TMonitorList& List);

// The top-left corner of a window of the given size centred on the desktop.
QPoint DesktopCenterPosition(const TMonitorList& List, const QSize& Size);

} // namespace platform
