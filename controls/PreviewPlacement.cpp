#include "controls/PreviewPlacement.h"

#include "controls/RTTIFormPosition.h"

#include <QApplication>
#include <QMargins>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

// Set on every preview placed here, so that the next one keeps clear of it.
constexpr const char* PreviewMark = "quillmarPreview";

// The work area of the monitor that holds the most of Frame; empty when
// there is no monitor.
QRect WorkAreaOf(const QRect& Frame, const platform::TMonitorList& Monitors)
{
    const int i = platform::MonitorIndexFromRect(Monitors, Frame);
    return i >= 0 ? Monitors[i].WorkArea : QRect();
}

// Place moved the least that brings it into Area (its top-left corner into
// Area when it is larger, so that the title bar stays in reach).
QRect IntoArea(QRect Place, const QRect& Area)
{
    if (Area.isEmpty())
        return Place;
    Place.moveLeft(qMax(Area.left(), qMin(Place.left(), Area.right() + 1 - Place.width())));
    Place.moveTop(qMax(Area.top(), qMin(Place.top(), Area.bottom() + 1 - Place.height())));
    return Place;
}

// Place moved down past every rectangle of Taken it meets; the list is
// walked again after each move, since a move can reach another one.
QRect BelowTaken(QRect Place, const std::vector<QRect>& Taken)
{
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect& t : Taken)
            if (t.intersects(Place)) {
                Place.moveTop(t.bottom() + 1);
                moved = true;
            }
    }
    return Place;
}

qint64 Covered(const QRect& A, const QRect& B)
{
    const QRect common = A.intersected(B);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// How far the frame reaches beyond the client area on each side; nothing
// while the platform does not know the frame yet.
QMargins FrameMargins(const QWidget* Window)
{
    const QRect frame = Window->frameGeometry();
    const QRect client = Window->geometry();
    return {qMax(0, client.left() - frame.left()), qMax(0, client.top() - frame.top()),
            qMax(0, frame.right() - client.right()), qMax(0, frame.bottom() - client.bottom())};
}

} // namespace

QRect PreviewFrame(const TPreviewPlacing& Placing, const platform::TMonitorList& Monitors)
{
    const QRect& window = Placing.Window;
    const QSize size = Placing.Size;
    std::optional<QRect> saved;
    if (Placing.Saved) {
        saved = IntoArea(*Placing.Saved, WorkAreaOf(*Placing.Saved, Monitors));
        if (!saved->intersects(window))
            return *saved;
    }

    const QRect area = WorkAreaOf(window, Monitors);
    std::vector<QRect> taken = Placing.Others;
    taken.push_back(window);
    const auto clear = [&](const QRect& Place) {
        return std::none_of(taken.begin(), taken.end(), [&](const QRect& t) { return t.intersects(Place); });
    };
    // The columns tried, in this order: right of the window, left of it,
    // then right and left of each other preview.
    std::vector<int> columns{window.right() + 1, window.left() - size.width()};
    for (const QRect& other : Placing.Others) {
        columns.push_back(other.right() + 1);
        columns.push_back(other.left() - size.width());
    }
    const auto atTop = [&](int Left) { return QRect(QPoint(Left, window.top()), size); };
    for (const int left : columns) {
        const QRect place = BelowTaken(atTop(left), taken);
        if (area.isEmpty() || area.contains(place))
            return place;
    }
    for (const int left : columns) {
        const QRect place = IntoArea(atTop(left), area);
        if (clear(place))
            return place;
    }
    if (!area.isEmpty() && !Placing.Smallest.isEmpty()) {
        // The room right and left of the window inside the work area.
        const int right = area.right() - window.right();
        const int left = window.left() - area.left();
        for (const bool toRight : {right >= left, right < left}) {
            const QSize fit(qMin(size.width(), toRight ? right : left), qMin(size.height(), area.height()));
            if (fit.width() < Placing.Smallest.width() || fit.height() < Placing.Smallest.height())
                continue;
            const QRect top(QPoint(toRight ? window.right() + 1 : window.left() - fit.width(), window.top()), fit);
            const QRect below = BelowTaken(top, taken);
            if (area.contains(below))
                return below;
            const QRect in = IntoArea(top, area);
            if (clear(in))
                return in;
        }
    }

    if (saved)
        return *saved;
    QRect least;
    qint64 leastCovered = std::numeric_limits<qint64>::max();
    for (const int left : {columns[0], columns[1]}) {
        const QRect place = IntoArea(BelowTaken(atTop(left), Placing.Others), area);
        const qint64 covered = Covered(place, window);
        if (covered < leastCovered) {
            least = place;
            leastCovered = covered;
        }
    }
    return least;
}

void PlacePreview(QWidget* Preview, TRTTIFormBounds& Bound)
{
    Preview->setProperty(PreviewMark, true);
    const bool stored = Bound.LoadFromFile();
    if (!stored)
        Bound.InitializeFromForm(Preview);
    Bound.SelfToForm(Preview);

    QWidget* window = Preview->parentWidget() ? Preview->parentWidget()->window() : nullptr;
    if (!window || window == Preview || !window->isVisible())
        return;
    // A minimised or maximised preview has no place of its own to choose.
    if (Preview->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    QMargins margins = FrameMargins(Preview);
    if (margins.isNull())
        margins = FrameMargins(window);

    TPreviewPlacing placing;
    placing.Window = window->frameGeometry();
    placing.Size = Preview->size().grownBy(margins);
    placing.Smallest = (Preview->size() / 2)
                           .expandedTo(Preview->minimumSizeHint())
                           .expandedTo(Preview->minimumSize())
                           .boundedTo(Preview->size())
                           .grownBy(margins);
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != Preview && other->isVisible() && other->property(PreviewMark).toBool()
            && other->parentWidget() && other->parentWidget()->window() == window)
            placing.Others.push_back(other->frameGeometry());
    if (stored)
        placing.Saved = Preview->geometry().marginsAdded(margins);
    // The client area goes where the frame leaves it: positions given to the
    // platform are those of the client area.
    Preview->setGeometry(PreviewFrame(placing, platform::Monitors()).marginsRemoved(margins));
}
