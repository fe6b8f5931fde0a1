/*
 * Lists the monitors from the application's screens or from a replaceable source, and picks among
 * them for window placement: the primary monitor, the one nearest a rectangle, and the union and
 * centre of all of them.
 */
#include "platform/Monitors.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace platform {
namespace {

TMonitorSource& Source()
{
    // A function-local static, so it exists from its first use; it starts empty, which makes
    // Monitors read the screens.
    static TMonitorSource source;
    return source;
}

TMonitorList ScreenMonitors()
{
    TMonitorList list;
    // Without a GUI application there are no screens to ask, so the list stays empty.
    if (!qGuiApp)
        return list;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens())
        list.append({screen->geometry(), screen->availableGeometry(), screen == primary});
    return list;
}

// Distance between two rectangles along one axis (0 when they overlap on it).
qint64 Gap(int aFirst, int aLast, int bFirst, int bLast)
{
    // Both ends are inclusive, as QRect's right() and bottom() are: the spans 0..99 and 150..200
    // are 51 apart.
    if (aLast < bFirst)
        return qint64(bFirst) - aLast;
    if (bLast < aFirst)
        return qint64(aFirst) - bLast;
    return 0;
}

} // namespace

TMonitorList Monitors()
{
    const TMonitorSource& source = Source();
    return source ? source() : ScreenMonitors();
}

TMonitorSource SetMonitorSource(TMonitorSource NewSource)
{
    TMonitorSource old = std::move(Source());
    Source() = std::move(NewSource);
    return old;
}

int PrimaryMonitorIndex(const TMonitorList& List)
{
    if (List.isEmpty())
        return -1;
    for (int i = 0; i < List.size(); ++i)
        if (List[i].Primary)
            return i;
    return 0;
}

int MonitorIndexFromRect(const TMonitorList& List, const QRect& Rect)
{
    // A window of no size still has a place: its corner.
    const QRect r = Rect.isEmpty() ? QRect(Rect.topLeft(), QSize(1, 1)) : Rect;
    int best = -1;
    qint64 bestArea = 0;
    for (int i = 0; i < List.size(); ++i) {
        const QRect common = List[i].Bounds.intersected(r);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        // Strictly greater, so the earlier monitor wins a tie, and a rectangle that touches no
        // monitor leaves best at -1 for the distance pass.
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    if (best >= 0)
        return best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < List.size(); ++i) {
        const QRect& m = List[i].Bounds;
        const qint64 dx = Gap(r.left(), r.right(), m.left(), m.right());
        const qint64 dy = Gap(r.top(), r.bottom(), m.top(), m.bottom());
        // The squared distance orders the monitors the same way the true distance would, without a
        // square root.
        const qint64 distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

QRect DesktopRect(const TMonitorList& List)
{
    QRect desktop;
    for (const TMonitor& m : List)
        desktop = desktop.united(m.Bounds);
    return desktop;
}

QPoint DesktopCenterPosition(const TMonitorList& List, const QSize& Size)
{
    const QRect desktop = DesktopRect(List);
    // On a 1920x1080 desktop at (0, 0), an 800x600 window gets (560, 240); a window larger than
    // the desktop gets a negative offset.
    return {desktop.left() + (desktop.width() - Size.width()) / 2,
            desktop.top() + (desktop.height() - Size.height()) / 2};
}

} // namespace platform
