#include "controls/SaveFailure.h"

#include "controls/CommonDialogs.h"
#include "persistence/WriteFailure.h"
#include "platform/DebugOutput.h"

#include <QCoreApplication>
#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <stdexcept>

namespace {

// The writer's error, when it says the file and the reason apart.
const EFWriteError* NamedCreateError(const std::exception& Error)
{
    const auto* create = dynamic_cast<const EFWriteError*>(&Error);
    return create && !create->UserReason().isEmpty() ? create : nullptr;
}

} // namespace

QString SaveFailureText(const std::exception& Error)
{
    QString text = QStringLiteral("保存できませんでした。\n");
    const EFWriteError* create = NamedCreateError(Error);
    if (!create)
        return text + QString::fromUtf8(Error.what());
    if (!create->FileName().isEmpty())
        text += create->FileName() + u'\n';
    return text + create->UserReason();
}

QString SaveFailureLine(const std::exception& Error)
{
    const QString text = QStringLiteral("保存できませんでした: ");
    const EFWriteError* create = NamedCreateError(Error);
    if (!create)
        return text + QString::fromUtf8(Error.what());
    if (create->FileName().isEmpty())
        return text + create->UserReason();
    return text + create->FileName() + QStringLiteral("（") + create->UserReason() + QStringLiteral("）");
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
