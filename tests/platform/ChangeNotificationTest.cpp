/*
 * Tests platform::TChangeNotification, a folder watch opened with a subtree flag and a filter
 * mask. Open gives nullptr for a missing folder, an empty path or a file. Wait reports Signalled,
 * Timeout or Woken, and Next re-arms the handle. A signal stays until Next, and a change made
 * before Next signals again afterwards. A TWakeEvent passed to Wait can end it early and stays set
 * until Reset. Patience only bounds waits that are expected to succeed.
 */
#include "platform/ChangeNotification.h"
#include "support/TestPatience.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Only a fault comes near it: the machine may be busy with other work.
const int Patience = TestPatienceMs();

// Append creates the file if it is missing, so the first call is a file name change and later
// calls are last-write changes.
void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("x");
}

} // namespace

TEST(ChangeNotification, MissingFolderGivesNoHandle)
{
    QTemporaryDir tmp;
    EXPECT_EQ(TChangeNotification::Open(tmp.path() + "/missing", false, 17), nullptr);
    EXPECT_EQ(TChangeNotification::Open(QString(), false, 17), nullptr);
    Touch(tmp.path() + "/file");
    EXPECT_EQ(TChangeNotification::Open(tmp.path() + "/file", false, 17), nullptr) << "a file is no folder";
}

TEST(ChangeNotification, SignalStaysUntilNextAndPendingChangesSignalAgain)
{
    QTemporaryDir tmp;
    auto h = TChangeNotification::Open(tmp.path(), false, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Wait(0), TWaitResult::Timeout);
    Touch(tmp.path() + "/a");
    ASSERT_EQ(h->Wait(Patience), TWaitResult::Signalled);
    // Waiting does not consume the signal; only Next does.
    EXPECT_EQ(h->Wait(0), TWaitResult::Signalled) << "signalled until re-armed";
    ASSERT_TRUE(h->Next());
    EXPECT_EQ(h->Wait(0), TWaitResult::Timeout);
    Touch(tmp.path() + "/a");
    // The touch came before Next, yet the handle is signalled again at once after the re-arm.
    ASSERT_TRUE(h->Next()) << "a change before the re-arm is remembered";
    EXPECT_EQ(h->Wait(0), TWaitResult::Signalled);
}

TEST(ChangeNotification, FilterAndSubtree)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath("sub"));
    Touch(tmp.path() + "/old");
    auto names = TChangeNotification::Open(tmp.path(), false, FILE_NOTIFY_CHANGE_FILE_NAME);
    auto tree = TChangeNotification::Open(tmp.path(), true, FILE_NOTIFY_CHANGE_FILE_NAME);
    ASSERT_NE(names, nullptr);
    ASSERT_NE(tree, nullptr);

    // None of these three changes matches the names handle, which watches file names in the top
    // folder only. tree sees the new file in sub.
    Touch(tmp.path() + "/old"); // a write, not a name change
    ASSERT_TRUE(QDir(tmp.path()).mkpath("newdir")); // a folder name, not a file name
    Touch(tmp.path() + "/sub/deep");
    ASSERT_EQ(tree->Wait(Patience), TWaitResult::Signalled);
    // A short wait is enough here, because a timeout is the expected result.
    EXPECT_EQ(names->Wait(200), TWaitResult::Timeout);

    // A folder made after the handle is watched by the subtree handle.
    ASSERT_TRUE(tree->Next());
    // The handle must be quiet first, so that the next signal can only come from the file made in
    // the new folder.
    ASSERT_EQ(tree->Wait(200), TWaitResult::Timeout);
    Touch(tmp.path() + "/newdir/x");
    EXPECT_EQ(tree->Wait(Patience), TWaitResult::Signalled);
}

TEST(ChangeNotification, WakeEventCutsAWaitShort)
{
    QTemporaryDir tmp;
    auto h = TChangeNotification::Open(tmp.path(), false, 17);
    ASSERT_NE(h, nullptr);
    TWakeEvent wake;
    EXPECT_FALSE(wake.Wait(0));
    // An unset wake event leaves the wait as a plain timeout.
    EXPECT_EQ(h->Wait(0, &wake), TWaitResult::Timeout);
    wake.Set();
    // The folder has no change, so only the wake event can end this wait early.
    EXPECT_EQ(h->Wait(Patience, &wake), TWaitResult::Woken);
    EXPECT_TRUE(wake.Wait(Patience)) << "stays set";
    wake.Reset();
    EXPECT_FALSE(wake.Wait(0));
}
