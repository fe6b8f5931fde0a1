// The folder history: styles guessed from the names in a folder, and the
// ten newest folders kept in "ExplorerHist.Ini".
#include "explorer/ExplorerHist.h"
#include "ExplorerFixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using explorer_test::MakeFolder;

namespace {

// History tests keep the list in the explorer's history file inside the fixed data folder.
class ExplorerHistTest : public ExplorerDataTest
{
protected:
    void SetUp() override
    {
        ExplorerDataTest::SetUp();
        FList.SetFilename(HistFile());
    }

public:
    QStringList FolderNames() const
    {
        // Folder names in list order, newest first.
        QStringList names;
        for (const TExplorerHistItem* item : FList)
            names << item->FFolderName;
        return names;
    }

    TExplorerHistList FList;
};

} // namespace

TEST_F(ExplorerHistTest, StyleIsGuessedFromTheKindsOfTheNames)
{
    struct Case { const char* why; QStringList entries; int style; };
    // Expected styles: 1 for pictures only, 2 for sounds only, 3 for objects only, and 0 for any
    // mix of those or none. Extensions count in any case, sub-folders and hidden names count by
    // their extension, and texts or names without an extension have no kind.
    const Case cases[] = {
        {"pictures and texts", {u"a.png"_s, u"b.png"_s, u"c.PNG"_s, u"d.txt"_s, u"e.txt"_s}, 1},
        {"pictures and sounds", {u"a.png"_s, u"b.wav"_s}, 0},
        {"only objects", {u"a.object"_s, u"b.OBJECT"_s}, 3},
        {"only sounds of several kinds", {u"a.wav"_s, u"b.mp3"_s, u"c.m4a"_s, u"d.flac"_s}, 2},
        {"an empty folder", {}, 0},
        {"a sub-folder named like a picture", {u"x.png/"_s}, 1},
        {"a hidden picture", {u".a.png"_s}, 1},
        {"a name without extension has no kind", {u"README"_s, u"a.jpeg"_s}, 1},
        {"only names without a kind", {u"README"_s, u"notes.txt"_s}, 0},
        {"all three kinds", {u"a.object"_s, u"b.gif"_s, u"c.ogg"_s}, 0},
    };
    // Each case gets its own folder (style0, style1 and so on), so entries never mix.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(GuessExplorerFolderStyle(MakeFolder(*this, u"style%1"_s.arg(n++), c.entries)), c.style);
    }
    // A missing folder and an empty path are both style 0.
    EXPECT_EQ(GuessExplorerFolderStyle(HomePath(u"missing"_s)), 0);
    EXPECT_EQ(GuessExplorerFolderStyle(QString()), 0);
}

TEST_F(ExplorerHistTest, AddHistPutsTheFolderOnTopAndASaveWritesIt)
{
    const QString a = MakeFolder(*this, u"A"_s, {u"x.png"_s});
    const QString b = MakeFolder(*this, u"B"_s);
    // A folder with one picture gets style 1 and its last path part as its name.
    TExplorerHistItem* first = FList.AddHist(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FName, u"A"_s);
    EXPECT_EQ(first->FStyle, 1);
    FList.AddHist(b);
    // Saved newest first, B before A, with a UTF-8 byte order mark and CRLF line ends.
    FList.SaveToFile();
    EXPECT_EQ(TempHomeTest::ReadFile(FList.Filename()),
              (u"\uFEFF[0]\r\nFolderName=%1\r\nName=B\r\nStyle=0\r\n"
               u"[1]\r\nFolderName=%2\r\nName=A\r\nStyle=1\r\n"_s)
                  .arg(b, a)
                  .toUtf8());

    // Re-adding A (with blanks around it) moves it up with a fresh style and
    // name; the old ones are lost.
    FList.Hists(1)->FName = u"renamed"_s;
    FList.Hists(1)->FStyle = 3;
    // A now holds only a sound, so a fresh guess gives style 2; this shows the entry was rebuilt
    // rather than moved.
    QFile::remove(a + u"/x.png"_s);
    WriteFile(u"A/y.wav"_s, QByteArray());
    TExplorerHistItem* again = FList.AddHist(a);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FolderNames(), (QStringList{a, b}));
    EXPECT_EQ(again->FName, u"A"_s);
    EXPECT_EQ(again->FStyle, 2);
    // Blanks around the asked name are trimmed before the exact compare.
    EXPECT_EQ(FList.IndexOfFolderName(u"  "_s + a + u"\t"_s), 0);
}

