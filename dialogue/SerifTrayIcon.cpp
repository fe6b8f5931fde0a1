/*
 * Keeps the tray icon's shown state in FVisible; the QSystemTrayIcon is made on the first show
 * where the system has a tray, and from then on follows every setVisible.
 */
#include "dialogue/SerifTrayIcon.h"

#include <utility>

namespace {

// Empty unless a test set it; Available then gives the system's answer.
std::function<bool()> GTrayAvailable;

} // namespace

TSerifTrayIcon::TSerifTrayIcon(const QIcon& Icon, QObject* parent) : QObject(parent), FIcon(Icon) {}

TSerifTrayIcon::~TSerifTrayIcon() = default;

void TSerifTrayIcon::setVisible(bool Visible)
{
    FVisible = Visible;
    // Made when first shown: a tray may have come since the window opened.
    if (Visible && !FTray && QSystemTrayIcon::isSystemTrayAvailable()) {
        FTray = new QSystemTrayIcon(FIcon, this);
        connect(FTray, &QSystemTrayIcon::activated, this, &TSerifTrayIcon::activated);
    }
    if (FTray)
        FTray->setVisible(Visible);
}

bool TSerifTrayIcon::Available()
{
    return GTrayAvailable ? GTrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

std::function<bool()> TSerifTrayIcon::SetTrayAvailability(std::function<bool()> Answer)
{
    return std::exchange(GTrayAvailable, std::move(Answer));
}
