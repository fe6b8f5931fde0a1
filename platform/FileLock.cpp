#include "platform/FileLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Opens (making it when missing) the lock file Name; -1 with errno set when
// that cannot be done. Non-blocking, so that a pipe put in the lock file's
// place cannot hold the window (anything but a regular file is refused by
// the caller). A symbolic link at the lock's path is never followed: the
// lock would make or lock whatever file the link names (ELOOP). A lock file
// this user may only read (left by another user's program that was killed)
// still carries the lock: the system's lock needs no write access.
int OpenLockFile(const QByteArray& Name)
{
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // For writing first: a lock taken over a network file system is held
    // only through a file opened for writing.
    const int fd = ::open(Name.constData(), O_RDWR | O_CREAT | Flags, 0644);
    if (fd >= 0 || (errno != EACCES && errno != EPERM))
        return fd;
    const int refused = errno;
    const int readOnly = ::open(Name.constData(), O_RDONLY | Flags);
    // Nothing there to read: the lock file could not be made.
    if (readOnly < 0 && errno == ENOENT)
        errno = refused;
    return readOnly;
}

} // namespace

TFileLock::TFileLock(const QString& Path) : FPath(Path) {}

TFileLock::~TFileLock()
{
    Unlock();
}

bool TFileLock::TryLock()
{
    if (FState == TState::Locked)
        return true;
    const QByteArray name = QFile::encodeName(FPath);
    // A holder removes the file before it lets go, so a lock taken on a file
    // that has meanwhile left its name is worthless: take it again on the
    // file that now stands there. Bounded, since every round means another
    // program took and let go of the lock in the meantime.
    for (int round = 0; round < 100; ++round) {
        const int fd = OpenLockFile(name);
        if (fd < 0) {
            FError = errno;
            FState = TState::CannotCreate;
            return false;
        }
        struct stat opened{};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            FError = EINVAL;
            FState = TState::CannotCreate;
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK || error == EINTR) {
                FState = TState::HeldElsewhere;
                return false;
            }
            FError = error;
            FState = TState::CannotCreate;
            return false;
        }
        struct stat named{};
        if (::lstat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            FHandle = fd;
            FState = TState::Locked;
            FError = 0;
            return true;
        }
        ::close(fd);
    }
    FState = TState::HeldElsewhere;
    return false;
}

bool TFileLock::Lock(int TimeoutMs)
{
    const QDeadlineTimer deadline(TimeoutMs);
    for (;;) {
        if (TryLock())
            return true;
        if (FState != TState::HeldElsewhere || deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

void TFileLock::Unlock()
{
    if (FHandle < 0)
        return;
    // Removed while still held, so that nobody can take the lock on a file
    // that is about to lose its name.
    ::unlink(QFile::encodeName(FPath).constData());
    ::close(FHandle);
    FHandle = -1;
    FState = TState::Unlocked;
}

} // namespace platform