TEST_F(ExplorerHistTest, FoldersAreComparedExactly)
{
    const QString dir = MakeFolder(*this, u"T/dir"_s);
    const QString upper = MakeFolder(*this, u"T/Foo"_s);
    const QString lower = MakeFolder(*this, u"T/foo"_s);
    ASSERT_NE(FList.AddHist(dir), nullptr);
    // dir with a trailing "/" is another entry, yet its name still drops the slash.
    TExplorerHistItem* slash = FList.AddHist(dir + u'/');
    ASSERT_NE(slash, nullptr);
    EXPECT_EQ(slash->FName, u"dir"_s);
    FList.AddHist(upper);
    FList.AddHist(lower);
    // Nothing is merged: there are four entries, newest first, with Foo and foo kept apart.
    EXPECT_EQ(FolderNames(), (QStringList{lower, upper, dir + u'/', dir}));
    EXPECT_EQ(FList.IndexOfFolderName(upper), 1);
    EXPECT_EQ(FList.IndexOfFolderName(HomePath(u"T/FOO"_s)), -1);
    // All four are empty folders of style 0, so the first entry matches 0 and none matches 2.
    EXPECT_EQ(FList.IndexOfStyle(0), 0);
    EXPECT_EQ(FList.IndexOfStyle(2), -1);
}

TEST_F(ExplorerHistTest, TenNewestExistingFoldersAreKept)
{
    QStringList folders;
    for (int i = 0; i < 11; ++i)
        folders << MakeFolder(*this, u"F%1"_s.arg(i));
    for (int i = 0; i < 10; ++i)
        FList.AddHist(folders[i]);
    ASSERT_EQ(FList.Count(), 10);
    // An eleventh folder pushes out the oldest, folders[0], leaving folders[10] down to
    // folders[1].
    FList.AddHist(folders[10]);
    FList.SaveToFile();
    ASSERT_EQ(FList.Count(), 10);
    EXPECT_EQ(FList.Hists(0)->FFolderName, folders[10]);
    EXPECT_EQ(FList.IndexOfFolderName(folders[0]), -1); // the oldest went
    EXPECT_EQ(FList.Hists(9)->FFolderName, folders[1]);

    // A deleted folder stays until the next AddHist.
    ASSERT_TRUE(QDir(folders[5]).removeRecursively());
    FList.LoadFromFile();
    EXPECT_EQ(FList.IndexOfFolderName(folders[5]), 5);
    // Re-adding folders[9] moves it to the top and drops the entry of the removed folder, so nine
    // remain.
    FList.AddHist(folders[9]);
    EXPECT_EQ(FList.IndexOfFolderName(folders[5]), -1);
    EXPECT_EQ(FList.Count(), 9);

    // A missing folder answers nothing and is not kept; the others stay.
    EXPECT_EQ(FList.AddHist(HomePath(u"missing"_s)), nullptr);
    EXPECT_EQ(FList.IndexOfFolderName(HomePath(u"missing"_s)), -1);
    EXPECT_EQ(FList.Count(), 9);
    FList.SaveToFile();
    FList.LoadFromFile();
    EXPECT_EQ(FList.Count(), 9);
    EXPECT_EQ(FList.Hists(0)->FFolderName, folders[9]);
}

TEST_F(ExplorerHistTest, RootHasAnEmptyNameAndDeleteHistIgnoresBadIndexes)
{
    // The root has no last path part, so its name is empty; DeleteHist ignores -1 and 1 on a
    // one-entry list.
    TExplorerHistItem* root = FList.AddHist(u"/"_s);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->FName, QString());
    FList.DeleteHist(-1);
    FList.DeleteHist(1);
    EXPECT_EQ(FList.Count(), 1);
    FList.DeleteHist(0);
    EXPECT_EQ(FList.Count(), 0);
    EXPECT_THROW(FList.Hists(0), EArgumentOutOfRangeException);
}
