#include "controls/SaveFailure.h"

#include "controls/CommonDialogs.h"
#include "platform/DebugOutput.h"

#include <QCoreApplication>
#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <stdexcept>

QString SaveFailureText(const std::exception& Error)
{
    return QStringLiteral("保存できませんでした。\n") + QString::fromUtf8(Error.what());
}

QString SaveFailureLine(const std::exception& Error)
{
    return QStringLiteral("保存できませんでした: ") + QString::fromUtf8(Error.what());
}

void ShowSaveFailure(QWidget* Window, const char* Where, const std::exception& Error)
{
    const QString text = SaveFailureText(Error);
    platform::OutputDebugString(QStringLiteral("%1: %2").arg(QLatin1String(Where), text));
    // No message without an event loop to show it in (a save at shut-down).
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QString caption = Window ? Window->window()->windowTitle() : QString();
    if (caption.isEmpty())
        caption = QCoreApplication::applicationName();
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, Window);
    CommonDialogRunner().ShowModal(box);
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
