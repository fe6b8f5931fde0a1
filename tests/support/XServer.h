#pragma once
// A real X display for tests of what a user meets on a desktop: an Xvfb
// server of its own (the first free display number, which the server picks
// and tells through -displayfd; no TCP; a cookie of its own in an auth file
// of its own), with the openbox window manager on it when asked for.
// Programs the test runs against it (a child of the test, xdotool, xprop)
// get its DISPLAY and XAUTHORITY from Environment(), or through Run.
//
// Nothing here waits on a clock: the server says its display number once it
// accepts clients, and the window manager runs a command once it manages
// the screen, which the test waits for. A server or window manager that
// ends instead is reported, not waited for.
//
// Xvfb, openbox and xdotool are Debian packages that scripts/setup.sh
// installs; Missing() names what is not installed here.
#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace x_server {

// A program started with Args (the program's path first), the environment
// of this process with Extra's "NAME=value" entries in place of their
// names. KeptFd stays open in it; its standard output goes to OutFd, its
// standard error to ErrorFile (both when given). Answers its process id,
// -1 when it could not be started.
inline pid_t Spawn(const QStringList& Args, const QStringList& Extra, int KeptFd = -1, int OutFd = -1,
                   const QString& ErrorFile = QString())
{
    QByteArrayList argBytes;
    for (const QString& a : Args)
        argBytes << QFile::encodeName(a);
    QByteArrayList envBytes;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        bool replaced = false;
        for (const QString& x : Extra)
            replaced = replaced || x.toLocal8Bit().startsWith(name);
        if (!replaced)
            envBytes << entry;
    }
    for (const QString& x : Extra)
        envBytes << x.toLocal8Bit();
    // Everything the child needs is made before the fork: between fork and
    // exec only calls that are safe there.
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (QByteArray& e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const int errors = ErrorFile.isEmpty()
                           ? -1
                           : ::open(QFile::encodeName(ErrorFile).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // It goes with the test, however the test ends (a watchdog's end
        // runs no destructor).
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent)
            ::_exit(119);
        const int none = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (none < 0 || ::dup2(none, STDIN_FILENO) < 0)
            ::_exit(120);
        if (::dup2(OutFd >= 0 ? OutFd : none, STDOUT_FILENO) < 0)
            ::_exit(121);
        if (::dup2(errors >= 0 ? errors : none, STDERR_FILENO) < 0)
            ::_exit(122);
        if (KeptFd >= 0) {
            const int flags = ::fcntl(KeptFd, F_GETFD);
            if (flags < 0 || ::fcntl(KeptFd, F_SETFD, flags & ~FD_CLOEXEC) != 0)
                ::_exit(123);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (errors >= 0)
        ::close(errors);
    return pid;
}

// Ends a process this test started, and waits for it.
inline void Stop(pid_t& Pid)
{
    if (Pid <= 0)
        return;
    ::kill(Pid, SIGTERM);
    while (::waitpid(Pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    Pid = -1;
}

// Whether Pid ended already (it is waited for then).
inline bool Ended(pid_t& Pid)
{
    if (Pid <= 0)
        return true;
    if (::waitpid(Pid, nullptr, WNOHANG) == Pid) {
        Pid = -1;
        return true;
    }
    return false;
}

// Reads Fd until a line ends or the writer is gone, while Owner runs (an
// owner that ended without writing ends the wait). Answers the line, or
// nothing.
inline std::optional<QByteArray> ReadLineWhile(int Fd, pid_t& Owner)
{
    QByteArray line;
    for (;;) {
        pollfd p = {Fd, POLLIN, 0};
        // The owner's end is looked at between waits: a program that ended
        // without a word must not keep the test waiting.
        const int n = ::poll(&p, 1, 250);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0) {
            if (Ended(Owner))
                return std::nullopt;
            continue;
        }
        char c = 0;
        const ssize_t got = ::read(Fd, &c, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return line.isEmpty() ? std::nullopt : std::optional<QByteArray>(line);
        if (c == '\n')
            return line;
        line += c;
    }
}

// The installed program Name, or empty.
inline QString Program(const QString& Name)
{
    return QStandardPaths::findExecutable(Name, {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

class TXServer
{
public:
    // Starts the server, and the window manager on it when WindowManager.
    explicit TXServer(bool WindowManager)
    {
        for (const char* name : {"Xvfb", "openbox", "xdotool"})
            if ((WindowManager || QByteArray(name) != "openbox") && Program(QString::fromLatin1(name)).isEmpty())
                FMissing << QString::fromLatin1(name);
        if (!FMissing.isEmpty() || !FDir.isValid()) {
            FError = FMissing.isEmpty() ? QStringLiteral("no temporary folder") : QString();
            return;
        }
        if (!WriteAuthFile()) {
            FError = QStringLiteral("the auth file could not be written");
            return;
        }
        if (!StartServer() || (WindowManager && !StartWindowManager()))
            Stop();
    }
    ~TXServer() { Stop(); }
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    // The programs a test needs that are not installed (empty when all are).
    QStringList Missing() const { return FMissing; }
    // Whether the server (and the window manager asked for) runs.
    bool Started() const { return FServer > 0 && FError.isEmpty(); }
    // Why it does not, with what the server and window manager said.
    QString Error() const
    {
        QFile log(FDir.filePath(QStringLiteral("x.log")));
        return FError + (log.open(QIODevice::ReadOnly) ? QStringLiteral("\n") + QString::fromLocal8Bit(log.readAll()) : QString());
    }
    QString Display() const { return FDisplay; }
    // What a program needs to show its windows on this display.
    QStringList Environment() const
    {
        return {QStringLiteral("DISPLAY=") + FDisplay, QStringLiteral("XAUTHORITY=") + AuthFile()};
    }

    // Runs the installed program Name with Args against this display and
    // waits for its end: its exit code (-1 when it did not exit), and its
    // standard output in Out.
    int Run(const QString& Name, const QStringList& Args, QByteArray* Out = nullptr) const
    {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            return -1;
        pid_t pid = Spawn(QStringList{Program(Name)} + Args, Environment(), -1, out[1],
                          FDir.filePath(QStringLiteral("x.log")));
        ::close(out[1]);
        QByteArray bytes;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(out[0], buffer, sizeof buffer)) != 0) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            bytes.append(buffer, n);
        }
        ::close(out[0]);
        int status = 0;
        if (pid <= 0)
            return -1;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (Out)
            *Out = bytes;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    QString AuthFile() const { return FDir.filePath(QStringLiteral("Xauthority")); }

    // One MIT-MAGIC-COOKIE-1 entry for any display (family FamilyWild, no
    // address, no number): the server takes every cookie of the file it is
    // given, and a client finds the entry whatever the display's number.
    bool WriteAuthFile()
    {
        QByteArray cookie(16, '\0');
        QRandomGenerator::system()->generate(cookie.begin(), cookie.end());
        const auto counted = [](const QByteArray& Bytes) {
            return QByteArray(1, char(Bytes.size() >> 8)) + char(Bytes.size() & 0xFF) + Bytes;
        };
        const QByteArray entry = QByteArray("\xFF\xFF", 2) + counted(QByteArray()) + counted(QByteArray())
                                 + counted(QByteArrayLiteral("MIT-MAGIC-COOKIE-1")) + counted(cookie);
        QFile file(AuthFile());
        return file.open(QIODevice::WriteOnly) && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
               && file.write(entry) == entry.size();
    }

    bool StartServer()
    {
        int number[2];
        if (::pipe2(number, O_CLOEXEC) != 0) {
            FError = QStringLiteral("no pipe for the display number");
            return false;
        }
        FServer = Spawn({Program(QStringLiteral("Xvfb")), QStringLiteral("-displayfd"), QString::number(number[1]),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-auth"), AuthFile(),
                         QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1280x1024x24")},
                        {}, number[1], -1, FDir.filePath(QStringLiteral("x.log")));
        ::close(number[1]);
        const std::optional<QByteArray> line = FServer > 0 ? ReadLineWhile(number[0], FServer) : std::nullopt;
        ::close(number[0]);
        bool ok = false;
        const int display = line ? line->trimmed().toInt(&ok) : -1;
        if (!ok) {
            FError = QStringLiteral("Xvfb did not start");
            return false;
        }
        FDisplay = QStringLiteral(":") + QString::number(display);
        return true;
    }

    // The window manager, waited for until it runs its start-up command,
    // which writes a line to a named pipe.
    bool StartWindowManager()
    {
        const QString ready = FDir.filePath(QStringLiteral("wm-ready"));
        if (::mkfifo(QFile::encodeName(ready).constData(), 0600) != 0) {
            FError = QStringLiteral("no named pipe for the window manager");
            return false;
        }
        const int fd = ::open(QFile::encodeName(ready).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            FError = QStringLiteral("the window manager's pipe does not open");
            return false;
        }
        FWindowManager = Spawn({Program(QStringLiteral("openbox")), QStringLiteral("--sm-disable"),
                                QStringLiteral("--startup"), QStringLiteral("sh -c 'echo ready > \"%1\"'").arg(ready)},
                               Environment(), -1, -1, FDir.filePath(QStringLiteral("x.log")));
        const std::optional<QByteArray> line = FWindowManager > 0 ? ReadLineWhile(fd, FWindowManager) : std::nullopt;
        ::close(fd);
        if (!line || *line != "ready") {
            FError = QStringLiteral("openbox did not start");
            return false;
        }
        return true;
    }

    void Stop()
    {
        x_server::Stop(FWindowManager);
        x_server::Stop(FServer);
    }

    QTemporaryDir FDir;
    QStringList FMissing;
    QString FError;
    QString FDisplay;
    pid_t FServer = -1;
    pid_t FWindowManager = -1;
};

// A test's programs show their windows on Server from here to the test's
// end (the test's own process stays where it was: its platform is chosen).
inline void UseDisplay(TempHomeTest& Test, const TXServer& Server)
{
    Test.SetEnv("QT_QPA_PLATFORM", "xcb");
    for (const QString& variable : Server.Environment())
        Test.SetEnv(variable.section(u'=', 0, 0).toLatin1().constData(), variable.section(u'=', 1).toLocal8Bit());
}

} // namespace x_server

// In a test: Server runs, else the test ends. Programs that are not
// installed skip it on a developer's machine (scripts/setup.sh installs
// them) and fail it where the CI variable is set; a server that does not
// start fails it.
#define QM_REQUIRE_X_SERVER(Server)                                                                          \
    do {                                                                                                     \
        if (!(Server).Missing().isEmpty()) {                                                                 \
            const std::string missing = (Server).Missing().join(QStringLiteral(", ")).toStdString();        \
            if (qEnvironmentVariableIsSet("CI"))                                                             \
                FAIL() << missing << " not installed";                                                       \
            GTEST_SKIP() << missing << " not installed (scripts/setup.sh installs them)";                    \
        }                                                                                                    \
        ASSERT_TRUE((Server).Started()) << qPrintable((Server).Error());                                    \
    } while (false)
