/*
 * Counts the TNoLockWait objects alive on each thread, so that LockWaitMs answers 0 while any
 * lives, and builds the save error for a lock file that cannot be made.
 */
#include "persistence/LockWait.h"

#include <QFileInfo>

#include <cerrno>
#include <system_error>

namespace {
// A count, not a flag: nested guards keep waits off until the last one ends.
thread_local int GNoLockWait = 0;
}

TNoLockWait::TNoLockWait()
{
    ++GNoLockWait;
}

TNoLockWait::~TNoLockWait()
{
    --GNoLockWait;
}

int LockWaitMs(int Wait)
{
    return GNoLockWait > 0 ? 0 : Wait;
}

EFWriteError LockFileFailure(const QString& File, const platform::TFileLock& Lock)
{
    const QString system = QString::fromStdString(std::generic_category().message(Lock.Error()));
    if (Lock.Error() == ENOENT)
        return EFWriteError(WriteErrorMessage(File, system), File,
                            WriteFailureReason(MissingFolderCause(QFileInfo(Lock.Path()).absolutePath(), ENOENT)));
    return EFWriteError(QStringLiteral("Its lock file \"%1\" cannot be made: %2").arg(Lock.Path(), system).toStdString(),
                        Lock.Path(), LockFileFailureReason(Lock.Error()));
}
