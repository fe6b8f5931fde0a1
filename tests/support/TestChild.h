#pragma once
// A child process of a test: this test program started anew (a fresh
// process, never a fork, which would carry the test's threads and Qt's
// state along half alive), with arguments its main hands to the child's
// code instead of running the tests. The child inherits the environment,
// so a TempHomeTest's home is its home too.
//
// The test and the child step together through two pipes, never by time:
// the child says when it is ready (TellTestReady, once per step) and the
// test waits for that (WaitReady); the test tells it to go on (GoOn) and
// the child waits for that (WaitForTest). The test sends signals and waits for the end.
// The child's standard error goes to a file the test reads afterwards.
#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test_child {

inline constexpr const char* ReadyVariable = "QUILLMAR_TEST_READY_FD";

// The first argument that starts a test program with the shared test main
// (support/TestMain.cpp) as a child: it runs the program's RunTestChild with
// the arguments after it, the application object made, instead of the tests.
inline constexpr const char* ChildOption = "--test-child";

// In the child: tells the test it is ready; each call is one step the test
// waits for with WaitReady. The pipe closes with the child's end.
inline void TellTestReady()
{
    static const int fd = [] {
        const int given = qEnvironmentVariableIntValue(ReadyVariable);
        qunsetenv(ReadyVariable);
        // Nothing the child starts holds the test's pipe open past its end.
        if (given > STDERR_FILENO)
            fcntl(given, F_SETFD, FD_CLOEXEC);
        return given;
    }();
    if (fd <= STDERR_FILENO)
        return;
    const char byte = 'r';
    if (write(fd, &byte, 1) != 1) {
        // The test is gone; the child goes on to its end all the same.
    }
}

// In the child: waits until the test says to go on (or is gone).
inline void WaitForTest()
{
    char byte = 0;
    while (read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
    }
}

class TTestChild
{
public:
    // Starts this program with Args; its standard error goes to ErrorFile.
    TTestChild(const QStringList& Args, const QString& ErrorFile)
    {
        QByteArrayList argBytes = {QByteArrayLiteral("/proc/self/exe")};
        for (const QString& a : Args)
            argBytes << a.toLocal8Bit();
        int ready[2];
        int go[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return;
        if (pipe2(go, O_CLOEXEC) != 0) {
            close(ready[0]);
            close(ready[1]);
            return;
        }
        QByteArrayList envBytes;
        for (char** e = environ; *e; ++e)
            if (!QByteArray(*e).startsWith(QByteArray(ReadyVariable) + '='))
                envBytes << QByteArray(*e);
        envBytes << QByteArray(ReadyVariable) + '=' + QByteArray::number(ready[1]);
        // Everything the child needs is made before the fork: between fork
        // and exec only calls that are safe there.
        std::vector<char*> argv;
        for (QByteArray& a : argBytes)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (QByteArray& e : envBytes)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const int errors = open(QFile::encodeName(ErrorFile).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        FPid = fork();
        if (FPid == 0) {
            if (errors < 0 || dup2(errors, STDERR_FILENO) < 0 || dup2(go[0], STDIN_FILENO) < 0)
                _exit(120);
            // Its writing end of the ready pipe stays open across the exec.
            const int flags = fcntl(ready[1], F_GETFD);
            if (flags < 0 || fcntl(ready[1], F_SETFD, flags & ~FD_CLOEXEC) != 0)
                _exit(121);
            execve(argv[0], argv.data(), envp.data());
            _exit(122);
        }
        if (errors >= 0)
            close(errors);
        close(ready[1]);
        close(go[0]);
        FReady = ready[0];
        FGo = go[1];
        if (FPid < 0) {
            close(FReady);
            close(FGo);
            FReady = FGo = -1;
        }
    }
    ~TTestChild()
    {
        if (FPid > 0 && !FEnded) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
        if (FReady >= 0)
            close(FReady);
        if (FGo >= 0)
            close(FGo);
    }
    TTestChild(const TTestChild&) = delete;
    TTestChild& operator=(const TTestChild&) = delete;

    bool Started() const { return FPid > 0; }

    // Waits until the child says it is ready (its next TellTestReady);
    // false when it ended first.
    bool WaitReady()
    {
        if (FReady < 0)
            return false;
        char byte = 0;
        ssize_t n;
        while ((n = read(FReady, &byte, 1)) < 0 && errno == EINTR) {
        }
        return n == 1;
    }
    // Tells the child waiting in WaitForTest to go on.
    void GoOn()
    {
        if (FGo < 0)
            return;
        close(FGo);
        FGo = -1;
    }
    void Send(int Signal)
    {
        if (FPid > 0 && !FEnded)
            kill(FPid, Signal);
    }
    // Waits for the child's end.
    void Wait()
    {
        if (FPid <= 0 || FEnded)
            return;
        int status = 0;
        while (waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
        }
        FEnded = true;
        FExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        FEndSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

    // After Wait: the exit code (-1 when a signal ended it), and the signal
    // that ended it (0 when it exited).
    int ExitCode() const { return FExitCode; }
    int EndSignal() const { return FEndSignal; }

private:
    pid_t FPid = -1;
    int FReady = -1;
    int FGo = -1;
    bool FEnded = false;
    int FExitCode = -1;
    int FEndSignal = 0;
};

} // namespace test_child
