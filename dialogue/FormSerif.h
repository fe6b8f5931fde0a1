#pragma once
// The dialogue tool window (tool 3, "Serif"). While its folder watchers run,
// closing it only hides it and shows its tray icon; a click on the icon brings
// it back. RequestClose closes it for good.
#include "host/Form.h"
#include "persistence/RTTIFormPosition.h"

#include <memory>

class QSystemTrayIcon;

class TFormSerif : public TToolForm
{
    Q_OBJECT
public:
    explicit TFormSerif(QObject* AOwner = nullptr);
    ~TFormSerif() override;

    // Closes the window so that it is freed even while watching.
    void RequestClose();

    QSystemTrayIcon* TraySerif = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void TraySerifClick();
    // Whether the folder watchers run; closing then hides to the tray.
    virtual bool WatchersStarted() const;

private:
    bool FCloseRequested = false;
};

// True from the dialogue window's first show to its final close; it stays
// true while the window hides in the tray.
extern bool SerifOpen;
