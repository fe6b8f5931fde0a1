#pragma once
// A lock file that no running program holds, left as users meet one:
// - EmptyFromAKill: a program killed the moment it created the file (a real
//   child process, killed right after the creation), leaving it empty;
// - AnotherMachine: written by a program on another machine (a data folder
//   restored elsewhere), in the form the older lock wrote: process id,
//   program name, host name;
// - ARunningProgramsId: naming the process id of a program that runs but
//   holds no lock (a real child process, which wrote the file with its own
//   lock and let the lock go, the file written back). It runs while the
//   object lives.
#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QString>

#include <csignal>

#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Forks a child that runs Setup and then waits until it is killed; the pid
// of the child when Setup answered true, else -1 (the child is gone then).
inline pid_t ChildThatRuns(const std::function<bool()>& Setup)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        const char c = Setup() ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1)
            _exit(20);
        for (;;)
            pause();
    }
    close(ready[1]);
    char c = 0;
    const bool done = child > 0 && read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
    if (!done && child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

class TLeftLockFile
{
public:
    enum TKind { EmptyFromAKill, AnotherMachine, ARunningProgramsId };
    static constexpr TKind Kinds[] = {EmptyFromAKill, AnotherMachine, ARunningProgramsId};
    static const char* Name(TKind Kind)
    {
        switch (Kind) {
        case EmptyFromAKill:
            return "empty, its program killed at the creation";
        case AnotherMachine:
            return "written on another machine";
        case ARunningProgramsId:
            break;
        }
        return "naming a running program that holds no lock";
    }

    // Leaves the lock file at Path; Made() is false when that failed.
    TLeftLockFile(TKind Kind, const QString& Path)
    {
        const QByteArray name = QFile::encodeName(Path);
        switch (Kind) {
        case EmptyFromAKill: {
            const pid_t child = fork();
            if (child == 0) {
                ::open(name.constData(), O_RDWR | O_CREAT, 0644);
                raise(SIGKILL);
                _exit(1);
            }
            int status = 0;
            FMade = child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status);
            break;
        }
        case AnotherMachine: {
            QFile file(Path);
            FMade = file.open(QIODevice::WriteOnly)
                    && file.write("4242\nQuillmar_Desktop\nanother-machine\n") > 0;
            break;
        }
        case ARunningProgramsId: {
            FRunning = ChildThatRuns([&] {
                QByteArray bytes;
                {
                    QLockFile lock(Path);
                    if (lock.tryLock(0)) {
                        QFile written(Path);
                        if (written.open(QIODevice::ReadOnly))
                            bytes = written.readAll();
                    }
                }
                QFile file(Path);
                return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
            });
            FMade = FRunning > 0;
            break;
        }
        }
    }
    ~TLeftLockFile()
    {
        if (FRunning > 0) {
            kill(FRunning, SIGKILL);
            waitpid(FRunning, nullptr, 0);
        }
    }
    TLeftLockFile(const TLeftLockFile&) = delete;
    TLeftLockFile& operator=(const TLeftLockFile&) = delete;

    bool Made() const { return FMade; }

private:
    pid_t FRunning = -1;
    bool FMade = false;
};

class THeldLockFile
{
public:
    explicit THeldLockFile(const QString& Path)
        : FHolder(ChildThatRuns([&] {
              // Kept (never freed) by the child until it is killed.
              return (new platform::TFileLock(Path))->TryLock();
          }))
    {
    }
    ~THeldLockFile() { Release(); }
    THeldLockFile(const THeldLockFile&) = delete;
    THeldLockFile& operator=(const THeldLockFile&) = delete;

    bool Held() const { return FHolder > 0; }
    // The holder ends (killed: the system lets its lock go).
    void Release()
    {
        if (FHolder > 0) {
            kill(FHolder, SIGKILL);
            waitpid(FHolder, nullptr, 0);
            FHolder = -1;
        }
    }

private:
    pid_t FHolder = -1;
};
