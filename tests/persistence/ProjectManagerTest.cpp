#include "persistence/ProjectManager.h"
#include "persistence/FileErrors.h"
#include "support/DebugCapture.h"
#include "support/LeftLockFile.h"
#include "support/LockHolder.h"
#include "support/LocaleGuard.h"
#include "support/QtPrinters.h"
#include "support/RawNames.h"
#include "support/TempHome.h"
#include "support/TwoPrograms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <set>

#include <functional>
#include <memory>
#include <utility>

#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An entry class with one more published property, as the tools have.
class TSampleProject : public TProjectInfo
{
    Q_OBJECT
    Q_PROPERTY(QString MusicFile MEMBER FMusicFile)
public:
    QString FMusicFile;
};

using TSampleProjects = TProjectManager<TSampleProject>;

QStringList Folders(const TSampleProjects& m)
{
    QStringList out;
    for (const TSampleProject* p : m)
        out << p->FolderName();
    return out;
}

QStringList Names(const TSampleProjects& m)
{
    QStringList out;
    for (const TSampleProject* p : m)
        out << p->ProjectName();
    return out;
}

QByteArray IndexText(const QList<QPair<QString, QString>>& entries)
{
    QByteArray text = "\xEF\xBB\xBF";
    for (int i = 0; i < entries.size(); ++i)
        text += "[" + QByteArray::number(i) + "]\r\nProjectName=" + entries[i].first.toUtf8() + "\r\nFolderName="
                + entries[i].second.toUtf8() + "\r\n";
    return text;
}

QStringList Sorted(QStringList l)
{
    l.sort();
    return l;
}

// Sets or clears the immutable attribute (superuser only; not every file
// system has it); true when chattr did it.
bool SetImmutable(const QString& Path, bool On)
{
    QProcess chattr;
    chattr.start("chattr", {On ? "+i" : "-i", Path});
    return chattr.waitForFinished(-1) && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
}

} // namespace

class ProjectManagerTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(QDir(Home()).mkpath("data/Serif"));
        root = HomePath("data/Serif");
    }
    QString Index(const QList<QPair<QString, QString>>& entries)
    {
        return WriteFile("data/Serif/SerifProject.Ini", IndexText(entries));
    }
    QString root;
};

TEST_F(ProjectManagerTest, CreateAddsTheSeparatorAndLoadsTheIndex)
{
    Index({{"first", "A"}, {"second", "B"}});
    for (const QString& given : {root, root + "/"}) {
        TSampleProjects m(given, "SerifProject.Ini");
        EXPECT_EQ(m.ProjectFolder(), root + "/");
        EXPECT_EQ(m.Filename(), root + "/SerifProject.Ini");
        EXPECT_EQ(Names(m), (QStringList{"first", "second"}));
        EXPECT_EQ(Folders(m), (QStringList{"A", "B"}));
        EXPECT_EQ(m.GetAbsoluteFolderByIndex(1), root + "/B");
        EXPECT_EQ(m.GetProjects(0), m.Projects(0));
    }
    TSampleProjects none(HomePath("data/Music"), "MusicfProject.Ini");
    EXPECT_EQ(none.Count(), 0) << "a missing index file is an empty list";
    EXPECT_FALSE(QFileInfo::exists(HomePath("data/Music"))) << "the root is not created here";
    EXPECT_THROW(none.GetProjects(0), EArgumentOutOfRangeException);
    EXPECT_THROW(none.GetAbsoluteFolderByIndex(-1), EArgumentOutOfRangeException);
}

TEST_F(ProjectManagerTest, SavesTheIndexAsListText)
{
    TSampleProjects m(root, "SerifProject.Ini");
    TSampleProject* p = m.ProjectAdd();
    EXPECT_TRUE(p->ProjectName().isEmpty());
    p->SetProjectName("新しいプロジェクト");
    p->FMusicFile = "a=b";
    m.SaveToFile();
    EXPECT_EQ(ReadFile(root + "/SerifProject.Ini"),
              "\xEF\xBB\xBF[0]\r\nMusicFile=a&eb\r\nProjectName=" + QString("新しいプロジェクト").toUtf8()
                  + "\r\nFolderName=" + p->FolderName().toUtf8() + "\r\n");
    TSampleProjects again(root, "SerifProject.Ini");
    ASSERT_EQ(again.Count(), 1);
    EXPECT_EQ(again.Projects(0)->FolderName(), p->FolderName());
    EXPECT_EQ(again.Projects(0)->FMusicFile, "a=b");
}

