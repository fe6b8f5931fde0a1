/*
 * Watches a folder through inotify, optionally with every folder below it, and lets another thread
 * cut a wait short through an eventfd (TWakeEvent). Open makes the inotify descriptor and a watch
 * on the root. With a subtree, each subfolder gets its own watch, and Handle adds or drops watches
 * as folders appear or are moved away. Wait polls the inotify descriptor and an optional
 * TWakeEvent and drains pending events into the Signalled, Broken and RootGone flags. After a
 * Signalled result the caller calls Next before waiting again; once Broken is set, every Wait
 * answers Failed.
 */
#include "platform/ChangeNotification.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <map>
#include <string>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

// ---------------------------------------------------------------------------
// TWakeEvent

TWakeEvent::TWakeEvent() : FFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TWakeEvent::~TWakeEvent()
{
    // FFd is negative when eventfd failed in the constructor; then Set and Reset do nothing and
    // Wait answers false.
    if (FFd >= 0)
        ::close(FFd);
}

void TWakeEvent::Set()
{
    if (FFd < 0)
        return;
    const std::uint64_t one = 1;
    // A full counter only means the flag is already set.
    [[maybe_unused]] const ssize_t n = ::write(FFd, &one, sizeof one);
}

void TWakeEvent::Reset()
{
    if (FFd < 0)
        return;
    std::uint64_t value = 0;
    // A read takes the whole counter and sets it to 0, so one Reset clears any number of Sets;
    // with nothing set, the nonblocking read fails and changes nothing.
    [[maybe_unused]] const ssize_t n = ::read(FFd, &value, sizeof value);
}

bool TWakeEvent::Wait(int TimeoutMs) const
{
    if (FFd < 0)
        return false;
    pollfd p{FFd, POLLIN, 0};
    // The deadline is fixed once, so a poll cut short by a signal resumes with only the time left.
    // For example, 500 ms asked for and interrupted after 200 ms polls 300 ms more.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A time left at or below 0 polls once without waiting, so a negative TimeoutMs never
        // waits forever.
        const int r = ::poll(&p, 1, left.count() > 0 ? int(left.count()) : 0);
        if (r > 0)
            return true;
        // A timeout and a failed poll both answer false.
        if (r == 0 || errno != EINTR)
            return false;
    }
}

// ---------------------------------------------------------------------------
// TChangeNotification

struct TChangeNotification::TImpl {
    int Fd = -1;
    int RootWd = -1;
    bool Subtree = false;
    std::uint32_t Filter = 0;
    // Set by Handle on a relevant event or when the root goes; only Next clears it.
    bool Signalled = false;
    // Set when a read of Fd fails other than with EINTR or EAGAIN; never cleared.
    bool Broken = false;
    bool RootGone = false;
    // Entries leave when the kernel ends a watch (IN_IGNORED) or through RemoveSubtree.
    std::map<int, QString> Folders; // watch descriptor -> folder path

    ~TImpl()
    {
        if (Fd >= 0)
            ::close(Fd);
    }

    std::uint32_t Mask() const
    {
        // IN_ONLYDIR makes a watch on anything but a folder fail; Open drops IN_DONT_FOLLOW for
        // the root only.
        std::uint32_t m = IN_ONLYDIR | IN_DONT_FOLLOW;
        if (Filter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME))
            m |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
        if (Filter & FILE_NOTIFY_CHANGE_CREATION)
            m |= IN_CREATE | IN_MOVED_TO;
        if (Filter & (FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE))
            m |= IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB; // a time set by hand is a write too
        if (Filter & (FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SECURITY))
            m |= IN_ATTRIB;
        if (Filter & FILE_NOTIFY_CHANGE_LAST_ACCESS)
            m |= IN_ACCESS;
        // These events are asked for even when Filter wants no names, so subfolders can be
        // followed; Relevant still decides whether they signal.
        if (Subtree)
            m |= IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM; // to follow the tree's shape
        return m;
    }

    int AddWatch(const QString& folder)
    {
        const QByteArray native = QFile::encodeName(folder);
        const int wd = ::inotify_add_watch(Fd, native.constData(), Mask());
        if (wd >= 0)
            Folders[wd] = folder;
        return wd;
    }

    // Watches every folder below Folder, not through symbolic links (so a
    // link back up the tree cannot make a loop).
    void AddSubtree(const QString& folder)
    {
        const QFileInfoList subs =
            QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo& sub : subs) {
            if (sub.isSymLink())
                continue;
            // A folder that cannot be watched (already gone, or the watch limit reached) is
            // skipped with all below it; the caller hears nothing of it.
            if (AddWatch(sub.absoluteFilePath()) >= 0)
                AddSubtree(sub.absoluteFilePath());
        }
    }

    void RemoveSubtree(const QString& folder)
    {
        // The slash keeps a sibling that only shares the start of the name, such as "a/bc" for
        // "a/b", from being removed.
        const QString prefix = folder + u'/';
        for (auto it = Folders.begin(); it != Folders.end();) {
            // The root's own watch is never removed here.
            if (it->first != RootWd && (it->second == folder || it->second.startsWith(prefix))) {
                ::inotify_rm_watch(Fd, it->first);
                it = Folders.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool Relevant(const inotify_event& e) const
    {
        if (e.mask & IN_Q_OVERFLOW)
            return true; // something was lost; a scan sorts it out
        // Only the watched folder itself moving or going counts; the same events on subfolder
        // watches do not.
        if (e.mask & (IN_DELETE_SELF | IN_MOVE_SELF))
            return e.wd == RootWd;
        const bool dir = e.mask & IN_ISDIR;
        if (e.mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) {
            if (Filter & (dir ? FILE_NOTIFY_CHANGE_DIR_NAME : FILE_NOTIFY_CHANGE_FILE_NAME))
                return true;
            if ((Filter & FILE_NOTIFY_CHANGE_CREATION) && (e.mask & (IN_CREATE | IN_MOVED_TO)))
                return true;
        }
        if ((e.mask & (IN_MODIFY | IN_CLOSE_WRITE))
            && (Filter & (FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE)))
            return true;
        if ((e.mask & IN_ATTRIB)
            && (Filter & (FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SECURITY
                          | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE)))
            return true;
        if ((e.mask & IN_ACCESS) && (Filter & FILE_NOTIFY_CHANGE_LAST_ACCESS))
            return true;
        return false;
    }

    void Handle(const inotify_event& e)
    {
        // RootGone signals whatever Filter says; IN_IGNORED on the root comes whenever its watch
        // ends.
        if (e.wd == RootWd && (e.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT))) {
            RootGone = true;
            Signalled = true;
        }
        if (e.mask & IN_IGNORED) {
            // The kernel has already dropped the watch; only the map entry is left.
            Folders.erase(e.wd);
            return;
        }
        if (Relevant(e))
            Signalled = true;
        // Only named folder events in subtree mode change which folders are watched.
        if (!Subtree || !(e.mask & IN_ISDIR) || e.len == 0)
            return;
        const auto it = Folders.find(e.wd);
        if (it == Folders.end())
            return;
        const QString path = it->second + u'/' + QFile::decodeName(e.name);
        if (e.mask & (IN_CREATE | IN_MOVED_TO)) {
            // A folder moved in with contents gets its whole tree watched now, since no events
            // came for what was in it before the watch.
            if (AddWatch(path) >= 0)
                AddSubtree(path);
        } else if (e.mask & IN_MOVED_FROM) {
            // A folder moved away loses the watches of its whole tree; a deleted folder's watches
            // end one by one through IN_IGNORED instead.
            RemoveSubtree(path);
        }
    }

    // Reads every pending event without blocking.
    void Drain()
    {
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            // The loop reads until the queue is empty (EAGAIN), so any number of events is drained
            // whatever the buffer's size.
            const ssize_t n = ::read(Fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (errno != EAGAIN)
                    Broken = true;
                return;
            }
            if (n == 0)
                return;
            // Each record is the fixed header plus len name bytes; the loop stops where a whole
            // header would not fit in the bytes read.
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                Handle(*e);
                at += ssize_t(sizeof(inotify_event)) + e->len;
            }
        }
    }
};

