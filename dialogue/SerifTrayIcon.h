#pragma once
// The tray icon of the dialogue window. Not every desktop has a system tray
// (a session without a notification area, the offscreen platform): the icon
// then keeps its shown state by itself and draws nothing, so that hiding the
// window to the tray and bringing it back behave the same everywhere. A
// click on the real icon arrives as activated, like the icon of the system.
#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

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
    // Whether the system has a tray that shows the icon.
    bool HasSystemTray() const { return FTray != nullptr; }

signals:
    void activated(QSystemTrayIcon::ActivationReason Reason);

private:
    QSystemTrayIcon* FTray = nullptr;
    bool FVisible = false;
};