TEST_F(ProjectManagerTest, NewProjectsGetTimeStampFoldersOfTheirOwn)
{
    TSampleProjects m(root, "SerifProject.Ini");
    // Far more than one per millisecond: equal time stamps must not share.
    for (int i = 0; i < 30; ++i)
        m.ProjectAdd();
    const QStringList folders = Folders(m);
    EXPECT_EQ(std::set<QString>(folders.begin(), folders.end()).size(), 30u);
    const QRegularExpression stamp("^\\d{17}$");
    for (const QString& f : folders) {
        EXPECT_TRUE(stamp.match(f).hasMatch()) << f.toStdString();
        EXPECT_TRUE(QFileInfo(root + "/" + f).isDir()) << f.toStdString();
    }
    const QString now = FormatTimeStampName(QDateTime::currentDateTime());
    EXPECT_EQ(folders.first().left(8), now.left(8));
}

TEST_F(ProjectManagerTest, NextFreeFolderName)
{
    const QDateTime t(QDate(2024, 3, 5), QTime(7, 8, 9, 45));
    EXPECT_EQ(FormatTimeStampName(t), "20240305070809045");
    EXPECT_EQ(FormatTimeStampName(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999))), "20241231235959999");
    EXPECT_EQ(NextFreeTimeStampName(t, [](const QString&) { return false; }), "20240305070809045");
    const QStringList taken{"20240305070809045", "20240305070809046"};
    EXPECT_EQ(NextFreeTimeStampName(t, [&](const QString& n) { return taken.contains(n); }), "20240305070809047");
    EXPECT_EQ(NextFreeTimeStampName(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)),
                                        [](const QString& n) { return n == "20241231235959999"; }),
              "20250101000000000");
}

TEST_F(ProjectManagerTest, NewProjectAvoidsAnythingAlreadyStandingThere)
{
    TSampleProjects m(root, "SerifProject.Ini");
    // Whatever the clock says, the next few milliseconds are taken by a
    // file, a folder and an entry; the new project takes none of them.
    const QDateTime now = QDateTime::currentDateTime();
    for (int ms = 0; ms < 300; ms += 3) {
        WriteFile("data/Serif/" + FormatTimeStampName(now.addMSecs(ms)), "file");
        QDir(root).mkdir(FormatTimeStampName(now.addMSecs(ms + 1)));
        m.AddNew()->SetFolderName(FormatTimeStampName(now.addMSecs(ms + 2)));
    }
    const int before = m.Count();
    TSampleProject* p = m.ProjectAdd();
    EXPECT_EQ(m.Count(), before + 1);
    EXPECT_EQ(m.IndexOfFolder(p->FolderName()), before);
    EXPECT_TRUE(QFileInfo(root + "/" + p->FolderName()).isDir());
    EXPECT_TRUE(QFileInfo(root + "/" + p->FolderName()).isWritable());
    EXPECT_TRUE(QDir(root + "/" + p->FolderName()).isEmpty()) << "a fresh folder, not one found there";
}

TEST_F(ProjectManagerTest, InsertAtTheFrontAtTheEndAndOutOfRange)
{
    Index({{"x", "X"}, {"y", "Y"}});
    TSampleProjects m(root, "SerifProject.Ini");
    const QString first = m.ProjectInsert(0)->FolderName();
    const QString last = m.ProjectInsert(m.Count())->FolderName();
    EXPECT_EQ(Folders(m), (QStringList{first, "X", "Y", last}));
    const int folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    EXPECT_THROW(m.ProjectInsert(-1), EArgumentOutOfRangeException);
    EXPECT_THROW(m.ProjectInsert(m.Count() + 1), EArgumentOutOfRangeException);
    EXPECT_EQ(m.Count(), 4);
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), folders) << "no folder for a refused insert";
}

