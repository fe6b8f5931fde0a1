#include "controls/RTTIFormPosition.h"

#include "platform/Monitors.h"

#include <QWidget>

namespace {

constexpr Qt::WindowStates kNotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

void MakeNormal(QWidget* Form)
{
    if (Form->windowState() & kNotNormal)
        Form->setWindowState(Form->windowState() & ~kNotNormal);
}

// Positions are those of the window's client area: the frame around it is the
// platform's, and may only be known once the window is on screen, so reading
// and writing the client area keeps a place exactly through any number of
// openings.
QPoint PlaceOf(const QWidget* Form)
{
    return Form->geometry().topLeft();
}

void MoveTo(QWidget* Form, const QPoint& Place)
{
    Form->setGeometry(QRect(Place, Form->size()));
}

bool Inside(const QRect& Area, qint64 X, qint64 Y)
{
    // The left and top edges belong to the area, the right and bottom ones
    // do not.
    return !Area.isEmpty() && X >= Area.left() && Y >= Area.top() && X < qint64(Area.left()) + Area.width()
        && Y < qint64(Area.top()) + Area.height();
}

} // namespace

// ---------------------------------------------------------------------------
// TRTTIFormPosition

void TRTTIFormPosition::InitializeFromForm(QWidget* Form)
{
    const platform::TMonitorList monitors = platform::Monitors();
    const int primary = platform::PrimaryMonitorIndex(monitors);
    const QSize screen = primary >= 0 ? monitors[primary].Bounds.size() : QSize();
    FLeft = screen.width() / 2 - Form->width() / 2;
    FTop = screen.height() / 2 - Form->height() / 2;
}

void TRTTIFormPosition::FormToSelf(QWidget* Form)
{
    const platform::TMonitorList monitors = platform::Monitors();
    const int monitor = platform::MonitorIndexFromRect(monitors, Form->geometry());
    FMonitor = monitor >= 0 ? monitor : 0;
    MakeNormal(Form);
    const QPoint origin = monitor >= 0 ? monitors[monitor].WorkArea.topLeft() : QPoint();
    const QPoint place = PlaceOf(Form);
    FLeft = place.x() - origin.x();
    FTop = place.y() - origin.y();
}

void TRTTIFormPosition::SelfToForm(QWidget* Form)
{
    const platform::TMonitorList monitors = platform::Monitors();
    if (monitors.isEmpty())
        return;
    if (FMonitor < 0 || FMonitor >= monitors.size())
        FMonitor = platform::PrimaryMonitorIndex(monitors);
    const QRect& work = monitors[FMonitor].WorkArea;
    // Wide enough for any offset a file can hold.
    const qint64 x = qint64(work.left()) + FLeft;
    const qint64 y = qint64(work.top()) + FTop;
    for (const platform::TMonitor& m : monitors) {
        if (Inside(m.WorkArea, x, y)) {
            MoveTo(Form, QPoint(int(x), int(y)));
            return;
        }
    }
    MoveTo(Form, platform::DesktopCenterPosition(monitors, Form->size()));
}

// ---------------------------------------------------------------------------
// TRTTIFormBounds

void TRTTIFormBounds::InitializeFromForm(QWidget* Form)
{
    TRTTIFormPosition::InitializeFromForm(Form);
    FWidth = Form->width();
    FHeight = Form->height();
}

void TRTTIFormBounds::FormToSelf(QWidget* Form)
{
    const Qt::WindowStates state = Form->windowState();
    FWindowState = (state & Qt::WindowMinimized) ? 1 : (state & Qt::WindowMaximized) ? 2 : 0;
    TRTTIFormPosition::FormToSelf(Form);
    FWidth = Form->width();
    FHeight = Form->height();
}

void TRTTIFormBounds::SelfToForm(QWidget* Form)
{
    TRTTIFormPosition::SelfToForm(Form);
    MakeNormal(Form);
    Form->resize(qMax(FWidth, 0), qMax(FHeight, 0));
    // Checked on the size the window took, each side on its own.
    if (Form->width() < 100)
        Form->resize(320, Form->height());
    if (Form->height() < 100)
        Form->resize(Form->width(), 200);
    // The window lies wholly inside the work area its corner was placed on: a
    // size beyond it (a hand-edited file, a monitor that became smaller)
    // would give a window whose pixels cannot even be allocated, and a window
    // running over the edge would be stored against the neighbouring monitor
    // on closing and come back elsewhere. What the window took is what the
    // object then holds, so that the next opening places it the same way.
    const platform::TMonitorList monitors = platform::Monitors();
    const QRect placed = Form->geometry();
    int monitor = -1;
    for (int i = 0; i < monitors.size() && monitor < 0; ++i)
        if (Inside(monitors[i].WorkArea, placed.left(), placed.top()))
            monitor = i;
    if (monitor < 0)
        monitor = platform::MonitorIndexFromRect(monitors, placed);
    if (monitor >= 0 && !monitors[monitor].WorkArea.isEmpty()) {
        const QRect& work = monitors[monitor].WorkArea;
        const int width = qMin(Form->width(), work.width());
        const int height = qMin(Form->height(), work.height());
        const int left = qBound(work.left(), placed.left(), work.left() + work.width() - width);
        const int top = qBound(work.top(), placed.top(), work.top() + work.height() - height);
        Form->setGeometry(QRect(left, top, width, height));
        FWidth = Form->width();
        FHeight = Form->height();
    }
    if (FWindowState == 1)
        Form->setWindowState(Qt::WindowMinimized);
    else if (FWindowState == 2)
        Form->setWindowState(Qt::WindowMaximized);
}
