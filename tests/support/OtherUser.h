#pragma once
// Another user's program, for tests of files two users share (a lock file
// left by one user's program that the other must still be able to use).
//
// RunAsSecondUser runs Body in a child process and answers its exit code
// (-1 when the child did not exit by itself). When the tests run as the
// superuser, who may write any file, the child first becomes the user
// "nobody" (uid and gid 65534, no other groups), so that it meets the
// permissions a second user meets; otherwise it stays this user, and the
// test makes the files it must not write read-only instead.
// NoSecondUser (77) is the answer of a child that could not become that
// user, or could not reach Folder as that user: the test skips then.
#include <functional>
#include <memory>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

constexpr int NoSecondUser = 77;

inline bool RunningAsSuperUser()
{
    return ::geteuid() == 0;
}

// A new folder that the second user can reach, with the permissions Mode
// (0755: the second user may look but make nothing; 0777: both users make
// files there). Below the temporary folder, or, for the superuser, whose
// temporary folder others may not pass through, below "/tmp". Null when it
// cannot be made.
inline std::unique_ptr<QTemporaryDir> SharedFolder(mode_t Mode)
{
    const QString parent = RunningAsSuperUser() ? QStringLiteral("/tmp") : QDir::tempPath();
    auto dir = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/quillmar-shared-XXXXXX"));
    if (!dir->isValid() || ::chmod(QFile::encodeName(dir->path()).constData(), Mode) != 0)
        return nullptr;
    return dir;
}

inline int RunAsSecondUser(const QString& Folder, const std::function<int()>& Body)
{
    const QByteArray folder = QFile::encodeName(Folder);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (RunningAsSuperUser()
            && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0 || ::geteuid() == 0))
            ::_exit(NoSecondUser);
        if (::access(folder.constData(), X_OK) != 0)
            ::_exit(NoSecondUser);
        int answer = 99;
        try {
            answer = Body();
        } catch (...) {
        }
        ::_exit(answer);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace test_support