TEST_F(ProjectManagerTest, DeleteRemovesTheFolderWithItsContents)
{
    Index({{"a", "A"}, {"b", "B"}, {"no folder", "C"}});
    WriteFile("data/Serif/A/Scene.ini", "s");
    WriteFile("data/Serif/A/voice/1.wav", "w");
    WriteFile("data/Serif/A/.hidden", "h");
    QFile::setPermissions(root + "/A/Scene.ini", QFileDevice::ReadOwner);
    QFile::setPermissions(root + "/A/voice", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    WriteFile("data/Serif/B/keep.ini", "k");
    TSampleProjects m(root, "SerifProject.Ini");

    EXPECT_FALSE(m.ProjectDelete(-1));
    EXPECT_FALSE(m.ProjectDelete(3));
    EXPECT_EQ(m.Count(), 3);

    EXPECT_TRUE(m.ProjectDelete(0));
    EXPECT_FALSE(QFileInfo::exists(root + "/A"));
    EXPECT_EQ(Folders(m), (QStringList{"B", "C"}));
    EXPECT_TRUE(QFileInfo::exists(root + "/B/keep.ini"));
    EXPECT_TRUE(m.ProjectDelete(1)) << "a missing folder: only the entry goes";
    EXPECT_EQ(Folders(m), QStringList{"B"});
    EXPECT_TRUE(QFileInfo::exists(root + "/SerifProject.Ini")) << "the index is not rewritten";
    EXPECT_EQ(ReadFile(root + "/SerifProject.Ini"), IndexText({{"a", "A"}, {"b", "B"}, {"no folder", "C"}}));
}

// A deletion that cannot move the folder out of its place (the root does
// not let it go) deletes nothing: every file stays, the entry too.
TEST_F(ProjectManagerTest, ARefusedDeletionLeavesEveryFileInPlace)
{
    Index({{"a", "A"}});
    WriteFile("data/Serif/A/Scene.ini", "s");
    WriteFile("data/Serif/A/voice/1.wav", "w");
    WriteRawFile(RawJoin(root + "/A", RawHiraganaA + ".wav"), "sjis");
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        // Permissions do not hold back the superuser; an immutable root does.
        if (!SetImmutable(root, true))
            GTEST_SKIP() << "running as the superuser on a file system without immutable files: "
                            "no way to refuse a deletion here";
    } else {
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    TSampleProjects m(root, "SerifProject.Ini");
    const bool deleted = m.ProjectDelete(0);
    if (asRoot)
        SetImmutable(root, false);
    else
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(Folders(m), QStringList{"A"});
    EXPECT_EQ(ReadFile(root + "/A/Scene.ini"), "s");
    EXPECT_EQ(ReadFile(root + "/A/voice/1.wav"), "w");
    EXPECT_EQ(ReadRawFile(RawJoin(root + "/A", RawHiraganaA + ".wav")), "sjis");
    EXPECT_EQ(Sorted(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)),
              (QStringList{"A", "SerifProject.Ini"}));
}

// Files whose names are not UTF-8 are deleted with the rest.
TEST_F(ProjectManagerTest, DeletionReachesNamesThatAreNotUtf8)
{
    Index({{"a", "A"}, {"b", "B"}});
    WriteFile("data/Serif/A/Scene.ini", "s");
    WriteRawFile(RawJoin(root + "/A", RawHiraganaA + ".wav"), "sjis");
    MakeRawFolder(RawJoin(root + "/A", RawNihon));
    WriteRawFile(RawJoin(root + "/A", RawNihon + "/" + RawHiraganaA + ".wav"), "deep");
    WriteFile("data/Serif/B/keep.ini", "k");
    TSampleProjects m(root, "SerifProject.Ini");
    EXPECT_TRUE(m.ProjectDelete(0));
    EXPECT_EQ(Folders(m), QStringList{"B"});
    EXPECT_EQ(Sorted(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)),
              (QStringList{"B", "SerifProject.Ini"}))
        << "nothing left behind";
}