std::unique_ptr<TChangeNotification> TChangeNotification::Open(const QString& Folder, bool WatchSubtree,
                                                               std::uint32_t Filter)
{
    // A path with a NUL in it cannot be passed to the system, so nothing is opened.
    if (Folder.isEmpty() || Folder.contains(QChar(u'\0')))
        return nullptr;
    std::unique_ptr<TChangeNotification> result(new TChangeNotification);
    result->FImpl = std::make_unique<TImpl>();
    TImpl& impl = *result->FImpl;
    impl.Subtree = WatchSubtree;
    impl.Filter = Filter;
    impl.Fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Each failure returns null; TImpl's destructor closes the descriptor.
    if (impl.Fd < 0)
        return nullptr;
    QString root = QFileInfo(Folder).absoluteFilePath();
    // Trailing slashes are cut so that subfolder paths built as root + "/" + name match
    // RemoveSubtree's prefix; "/" alone stays.
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    // The watched folder itself may be reached through a link.
    const QByteArray native = QFile::encodeName(root);
    impl.RootWd = ::inotify_add_watch(impl.Fd, native.constData(),
                                      (impl.Mask() & ~IN_DONT_FOLLOW) | IN_DELETE_SELF | IN_MOVE_SELF);
    if (impl.RootWd < 0)
        return nullptr;
    impl.Folders[impl.RootWd] = root;
    if (WatchSubtree)
        impl.AddSubtree(root);
    return result;
}

TChangeNotification::~TChangeNotification() = default;

TWaitResult TChangeNotification::Wait(int TimeoutMs, const TWakeEvent* Wake)
{
    TImpl& impl = *FImpl;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        if (impl.Broken)
            return TWaitResult::Failed;
        if (impl.Signalled)
            return TWaitResult::Signalled;
        // poll ignores a descriptor of -1, so without Wake only inotify is watched.
        pollfd p[2] = {{impl.Fd, POLLIN, 0}, {Wake ? Wake->Handle() : -1, POLLIN, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const int r = ::poll(p, 2, left.count() > 0 ? int(left.count()) : 0);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return TWaitResult::Failed;
        }
        // Woken wins over pending changes; Wait does not Reset the event, so it stays set until
        // its owner clears it.
        if (p[1].revents & POLLIN)
            return TWaitResult::Woken;
        if (p[0].revents & (POLLERR | POLLNVAL))
            return TWaitResult::Failed;
        // After a drain the flags are checked again; events that are not relevant do not end the
        // wait, and polling goes on with the time left.
        if (p[0].revents & POLLIN) {
            impl.Drain();
            continue;
        }
        // Any other case, such as a poll that ended just before the deadline, loops again.
        if (r == 0 && left.count() <= 0)
            return TWaitResult::Timeout;
    }
}

bool TChangeNotification::FolderGone() const
{
    // Stays true once set; Next does not clear it.
    return FImpl->RootGone;
}

bool TChangeNotification::Next()
{
    // Events queued since the last Wait are drained after the flag is cleared, so they count
    // toward the next wait.
    FImpl->Signalled = false;
    FImpl->Drain();
    return !FImpl->Broken;
}

} // namespace platform
