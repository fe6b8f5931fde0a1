#include "persistence/RenameNoReplace.h"

#include "persistence/WriteFailure.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

bool RenameNoReplace(const QString& From, const QString& To)
{
    if (const int injected = InjectedWriteFailure(To)) {
        errno = injected;
        return false;
    }
    const QByteArray from = QFile::encodeName(From), to = QFile::encodeName(To);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a second name, then the first dropped.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}