// Once the folder is moved aside, what resists deletion stays under the
// moved name, reported to the debugger output; the project's place is free
// and the leftover is never taken for a project.
TEST_F(ProjectManagerTest, WhatResistsDeletionStaysAsideNotInTheProjectsPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to make a file undeletable (chattr +i); covered when run as root";
    Index({{"a", "A"}});
    const QString locked = WriteFile("data/Serif/A/locked.wav", "x");
    WriteFile("data/Serif/A/other.txt", "y");
    if (!SetImmutable(locked, true))
        GTEST_SKIP() << "the file system has no immutable files: no way to make a file undeletable here";
    TSampleProjects m(root, "SerifProject.Ini");
    TDebugOutputCapture debug;
    const bool deleted = m.ProjectDelete(0);
    const QStringList left = QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : left)
        SetImmutable(root + "/" + name + "/locked.wav", false);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(m.Count(), 0);
    EXPECT_FALSE(ProjectPathExists(root + "/A"));
    ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
    EXPECT_TRUE(IsDeletedProjectFolderName(left[0])) << left[0].toStdString();
    EXPECT_EQ(QDir(root + "/" + left[0]).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"locked.wav"});
    ASSERT_EQ(debug.Lines.size(), 1);
    EXPECT_TRUE(debug.Lines[0].contains(left[0])) << debug.Lines[0].toStdString();
    m.SyncProjectFolders();
    EXPECT_EQ(m.Count(), 0) << "a leftover of a deletion is no project";
}

TEST_F(ProjectManagerTest, FolderNamesThatAreNoPlainNameTouchNothingOutsideTheRoot)
{
    // Things that an index edited by hand could reach.
    const QString outside = WriteFile("data/outside.txt", "keep");
    WriteFile("data/Other/keep.txt", "keep");
    WriteFile("data/Serif/inside.txt", "keep");
    WriteFile("data/Serif/Good/keep.txt", "keep");
    Index({{"up", ".."},
           {"empty", ""},
           {"dot", "."},
           {"absolute", HomePath("data/Other")},
           {"nested", "Good/sub"},
           {"backslash", "..\\Other"},
           {"good", "Good"}});

    const auto untouched = [&] {
        EXPECT_EQ(ReadFile(outside), "keep");
        EXPECT_EQ(ReadFile(HomePath("data/Other/keep.txt")), "keep");
        EXPECT_EQ(ReadFile(root + "/inside.txt"), "keep");
        EXPECT_EQ(ReadFile(root + "/Good/keep.txt"), "keep");
    };
    {
        TSampleProjects m(root, "SerifProject.Ini");
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(m.GetAbsoluteFolderByIndex(i), QString());
            EXPECT_FALSE(m.ProjectCopy(6, i));
            EXPECT_FALSE(m.ProjectCopy(i, 6));
        }
        EXPECT_TRUE(m.ProjectCopy(6, 6));
        EXPECT_EQ(m.IndexOfFolder(".."), 0);
        // Deleting such an entry drops the entry and nothing else.
        while (m.Count() > 1)
            EXPECT_TRUE(m.ProjectDelete(0));
        EXPECT_EQ(Folders(m), QStringList{"Good"});
        untouched();
    }
    {
        TSampleProjects m(root, "SerifProject.Ini");
        m.SyncProjectFolders();
        EXPECT_EQ(Folders(m), QStringList{"Good"});
        untouched();
    }
}

TEST_F(ProjectManagerTest, DeletingALinkedProjectFolderRemovesOnlyTheLink)
{
    WriteFile("elsewhere/precious.txt", "keep");
    ASSERT_TRUE(QFile::link(HomePath("elsewhere"), root + "/L"));
    Index({{"linked", "L"}});
    TSampleProjects m(root, "SerifProject.Ini");
    EXPECT_TRUE(m.ProjectDelete(0));
    EXPECT_FALSE(QFileInfo(root + "/L").isSymLink());
    EXPECT_EQ(ReadFile(HomePath("elsewhere/precious.txt")), "keep");
}

TEST_F(ProjectManagerTest, SyncFollowsTheFoldersOnDisk)
{
    QDir(root).mkpath("A");
    QDir(root).mkpath("B");
    QDir(root).mkpath(".hidden");
    WriteFile("data/Serif/file.txt", "not a project");
    Index({{"b", "B"}, {"c", "C"}});
    const QByteArray before = ReadFile(root + "/SerifProject.Ini");

    TSampleProjects m(root, "SerifProject.Ini");
    m.SyncProjectFolders();
    EXPECT_EQ(Folders(m), (QStringList{"B", ".hidden", "A"}));
    EXPECT_EQ(Names(m), (QStringList{"b", ".hidden", "A"}));
    EXPECT_EQ(ReadFile(root + "/SerifProject.Ini"), before) << "sync does not save";
    EXPECT_TRUE(QFileInfo(root + "/A").isDir());

    m.SyncProjectFolders();
    EXPECT_EQ(m.Count(), 3) << "nothing twice";
}

