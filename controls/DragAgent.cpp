/*
 * Turns mouse events on a control into a file drag. TDragAgent filters press, double-click, move
 * and release on the control (its viewport for scroll areas) and any extra display widgets: a
 * press gathers the files, a move past DragThreshold builds the data object once and runs one
 * platform drag loop, and QueryContinueDrag or the release ends it. A double-click cancel blocks
 * new drags until the block timer ticks. TDragShellFile gets its files from OnDragRequest and
 * builds the data object from full, existing paths. DragAgentStartup and DragAgentShutdown pair
 * the platform's OLE set-up around all this.
 */
#include "controls/DragAgent.h"

#include "platform/SystemClipboard.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace {

// Set only by a successful OleInitialize, so shutdown undoes nothing it did not do.
bool gOleInitialized = false;

// Scroll areas get their mouse events on the viewport, so the filter must sit there, not on the
// frame.
QWidget* MouseWidgetOf(QWidget* Control)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Control))
        if (area->viewport())
            return area->viewport();
    return Control;
}

bool IsSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

} // namespace

// ---------------------------------------------------------------------------
// TDragAgent

TDragAgent::TDragAgent(QObject* AOwner) : QObject(AOwner)
{
    // Not single-shot: each tick clears the double-click block set by CtrlDragCancel.
    FTimer = new QTimer(this);
    FTimer->setInterval(BlockIntervalMs);
    connect(FTimer, &QTimer::timeout, this, &TDragAgent::BlockTimerTick);
}

TDragAgent::~TDragAgent()
{
    // The filter must not outlive the agent on a control that stays.
    Detach();
}

void TDragAgent::Attach(QWidget* Control)
{
    // Only one control at a time: the filters of the previous one are removed first.
    Detach();
    if (!Control)
        return;
    FTarget = Control;
    AttachAlso(Control);
}

void TDragAgent::AttachAlso(QWidget* Display)
{
    if (!FTarget || !Display)
        return;
    // The same widget is filtered once, however often it is added.
    QWidget* mouse = MouseWidgetOf(Display);
    if (FMouseWidgets.contains(mouse))
        return;
    FMouseWidgets.append(mouse);
    mouse->installEventFilter(this);
}

void TDragAgent::Detach()
{
    // QPointer skips widgets already destroyed.
    for (const QPointer<QWidget>& mouse : std::as_const(FMouseWidgets))
        if (mouse)
            mouse->removeEventFilter(this);
    FMouseWidgets.clear();
    FTarget = nullptr;
}

void TDragAgent::DragMouseDown(QObject* /*Sender*/, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // Only the left button starts a drag, and none while a double-click block is on.
    if (Button != Qt::LeftButton || FMouseDBClicked)
        return;
    FMouseDown = true;
    // Files are asked for at the press, before the target is reported, and the start point is
    // recorded last.
    PrepareDragFiles();
    DoDragTarget(Button, Shift, X, Y);
    FDragStartPos = QPoint(X, Y);
}

void TDragAgent::DragMouseMove(QObject* /*Sender*/, Qt::KeyboardModifiers /*Shift*/, int X, int Y)
{
    if (!FMouseDown)
        return;
    // Moves within DragThreshold pixels on both axes count as a click; e.g. a threshold of 4 and a
    // move from (10,10) to (13,14) starts nothing.
    if (std::abs(X - FDragStartPos.x()) <= DragThreshold && std::abs(Y - FDragStartPos.y()) <= DragThreshold)
        return;
    DoDragging();
    // FIsDragging makes the drag start once per press; if building the data throws, eventFilter
    // logs it and no retry happens until the release.
    if (FMouseDown && !FIsDragging && !FMouseDBClicked) {
        FIsDragging = true;
        PrepareDataObject(false);
        StartOleDrag();
    }
}

void TDragAgent::DragMouseUp(QObject* /*Sender*/, Qt::MouseButton /*Button*/, Qt::KeyboardModifiers /*Shift*/,
                             int /*X*/, int /*Y*/)
{
    FMouseDown = false;
    FIsDragging = false;
    DoDragCancel();
}

void TDragAgent::StartOleDrag()
{
    // The loop may run for a while; the data object must live through it
    // even if a nested event replaces FDataObject.
    const platform::IDataObjectPtr data = FDataObject;
    quint32 effect = platform::DROPEFFECT_NONE;
    // Neither the chosen effect nor the result matters: a drag without data
    // fails at once and the agent stays dragging until the release.
    platform::DoDragDrop(data.get(), this, platform::DROPEFFECT_COPY, &effect);
}

platform::HRESULT TDragAgent::QueryContinueDrag(bool EscapePressed, quint32 KeyState)
{
    // A cancel leaves FMouseDown and FIsDragging set; the next release over the control clears
    // them.
    if (EscapePressed || (KeyState & platform::MK_RBUTTON))
        // The flags stay until the next release over the control.
        return platform::DRAGDROP_S_CANCEL;
    if (KeyState & platform::MK_LBUTTON)
        return platform::S_OK;
    // The left button was let go inside the drag loop, so the press ends here and the drop goes
    // ahead.
    DoDragCancel();
    FMouseDown = false;
    FIsDragging = false;
    return platform::DRAGDROP_S_DROP;
}

platform::HRESULT TDragAgent::GiveFeedback(quint32 /*Effect*/)
{
    return platform::DRAGDROP_S_USEDEFAULTCURSORS;
}

