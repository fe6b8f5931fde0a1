#include "persistence/RenameNoReplace.h"

#include "persistence/RegularFileRead.h"
#include "persistence/WriteFailure.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The errors of a file system that cannot do what was asked at all (rather
// than refusing this name): the no-replace flag, or links, unknown to it.
bool Unsupported(int Error)
{
    return Error == EINVAL || Error == ENOSYS || Error == EOPNOTSUPP || Error == EPERM;
}

bool SameFile(const struct stat& A, const struct stat& B)
{
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino && A.st_size == B.st_size
           && A.st_mtim.tv_sec == B.st_mtim.tv_sec && A.st_mtim.tv_nsec == B.st_mtim.tv_nsec
           && A.st_ctim.tv_sec == B.st_ctim.tv_sec && A.st_ctim.tv_nsec == B.st_ctim.tv_nsec;
}

// Copies the bytes of the descriptor In into Out; false with errno set.
bool CopyBytes(int In, int Out)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(In, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::write(Out, buffer + done, size_t(got - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                return false;
            }
            done += n;
        }
    }
}

// The move of a file system that can refuse to replace neither in a rename
// nor in a link: To is created exclusively (never over a name that stands),
// From's bytes are written and synced there, and From is removed, unless it
// changed meanwhile (then the copy goes again and the move fails: nothing
// written in place is lost). Only a regular file is copied; FailedWith is
// the error answered for anything else.
bool CopyIntoNewFile(const QString& From, const QString& To, int FailedWith)
{
    const QByteArray from = QFile::encodeName(From);
    struct stat before{};
    if (::lstat(from.constData(), &before) != 0)
        return false;
    if (!S_ISREG(before.st_mode)) {
        errno = FailedWith;
        return false;
    }
    const int in = platform::OpenRegularFileForReading(From);
    if (in < 0)
        return false;
    struct stat opened{};
    if (::fstat(in, &opened) != 0 || !SameFile(opened, before)) {
        ::close(in);
        errno = EBUSY;
        return false;
    }
    QFile out(To);
    errno = 0;
    // NewOnly: O_CREAT | O_EXCL, so a name that stands is never replaced.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        const int error = errno != 0 ? errno : EIO;
        ::close(in);
        errno = error;
        return false;
    }
    const int fd = out.handle();
    bool ok = ::fchmod(fd, before.st_mode & 07777) == 0 && CopyBytes(in, fd) && ::fsync(fd) == 0;
    int error = errno;
    ::close(in);
    struct stat after{};
    if (ok && (::lstat(from.constData(), &after) != 0 || !SameFile(after, before))) {
        ok = false;
        error = EBUSY;
    }
    out.close();
    if (ok && ::unlink(from.constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        QFile::remove(To);
        errno = error;
    }
    return ok;
}

// The UTF-8 bytes of the character starting at Text[I] and its length in
// UTF-16 units.
std::pair<qsizetype, qsizetype> CharacterAt(QStringView Text, qsizetype I)
{
    const char16_t c = Text[I].unicode();
    if (QChar::isHighSurrogate(c) && I + 1 < Text.size() && QChar::isLowSurrogate(Text[I + 1].unicode()))
        return {4, 2};
    return {c < 0x80 ? 1 : c < 0x800 ? 2 : 3, 1};
}

qsizetype Utf8Bytes(QStringView Text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < Text.size();) {
        const auto [size, units] = CharacterAt(Text, i);
        bytes += size;
        i += units;
    }
    return bytes;
}

// The longest start of Text, in whole characters, of at most Bytes bytes.
QStringView CutToBytes(QStringView Text, qsizetype Bytes)
{
    qsizetype bytes = 0, i = 0;
    while (i < Text.size()) {
        const auto [size, units] = CharacterAt(Text, i);
        if (bytes + size > Bytes)
            break;
        bytes += size;
        i += units;
    }
    return Text.first(i);
}

} // namespace

bool RenameNoReplace(const QString& From, const QString& To)
{
    if (const int injected = InjectedWriteFailure(To)) {
        errno = injected;
        return false;
    }
    const QByteArray from = QFile::encodeName(From), to = QFile::encodeName(To);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    const int renameError = errno;
    if (renameError != EINVAL && renameError != ENOSYS && renameError != EOPNOTSUPP)
        return false;
    // A file system without the flag: a second name, then the first dropped.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    if (!Unsupported(errno))
        return false;
    // Nor links: a new file that only an exclusive create can make.
    return CopyIntoNewFile(From, To, renameError);
}

qsizetype FileNameMaxOf(const QString& Folder)
{
    const long max = ::pathconf(QFile::encodeName(Folder).constData(), _PC_NAME_MAX);
    return max > 0 ? qsizetype(max) : 255;
}

QString FittedFileName(const QString& Name, qsizetype ExtraBytes, qsizetype NameMax)
{
    const qsizetype room = NameMax - ExtraBytes;
    if (Utf8Bytes(Name) <= room || room <= 0)
        return Name;
    const qsizetype dot = Name.lastIndexOf(u'.');
    if (dot > 0) {
        const QStringView ending = QStringView(Name).sliced(dot);
        const QStringView stem = CutToBytes(QStringView(Name).first(dot), room - Utf8Bytes(ending));
        if (!stem.isEmpty())
            return stem.toString().append(ending);
    }
    return CutToBytes(Name, room).toString();
}

QString KeepBeside(const QString& From, const QString& FileName, const QString& Kind, const QString& Previous,
                   const QByteArray& PreviousState)
{
    // An earlier copy of the same document, as this program left it: written
    // again rather than kept twice.
    const QFileInfo info(FileName);
    if (!Previous.isEmpty() && !PreviousState.isEmpty() && CurrentFileState(Previous) == PreviousState
        && ::rename(QFile::encodeName(From).constData(), QFile::encodeName(Previous).constData()) == 0) {
        platform::SyncToDisk(QFileInfo(Previous).absolutePath());
        return Previous;
    }
    const QString name = info.fileName();
    // The path as given, up to the name.
    const QString folderPart = FileName.first(FileName.size() - name.size());
    const qsizetype nameMax = FileNameMaxOf(info.absolutePath());
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Each name that is taken is one more entry of the folder, so the
    // numbers end; any other refusal ends the search at once.
    for (qint64 n = 1;; ++n) {
        QString suffix = u'.' + Kind + u'-' + stamp;
        if (n > 1)
            suffix += u'-' + QString::number(n);
        const QString kept = folderPart + FittedFileName(name, Utf8Bytes(suffix), nameMax) + suffix;
        if (RenameNoReplace(From, kept)) {
            // The copy's name is on the disk before anyone is told of it.
            platform::SyncToDisk(info.absolutePath());
            return kept;
        }
        if (errno != EEXIST && errno != ENOTEMPTY)
            return QString();
    }
}
