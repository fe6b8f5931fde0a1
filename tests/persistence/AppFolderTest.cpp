#include "persistence/AppFolder.h"
#include "persistence/Startup.h"
#include "persistence/TextFile.h"
#include "persistence/WriteFailure.h"
#include "controls/FileProblemNotice.h"
#include "support/TempHome.h"
#include "support/TestDialogRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

class AppFolderTest : public TempHomeTest
{
protected:
    void TearDown() override
    {
        ClearAppFolderRoot();
        TempHomeTest::TearDown();
    }

public:
    // Puts a plain file where a base folder would be, so nothing can be
    // created below it.
    QByteArray BlockedBase(const QString& name) { return WriteFile(name, "x").toLocal8Bit(); }
};

TEST_F(AppFolderTest, TakesTheFirstBaseThatCanBeHad)
{
    struct Case {
        const char* why;
        std::function<void(AppFolderTest&)> arrange;
        QString expected; // relative to the temporary home; empty: no root
    };
    const Case cases[] = {
        {"documents", [](AppFolderTest&) {}, "Documents/Quillmar/"},
        {"LOCALAPPDATA when documents cannot be created",
         [](AppFolderTest& t) {
             t.BlockedBase("Documents");
             t.SetEnv("LOCALAPPDATA", t.HomePath("local").toLocal8Bit());
         },
         "local/Quillmar/"},
        {"an empty LOCALAPPDATA counts as unset: the per-user data folder",
         [](AppFolderTest& t) {
             t.BlockedBase("Documents");
             t.SetEnv("LOCALAPPDATA", "");
         },
         ".local/share/Quillmar/"},
        {"ProgramData after both",
         [](AppFolderTest& t) {
             t.BlockedBase("Documents");
             t.SetEnv("XDG_DATA_HOME", t.BlockedBase("data"));
             t.SetEnv("ProgramData", t.HomePath("common").toLocal8Bit());
         },
         "common/Quillmar/"},
        {"the temp folder last",
         [](AppFolderTest& t) {
             t.BlockedBase("Documents");
             t.SetEnv("LOCALAPPDATA", t.BlockedBase("local"));
             t.SetEnv("ProgramData", t.BlockedBase("common"));
         },
         "tmp/Quillmar/"},
        {"no base at all leaves the root empty",
         [](AppFolderTest& t) {
             t.BlockedBase("Documents");
             t.SetEnv("LOCALAPPDATA", t.BlockedBase("local"));
             t.SetEnv("TMPDIR", t.BlockedBase("tmpfile"));
         },
         ""},
        {"an existing folder is taken as it is",
         [](AppFolderTest& t) { QDir().mkpath(t.HomePath("Documents/Quillmar")); }, "Documents/Quillmar/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TearDown();
        SetUp();
        c.arrange(*this);
        SetAppFolderRoot("Quillmar");
        if (c.expected.isEmpty()) {
            EXPECT_EQ(GetAppFolderRoot(), QString());
        } else {
            const QString expected = QFileInfo(HomePath(c.expected)).canonicalFilePath() + "/";
            EXPECT_EQ(GetAppFolderRoot(), expected);
            EXPECT_TRUE(QFileInfo(expected).isDir());
        }
    }
}

TEST_F(AppFolderTest, BlankNameLeavesNoRootAndCreatesNothing)
{
    SetAppFolderRoot("Quillmar");
    ASSERT_FALSE(GetAppFolderRoot().isEmpty());
    for (const QString& name : {QString(), QString(" "), QString("\t \r\n")}) {
        SetAppFolderRoot(name);
        EXPECT_EQ(GetAppFolderRoot(), QString());
        EXPECT_EQ(GetAppSubFolder("Temp"), QString());
    }
    EXPECT_FALSE(QFileInfo::exists(HomePath("Documents/Quillmar/Temp")));
}

TEST_F(AppFolderTest, SubFolders)
{
    SetAppFolderRoot("Quillmar");
    const QString root = GetAppFolderRoot();
    ASSERT_TRUE(root.endsWith("/Documents/Quillmar/"));
    EXPECT_EQ(GetAppSubFolder(" "), root);
    EXPECT_EQ(GetAppSubFolder(""), root);
    EXPECT_EQ(GetAppSubFolder("\\"), root);

    EXPECT_EQ(GetAppSubFolder("PSD\\Cache"), root + "PSD/Cache/");
    EXPECT_TRUE(QFileInfo(root + "PSD/Cache").isDir());
    EXPECT_EQ(GetAppSubFolder("Face/Cache"), root + "Face/Cache/");
    EXPECT_TRUE(QFileInfo(root + "Face/Cache").isDir());

    // The path comes back even when the folder cannot be made.
    WriteFile("Documents/Quillmar/Blocked", "x");
    EXPECT_EQ(GetAppSubFolder("Blocked/Inner"), root + "Blocked/Inner/");
    EXPECT_FALSE(QFileInfo(root + "Blocked/Inner").exists());

    // A second call with the same name gives the same root.
    SetAppFolderRoot("Quillmar");
    EXPECT_EQ(GetAppFolderRoot(), root);
}

// Names with a "." or ".." level never reach outside the data folder (nor
// name the root through a detour): the root is answered, nothing is created.
TEST_F(AppFolderTest, SubFolderNamesThatClimbAreRefused)
{
    SetAppFolderRoot("Quillmar");
    const QString root = GetAppFolderRoot();
    ASSERT_FALSE(root.isEmpty());
    const QStringList before = QDir(Home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const char* name : {"../x", "..\\x", "..", "a/../../x", "a/./b", ".", "a/..", "/../x/"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetAppSubFolder(name), root);
    }
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    EXPECT_FALSE(QFileInfo(root + "../x").exists());
    EXPECT_EQ(QDir(Home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // Dots inside a level are plain names.
    EXPECT_EQ(GetAppSubFolder("a..b/.c"), root + "a..b/.c/");
    EXPECT_TRUE(QFileInfo(root + "a..b/.c").isDir());
}

TEST_F(AppFolderTest, ShutdownClearsTheRoot)
{
    PersistenceStartup();
    SetAppFolderRoot("Quillmar");
    ASSERT_FALSE(GetAppFolderRoot().isEmpty());
    PersistenceShutdown();
    EXPECT_EQ(GetAppFolderRoot(), QString());
    EXPECT_EQ(GetAppSubFolder("Temp"), QString());
}

// The data folder is remembered; when it is gone at a later start (its disk
// away) the user is asked before a new one is made, through the window kit's
// question: on no nothing is made and the root stays empty (and the same
// folder is not asked about again until the modules shut down), on yes the
// new folder is made and remembered. A first run is not asked.
TEST_F(AppFolderTest, ADataFolderThatIsGoneIsAskedAboutBeforeANewOneIsMade)
{
    TTestDialogRunner runner;
    QString answer;
    runner.OnModal = [&](QDialog& Dialog) {
        auto* box = qobject_cast<QMessageBox*>(&Dialog);
        ASSERT_NE(box, nullptr);
        box->button(answer == "yes" ? QMessageBox::Yes : QMessageBox::No)->click();
    };
    SetAppFolderQuestion(&AskForNewAppFolder);
    const auto restore = qScopeGuard([] { SetAppFolderQuestion(nullptr); });

    SetAppFolderRoot("Quillmar");
    const QString root = GetAppFolderRoot();
    ASSERT_TRUE(root.endsWith("/Documents/Quillmar/")) << root.toStdString();
    EXPECT_EQ(runner.Messages, QStringList());
    EXPECT_TRUE(ReadFile(AppFolderRecordFile()).contains(("Quillmar=" + root).toUtf8()));
    WriteFile("Documents/Quillmar/PSD/PSDList.Ini", "[0]\r\n");

    // The disk goes away with the folder on it.
    ASSERT_TRUE(QDir().rename(HomePath("Documents/Quillmar"), HomePath("away")));
    answer = "no";
    SetAppFolderRoot("Quillmar");
    EXPECT_EQ(GetAppFolderRoot(), QString());
    EXPECT_TRUE(AppFolderRefused());
    EXPECT_EQ(runner.Messages, QStringList{AppFolderGoneText(root)});
    EXPECT_FALSE(QFileInfo::exists(HomePath("Documents/Quillmar")));
    EXPECT_EQ(GetAppSubFolder("PSD"), QString());
    EXPECT_EQ(GetAppFilePath("PSD", "PSDList.Ini"), QString());
    // The start-up looks more than once: one question.
    SetAppFolderRoot("Quillmar");
    EXPECT_EQ(runner.Messages.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(HomePath("Documents/Quillmar")));

    // The disk is back: its folder is taken without a question.
    ASSERT_TRUE(QDir().rename(HomePath("away"), HomePath("Documents/Quillmar")));
    ClearAppFolderRoot();
    SetAppFolderRoot("Quillmar");
    EXPECT_EQ(GetAppFolderRoot(), root);
    EXPECT_FALSE(AppFolderRefused());
    EXPECT_EQ(runner.Messages.size(), 1);

    // Gone for good, and the user wants to go on: a new folder is made.
    ASSERT_TRUE(QDir(HomePath("Documents/Quillmar")).removeRecursively());
    ClearAppFolderRoot();
    answer = "yes";
    SetAppFolderRoot("Quillmar");
    EXPECT_EQ(runner.Messages.size(), 2);
    EXPECT_EQ(GetAppFolderRoot(), root);
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_FALSE(AppFolderRefused());
}

// Once fixed, the data folder is never made again by what lies below it:
// its disk gone, a sub-folder asked for or a save below it makes nothing,
// the save fails as "the folder is not found", and the next start still
// asks. Below a data folder that is there, folders are made as before.
TEST_F(AppFolderTest, NothingBelowTheDataFolderMakesItAgainOnceItIsGone)
{
    TTestDialogRunner runner;
    runner.OnModal = [](QDialog& Dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&Dialog))
            box->button(QMessageBox::No)->click();
    };
    SetAppFolderQuestion(&AskForNewAppFolder);
    const auto restore = qScopeGuard([] { SetAppFolderQuestion(nullptr); });
    SetAppFolderRoot("Quillmar");
    const QString root = GetAppFolderRoot();
    ASSERT_FALSE(root.isEmpty());
    EXPECT_TRUE(MakeFolderPath(root + "Chara/deep"));
    EXPECT_TRUE(QFileInfo(root + "Chara/deep").isDir());

    ASSERT_TRUE(QDir(root).removeRecursively()); // the disk goes away
    const QString file = GetAppFilePath("Chara", "a.Ini");
    EXPECT_EQ(file, root + "Chara/a.Ini");
    EXPECT_EQ(GetAppSubFolder("Element"), root + "Element/");
    EXPECT_FALSE(MakeFolderPath(root + "Face"));
    try {
        SaveStringsUtf8Bom({"[0]"}, file);
        ADD_FAILURE() << "saved below a data folder that is gone";
    } catch (const EFWriteError& e) {
        EXPECT_EQ(e.UserReason(), QStringLiteral("保存先のフォルダが見つかりません"));
    }
    EXPECT_FALSE(QFileInfo::exists(root));
    // Folders elsewhere are made as ever.
    EXPECT_TRUE(MakeFolderPath(HomePath("elsewhere/x")));

    ClearAppFolderRoot(); // the next start
    SetAppFolderRoot("Quillmar");
    EXPECT_EQ(runner.Messages, QStringList{AppFolderGoneText(root)});
    EXPECT_TRUE(AppFolderRefused());
    EXPECT_FALSE(QFileInfo::exists(root));
}

// The windows opened after the start fix the data folder again: while one
// is fixed it stays, so a data folder that went since the start is not asked
// about nor made by them, even by a user who would answer yes; the next
// start asks. Without a root (the user said no) a later window chooses anew.
TEST_F(AppFolderTest, AFixedDataFolderIsKeptByTheWindowsOpenedLater)
{
    QStringList asked;
    SetAppFolderQuestion([&](const QString& Missing) {
        asked << Missing;
        return true;
    });
    const auto restore = qScopeGuard([] { SetAppFolderQuestion(nullptr); });
    FixAppFolderRoot(); // the start
    const QString root = GetAppFolderRoot();
    ASSERT_FALSE(root.isEmpty());
    ASSERT_TRUE(QDir(root).removeRecursively()); // the disk goes away

    FixAppFolderRoot(); // a window opened later
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(GetAppFolderRoot(), root);
    EXPECT_FALSE(AppFolderRefused());
    EXPECT_FALSE(QFileInfo::exists(root));

    ClearAppFolderRoot(); // the next start
    FixAppFolderRoot();
    EXPECT_EQ(asked, QStringList{root});
    EXPECT_TRUE(QFileInfo(root).isDir()) << "made on yes";
}

// A data folder remembered elsewhere than the first base (the documents
// folder came later) stays the data folder: no second one is made.
TEST_F(AppFolderTest, TheRememberedFolderIsKeptWhileItExists)
{
    BlockedBase("Documents");
    SetEnv("LOCALAPPDATA", HomePath("local").toLocal8Bit());
    SetAppFolderRoot("Quillmar");
    const QString root = GetAppFolderRoot();
    ASSERT_TRUE(root.endsWith("/local/Quillmar/")) << root.toStdString();
    ASSERT_TRUE(QFile::remove(HomePath("Documents")));
    SetAppFolderRoot("Quillmar");
    EXPECT_EQ(GetAppFolderRoot(), root);
    EXPECT_FALSE(QFileInfo::exists(HomePath("Documents/Quillmar")));
}