void TDragAgent::CtrlDragCancel(QObject* /*Sender*/)
{
    // Blocks new drags and drops the prepared files, so the double-click does not also drag them.
    FMouseDBClicked = true;
    // Like a timer being enabled: one already running is not restarted.
    if (!FTimer->isActive())
        FTimer->start();
    PrepareDataObject(true);
    DoDragCancel();
}

void TDragAgent::BlockTimerTick()
{
    FMouseDBClicked = false;
}

void TDragAgent::DoDragTarget(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (OnDragTarget)
        OnDragTarget(this, Button, Shift, X, Y);
}

void TDragAgent::DoDragCancel()
{
    if (OnDragCancel)
        OnDragCancel(this);
}

void TDragAgent::DoDragging()
{
    if (OnDragging)
        OnDragging(this);
}

bool TDragAgent::eventFilter(QObject* Watched, QEvent* Event)
{
    // Every other event passes untouched.
    const QEvent::Type type = Event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    if (std::none_of(FMouseWidgets.cbegin(), FMouseWidgets.cend(),
                     [Watched](const QPointer<QWidget>& Mouse) { return Mouse.data() == Watched; }))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(Event);
    const QPoint pos = mouse->position().toPoint();
    // Handlers see the attached control as sender, while positions are in the watched widget's
    // coordinates.
    QObject* const sender = FTarget;
    // No exception from the handlers or from building the data may leave Qt's event dispatch, so
    // each is logged instead.
    try {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: // the second press of a double click is a press like any other
            DragMouseDown(sender, mouse->button(), mouse->modifiers(), pos.x(), pos.y());
            break;
        case QEvent::MouseMove:
            DragMouseMove(sender, mouse->modifiers(), pos.x(), pos.y());
            break;
        default:
            DragMouseUp(sender, mouse->button(), mouse->modifiers(), pos.x(), pos.y());
            break;
        }
    } catch (const std::exception& e) {
        qWarning("File drag: %s", e.what());
    } catch (...) {
        qWarning("File drag: unknown error");
    }
    // The control keeps its own handling of the mouse (selection and the like).
    return false;
}

// ---------------------------------------------------------------------------
// TDragShellFile

TDragShellFile::TDragShellFile(QObject* AOwner) : TDragAgent(AOwner) {}

TDragShellFile::~TDragShellFile() = default;

void TDragShellFile::PrepareDragFiles()
{
    QStringList list;
    RequestFiles(list);
    SetDragFiles(list);
}

void TDragShellFile::RequestFiles(QStringList& FileNames)
{
    if (OnDragRequest)
        OnDragRequest(this, FileNames);
}

void TDragShellFile::SetDragFiles(const QStringList& List)
{
    FDragFolder.clear();
    FDragFiles.clear();
    if (List.isEmpty())
        return;
    // The folder of the first file becomes the base for relative names.
    FDragFolder = DragFolderOf(List.first());
    // Every file keeps its full path, so files from several folders can be
    // dragged together.
    FDragFiles = List;
}

void TDragShellFile::PrepareDataObject(bool Clear)
{
    if (Clear)
        FDragFiles.clear();
    // Never offer the data of an earlier drag, also when building fails.
    FDataObject.reset();
    // Empty names are skipped so they never reach BuildShellDataObject.
    if (FDragFiles.isEmpty())
        return;
    QStringList names;
    for (const QString& name : std::as_const(FDragFiles))
        if (!name.isEmpty())
            names.append(name);
    FDataObject = BuildShellDataObject(FDragFolder, names);
}

// ---------------------------------------------------------------------------

QString DragFolderOf(const QString& Path)
{
    // Keeps the last separator; e.g. "C:\a\b.psd" gives "C:\a\", "C:b.psd" gives "C:" and "b.psd"
    // gives an empty folder.
    for (qsizetype i = Path.size() - 1; i >= 0; --i)
        if (IsSeparator(Path[i]))
            return Path.left(i + 1);
    if (Path.size() >= 2 && Path[1] == QLatin1Char(':') && Path[0].isLetter())
        return Path.left(2);
    return {};
}

platform::IDataObjectPtr BuildShellDataObject(const QString& Folder, const QStringList& Names)
{
    if (Names.isEmpty())
        return nullptr;
    QStringList files;
    files.reserve(Names.size());
    for (const QString& name : Names) {
        // Relative names are appended to Folder, e.g. "C:\a\" and "b.psd" give "C:\a\b.psd"; a
        // name that is still not absolute, or a file that does not exist, throws EOleSysError and
        // no data object is made.
        const QString path = QDir::isAbsolutePath(name) ? name : Folder + name;
        if (!QDir::isAbsolutePath(path))
            throw platform::EOleSysError(QStringLiteral("\"%1\" is not a full path").arg(path), platform::E_INVALIDARG);
        const QFileInfo info(path);
        if (!info.exists())
            throw platform::EOleSysError(QStringLiteral("\"%1\": the system cannot find the file specified").arg(path),
                                         platform::HRESULT_FILE_NOT_FOUND);
        files.append(QDir::toNativeSeparators(info.absoluteFilePath()));
    }
    return std::make_shared<platform::IDataObject>(files);
}

void DragAgentStartup()
{
    // Only success is recorded, so DragAgentShutdown balances this call alone.
    gOleInitialized = platform::Succeeded(platform::OleInitialize());
    platform::RegisterClipboardFormat(QStringLiteral("PNG"));
}

void DragAgentShutdown()
{
    // Balance only our own successful initialisation.
    if (gOleInitialized)
        platform::OleUninitialize();
    // Cleared so a second shutdown does nothing.
    gOleInitialized = false;
}