TEST_F(ProjectManagerTest, SyncTakesInFoldersWhoseNamesAreNotUtf8)
{
    MakeRawFolder(RawJoin(root, RawNihon));
    WriteRawFile(RawJoin(root, RawNihon + "/Scene.ini"), "s");
    TSampleProjects m(root, "SerifProject.Ini");
    m.SyncProjectFolders();
    EXPECT_EQ(Folders(m), QStringList{"日本"});
    EXPECT_TRUE(ProjectFolderExists(m.GetAbsoluteFolderByIndex(0)));
    m.SyncProjectFolders();
    EXPECT_EQ(Folders(m), QStringList{"日本"}) << "kept, not dropped as missing";
    EXPECT_TRUE(m.ProjectDelete(0));
    EXPECT_FALSE(RawExists(RawJoin(root, RawNihon)));
}

TEST_F(ProjectManagerTest, SyncOverAMissingRootRaisesAfterDroppingEntries)
{
    Index({{"a", "A"}});
    TSampleProjects m(root, "SerifProject.Ini");
    ASSERT_TRUE(QDir(root).removeRecursively());
    EXPECT_THROW(m.SyncProjectFolders(), EDirectoryNotFoundException);
    EXPECT_EQ(m.Count(), 0);
}

TEST_F(ProjectManagerTest, IndexOfFolderIsExact)
{
    Index({{"a", "Proj"}, {"b", "proj"}});
    TSampleProjects m(root, "SerifProject.Ini");
    EXPECT_EQ(m.IndexOfFolder("proj"), 1);
    EXPECT_EQ(m.IndexOfFolder("Proj"), 0);
    EXPECT_EQ(m.IndexOfFolder("PROJ"), -1);
    EXPECT_EQ(m.IndexOfFolder(""), -1);
}

TEST_F(ProjectManagerTest, WithoutARootNoFolderIsEverTouched)
{
    // The data folder could not be had: the tool passes an empty root.
    TSampleProjects m(QString(), "SerifProject.Ini");
    EXPECT_EQ(m.ProjectFolder(), QString());
    EXPECT_EQ(m.Filename(), QString());
    TSampleProject* p = m.ProjectAdd();
    EXPECT_FALSE(p->FolderName().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(p->FolderName())) << "not created in the working folder";
    EXPECT_EQ(m.GetAbsoluteFolderByIndex(0), QString());
    EXPECT_TRUE(m.ProjectDelete(0));
    EXPECT_THROW(m.SyncProjectFolders(), EDirectoryNotFoundException);
}

// Two programs on one root, each a real process saving after every change
// as the windows do: first both add 20 projects, then one deletes 10 of its
// own while the other adds 10 more and renames one of the first's. The index
// ends with every project either program kept, each folder once, and the
// deleted ones gone.
// A save waits while another program holds the index's lock, so that its
// read, merge and write never fall between another program's read and
// write; once the lock is given back, the save goes on. The holder lets go
// at the save's second try of the lock: a save that did not wait would fail
// after its first, one that wrote without the lock would not try at all.
TEST_F(ProjectManagerTest, ASaveWaitsWhileAnotherProgramHoldsTheLock)
{
    TSampleProjects m(root, "SerifProject.Ini");
    const QString lock = m.Filename() + ".lock";
    TLockHolder holder(lock, 2);
    ASSERT_TRUE(holder.Held());
    // Every try of the save opens the lock file.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    const auto closeWatch = qScopeGuard([watch] { close(watch); });
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(lock).constData(), IN_OPEN | IN_CLOSE), 0);
    m.ProjectAdd()->SetProjectName("waited");
    ASSERT_NO_THROW(m.SaveToFile()) << "the save did not wait for the lock";
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < n; at += ssize_t(sizeof(inotify_event) + reinterpret_cast<const inotify_event*>(events + at)->len))
            if (reinterpret_cast<const inotify_event*>(events + at)->mask & IN_OPEN)
                ++opens;
    ASSERT_GE(opens, 2) << "written without the lock";
    EXPECT_TRUE(holder.WaitUntilGone());
    TSampleProjects after(root, "SerifProject.Ini");
    EXPECT_TRUE(Names(after).contains("waited"));
}

