#pragma once
// TLockHolder: another program holding a list's lock file the way a stopped
// or slow program does: a real child process that takes the system's lock
// on the file (platform::TFileLock) and keeps it.
//
// Every try of a save to take the lock opens the lock file. With LetGoAtTry
// above 0 the child counts those opens (through inotify, so no clock is
// involved; the closes are watched too, since inotify folds an event into an
// equal one not read yet) and ends at that try, which lets its lock go: a save that waited
// for the lock on the window's thread would get it within its wait, one
// that tries again from the event loop gets it at a later try. With 0 it
// holds the lock until it is killed.
#include "platform/FileLock.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

class TLockHolder
{
public:
    explicit TLockHolder(const QString& Path, int LetGoAtTry = 0)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        const pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            // Kept (never freed) until the child ends.
            auto* lock = new platform::TFileLock(Path);
            const int watch = LetGoAtTry > 0 ? inotify_init1(IN_CLOEXEC) : -1;
            const bool held = lock->TryLock()
                              && (LetGoAtTry == 0
                                  || (watch >= 0 && inotify_add_watch(watch, QFile::encodeName(Path).constData(), IN_OPEN | IN_CLOSE) >= 0));
            const char c = held ? 'y' : 'n';
            if (write(ready[1], &c, 1) != 1 || !held)
                _exit(20);
            if (LetGoAtTry == 0)
                for (;;)
                    pause();
            int opens = 0;
            alignas(inotify_event) char events[4096];
            while (opens < LetGoAtTry) {
                const ssize_t n = read(watch, events, sizeof events);
                if (n <= 0)
                    _exit(21);
                for (ssize_t at = 0; at < n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                    if (event->mask & IN_OPEN)
                        ++opens;
                    at += ssize_t(sizeof(inotify_event) + event->len);
                }
            }
            _exit(0); // the system lets the lock go
        }
        close(ready[1]);
        char c = 0;
        const bool done = child > 0 && read(ready[0], &c, 1) == 1 && c == 'y';
        close(ready[0]);
        FChild = child;
        if (!done)
            Kill();
    }
    ~TLockHolder() { Kill(); }
    TLockHolder(const TLockHolder&) = delete;
    TLockHolder& operator=(const TLockHolder&) = delete;

    bool Held() const { return FChild > 0; }

    // Waits until the child has ended by itself at its try (a wait for
    // another process); true when it did end so.
    bool WaitUntilGone()
    {
        if (FChild <= 0)
            return false;
        int status = 0;
        const bool ended = waitpid(FChild, &status, 0) == FChild && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        FChild = -1;
        return ended;
    }

    // The holder is killed; the system lets its lock go.
    void Kill()
    {
        if (FChild > 0) {
            kill(FChild, SIGKILL);
            waitpid(FChild, nullptr, 0);
        }
        FChild = -1;
    }

private:
    pid_t FChild = -1;
};
