#pragma once
// The tray icon of the dialogue window. Not every desktop has a system tray
// (a session without a notification area, the offscreen platform): the
// window hides to the tray only where there is one (Available), and
// otherwise closes. Where a test stands in for the tray
// (SetTrayAvailability) but the system has none, the icon keeps its shown
// state by itself and draws nothing, so that hiding the window to the tray
// and bringing it back behave the same. A click on the real icon arrives as
// activated, like the icon of the system.
#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>

class TSerifTrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit TSerifTrayIcon(const QIcon& Icon, QObject* parent = nullptr);
    ~TSerifTrayIcon() override;

    bool isVisible() const { return FVisible; }
    void setVisible(bool Visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    // Whether the icon is in the system's tray (made there when first shown
    // where the system has one).
    bool HasSystemTray() const { return FTray != nullptr; }

    // Whether the desktop has a tray to hide a window to now: the system's
    // answer, unless a test chose one.
    static bool Available();
    // A test's answer for Available (nil: the system's again); answers the
    // one it replaces.
    static std::function<bool()> SetTrayAvailability(std::function<bool()> Answer);

signals:
    void activated(QSystemTrayIcon::ActivationReason Reason);

private:
    QSystemTrayIcon* FTray = nullptr;
    QIcon FIcon;
    bool FVisible = false;
};
