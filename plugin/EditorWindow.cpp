#include "plugin/EditorWindow.h"

#include "controls/SaveFailure.h"
#include "host/Form.h"
#include "host/WriteLog.h"
#include "persistence/FileErrors.h"
#include "platform/DebugOutput.h"
#include "platform/Monitors.h"
#include "plugin/CopyAlias.h"
#include "plugin/EditorCommandEvent.h"
#include "plugin/QtApplication.h"
#include "plugin/ToolForms.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPalette>
#include <QPointer>
#include <QPushButton>

#include <exception>

const TEditorCommand EditorCommands[EditorCommandCount] = {
    {1001, "立ち絵", &ShowCharaForm},
    {1002, "表情", &ShowCharaFaceForm},
    {1003, "セリフ", &ShowSerifForm},
    {1004, "Explorer", &ShowExplorerForm},
    {1005, "音楽", &ShowMusicForm},
    {1006, "コピー", &CopyFocusedObjectAlias},
};

namespace {

QPointer<TEditorWindow> GEditorWindow;

constexpr int kButtonLeft = 10;
constexpr int kButtonTop = 10;
constexpr int kButtonStep = 90;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 30;

// A failure of a button's command stays inside the window: it is logged and
// shown on the debugger output, and the host's message loop goes on.
void ReportCommandFailure(int CommandId, const QString& Message)
{
    const QString text = QStringLiteral("EditorWindowProc exception: command %1: %2").arg(CommandId).arg(Message);
    WriteLog(text);
    platform::OutputDebugString(text);
}

} // namespace

TEditorWindow::TEditorWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    // The window class "Quillmar": arrow cursor, a solid background of
    // RGB 36, 36, 36, no icon and no menu.
    setObjectName(QStringLiteral("Quillmar"));
    setWindowTitle(QStringLiteral("Quillmar"));
    setCursor(Qt::ArrowCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(36, 36, 36));
    setPalette(pal);
    setAutoFillBackground(true);
    // Its own size holds the row of buttons with the same margin all round,
    // so that a host honouring the size shows every button.
    setGeometry(0, 0, 2 * kButtonLeft + kButtonStep * (EditorCommandCount - 1) + kButtonWidth,
                2 * kButtonTop + kButtonHeight);
    // The buttons sit at fixed places: smaller, the window would cut them.
    setMinimumSize(size());

    for (int i = 0; i < EditorCommandCount; ++i) {
        const TEditorCommand& command = EditorCommands[i];
        auto* button = new QPushButton(QString::fromUtf8(command.Caption), this);
        button->setProperty(EditorControlIdProperty, command.CommandId);
        button->setGeometry(kButtonLeft + kButtonStep * i, kButtonTop, kButtonWidth, kButtonHeight);
        const int id = command.CommandId;
        connect(button, &QPushButton::clicked, this, [this, id] {
            TEditorCommandEvent message{uintptr_t(id)};
            QCoreApplication::sendEvent(this, &message);
        });
    }
}

QPushButton* TEditorWindow::Button(int CommandId) const
{
    for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (button->property(EditorControlIdProperty).toInt() == CommandId)
            return button;
    return nullptr;
}

bool TEditorWindow::event(QEvent* Event)
{
    return EditorWindowProc(Event);
}

bool TEditorWindow::EditorWindowProc(QEvent* Event)
{
    if (Event->type() != TEditorCommandEvent::EventType)
        return QWidget::event(Event);
    const int commandId = int(static_cast<TEditorCommandEvent*>(Event)->WParam & 0xFFFF);
    try {
        DispatchEditorCommand(commandId);
    } catch (const EFCreateError& E) {
        // A file the user asked for was not written (the コピー button on a
        // full disk): the user is told, not only the log.
        ReportCommandFailure(commandId, QString::fromUtf8(E.what()));
        platform::Guarded("EditorWindowProc", [&] { ShowSaveFailure(this, "EditorWindowProc", E); });
    } catch (const std::exception& E) {
        ReportCommandFailure(commandId, QString::fromUtf8(E.what()));
    } catch (...) {
        ReportCommandFailure(commandId, QStringLiteral("unknown exception"));
    }
    return true;
}

TEditorWindow* CreateEditorWindow(HostTable* Host)
{
    Host->set_plugin_information(u"Quillmar 拡張エディタ");
    EnsureQtApplication();
    // Popup style: no caption, no border, not visible until the host shows
    // it as its client.
    auto* window = new TEditorWindow();
    GEditorWindow = window;
    SetFirstPlacement(&PlaceBesideEditorWindow);
    Host->register_window_client(u"Quillmar", reinterpret_cast<HostWindowHandle>(window->winId()));
    return window;
}

void DispatchEditorCommand(int CommandId)
{
    for (const TEditorCommand& command : EditorCommands) {
        if (command.CommandId == CommandId) {
            command.Proc();
            return;
        }
    }
}

TEditorWindow* EditorWindow()
{
    return GEditorWindow.data();
}

void FreeEditorWindow()
{
    SetFirstPlacement(nullptr);
    delete GEditorWindow.data();
    GEditorWindow = nullptr;
}

void PlaceBesideEditorWindow(QWidget* Form)
{
    const TEditorWindow* editor = GEditorWindow.data();
    if (!editor || !editor->isVisible() || !Form)
        return;
    const QRect anchor(editor->mapToGlobal(QPoint(0, 0)), editor->size());
    const platform::TMonitorList monitors = platform::Monitors();
    const int monitor = platform::MonitorIndexFromRect(monitors, anchor);
    if (monitor < 0)
        return;
    const QRect work = monitors[monitor].WorkArea;

    int shown = 0;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != Form && w->isVisible() && qobject_cast<const TForm*>(w))
            ++shown;
    const int step = EditorCascadeStep * (shown % 8);
    const QSize size = Form->frameGeometry().size();
    constexpr int gap = 8;

    QPoint at(anchor.right() + 1 + gap + step, anchor.top() + step);
    if (at.x() + size.width() > work.right() + 1) {
        at.setX(anchor.left() - gap - size.width() - step);
        if (at.x() < work.left())
            at = QPoint(anchor.left() + step, anchor.bottom() + 1 + gap + step);
    }
    at.setX(qBound(work.left(), at.x(), qMax(work.left(), work.right() + 1 - size.width())));
    at.setY(qBound(work.top(), at.y(), qMax(work.top(), work.bottom() + 1 - size.height())));
    Form->move(at);
}
