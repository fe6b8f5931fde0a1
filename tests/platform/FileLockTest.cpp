// The lock file lock: decided by who really holds the file, never by what
// the file says.
#include "platform/FileLock.h"
#include "support/LeftLockFile.h"
#include "support/OtherUser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::TFileLock;

namespace {

void WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(Bytes), Bytes.size());
}

// A child process that takes the lock, says so through a pipe and keeps it
// until it is killed.
pid_t ChildHolding(const QString& Path)
{
    return ChildThatRuns([&] { return (new TFileLock(Path))->TryLock(); });
}

} // namespace

// What a lock file holds says nothing about who holds the lock: left empty by
// a kill at its creation, written on another machine, or naming a running
// process (this one) that does not hold it, it is taken at once.
TEST(FileLockTest, ALockFileNobodyHoldsIsTakenAtOnceWhateverItSays)
{
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"empty", {}},
        {"another machine", "4242\nQuillmar_Desktop\nsome-other-host\n"},
        {"a running process id", QByteArray::number(qint64(getpid())) + "\nQuillmar_Desktop\n\n"},
        {"garbage", QByteArray(300, '\xff')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString path = dir.filePath("Serif.lock");
        WriteBytes(path, c.Bytes);
        TFileLock lock(path);
        EXPECT_TRUE(lock.TryLock());
        EXPECT_EQ(lock.State(), TFileLock::TState::Locked);
    }
}

// Another program's lock holds while that program runs, and is free the
// moment it is killed: no waiting for a stale time, no file to delete by hand.
TEST(FileLockTest, AnotherProgramsLockHoldsUntilItIsKilled)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("index.lock");
    const pid_t child = ChildHolding(path);
    ASSERT_GT(child, 0);

    TFileLock lock(path);
    EXPECT_FALSE(lock.TryLock());
    EXPECT_EQ(lock.State(), TFileLock::TState::HeldElsewhere);
    EXPECT_FALSE(lock.Lock(50));
    EXPECT_EQ(lock.State(), TFileLock::TState::HeldElsewhere);
    EXPECT_TRUE(QFile::exists(path)) << "a refused lock must not remove the holder's file";

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(lock.TryLock());
}

TEST(FileLockTest, OneHolderInAProcessAndTheFileGoesWithTheLock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Serif.lock");
    TFileLock first(path), second(path);
    ASSERT_TRUE(first.TryLock());
    EXPECT_FALSE(second.TryLock());
    EXPECT_EQ(second.State(), TFileLock::TState::HeldElsewhere);
    first.Unlock();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(second.TryLock());
    {
        TFileLock scoped(dir.filePath("other.lock"));
        ASSERT_TRUE(scoped.TryLock());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("other.lock"))) << "the destructor lets go";
}

// Nothing to wait for: a folder that is missing or a pipe in the lock's place
// fails at once, with the reason kept for the message.
TEST(FileLockTest, ALockFileThatCannotBeMadeFailsAtOnce)
{
    QTemporaryDir dir;
    TFileLock missing(dir.filePath("gone/Serif.lock"));
    EXPECT_FALSE(missing.Lock(60000));
    EXPECT_EQ(missing.State(), TFileLock::TState::CannotCreate);
    EXPECT_EQ(missing.Error(), ENOENT);

    const QString pipePath = dir.filePath("pipe.lock");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipePath).constData(), 0600), 0);
    TFileLock pipeLock(pipePath);
    EXPECT_FALSE(pipeLock.Lock(60000));
    EXPECT_EQ(pipeLock.State(), TFileLock::TState::CannotCreate);
}

// A symbolic link in the lock file's place is refused at once, like a pipe,
// and never followed: a link to nothing makes no file where it points, a
// link to the user's document leaves the document as it was, unlocked.
TEST(FileLockTest, ALinkInTheLockFilesPlaceIsRefusedAndNeverFollowed)
{
    QTemporaryDir dir;
    const QString victim = dir.filePath("victim"), document = dir.filePath("document.ini");
    WriteBytes(document, "Name=mine\r\n");
    const struct {
        const char* Why;
        QString Target;
    } cases[] = {{"a link to nothing", victim}, {"a link to a document", document}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        const QString path = dir.filePath("Serif.lock");
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(c.Target, path));
        TFileLock lock(path);
        EXPECT_FALSE(lock.TryLock());
        EXPECT_EQ(lock.State(), TFileLock::TState::CannotCreate);
        EXPECT_EQ(lock.Error(), ELOOP);
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(victim)) << "the lock made the file the link names";
        QFile read(document);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), "Name=mine\r\n");
        const int fd = open(QFile::encodeName(document).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "the document was locked through the link";
        close(fd);
    }
}

// A lock file this user may only read (another user's program made it and
// was killed, or holds it) still carries the lock: while a running program
// holds it the second user's lock is held elsewhere, not a lock that cannot
// be made; once that program is killed the second user takes it. Two real
// processes besides this one: the holder, and the second user (as root the
// user "nobody", who may not write the holder's file; otherwise this user,
// the file made read-only).
TEST(FileLockTest, ALockFileThisUserMayOnlyReadStillCarriesTheLock)
{
    // The second user may pass through and read, but make nothing here.
    const auto dir = test_support::SharedFolder(0755);
    ASSERT_TRUE(dir);
    const QString path = dir->filePath("Serif.lock");
    THeldLockFile holder(path);
    ASSERT_TRUE(holder.Held());
    if (!test_support::RunningAsSuperUser()) {
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
    }
    ASSERT_NE(access(QFile::encodeName(path).constData(), F_OK), -1);
    const auto secondUser = [&] {
        return test_support::RunAsSecondUser(dir->path(), [&] {
            // 0: taken, 1: held elsewhere, 2: cannot be made.
            TFileLock lock(path);
            lock.TryLock();
            switch (lock.State()) {
            case TFileLock::TState::Locked: return 0;
            case TFileLock::TState::HeldElsewhere: return 1;
            default: return 2;
            }
        });
    };
    const int whileHeld = secondUser();
    if (whileHeld == test_support::NoSecondUser) {
        GTEST_SKIP() << "no second user can reach " << dir->path().toStdString();
    }
    EXPECT_EQ(whileHeld, 1) << "0: taken while another program held it, 2: the lock file could not be used";
    holder.Release();
    EXPECT_EQ(secondUser(), 0) << "1: held after its program was killed, 2: the lock file could not be used";
}

// Two programs taking and letting go of one lock as fast as they can: a lock
// is removed with its file, so one taken on a file that has just lost its
// name must not count, or both would hold it at once.
TEST(FileLockTest, TwoProgramsNeverHoldTheLockTogether)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("index.lock");
    const QByteArray inside = QFile::encodeName(dir.filePath("inside"));
    const auto hammer = [&]() -> int {
        int together = 0;
        for (int i = 0; i < 3000; ++i) {
            TFileLock lock(path);
            if (!lock.Lock(10000))
                continue;
            const int fd = open(inside.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
            if (fd < 0) {
                ++together;
                continue;
            }
            close(fd);
            unlink(inside.constData());
        }
        return together;
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(hammer() == 0 ? 0 : 1);
    const int together = hammer();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(together, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program found the lock shared";
}
