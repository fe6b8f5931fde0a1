#pragma once
// Whether a save may wait for a list lock another running program holds.
// A window's thread must not: while the wait lasts the window answers
// nothing. A save made while a TNoLockWait lives on its thread takes the
// lock only when it is free at once and otherwise fails with EFLockBusy, so
// that its caller keeps the change owed and tries again from the event loop
// (controls/OwedSaves.h). Saves elsewhere (two programs' merges, a child
// process, the tool's end) wait as before.
#include "persistence/WriteFailure.h"
#include "platform/FileLock.h"

class TNoLockWait
{
public:
    TNoLockWait();
    ~TNoLockWait();
    TNoLockWait(const TNoLockWait&) = delete;
    TNoLockWait& operator=(const TNoLockWait&) = delete;
};

// Wait, or 0 while a TNoLockWait lives on this thread.
int LockWaitMs(int Wait);

// The failure of a save whose lock another running program held (not a lock
// file that cannot be made): a later try may well succeed.
class EFLockBusy : public EFWriteError
{
public:
    using EFWriteError::EFWriteError;
};

// Why the file of Lock could not be made (Lock's state CannotCreate), for a
// save of File: when the folder is gone, that (naming File) is what the user
// needs to hear; else the lock file and the reason in the user's words (a
// link, a pipe or a folder in its place, a full disk, ...). Every save that
// cannot make its lock file says it with these.
EFWriteError LockFileFailure(const QString& File, const platform::TFileLock& Lock);
