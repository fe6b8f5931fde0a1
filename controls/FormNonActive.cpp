/*
 * Sets up a frameless, always-on-top tool window that shows without being activated and takes no
 * focus, painted in the button colour with a 12-pixel font and BorderWidth pixels left free on
 * every side.
 */
#include "controls/FormNonActive.h"

#include <QFont>
#include <QPalette>

TFormNonActive::TFormNonActive(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus)
{
    // Shown like any window, but never activated, so the serving window keeps
    // the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("FormNonActive"));
    // Laid-out content stays BorderWidth pixels in from each edge, where the filled background
    // shows as a frame.
    setContentsMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(12);
    setFont(f);
    resize(636, 476);
}
