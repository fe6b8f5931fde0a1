#pragma once
// A lock that the system keeps for its holder: an open-file lock (flock) on
// a lock file, held while the holder keeps the file open and let go by the
// system the moment the holder closes it, exits or is killed. Nothing in the
// file's bytes decides who holds it, so an empty lock file (a program killed
// while making it), one written on another machine, or one naming a process
// id that now belongs to some other program is free as soon as nobody holds
// it: no lock can shut a user out once its program is gone. A lock file
// this user may only read (another user's, left by a kill) carries the lock
// all the same; a symbolic link in the lock file's place is never followed.
#include <QString>

namespace platform {

class TFileLock
{
public:
    enum class TState {
        Unlocked,      // not asked for yet, or let go
        Locked,        // held by this object
        HeldElsewhere, // a running program (or another object here) holds it
        CannotCreate,  // the lock file cannot be made or opened, or something
                       // else stands in its place: a link (ELOOP), a pipe
                       // (EINVAL), a folder (EISDIR); Error() says which
    };

    explicit TFileLock(const QString& Path);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Takes the lock when nobody holds it; never waits.
    bool TryLock();
    // Takes the lock, waiting up to TimeoutMs while someone else holds it. A
    // lock file that cannot be made fails at once: there is nothing to wait
    // for.
    bool Lock(int TimeoutMs);
    // Lets the lock go and removes the lock file.
    void Unlock();

    bool IsLocked() const { return FState == TState::Locked; }
    TState State() const { return FState; }
    // The system's error number of the last CannotCreate (ENOSPC, EROFS, ...).
    int Error() const { return FError; }
    const QString& Path() const { return FPath; }

private:
    QString FPath;
    int FHandle = -1;
    TState FState = TState::Unlocked;
    int FError = 0;
};

} // namespace platform
