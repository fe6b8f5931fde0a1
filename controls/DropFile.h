#pragma once
// TDropFile: lets any number of widgets accept files dragged from the file
// manager and hands the dropped paths to one event. Each attached widget gets
// a TDropTargetInfo that watches its drag and drop events; only drags that
// carry local files are taken, everything else reaches the widget as before.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// Sender is always null; Control is the widget that received the drop;
// FileNames are full paths, in the order the drag listed them.
using TDropFileEvent = std::function<void(QObject* Sender, QWidget* Control, const QStringList& FileNames)>;

// One attached widget.
class TDropTargetInfo : public QObject
{
    Q_OBJECT
public:
    // How the widget took drops before it was attached; Detach gives it back.
    struct TWndProc {
        QPointer<QWidget> EventWidget; // the widget that receives the drag events
        bool AcceptDrops = false;
    };

    TDropTargetInfo(QWidget* AControl, TDropFileEvent ACallback);
    ~TDropTargetInfo() override;

    QPointer<QWidget> Control;
    TWndProc OriginalWndProc;

    // Turns drop acceptance on (Attach) and back to what it was (Detach).
    void Install();
    void Uninstall();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Handles one event of the watched widget; true when it was a file drag
    // event that the widget must not see.
    bool CustomWndProc(QEvent* Event);

private:
    TDropFileEvent FCallback;
    bool FInstalled = false;
};

class TDropFile
{
public:
    TDropFile();
    ~TDropFile();
    TDropFile(const TDropFile&) = delete;
    TDropFile& operator=(const TDropFile&) = delete;

    // Makes Control accept dropped files; the handler is the current
    // OnDropReceived, captured now. A control already attached is left alone.
    void Attach(QWidget* Control);
    // Gives the control back its own drop handling; nothing for a control
    // that is not attached.
    void Detach(QWidget* Control);
    TDropTargetInfo* FindTarget(QWidget* Control) const;

    TDropFileEvent OnDropReceived;

    // The attached controls' entries, in order of attachment.
    const std::vector<std::unique_ptr<TDropTargetInfo>>& Targets() const { return FTargets; }

private:
    std::vector<std::unique_ptr<TDropTargetInfo>> FTargets;
};

// The local file paths a drag carries, in its order (empty when it carries
// none).
QStringList DroppedFileNames(const class QMimeData* Data);
