#include "persistence/FolderScan.h"
#include "persistence/FolderList.h"
#include "support/QtPrinters.h"
#include "support/RawNames.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

TEST(FolderScan, HasFileExtension)
{
    struct Case { const char* name; QStringList exts; bool match; };
    const Case cases[] = {
        {"a.PSD", {".psd"}, true},
        {"a.psd", {".PSD"}, true},
        {"x.old.psd", {".psd"}, true},
        {"x.psd.old", {".psd"}, false},
        {"psd", {".psd"}, false},
        {"psd", {".psd", ""}, false}, // no dot: never, even with an empty entry
        {"a.psd", {}, false},
        {"a.", {"."}, true},
        {"dir.d/file", {".d"}, false}, // a dot in a folder name is no extension
        {"/x/y/a.txt", {".psd", ".txt"}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasFileExtension(c.name, c.exts), c.match) << c.name;
}

static QStringList Sorted(QStringList l)
{
    l.sort();
    return l;
}

class FolderScanTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        D = HomePath("D");
        WriteFile("D/a.PSD", "a");
        WriteFile("D/b.txt", "b");
        WriteFile("D/S/c.psd", "c");
    }
    QStringList Scan(const QStringList& paths, const QStringList& exts = {".psd"})
    {
        QStringList list{"kept"};
        ScanFilesByExtension(paths, exts, &list);
        return list;
    }
    QString D;
};

TEST_F(FolderScanTest, FolderFilesBeforeSubFoldersAppendedToTheList)
{
    EXPECT_EQ(Scan({D}), (QStringList{"kept", D + "/a.PSD", D + "/S/c.psd"}));
    EXPECT_EQ(Scan({D + "/"}), (QStringList{"kept", D + "/a.PSD", D + "/S/c.psd"}));
}

TEST_F(FolderScanTest, PathsInTheirOrderWithoutDeduplication)
{
    const QString file = D + "/S/c.psd";
    EXPECT_EQ(Scan({file, HomePath("missing"), D + "/b.txt", D}),
              (QStringList{"kept", file, D + "/a.PSD", file}));
    EXPECT_EQ(Scan({D, D + "/b.txt"}, {".txt", ".PSD"}),
              (QStringList{"kept", D + "/a.PSD", D + "/b.txt", D + "/S/c.psd", D + "/b.txt"}));
    EXPECT_EQ(Scan({}), QStringList{"kept"});
}

TEST_F(FolderScanTest, NoListMeansNothingHappens)
{
    EXPECT_NO_THROW(ScanFilesByExtension({D, HomePath("missing")}, {".psd"}, nullptr));
    EXPECT_NO_THROW(ScanPath(D, {".psd"}, nullptr));
    // Not even the missing folder raises.
    EXPECT_NO_THROW(ScanFolderRecursive(HomePath("missing"), {".psd"}, nullptr));
}

TEST_F(FolderScanTest, NamesThatAreNotUtf8AreFoundAndLeadBackToTheirBytes)
{
    // As a Windows archive unpacked here leaves them: code page 932 bytes.
    WriteRawFile(RawJoin(D, RawHiraganaA + ".psd"), "x");
    MakeRawFolder(RawJoin(D, RawNihon));
    WriteRawFile(RawJoin(D, RawNihon + "/" + RawHiraganaA + ".PSD"), "y");
    const QStringList found = Scan({D});
    EXPECT_EQ(Sorted(found), Sorted({"kept", D + "/a.PSD", D + "/S/c.psd", D + "/あ.psd", D + "/日本/あ.PSD"}));
    EXPECT_EQ(ReadRawFile(RawPathOf(D + "/あ.psd")), "x");
    EXPECT_EQ(ReadRawFile(RawPathOf(D + "/日本/あ.PSD")), "y");
    // Given by the shown names, the folder and the file are found as well.
    EXPECT_EQ(Scan({D + "/日本", D + "/あ.psd"}), (QStringList{"kept", D + "/日本/あ.PSD", D + "/あ.psd"}));
}

TEST_F(FolderScanTest, LinksToFoldersInsideAreNotFollowed)
{
    // A link back up the tree would otherwise never end.
    ASSERT_TRUE(QFile::link(D, D + "/S/up"));
    ASSERT_TRUE(QFile::link(D + "/a.PSD", D + "/S/link.psd"));
    const QStringList found = Scan({D});
    EXPECT_EQ(found.size(), 4) << found.join(' ').toStdString();
    EXPECT_TRUE(found.contains(D + "/S/link.psd")) << "links to files are files";
    // A link given directly is the folder it names.
    ASSERT_TRUE(QFile::link(D + "/S", HomePath("direct")));
    EXPECT_EQ(Scan({HomePath("direct")}).size(), 3);
}

// A link whose target is gone cannot be opened: it is no file to list,
// whether met in a folder or given directly.
TEST_F(FolderScanTest, DanglingLinksAreLeftOut)
{
    ASSERT_TRUE(QFile::link(HomePath("gone.psd"), D + "/S/dangling.psd"));
    ASSERT_TRUE(QFile::link(HomePath("gone"), D + "/S/dangling-folder"));
    EXPECT_EQ(Scan({D}), (QStringList{"kept", D + "/a.PSD", D + "/S/c.psd"}));
    EXPECT_EQ(Scan({D + "/S/dangling.psd"}), QStringList{"kept"});
    // Once the target exists, the same link is a file like any other.
    WriteFile("gone.psd", "back");
    EXPECT_EQ(Scan({D + "/S"}).size(), 3);
}

TEST_F(FolderScanTest, AVanishedFolderRaisesAndKeepsWhatWasAppended)
{
    QStringList list{"before"};
    EXPECT_THROW(ScanFolderRecursive(HomePath("gone"), {".psd"}, &list), EDirectoryNotFoundException);
    EXPECT_EQ(list, QStringList{"before"});
    // Given as a path, a missing folder is only skipped.
    ScanPath(HomePath("gone"), {".psd"}, &list);
    EXPECT_EQ(list, QStringList{"before"});
}

TEST_F(FolderScanTest, UnreadableFolderGivesNothing)
{
    WriteFile("D/locked/x.psd", "x");
    QFile::setPermissions(D + "/locked", QFileDevice::Permissions());
    QStringList list;
    ScanFolderRecursive(D, {".psd"}, &list);
    QFile::setPermissions(D + "/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (list.contains(D + "/locked/x.psd"))
        GTEST_SKIP() << "running with rights that ignore permissions";
    EXPECT_EQ(list.size(), 2);
}
