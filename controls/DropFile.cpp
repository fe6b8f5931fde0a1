/*
 * Makes widgets take files dropped from outside. TDropFile keeps one TDropTargetInfo per attached
 * control, and each entry filters the drag events of the widget that actually receives them (a
 * scroll area's viewport) and turns its acceptDrops on. Drag enter and move are accepted as copies
 * only when the drag carries local file paths. A drop of such paths goes to the callback captured
 * at Attach and is withheld from the widget. Uninstall, run by Detach and by the entry's
 * destructor, removes the filter and restores the widget's former acceptDrops.
 */
#include "controls/DropFile.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <exception>

namespace {

// Scroll areas (lists, views) get their drag events on the viewport.
QWidget* EventWidgetOf(QWidget* Control)
{
    // Without a viewport the control itself gets the events.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Control))
        if (area->viewport())
            return area->viewport();
    return Control;
}

void AcceptAsCopy(QDropEvent* Event)
{
    // Copy is chosen whenever the source allows it, so the source is not asked to move its files;
    // otherwise whatever the source proposed is taken.
    if (Event->possibleActions() & Qt::CopyAction) {
        Event->setDropAction(Qt::CopyAction);
        Event->accept();
    } else {
        Event->acceptProposedAction();
    }
}

} // namespace

QStringList DroppedFileNames(const QMimeData* Data)
{
    QStringList names;
    if (!Data || !Data->hasUrls())
        return names;
    const QList<QUrl> urls = Data->urls();
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            names.append(QDir::toNativeSeparators(url.toLocalFile()));
    return names;
}

TDropTargetInfo::TDropTargetInfo(QWidget* AControl, TDropFileEvent ACallback)
    : Control(AControl), FCallback(std::move(ACallback))
{
    // The acceptDrops recorded here, before Install turns it on, is what Uninstall gives back.
    OriginalWndProc.EventWidget = EventWidgetOf(AControl);
    if (OriginalWndProc.EventWidget)
        OriginalWndProc.AcceptDrops = OriginalWndProc.EventWidget->acceptDrops();
}

TDropTargetInfo::~TDropTargetInfo()
{
    Uninstall();
}

void TDropTargetInfo::Install()
{
    QWidget* widget = OriginalWndProc.EventWidget;
    // A second Install is ignored, so the filter is never installed twice; an entry whose widget
    // is already gone installs nothing.
    if (FInstalled || !widget)
        return;
    widget->installEventFilter(this);
    widget->setAcceptDrops(true);
    FInstalled = true;
}

void TDropTargetInfo::Uninstall()
{
    if (!FInstalled)
        return;
    // Cleared first, so the destructor's Uninstall after a Detach does nothing.
    FInstalled = false;
    if (QWidget* widget = OriginalWndProc.EventWidget) {
        widget->removeEventFilter(this);
        widget->setAcceptDrops(OriginalWndProc.AcceptDrops);
    }
}

bool TDropTargetInfo::eventFilter(QObject* Watched, QEvent* Event)
{
    // Events of other objects pass through untouched.
    if (Watched != OriginalWndProc.EventWidget)
        return false;
    try {
        return CustomWndProc(Event);
    } catch (const std::exception& e) {
        qWarning("Dropped files: %s", e.what());
    } catch (...) {
        qWarning("Dropped files: unknown error");
    }
    // A handler that threw still consumes the event, so the widget never sees a half-handled file
    // drop.
    return true;
}

bool TDropTargetInfo::CustomWndProc(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(Event);
        // A drag of a view's own items carries no local file URLs, so false lets the widget's own
        // drag handling take it.
        if (DroppedFileNames(drag->mimeData()).isEmpty())
            return false;
        AcceptAsCopy(drag);
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(Event);
        const QStringList names = DroppedFileNames(drop->mimeData());
        if (names.isEmpty())
            return false;
        AcceptAsCopy(drop);
        // The handler may free the TDropFile and with it this entry.
        const TDropFileEvent callback = FCallback;
        QWidget* const control = Control;
        if (callback)
            callback(nullptr, control, names);
        // A file drop is ours alone: a view's own drop handling could move
        // or copy the files through its model.
        return true;
    }
    default:
        return false;
    }
}

TDropFile::TDropFile() = default;

TDropFile::~TDropFile()
{
    // Each erase destroys one entry, whose destructor uninstalls its filter and restores the
    // widget.
    while (!FTargets.empty())
        FTargets.erase(FTargets.begin());
}

void TDropFile::Attach(QWidget* Control)
{
    // A null control or a second Attach of the same control does nothing, so a control never gets
    // two filters.
    if (!Control || FindTarget(Control))
        return;
    // OnDropReceived is copied into the entry now; setting it later does not reach controls
    // already attached.
    auto info = std::make_unique<TDropTargetInfo>(Control, OnDropReceived);
    info->Install();
    FTargets.push_back(std::move(info));
}

void TDropFile::Detach(QWidget* Control)
{
    for (auto it = FTargets.begin(); it != FTargets.end(); ++it) {
        if ((*it)->Control == Control) {
            (*it)->Uninstall();
            FTargets.erase(it);
            return;
        }
    }
}

TDropTargetInfo* TDropFile::FindTarget(QWidget* Control) const
{
    if (!Control)
        return nullptr;
    for (const auto& info : FTargets)
        if (info->Control == Control)
            return info.get();
    return nullptr;
}
