#pragma once
// Our own small layer for dragging files out of the process: a data object
// that carries file paths, the drop-source answers the drag loop asks for,
// and DoDragDrop, which runs a QDrag with file URLs. The drag loop can be
// replaced (SetDoDragDropHandler), so that the state machine of a drag source
// runs in tests without a blocking loop.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <stdexcept>

class QMimeData;

namespace platform {

using HRESULT = qint32;

constexpr HRESULT S_OK = 0;
constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
// A file that is not there (the system's "file not found" as a result).
constexpr HRESULT HRESULT_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }

// Key state bits handed to QueryContinueDrag.
constexpr quint32 MK_LBUTTON = 1;
constexpr quint32 MK_RBUTTON = 2;

// Drop effects.
constexpr quint32 DROPEFFECT_NONE = 0;
constexpr quint32 DROPEFFECT_COPY = 1;

// A failing system call, carrying its result.
class EOleSysError : public std::runtime_error
{
public:
    EOleSysError(const QString& message, HRESULT errorCode)
        : std::runtime_error(message.toStdString()), ErrorCode(errorCode) {}
    HRESULT ErrorCode;
};

// What the drag loop asks the object that started the drag.
class IDropSource
{
public:
    virtual ~IDropSource() = default;
    // Asked repeatedly while the drag runs: S_OK goes on, DRAGDROP_S_DROP
    // drops on the current target, DRAGDROP_S_CANCEL ends without a drop.
    virtual HRESULT QueryContinueDrag(bool EscapePressed, quint32 KeyState) = 0;
    // Asked when the effect under the pointer changes;
    // DRAGDROP_S_USEDEFAULTCURSORS leaves the cursors to the system.
    virtual HRESULT GiveFeedback(quint32 Effect) = 0;
};

// The data of a file drag: existing files, each by its absolute path, offered
// the way the file manager offers them (a list of file URLs).
class IDataObject
{
public:
    explicit IDataObject(QStringList files) : FFiles(std::move(files)) {}
    const QStringList& Files() const { return FFiles; }
    // A new mime-data object for the files; the caller owns it.
    QMimeData* CreateMimeData() const;

private:
    QStringList FFiles;
};

using IDataObjectPtr = std::shared_ptr<IDataObject>;

// Start and end of drag support for the calling thread; calls are counted.
// OleInitialize answers S_OK the first time and 1 (S_FALSE) when drag support
// was already initialised; both must be balanced by OleUninitialize.
HRESULT OleInitialize();
void OleUninitialize();
bool OleIsInitialized();

// Runs a drag of DataObject with DropSource answering the loop; returns when
// the drag has ended. Without a data object or drop source the answer is
// E_INVALIDARG, without OleInitialize CO_E_NOTINITIALIZED; after a drop
// DRAGDROP_S_DROP, after a cancel DRAGDROP_S_CANCEL. Effect receives the
// effect the target chose (DROPEFFECT_NONE when there was none).
HRESULT DoDragDrop(IDataObject* DataObject, IDropSource* DropSource, quint32 OkEffects, quint32* Effect);

using TDoDragDropHandler = std::function<HRESULT(IDataObject*, IDropSource*, quint32 OkEffects, quint32* Effect)>;
// Replaces the drag loop (an empty function restores the QDrag loop) and
// returns the previous handler.
TDoDragDropHandler SetDoDragDropHandler(TDoDragDropHandler handler);

} // namespace platform
