#include "platform/ShellDragDrop.h"

#include <QCoreApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace platform {
namespace {

int gOleInitCount = 0;
TDoDragDropHandler gHandler;

quint32 EffectOf(Qt::DropAction action)
{
    return (action & Qt::CopyAction) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

quint32 KeyStateNow()
{
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    quint32 state = 0;
    if (buttons & Qt::LeftButton)
        state |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= MK_RBUTTON;
    return state;
}

// The drag loop of Qt. QDrag runs its own loop and drops or cancels by
// itself; the drop source is asked while it runs (a cancel answer ends the
// drag) and once more at its end unless it has already answered drop or
// cancel, so that it always sees how the drag ended.
HRESULT QtDoDragDrop(IDataObject* DataObject, IDropSource* DropSource, quint32 OkEffects, quint32* Effect)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return E_UNEXPECTED;

    QObject* owner = dynamic_cast<QObject*>(DropSource);
    // Events keep being handled while the drag runs; a drop source that is
    // an object may be freed meanwhile and is not asked any more then.
    const QPointer<QObject> sourceGuard = owner;
    const bool sourceIsObject = owner != nullptr;
    const auto sourceAlive = [&] { return !sourceIsObject || !sourceGuard.isNull(); };
    if (!owner)
        owner = QCoreApplication::instance();

    QPointer<QDrag> drag = new QDrag(owner);
    drag->setMimeData(DataObject->CreateMimeData());
    QObject::connect(drag, &QDrag::actionChanged, drag,
                     [DropSource](Qt::DropAction action) { DropSource->GiveFeedback(EffectOf(action)); });

    bool finished = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (finished || !sourceAlive())
            return;
        const HRESULT answer = DropSource->QueryContinueDrag(false, KeyStateNow());
        if (answer == DRAGDROP_S_CANCEL) {
            finished = true;
            QDrag::cancel();
        } else if (answer == DRAGDROP_S_DROP) {
            finished = true;
        }
    });
    poll.start();

    Qt::DropActions allowed = Qt::IgnoreAction;
    if (OkEffects & DROPEFFECT_COPY)
        allowed |= Qt::CopyAction;
    const Qt::DropAction action = drag->exec(allowed, Qt::CopyAction);
    poll.stop();
    if (drag)
        drag->deleteLater();

    if (!finished && sourceAlive()) {
        // A drop ends with the button up; a cancel (Escape) usually with the
        // button still down.
        const quint32 keys = KeyStateNow();
        if (action != Qt::IgnoreAction)
            DropSource->QueryContinueDrag(false, keys & ~MK_LBUTTON);
        else
            DropSource->QueryContinueDrag((keys & MK_LBUTTON) != 0, keys);
    }
    if (Effect)
        *Effect = EffectOf(action);
    return action != Qt::IgnoreAction ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
}

} // namespace

QMimeData* IDataObject::CreateMimeData() const
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    urls.reserve(FFiles.size());
    for (const QString& file : FFiles)
        urls.append(QUrl::fromLocalFile(file));
    data->setUrls(urls);
    return data;
}

HRESULT OleInitialize()
{
    return gOleInitCount++ == 0 ? S_OK : 1;
}

void OleUninitialize()
{
    if (gOleInitCount > 0)
        --gOleInitCount;
}

bool OleIsInitialized()
{
    return gOleInitCount > 0;
}

HRESULT DoDragDrop(IDataObject* DataObject, IDropSource* DropSource, quint32 OkEffects, quint32* Effect)
{
    if (Effect)
        *Effect = DROPEFFECT_NONE;
    if (!DataObject || !DropSource)
        return E_INVALIDARG;
    if (!OleIsInitialized())
        return CO_E_NOTINITIALIZED;
    if (gHandler) {
        const TDoDragDropHandler handler = gHandler;
        return handler(DataObject, DropSource, OkEffects, Effect);
    }
    return QtDoDragDrop(DataObject, DropSource, OkEffects, Effect);
}

TDoDragDropHandler SetDoDragDropHandler(TDoDragDropHandler handler)
{
    TDoDragDropHandler old = std::move(gHandler);
    gHandler = std::move(handler);
    return old;
}

} // namespace platform
