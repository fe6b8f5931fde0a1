#include "dialogue/FormSerif.h"

#include "host/ToolTitles.h"

#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

bool SerifOpen = false;

namespace {

QIcon SerifIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 0, 128));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 2, 14, 10), 3, 3);
    painter.drawPolygon(QPolygonF({QPointF(4, 11), QPointF(4, 15), QPointF(8, 11)}));
    return QIcon(pixmap);
}

} // namespace

TFormSerif::TFormSerif(QObject* AOwner)
    : TToolForm(AOwner, std::make_unique<TRTTIFormBounds>(), QStringLiteral("Serif"),
                QStringLiteral("SerifWindow.ini"), SerifOpen)
{
    setWindowTitle(SerifWindowTitle);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    SetDesignFont(QStringLiteral("Segoe UI"), 12);
    resize(292, 441);
    setWindowIcon(SerifIcon());

    TraySerif = new QSystemTrayIcon(windowIcon(), this);
    connect(TraySerif, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason Reason) {
        if (Reason == QSystemTrayIcon::Trigger)
            TraySerifClick();
    });
}

TFormSerif::~TFormSerif() = default;

void TFormSerif::RequestClose()
{
    FCloseRequested = true;
    close();
}

void TFormSerif::FormShow()
{
    // Coming back from the tray: the window is still where it was.
    if (SerifOpen)
        return;
    TToolForm::FormShow();
}

void TFormSerif::FormClose(TCloseAction& Action)
{
    if (!FCloseRequested && WatchersStarted()) {
        TraySerif->show();
        Action = caHide;
        return;
    }
    TToolForm::FormClose(Action);
    TraySerif->hide();
}

void TFormSerif::TraySerifClick()
{
    show();
}

bool TFormSerif::WatchersStarted() const
{
    return false;
}
