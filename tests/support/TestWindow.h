#pragma once
// Showing widgets in tests: one call that shows a widget and waits until the
// (offscreen) platform has exposed it, and a test window that holds the
// control under test, optionally beside an edit line to move the focus to.
#include "controls/FillLayout.h"

#include <QApplication>
#include <QLineEdit>
#include <QRect>
#include <QSize>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// Shows Window and waits until it is exposed; false when it never is.
inline bool ShowAndWait(QWidget* Window)
{
    Window->show();
    return QTest::qWaitForWindowExposed(Window);
}

inline bool ShowAndWait(QWidget& Window)
{
    return ShowAndWait(&Window);
}

// A window of Size. With a ControlRect, Put places the control there and an
// edit line lies at OtherRect (when given); without one, the control fills
// the window.
class TTestWindow
{
public:
    explicit TTestWindow(QSize Size, QRect ControlRect = {}, QRect OtherRect = {})
        : FWindow(std::make_unique<QWidget>()), FControlRect(ControlRect)
    {
        FWindow->resize(Size);
        if (!OtherRect.isEmpty()) {
            FOther = new QLineEdit(FWindow.get());
            FOther->setGeometry(OtherRect);
        }
        if (ControlRect.isEmpty()) {
            NoMargins(new QVBoxLayout(FWindow.get()));
        }
    }
    virtual ~TTestWindow() = default;
    TTestWindow(const TTestWindow&) = delete;
    TTestWindow& operator=(const TTestWindow&) = delete;

    template <class C>
    C* Put(C* Control)
    {
        Control->setParent(FWindow.get());
        if (FControlRect.isEmpty())
            FWindow->layout()->addWidget(Control);
        else
            Control->setGeometry(FControlRect);
        return Control;
    }

    // Shows the window, waits until it is exposed, activates it and runs
    // what the showing posted.
    bool Show()
    {
        if (!ShowAndWait(FWindow.get()))
            return false;
        FWindow->activateWindow();
        QApplication::processEvents();
        return true;
    }

    QWidget* Window() const { return FWindow.get(); }
    QLineEdit* Other() const { return FOther; }

protected:
    std::unique_ptr<QWidget> FWindow;

private:
    QRect FControlRect;
    QLineEdit* FOther = nullptr;
};
