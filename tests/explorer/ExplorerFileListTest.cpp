// The explorer's row classes, its row lists and its folder index.
#include "explorer/ExplorerFileItem.h"
#include "explorer/ExplorerFolderList.h"
#include "explorer/ExplorerHist.h"
#include "ExplorerFixtures.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Default-constructs a T and answers the lines its serializer writes, that is, the keys with their
// defaults in saved order.
template <class T>
QStringList SavedLines()
{
    T item;
    QStringList lines;
    item.SerializeToStrings(&item, lines);
    return lines;
}

template <class L>
QStringList RowTexts(const L& List)
{
    QStringList texts;
    for (const auto* row : List)
        texts << row->FFileName + u'|' + row->FName;
    return texts;
}

class ExplorerFolderListTest : public ExplorerDataTest
{
protected:
    void SetUp() override
    {
        ExplorerDataTest::SetUp();
        // The index path is taken only after the base SetUp has fixed the data folder root.
        FList.SetFilename(ExplorerDataFolder() + u"Folders.ini"_s);
    }

public:
    TExplorerFolderList FList;
};

} // namespace

TEST(ExplorerRowClasses, DefaultsInTheOrderTheyAreSaved)
{
    // Sound and alias rows write their own fields before FileName and Name, and so does the
    // picture row; folder and history rows use orders of their own.
    const QStringList sound = {u"Volume=100"_s, u"Pan=0"_s, u"PlaySpeed=100"_s, u"PlayLoop=0"_s, u"Track=0"_s,
                               u"FadeMode=0"_s, u"FadeIn=2"_s, u"FadeOut=2"_s};
    const QStringList file = {u"FileName="_s, u"Name="_s};
    struct Case { const char* cls; QStringList lines; QStringList expected; };
    const Case cases[] = {
        {"TExplorerFileNormalItem", SavedLines<TExplorerFileNormalItem>(), file},
        {"TExplorerFileSoundItem", SavedLines<TExplorerFileSoundItem>(), sound + file},
        {"TExplorerFileAliasItem", SavedLines<TExplorerFileAliasItem>(), sound + file},
        {"TExplorerFilePicturelItem", SavedLines<TExplorerFilePicturelItem>(),
         QStringList{u"X=0"_s, u"Y=0"_s, u"Z=0"_s, u"Scale=100"_s, u"Transparent=0"_s, u"RotateX=0"_s,
                     u"RotateY=0"_s, u"RotateZ=0"_s, u"BlendMode=通常"_s, u"AspectRatio=0"_s, u"Group=1"_s,
                     u"CenterX=0"_s, u"CenterY=0"_s, u"CenterZ=0"_s} + file},
        {"TExplorerFolderItem", SavedLines<TExplorerFolderItem>(),
         {u"FolderName="_s, u"Name="_s, u"FileName="_s}},
        {"TExplorerHistItem", SavedLines<TExplorerHistItem>(), {u"FolderName="_s, u"Name="_s, u"Style=0"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        EXPECT_EQ(c.lines, c.expected);
    }
}

TEST(ExplorerFileList, AddFilesFollowsTheListing)
{
    // Expected behaviour: the name is the file name without its last extension, kept rows stay in
    // their old order, rows for unlisted files go, new files are appended in listing order, and a
    // path listed twice gives one row.
    struct Case { const char* why; QStringList before; QStringList listing; QStringList rows; };
    const Case cases[] = {
        {"one stem, two extensions", {}, {u"/d/a.png"_s, u"/d/a.jpg"_s}, {u"/d/a.png|a"_s, u"/d/a.jpg|a"_s}},
        {"only the last extension goes", {}, {u"/d/photo.2024.png"_s}, {u"/d/photo.2024.png|photo.2024"_s}},
        {"a name that is all extension", {}, {u"/d/.hidden"_s}, {u"/d/.hidden|"_s}},
        {"no extension", {}, {u"/d/README"_s}, {u"/d/README|README"_s}},
        {"gone rows go, the order stays, new ones are appended",
         {u"/d/c"_s, u"/d/gone1"_s, u"/d/a"_s, u"/d/gone2"_s, u"/d/b"_s},
         {u"/d/a"_s, u"/d/new"_s, u"/d/b"_s, u"/d/c"_s},
         {u"/d/c|c"_s, u"/d/a|a"_s, u"/d/b|b"_s, u"/d/new|new"_s}},
        {"paths are compared exactly", {u"/d/A.png"_s}, {u"/d/a.png"_s}, {u"/d/a.png|a"_s}},
        {"a path listed twice gives one row", {}, {u"/d/x"_s, u"/d/x"_s}, {u"/d/x|x"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TExplorerFileSoundList list;
        // Earlier rows get volume 50, so the check below can tell kept rows (50) from new ones at
        // the default 100.
        for (const QString& f : c.before) {
            TExplorerFileSoundItem* row = list.AddNew();
            row->FFileName = f;
            row->FName = ExplorerRowNameOf(f);
            row->FVolume = 50; // kept rows keep their settings
        }
        list.AddFiles(c.listing);
        EXPECT_EQ(RowTexts(list), c.rows);
        for (const TExplorerFileSoundItem* row : list)
            EXPECT_EQ(row->FVolume, c.before.contains(row->FFileName) ? 50 : 100) << row->FFileName.toStdString();
    }
}

TEST(ExplorerFileList, IndexOfFileNameFindsTheLastExactMatch)
{
    TExplorerFileNormalList list;
    for (const QString& f : {u"/d/a"_s, u"/d/b"_s, u"/d/a"_s})
        list.AddNew()->FFileName = f;
    // With /d/a at 0 and 2, the last one is found; a difference in case finds nothing.
    EXPECT_EQ(list.IndexOfFileName(u"/d/a"_s), 2);
    EXPECT_EQ(list.IndexOfFileName(u"/d/b"_s), 1);
    EXPECT_EQ(list.IndexOfFileName(u"/d/A"_s), -1);
    EXPECT_EQ(list.Files(1)->FFileName, u"/d/b"_s);
    // Index 3 is past the last row, which is 2.
    EXPECT_THROW(list.Files(3), EArgumentOutOfRangeException);
}

TEST_F(ExplorerFolderListTest, EntriesGetTheirOwnListFiles)
{
    // Seventeen digits, then ".Ini": the form of each folder's list file name.
    const QRegularExpression stamp(u"^\\d{17}\\.Ini$"_s);
    TExplorerFolderItem* a = FList.FolderItemOf(u"/data/a"_s);
    // The folder name gains a trailing "/", and the display name is its last part.
    EXPECT_EQ(a->FFolderName, u"/data/a/"_s);
    EXPECT_EQ(a->FName, u"a"_s);
    EXPECT_TRUE(stamp.match(a->FFileName).hasMatch()) << a->FFileName.toStdString();
    // Found again, with or without the trailing "/"; exact compare.
    EXPECT_EQ(FList.FolderItemOf(u"/data/a/"_s), a);
    EXPECT_EQ(FList.IndexOfFolderName(u"/data/a/"_s), 0);
    EXPECT_EQ(FList.IndexOfFolderName(u"/data/A/"_s), -1);
    // IndexOfFolderName takes the name as stored, so without the slash it finds nothing;
    // FolderItemOf adds the slash before looking.
    EXPECT_EQ(FList.IndexOfFolderName(u"/data/a"_s), -1);

    // Many folders made within a few milliseconds: every list file differs.
    QSet<QString> names{a->FFileName};
    for (int i = 0; i < 20; ++i)
        names.insert(FList.FolderItemOf(u"/data/f%1"_s.arg(i))->FFileName);
    EXPECT_EQ(names.size(), 21);
    // Entries are appended, so the 21st, at index 20, is f19.
    EXPECT_EQ(FList.Folders(20)->FFolderName, u"/data/f19/"_s);

    // Saved, the index holds them all.
    FList.SaveToFile();
    // A second list loaded from the saved file holds all 21, the first with a's list file name.
    TExplorerFolderList read;
    read.SetFilename(FList.Filename());
    read.LoadFromFile();
    ASSERT_EQ(read.Count(), 21);
    EXPECT_EQ(read.Folders(0)->FFileName, a->FFileName);
}

TEST_F(ExplorerFolderListTest, AListFileNameThatIsNoPlainNameIsReplaced)
{
    // A stored list file name with a folder part, an empty one, or ".." maps to no path;
    // FolderItemOf then gives the entry a new name that does map into the data folder.
    for (const QString& bad : {u"../escape.Ini"_s, u"sub/x.Ini"_s, u""_s, u".."_s}) {
        SCOPED_TRACE(bad.toStdString());
        // Each case starts from an empty index with one hand-made entry.
        FList.Clear();
        TExplorerFolderItem* item = FList.AddNew();
        item->FFolderName = u"/data/a/"_s;
        item->FFileName = bad;
        EXPECT_EQ(ExplorerListFilePath(bad), QString());
        EXPECT_EQ(FList.FolderItemOf(u"/data/a/"_s), item);
        EXPECT_NE(item->FFileName, bad);
        EXPECT_EQ(ExplorerListFilePath(item->FFileName), ExplorerDataFolder() + item->FFileName);
    }
}
