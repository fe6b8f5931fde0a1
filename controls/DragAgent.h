#pragma once
// Dragging files out of a control. TDragAgent attaches itself to one widget,
// watches its mouse, decides when a drag starts (a move of more than 15
// pixels on one axis with the left button down) and answers the drag loop as
// the drop source; what is dragged is left to the subclass. TDragShellFile
// asks its owner for full file paths when the button goes down and offers
// those files the way the file manager does.
#include "platform/ShellDragDrop.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QTimer;

// Raised at the press: the button, the modifier keys and the press position
// in the control's client coordinates.
using TDragAgentTarget =
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;
// The owner's answer to a press: the full path of each file to drag, added
// to FileNames (which is empty when handed over).
using TDragAgentRequestFiles = std::function<void(QObject* Sender, QStringList& FileNames)>;

class TDragAgent : public QObject, public platform::IDropSource
{
    Q_OBJECT
public:
    // A move counts as a drag when it goes further than this from the press
    // point on either axis.
    static constexpr int DragThreshold = 15;
    // How long CtrlDragCancel blocks presses (at most).
    static constexpr int BlockIntervalMs = 1000;

    explicit TDragAgent(QObject* AOwner = nullptr);
    // Does not detach: the agent is freed together with the control it serves.
    ~TDragAgent() override;

    // Watches Control's mouse from now on (detaching any control watched
    // before). Scroll areas are watched on their viewport.
    void Attach(QWidget* Control);
    // Watches Display's mouse as well: another display of the control's
    // items that is laid over it at times (an icon display over a report),
    // so that a drag starts from whichever of the two the user sees. The
    // target stays the attached control; Detach lets go of both.
    void AttachAlso(QWidget* Display);
    void Detach();

    // Shaped as a notify handler, so that an event of the control (a double
    // click, say) can be bound to it: ends any drag and blocks presses until
    // the block timer's next tick.
    void CtrlDragCancel(QObject* Sender);

    QWidget* Target() const { return FTarget; }
    bool IsDragging() const { return FIsDragging; }

    TDragAgentTarget OnDragTarget;
    std::function<void(QObject* Sender)> OnDragCancel;
    std::function<void(QObject* Sender)> OnDragging;

    // The control's mouse, as the agent sees it. The event filter calls
    // these; an error raised here (a file that cannot be offered) is logged
    // there and never leaves the event handler.
    void DragMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void DragMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void DragMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

    // Drop-source answers to the drag loop.
    platform::HRESULT QueryContinueDrag(bool EscapePressed, quint32 KeyState) override;
    platform::HRESULT GiveFeedback(quint32 Effect) override;

protected:
    // Builds FDataObject for the drag that is about to start; with Clear set
    // it first forgets the prepared files.
    virtual void PrepareDataObject(bool Clear) = 0;
    // Collects what will be dragged, at the press.
    virtual void PrepareDragFiles() = 0;

    virtual void DoDragTarget(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void DoDragCancel();
    virtual void DoDragging();

    void StartOleDrag();
    void BlockTimerTick();

    bool eventFilter(QObject* Watched, QEvent* Event) override;

    QTimer* FTimer = nullptr;
    QPoint FDragStartPos;
    platform::IDataObjectPtr FDataObject;
    bool FIsDragging = false;
    bool FMouseDown = false;
    bool FMouseDBClicked = false;
    QPointer<QWidget> FTarget;

private:
    // The widgets whose mouse events are watched (a scroll area's viewport):
    // the attached control's, then those of its other displays.
    QList<QPointer<QWidget>> FMouseWidgets;
};

class TDragShellFile : public TDragAgent
{
    Q_OBJECT
public:
    explicit TDragShellFile(QObject* AOwner = nullptr);
    ~TDragShellFile() override;

    TDragAgentRequestFiles OnDragRequest;

protected:
    void PrepareDataObject(bool Clear) override;
    void PrepareDragFiles() override;

    // Raises OnDragRequest.
    virtual void RequestFiles(QStringList& FileNames);
    void SetDragFiles(const QStringList& List);

    // The folder part of the first requested path (with its separator).
    QString FDragFolder;
    // The requested files, each by its full path, in the order requested.
    QStringList FDragFiles;
};

// The folder part of Path: everything up to and including its last
// separator, or its drive colon when it has no separator; empty when it has
// neither.
QString DragFolderOf(const QString& Path);

// The data object offering Names, each an absolute path or a name inside
// Folder; none when Names is empty. A file that does not exist raises
// platform::EOleSysError.
platform::IDataObjectPtr BuildShellDataObject(const QString& Folder, const QStringList& Names);

// Module start and end: drag support for the loading thread and the "PNG"
// clipboard format.
void DragAgentStartup();
void DragAgentShutdown();
