/*
 * Finds the screen whose whole geometry lies nearest a point, by squared distance, and answers
 * that screen's available geometry, or an empty rectangle when there are no screens.
 */
#include "platform/WorkArea.h"

#include <QGuiApplication>
#include <QScreen>

#include <limits>

namespace platform {

namespace {

// Squared distance from a point to a rectangle (0 inside it).
qint64 DistanceSquared(const QRect& Rect, const QPoint& Point)
{
    // The sums are made in qint64 so the squares stay in range. A point at x = -50 beside a screen
    // starting at 0 gives dx = 50, which adds 2500.
    const qint64 dx = Point.x() < Rect.left() ? Rect.left() - Point.x()
                      : Point.x() > Rect.right() ? Point.x() - Rect.right() : 0;
    const qint64 dy = Point.y() < Rect.top() ? Rect.top() - Point.y()
                      : Point.y() > Rect.bottom() ? Point.y() - Rect.bottom() : 0;
    return dx * dx + dy * dy;
}

} // namespace

QRect WorkAreaNearestPoint(const QPoint& Point)
{
    QScreen* nearest = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    for (QScreen* screen : QGuiApplication::screens()) {
        const qint64 d = DistanceSquared(screen->geometry(), Point);
        // The strict less keeps the first listed screen on a tie, as for a point inside two
        // overlapping screens.
        if (d < best) {
            best = d;
            nearest = screen;
        }
    }
    return nearest ? nearest->availableGeometry() : QRect();
}

} // namespace platform
