// The lock file of a list save as two users and odd files meet it: a lock
// file that another user's killed program left (which this user may only
// read) costs the save nothing, and a link in the lock file's place is
// refused like the other odd lock files, never followed.
#include "persistence/MergedIniList.h"
#include "persistence/TextFile.h"
#include "persistence/WriteFailure.h"
#include "support/LeftLockFile.h"
#include "support/OtherUser.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include "SampleItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using TTextList = TMergedIniList<TSampleItem>;

// The list of File as a program reads it, with an entry "new" added, saved.
void SaveWithANewEntry(const QString& File)
{
    TTextList list;
    list.SetFilename(File);
    list.LoadFromFile();
    list.AddNew()->FName = QStringLiteral("new");
    list.SaveToFile();
}

class ListSaveLockFileTest : public TempHomeTest
{
};

} // namespace

// Two users on one data folder: the first user's program was killed while
// it held the list's lock, leaving the lock file (hers, which the second user
// may only read). The second user's program (a real child process, as root
// the user "nobody") saves the list all the same, merged with what is there.
TEST_F(ListSaveLockFileTest, ALockFileAnotherUsersKilledProgramLeftCostsTheSaveNothing)
{
    // Both users save lists in this folder.
    const auto dir = test_support::SharedFolder(0777);
    ASSERT_TRUE(dir);
    const QString file = dir->filePath("List.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF[0]\r\nName=old\r\n");
    }
    ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0644), 0);
    const TLeftLockFile left(TLeftLockFile::EmptyFromAKill, file + ".lock");
    ASSERT_TRUE(left.Made());
    if (!test_support::RunningAsSuperUser()) {
        ASSERT_EQ(chmod(QFile::encodeName(file + ".lock").constData(), 0444), 0);
    }

    const int answer = test_support::RunAsSecondUser(dir->path(), [&] {
        try {
            SaveWithANewEntry(file);
        } catch (const EFCreateError&) {
            return 1;
        }
        return 0;
    });
    if (answer == test_support::NoSecondUser) {
        GTEST_SKIP() << "no second user can reach " << dir->path().toStdString();
    }
    EXPECT_EQ(answer, 0) << "the save failed on the lock file";
    EXPECT_EQ(ReadFile(file), "\xEF\xBB\xBF[0]\r\nName=old\r\nValue=7\r\n[1]\r\nName=new\r\nValue=7\r\n");
}

// A link in the lock file's place (to nothing, or to another file) fails the
// save at once as a lock file that cannot be made, naming it: nothing is
// written, and nothing is made or locked where the link points.
TEST_F(ListSaveLockFileTest, ALinkInTheLockFilesPlaceFailsTheSaveAndIsNeverFollowed)
{
    const QString file = WriteFile("List.ini", "\xEF\xBB\xBF[0]\r\nName=old\r\n");
    const QString victim = HomePath("victim");
    ASSERT_TRUE(QFile::link(victim, file + ".lock"));
    try {
        SaveWithANewEntry(file);
        ADD_FAILURE() << "saved through a link";
    } catch (const EFWriteError& e) {
        EXPECT_EQ(e.FileName(), file);
        // Told in our own words, not the system's English.
        EXPECT_EQ(e.UserReason(), QStringLiteral("ロックファイル「%1.lock」を作れません: その名前のものがファイルではありません"
                                                 "（リンク、パイプまたはフォルダ）")
                                      .arg(file));
    }
    EXPECT_FALSE(QFileInfo::exists(victim)) << "the lock made the file the link names";
    EXPECT_TRUE(QFileInfo(file + ".lock").isSymLink());
    EXPECT_EQ(ReadFile(file), "\xEF\xBB\xBF[0]\r\nName=old\r\n");
}

// A file whose folder is not there yet, saved by a second user (a real
// child process, as root the user "nobody") whole and as a merged list
// (which makes its lock file first): where the folder above refuses to
// have it made (read-only for that user), the reason is the permission;
// where the folder could be made but is not, or a folder further up is
// missing too (a disk away), the folder is not found.
TEST_F(ListSaveLockFileTest, AFolderThePermissionKeptFromBeingMadeIsToldAsThePermission)
{
    const QString denied = u"書き込む権限がありません"_s;
    const QString missing = u"保存先のフォルダが見つかりません"_s;
    // The second user is this user unless the tests run as the superuser:
    // the folder is then read-only for its owner too.
    const mode_t readOnly = test_support::RunningAsSuperUser() ? 0755 : 0555;
    const struct
    {
        const char* What;
        mode_t Mode;
        const char* File;
        QString Reason;
    } cases[] = {
        {"read-only folder", readOnly, "Explorer/List.ini", denied},
        {"writable folder", 0777, "Explorer/List.ini", missing},
        {"read-only folder, two folders missing", readOnly, "Gone/Explorer/List.ini", missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const auto dir = test_support::SharedFolder(c.Mode);
        ASSERT_TRUE(dir);
        const QString file = dir->filePath(QString::fromUtf8(c.File));
        // Which reason each save gave: 0 the one expected, 1 another, 2
        // none (written).
        const auto reasonOf = [&](const std::function<void()>& Save) {
            try {
                Save();
            } catch (const EFWriteError& e) {
                return e.UserReason() == c.Reason ? 0 : 1;
            }
            return 2;
        };
        const int answer = test_support::RunAsSecondUser(dir->path(), [&] {
            const int whole = reasonOf([&] { SaveBytesToFile("Name=x\r\n", file); });
            const int merged = reasonOf([&] { SaveWithANewEntry(file); });
            return whole * 10 + merged;
        });
        if (answer == test_support::NoSecondUser) {
            GTEST_SKIP() << "no second user can reach " << dir->path().toStdString();
        }
        // Tens: the whole save; ones: the merged list's.
        EXPECT_EQ(answer, 0);
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}