// A lock file that no running program holds costs a save no wait: with no
// wait allowed at all, every such save takes the lock and writes.
TEST_F(ProjectManagerTest, ALockFileNobodyHoldsIsTakenAtOnce)
{
    const int wait = std::exchange(TListSaveLock::WaitMs, 0);
    const auto restore = qScopeGuard([wait] { TListSaveLock::WaitMs = wait; });
    for (const TLeftLockFile::TKind kind : TLeftLockFile::Kinds) {
        SCOPED_TRACE(TLeftLockFile::Name(kind));
        TSampleProjects m(root, "SerifProject.Ini");
        const TLeftLockFile left(kind, m.Filename() + ".lock");
        ASSERT_TRUE(left.Made());
        m.ProjectAdd()->SetProjectName(TLeftLockFile::Name(kind));
        EXPECT_NO_THROW(m.SaveToFile());
        TSampleProjects after(root, "SerifProject.Ini");
        EXPECT_TRUE(Names(after).contains(TLeftLockFile::Name(kind)));
        EXPECT_FALSE(QFileInfo::exists(m.Filename() + ".lock")) << "the lock was not let go";
    }
}

// A save never goes on without the lock: held by a running program past the
// wait, or a lock file that cannot be made, the save fails with a reason
// naming the index and writes nothing.
TEST_F(ProjectManagerTest, ASaveWithoutItsLockFailsAndWritesNothing)
{
    const int wait = std::exchange(TListSaveLock::WaitMs, 50);
    const auto restore = qScopeGuard([wait] { TListSaveLock::WaitMs = wait; });
    // The system's reason in the words the test expects, in every locale.
    const TLocaleMessages english;
    TSampleProjects m(root, "SerifProject.Ini");
    m.ProjectAdd()->SetProjectName("first");
    m.SaveToFile();
    const QByteArray before = ReadFile(m.Filename());
    const QString lock = m.Filename() + ".lock";
    const struct
    {
        const char* Name;
        std::function<std::shared_ptr<void>()> Block;
        const char* Reason;
    } cases[] = {
        {"held by a running program",
         [&] {
             auto held = std::make_shared<THeldLockFile>(lock);
             return held->Held() ? held : nullptr;
         },
         "Another program keeps it locked"},
        {"the lock file cannot be made",
         [&]() -> std::shared_ptr<void> {
             QFile::remove(lock); // left by the killed holder
             if (!QDir().mkdir(lock))
                 return nullptr;
             return std::shared_ptr<void>(nullptr, [&](void*) { QDir().rmdir(lock); });
         },
         "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::shared_ptr<void> blocked = c.Block();
        ASSERT_TRUE(blocked || QFileInfo(lock).isDir());
        m.ProjectAdd()->SetProjectName("second");
        try {
            m.SaveToFile();
            ADD_FAILURE() << "saved without its lock";
        } catch (const EFCreateError& e) {
            const QString message = QString::fromStdString(e.what());
            EXPECT_TRUE(message.contains(m.Filename())) << e.what();
            EXPECT_TRUE(message.contains(c.Reason)) << e.what();
        }
        EXPECT_EQ(ReadFile(m.Filename()), before);
        m.ProjectDelete(m.Count() - 1);
    }
}

// An index may name one folder in two entries (edited by hand, or written by
// an older program). Each entry keeps its own name through a save: the merge
// pairs the n-th entry of a folder here with the n-th in the file, so the
// second entry neither takes the first one's values nor is folded into it.
TEST_F(ProjectManagerTest, TwoEntriesNamingOneFolderStayTwoThroughASave)
{
    ASSERT_TRUE(QDir(root).mkpath("A"));
    Index({{"first", "A"}, {"second", "A"}});
    TSampleProjects m(root, "SerifProject.Ini");
    m.SaveToFile();
    EXPECT_EQ(Names(m), (QStringList{"first", "second"}));
    EXPECT_EQ(Names(TSampleProjects(root, "SerifProject.Ini")), (QStringList{"first", "second"}));

    // Another program renames the second entry, this one the first: both
    // renames stand, each on its own entry.
    Index({{"first", "A"}, {"second, renamed there", "A"}});
    m.Projects(0)->SetProjectName("first, renamed here");
    m.SaveToFile();
    const QStringList both{"first, renamed here", "second, renamed there"};
    EXPECT_EQ(Names(m), both);
    TSampleProjects again(root, "SerifProject.Ini");
    EXPECT_EQ(Names(again), both);
    EXPECT_EQ(Folders(again), (QStringList{"A", "A"}));
}

// A project deleted here stays deleted, even when another program's index
// still lists it and its folder was made again meanwhile (that program's
// window took a voice pair into it): the merge does not bring it back.
TEST_F(ProjectManagerTest, AProjectDeletedHereDoesNotComeBackFromAnotherProgramsIndex)
{
    TSampleProjects here(root, "SerifProject.Ini");
    here.ProjectAdd()->SetProjectName("kept");
    here.ProjectAdd()->SetProjectName("deleted");
    here.SaveToFile();
    const QString gone = here.Projects(1)->FolderName();
    ASSERT_TRUE(here.ProjectDelete(1));
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        try {
            TSampleProjects m(root, "SerifProject.Ini");
            if (!QDir().mkpath(root + "/" + gone + "/voice"))
                _exit(20);
            m.Projects(0)->SetProjectName("kept, renamed there");
            m.SaveToFile();
        } catch (...) {
            _exit(21);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    here.SaveToFile();
    TSampleProjects after(root, "SerifProject.Ini");
    EXPECT_EQ(Names(after), QStringList{"kept, renamed there"});
}

// The index's order is merged like its entries: a project moved in one
// program stays where it went when another program, which read the index
// before and moved nothing, adds a project and saves after it. The new
// project follows the one it followed in its program.
TEST_F(ProjectManagerTest, AMoveInOneProgramStaysThroughTheOthersSave)
{
    {
        TSampleProjects m(root, "SerifProject.Ini");
        for (const char* name : {"x", "y", "z"})
            m.ProjectAdd()->SetProjectName(name);
        m.SaveToFile();
    }
    const std::array<int, 2> codes = test_support::RunTwoPrograms(
        [&](int Program, const std::function<void()>& Ready) {
            TSampleProjects m(root, "SerifProject.Ini");
            Ready();
            if (Program == 0) {
                m.Exchange(2, 1); // z up twice, to the top
                m.Exchange(1, 0);
            } else {
                m.ProjectAdd()->SetProjectName("w");
            }
            m.SaveToFile();
        },
        true);
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 0);
    EXPECT_EQ(Names(TSampleProjects(root, "SerifProject.Ini")), (QStringList{"z", "w", "x", "y"}));
}

// A project lives as long as its folder: an entry another program's index
// no longer holds is written again while its folder is there, and goes
// once the folder is gone. A project deleted here is not taken back from
// the other program's index even when its folder was made again there.
TEST_F(ProjectManagerTest, AnEntryGoesWithItsFolderAndOneDeletedHereStaysDeleted)
{
    {
        TSampleProjects m(root, "SerifProject.Ini");
        for (const char* name : {"a", "b", "c"})
            m.ProjectAdd()->SetProjectName(name);
        m.SaveToFile();
    }
    TSampleProjects here(root, "SerifProject.Ini"), other(root, "SerifProject.Ini");
    // The other program's index lost b (its folder stays) and deleted c
    // with its folder.
    other.Delete(1);
    ASSERT_TRUE(other.ProjectDelete(1));
    other.SaveToFile();
    here.ProjectAdd()->SetProjectName("d");
    here.SaveToFile();
    EXPECT_EQ(Names(TSampleProjects(root, "SerifProject.Ini")), (QStringList{"a", "b", "d"}));

    // Deleted here; another program, which still lists it, takes a voice
    // pair into its folder and saves it back.
    TSampleProjects holder(root, "SerifProject.Ini");
    const QString gone = here.Projects(1)->FolderName();
    ASSERT_TRUE(here.ProjectDelete(1));
    here.SaveToFile();
    ASSERT_TRUE(QDir().mkpath(root + "/" + gone + "/voice"));
    holder.Projects(0)->SetProjectName("a, renamed there");
    holder.SaveToFile();
    here.SaveToFile();
    EXPECT_EQ(Names(TSampleProjects(root, "SerifProject.Ini")), (QStringList{"a, renamed there", "d"}));
}

TEST_F(ProjectManagerTest, TwoProgramsAddingAndDeletingAtOnceLoseNothing)
{
    // Each child reads the index, says so on its pipe and waits on its gate
    // until both have read it, then works: both start from the same index,
    // however the system runs them, so each save must take in the other's.
    struct TChild
    {
        pid_t Pid = -1;
        int Ready = -1;
        int Gate = -1;
    };
    const auto run = [&](const std::function<void(TSampleProjects&)>& Work) {
        int gate[2], ready[2];
        if (pipe(gate) != 0 || pipe(ready) != 0)
            return TChild{};
        const pid_t child = fork();
        if (child == 0) {
            close(gate[1]);
            close(ready[0]);
            try {
                TSampleProjects m(root, "SerifProject.Ini");
                char c = 'r';
                if (write(ready[1], &c, 1) != 1 || read(gate[0], &c, 1) < 0)
                    _exit(20);
                Work(m);
            } catch (...) {
                _exit(21);
            }
            _exit(0);
        }
        close(gate[0]);
        close(ready[1]);
        return TChild{child, ready[0], gate[1]};
    };
    const auto runBoth = [&](const std::function<void(TSampleProjects&)>& A,
                             const std::function<void(TSampleProjects&)>& B) {
        const TChild a = run(A), b = run(B);
        ASSERT_GT(a.Pid, 0);
        ASSERT_GT(b.Pid, 0);
        for (const TChild& child : {a, b}) {
            char c;
            EXPECT_EQ(read(child.Ready, &c, 1), 1) << "a child did not read the index";
            close(child.Ready);
        }
        close(a.Gate); // both start
        close(b.Gate);
        for (const pid_t child : {a.Pid, b.Pid}) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
    };
    const auto adder = [](const char* Prefix, int Count) {
        return [=](TSampleProjects& m) {
            for (int i = 0; i < Count; ++i) {
                m.ProjectAdd()->SetProjectName(QStringLiteral("%1%2").arg(QLatin1String(Prefix)).arg(i));
                m.SaveToFile();
            }
        };
    };
    runBoth(adder("a", 20), adder("b", 20));
    TSampleProjects after(root, "SerifProject.Ini");
    ASSERT_EQ(after.Count(), 40);
    QStringList folders = Folders(after);
    EXPECT_EQ(std::set<QString>(folders.begin(), folders.end()).size(), 40u);

    runBoth(
        [](TSampleProjects& m) {
            for (int done = 0; done < 10;) {
                const int i = Names(m).indexOf(QRegularExpression("^a\\d+$"));
                if (!m.ProjectDelete(i))
                    throw std::runtime_error("not deleted");
                m.SaveToFile();
                ++done;
            }
        },
        [](TSampleProjects& m) {
            for (int i = 0; i < 10; ++i) {
                m.ProjectAdd()->SetProjectName(QStringLiteral("c%1").arg(i));
                m.SaveToFile();
            }
            m.Projects(Names(m).indexOf("b0"))->SetProjectName("b0 renamed");
            m.SaveToFile();
        });
    TSampleProjects last(root, "SerifProject.Ini");
    const QStringList names = Names(last);
    EXPECT_EQ(last.Count(), 40) << names.join(", ").toStdString();
    EXPECT_EQ(names.filter(QRegularExpression("^a\\d+$")).size(), 10);
    EXPECT_EQ(names.filter(QRegularExpression("^c\\d+$")).size(), 10);
    EXPECT_TRUE(names.contains("b0 renamed"));
    folders = Folders(last);
    EXPECT_EQ(std::set<QString>(folders.begin(), folders.end()).size(), 40u);
    for (const QString& f : folders)
        EXPECT_TRUE(QFileInfo(root + "/" + f).isDir()) << f.toStdString();
    EXPECT_EQ(Sorted(ListProjectSubFolders(root)), Sorted(folders));
}

TEST(ProjectFolderNames, PlainNames)
{
    struct Case { const char* name; bool plain; };
    const Case cases[] = {
        {"20240305070809045", true}, {"My Project", true}, {"..x", true}, {".hidden", true},
        {"", false}, {".", false}, {"..", false}, {"a/b", false}, {"/abs", false}, {"a\\b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainFolderName(c.name), c.plain) << c.name;
    EXPECT_FALSE(IsPlainFolderName(QString("a") + QChar(u'\0')));
}

#include "ProjectManagerTest.moc"
