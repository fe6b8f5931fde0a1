#include "controls/SaveFailure.h"

#include "controls/CommonDialogs.h"
#include "persistence/WriteFailure.h"
#include "platform/DebugOutput.h"

#include <QCoreApplication>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <stdexcept>

namespace {

// The writer's error, when it says the file and the reason apart.
const EFWriteError* NamedCreateError(const std::exception& Error)
{
    const auto* create = dynamic_cast<const EFWriteError*>(&Error);
    return create && !create->UserReason().isEmpty() ? create : nullptr;
}

// The words for a failure that carries none of the user's language: what
// the user reads is never the exception's English text (that goes to the
// debugger output).
const QString GenericReason = QStringLiteral("思わぬエラーで書き込めませんでした");

// The window a box goes over: Window while the user sees it. A box over a
// hidden window (the navigation window hides as the tool it opened shows; a
// window hidden to the tray) would open under the windows on screen while
// it holds them all: it goes over the active window instead, else over a
// window of the program on screen, else over none (a window of its own).
QWidget* BoxOwner(QWidget* Window)
{
    if (Window && Window->window()->isVisible())
        return Window;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    // A window of its own first (a tool's window, not a preview beside it).
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const bool own : {true, false})
        for (QWidget* window : windows) {
            const Qt::WindowType type = window->windowType();
            if (window->isVisible() && !window->isMinimized() && (!own || !window->parentWidget())
                && (type == Qt::Window || type == Qt::Tool || type == Qt::Dialog) && !qobject_cast<QDialog*>(window))
                return window;
        }
    return nullptr;
}

} // namespace

QString SaveFailureReason(const std::exception& Error)
{
    const EFWriteError* create = NamedCreateError(Error);
    return create ? create->UserReason() : GenericReason;
}

QString SaveFailureText(const std::exception& Error)
{
    QString text = QStringLiteral("保存できませんでした。\n");
    const EFWriteError* create = NamedCreateError(Error);
    if (!create)
        return text + GenericReason;
    if (!create->FileName().isEmpty())
        text += create->FileName() + u'\n';
    return text + create->UserReason();
}

QString SaveFailureLine(const std::exception& Error)
{
    const QString text = QStringLiteral("保存できませんでした: ");
    const EFWriteError* create = NamedCreateError(Error);
    if (!create)
        return text + GenericReason;
    if (create->FileName().isEmpty())
        return text + create->UserReason();
    return text + create->FileName() + QStringLiteral("（") + create->UserReason() + QStringLiteral("）");
}

QString BoxTitle(const QWidget* Window)
{
    const QString title = Window ? Window->window()->windowTitle() : QString();
    return title.isEmpty() ? QStringLiteral("Quillmar") : title;
}

QMessageBox* NewMessageBox(QWidget* Window, QMessageBox::Icon Icon, const QString& Text,
                           QMessageBox::StandardButtons Buttons)
{
    return new QMessageBox(Icon, BoxTitle(Window), Text, Buttons,
                           Window ? Window : QApplication::activeWindow());
}

QMessageBox* NewWarningBox(QWidget* Window, const QString& Text)
{
    return NewMessageBox(Window, QMessageBox::Warning, Text);
}

QMessageBox::StandardButton ShowMessageBox(QWidget* Window, QMessageBox::Icon Icon, const QString& Text,
                                           QMessageBox::StandardButtons Buttons,
                                           QMessageBox::StandardButton Default)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QMessageBox::NoButton;
    const QPointer<QMessageBox> box = NewMessageBox(BoxOwner(Window), Icon, Text, Buttons);
    box->setWindowTitle(BoxTitle(Window));
    if (Default != QMessageBox::NoButton)
        box->setDefaultButton(Default);
    CommonDialogRunner().ShowModal(*box);
    // Freed with its window when that went while the box was shown.
    if (!box)
        return QMessageBox::NoButton;
    const QMessageBox::StandardButton answer = box->standardButton(box->clickedButton());
    delete box.data();
    return answer;
}

void ShowWarningBox(QWidget* Window, const QString& Text)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    ShowMessageBox(Window, QMessageBox::Warning, Text);
}

void ShowSaveFailure(QWidget* Window, const char* Where, const std::exception& Error)
{
    const QString text = SaveFailureText(Error);
    platform::OutputDebugString(QStringLiteral("%1: %2 (%3)").arg(QLatin1String(Where), text, QString::fromUtf8(Error.what())));
    ShowWarningBox(Window, text);
}

bool SaveOrShowFailure(QWidget* Window, const char* Where, const std::function<void()>& Save)
{
    try {
        Save();
        return true;
    } catch (const std::exception& e) {
        platform::Guarded(Where, [&] { ShowSaveFailure(Window, Where, e); });
    } catch (...) {
        platform::Guarded(Where, [&] { ShowSaveFailure(Window, Where, std::runtime_error("unknown error")); });
    }
    return false;
}
