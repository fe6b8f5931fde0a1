#include "dialogue/SerifTrayIcon.h"

TSerifTrayIcon::TSerifTrayIcon(const QIcon& Icon, QObject* parent) : QObject(parent)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    FTray = new QSystemTrayIcon(Icon, this);
    connect(FTray, &QSystemTrayIcon::activated, this, &TSerifTrayIcon::activated);
}

TSerifTrayIcon::~TSerifTrayIcon() = default;

void TSerifTrayIcon::setVisible(bool Visible)
{
    FVisible = Visible;
    if (FTray)
        FTray->setVisible(Visible);
}
