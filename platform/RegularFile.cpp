#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

TFileKind FileKindOf(const QString& Path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(Path).constData(), &st) != 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return TFileKind::Missing;
        case ELOOP:
            return TFileKind::LinkLoop;
        default:
            return TFileKind::Unreadable;
        }
    }
    return S_ISREG(st.st_mode) ? TFileKind::Regular : TFileKind::NotRegular;
}

int OpenRegularFileForReading(const QString& Path)
{
    const QByteArray name = QFile::encodeName(Path);
    struct stat st{};
    if (::stat(name.constData(), &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

bool HeldOpenForWriting(const QString& Path)
{
    const int fd = OpenRegularFileForReading(Path);
    if (fd < 0)
        return false;
    // A lease break is signalled to its holder, by default with SIGIO, whose
    // default action ends the process: a writer opening the file in the
    // moment the lease is held must cost nothing but that moment, so the
    // signal is one that is ignored by default.
    bool held = false;
    if (::fcntl(fd, F_SETSIG, SIGURG) == 0) {
        if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
        else
            held = errno == EAGAIN;
    }
    ::close(fd);
    return held;
}

bool SyncToDisk(const QString& Path)
{
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace platform
