#pragma once
// Change notification on a folder, in the shape a worker thread wants it: a
// handle that becomes signalled when something in the folder changes, a wait
// with a time-out, and a re-arm that clears the signal (changes that happen
// while the handle is signalled are remembered and signal it again at once).
// Built on inotify. A wake event lets another thread cut a wait short.
#include <QString>

#include <cstdint>
#include <memory>

namespace platform {

// Which kinds of change signal the handle (the bits may be combined).
enum : std::uint32_t {
    FILE_NOTIFY_CHANGE_FILE_NAME = 0x01,  // a file created, deleted or renamed
    FILE_NOTIFY_CHANGE_DIR_NAME = 0x02,   // a folder created, deleted or renamed
    FILE_NOTIFY_CHANGE_ATTRIBUTES = 0x04, // attributes (mode, owner) changed
    FILE_NOTIFY_CHANGE_SIZE = 0x08,       // contents written
    FILE_NOTIFY_CHANGE_LAST_WRITE = 0x10, // contents written
    FILE_NOTIFY_CHANGE_LAST_ACCESS = 0x20,
    FILE_NOTIFY_CHANGE_CREATION = 0x40,
    FILE_NOTIFY_CHANGE_SECURITY = 0x100,
};

// A flag that one thread sets and another waits on (an eventfd). Set may be
// called from any thread; it stays set until Reset.
class TWakeEvent
{
public:
    TWakeEvent();
    ~TWakeEvent();
    TWakeEvent(const TWakeEvent&) = delete;
    TWakeEvent& operator=(const TWakeEvent&) = delete;

    void Set();
    void Reset();
    // True when set within TimeoutMs (0: just look).
    bool Wait(int TimeoutMs) const;
    int Handle() const { return FFd; }

private:
    int FFd = -1;
};

enum class TWaitResult {
    Signalled, // a change was seen
    Timeout,   // nothing within the time
    Woken,     // the wake event was set
    Failed,    // the handle cannot be waited on
};

class TChangeNotification
{
public:
    // Opens a handle on Folder (and every folder below it when WatchSubtree
    // is set; symbolic links to folders are not followed). Null when the
    // folder does not exist or cannot be watched.
    static std::unique_ptr<TChangeNotification> Open(const QString& Folder, bool WatchSubtree,
                                                     std::uint32_t Filter);
    ~TChangeNotification();
    TChangeNotification(const TChangeNotification&) = delete;
    TChangeNotification& operator=(const TChangeNotification&) = delete;

    // Waits until the handle is signalled, TimeoutMs has passed or Wake (when
    // given) is set. A signalled handle stays signalled until Next.
    TWaitResult Wait(int TimeoutMs, const TWakeEvent* Wake = nullptr);
    // Clears the signal; changes already pending signal the handle again.
    // False when the handle is no longer usable.
    bool Next();
    // True once the watched folder itself was deleted or moved away: the
    // handle then signals once and never again, even when a folder of the
    // same path is made anew.
    bool FolderGone() const;

private:
    TChangeNotification() = default;
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

} // namespace platform
