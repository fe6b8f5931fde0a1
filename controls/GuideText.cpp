/*
 * Creates a guide widget on the pane, or on a scroll area's viewport, so it scrolls with nothing
 * and covers the visible area. The guide keeps covering its parent by filtering the parent's
 * resize and child-added events, and it paints its text only while the emptiness test passes.
 */
#include "controls/GuideText.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

namespace {

QWidget* HostOf(QWidget* Pane)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Pane))
        return area->viewport();
    return Pane;
}

} // namespace

TGuideText::TGuideText(QWidget* Pane, const QString& Text, std::function<bool()> Empty)
    : QWidget(HostOf(Pane)), FText(Text), FEmpty(std::move(Empty))
{
    setObjectName(QStringLiteral("GuideText"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    parentWidget()->installEventFilter(this);
    // The guide starts at the parent's full size and on top; eventFilter keeps both true after
    // later resizes and new children.
    setGeometry(parentWidget()->rect());
    raise();
    show();
}

bool TGuideText::IsShowing() const
{
    return isVisible() && (!FEmpty || FEmpty());
}

bool TGuideText::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == parentWidget()) {
        if (Event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (Event->type() == QEvent::ChildAdded) {
            // Widgets put on the pane later would hide the guide.
            raise();
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TGuideText::paintEvent(QPaintEvent*)
{
    // A failing test paints nothing, though the widget stays visible; IsShowing applies the same
    // test.
    if (FEmpty && !FEmpty())
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, FText);
}
