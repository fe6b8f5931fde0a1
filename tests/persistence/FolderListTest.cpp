/*
 * Checks that listing a folder gives each entry's raw name bytes next to its shown name, its kind
 * (folder, link, dangling link) and whether the bytes failed to decode, and that shown paths lead
 * back to those bytes. The fixture builds one folder holding every kind of entry, and the tests
 * list it, map shown paths through RawPathOf, stat single entries and list folders that cannot be
 * read. A failed listing returns an empty list and clears the ok flag, which tells it apart from
 * an empty folder.
 */
#include "persistence/FolderList.h"
#include "support/QtPrinters.h"
#include "support/RawNames.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

// The folder d holds plain, hidden, UTF-8 and byte-order-mark names, a subfolder, entries written
// by raw bytes, and two links, so that one listing meets every flag.
class FolderListTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        WriteFile("d/a.txt", "a");
        WriteFile("d/.hidden", "h");
        WriteFile("d/日本.txt", "utf8");
        WriteFile("d/" + QString(QChar(0xFEFF)) + "bom", "b"); // a leading byte-order mark is part of the name
        QDir(Home()).mkpath("d/sub");
        d = HomePath("d");
        // These names are written as bytes that Qt's own file calls would not produce, so only the
        // raw path reaches them.
        WriteRawFile(RawJoin(d, RawHiraganaA + ".wav"), "voice");
        MakeRawFolder(RawJoin(d, RawNihon));
        WriteRawFile(RawJoin(d, RawNihon + "/x.txt"), "inside");
        // One link points at nothing, so it counts as dangling; the other points at sub, so it is
        // both a link and a folder.
        ASSERT_TRUE(QFile::link(HomePath("nowhere"), d + "/dangling"));
        ASSERT_TRUE(QFile::link(d + "/sub", d + "/linkdir"));
    }
    // The listing order is not relied on: sorting by raw bytes makes it fixed, and the expected
    // rows below follow that byte order.
    static QList<TFolderEntry> Sorted(QList<TFolderEntry> l)
    {
        std::sort(l.begin(), l.end(), [](const TFolderEntry& a, const TFolderEntry& b) { return a.RawName < b.RawName; });
        return l;
    }
    QString d;
};

TEST_F(FolderListTest, ListsEveryEntryWithItsBytesAndKind)
{
    bool ok = false;
    const QList<TFolderEntry> entries = Sorted(ListFolderEntries(d, &ok));
    EXPECT_TRUE(ok);
    struct Row { QByteArray raw; QString name; bool dir, link, dangling, undecodable; };
    const Row expected[] = {
        {".hidden", ".hidden", false, false, false, false},
        {"a.txt", "a.txt", false, false, false, false},
        {"dangling", "dangling", false, true, true, false},
        {"linkdir", "linkdir", true, true, false, false},
        {"sub", "sub", true, false, false, false},
        {RawHiraganaA + ".wav", "あ.wav", false, false, false, true},
        {RawNihon, "日本", true, false, false, true},
        {"日本.txt", "日本.txt", false, false, false, false},
        {"\xEF\xBB\xBF" "bom", QString(QChar(0xFEFF)) + "bom", false, false, false, false},
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TFolderEntry& e = entries[i];
        const Row& r = expected[i];
        SCOPED_TRACE(r.name.toStdString());
        EXPECT_EQ(e.RawName, r.raw);
        EXPECT_EQ(e.Name, r.name);
        EXPECT_EQ(e.IsDir, r.dir);
        EXPECT_EQ(e.IsLink, r.link);
        EXPECT_EQ(e.IsDangling, r.dangling);
        EXPECT_EQ(e.Undecodable, r.undecodable);
        // A dangling link has no target to take a time from, so its LastModified stays invalid;
        // every other entry has a valid one.
        EXPECT_EQ(e.LastModified.isValid(), !r.dangling);
        // Path adds one separator whether or not the folder already ends in one.
        EXPECT_EQ(e.Path(d), d + "/" + r.name);
        EXPECT_EQ(e.Path(d + "/"), d + "/" + r.name);
    }
    const auto a = std::find_if(entries.begin(), entries.end(), [](const TFolderEntry& e) { return e.Name == "a.txt"; });
    EXPECT_EQ(a->LastModified, QFileInfo(d + "/a.txt").lastModified());
}

TEST_F(FolderListTest, TheBytesReachTheListedFileAndShownPathsLeadToThem)
{
    const QList<TFolderEntry> entries = ListFolderEntries(d);
    const auto voice = std::find_if(entries.begin(), entries.end(), [](const TFolderEntry& e) { return e.Undecodable && !e.IsDir; });
    ASSERT_NE(voice, entries.end());
    // For an entry whose bytes did not decode, RawPath is the only way to open it; the shown Path
    // names a file that Qt cannot find.
    EXPECT_EQ(voice->RawPath(d), RawJoin(d, RawHiraganaA + ".wav"));
    EXPECT_EQ(ReadRawFile(voice->RawPath(d)), "voice");
    EXPECT_FALSE(QFile::exists(voice->Path(d))) << "Qt cannot reach the shown name";

    struct Case { QString shown; QByteArray raw; };
    const Case cases[] = {
        {d + "/あ.wav", RawJoin(d, RawHiraganaA + ".wav")},
        {d + "/日本", RawJoin(d, RawNihon)},
        {d + "/日本/", RawJoin(d, RawNihon + "/")},
        {d + "/日本/x.txt", RawJoin(d, RawNihon + "/x.txt")},
        {d + "/日本.txt", QFile::encodeName(d + "/日本.txt")}, // a UTF-8 name stays as it is
        {d + "/missing/あ.wav", QFile::encodeName(d + "/missing/あ.wav")},
        {QString(), QByteArray()},
    };
    // RawPathOf turns each part of the path back into the bytes of the entry listed under that
    // shown name. Parts with no such entry, including the parts under a missing folder, keep their
    // plain encoding, a trailing slash stays, and an empty path gives empty bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        EXPECT_EQ(RawPathOf(c.shown), c.raw);
    }
    EXPECT_EQ(ReadRawFile(RawPathOf(d + "/日本/x.txt")), "inside");

    // A folder listed by its shown path, and one entry by its shown path.
    const QList<TFolderEntry> inner = ListFolderEntries(d + "/日本");
    ASSERT_EQ(inner.size(), 1);
    EXPECT_EQ(inner[0].RawPath(d + "/日本"), RawJoin(d, RawNihon + "/x.txt"));
    TFolderEntry e;
    // StatFolderEntry fills the entry the same way the listing does. It reports a dangling link as
    // found, and returns false for a missing name or an empty path.
    ASSERT_TRUE(StatFolderEntry(d + "/日本", e));
    EXPECT_TRUE(e.IsDir);
    EXPECT_TRUE(e.Undecodable);
    EXPECT_EQ(e.RawName, RawNihon);
    EXPECT_EQ(e.Name, "日本");
    ASSERT_TRUE(StatFolderEntry(d + "/dangling", e));
    EXPECT_TRUE(e.IsLink && e.IsDangling && !e.IsDir);
    EXPECT_FALSE(StatFolderEntry(d + "/missing", e));
    EXPECT_FALSE(StatFolderEntry(QString(), e));
}

TEST_F(FolderListTest, AFolderThatCannotBeListedGivesNothingAndSaysSo)
{
    // A missing folder, a file and an empty path all give an empty list and set ok to false.
    for (const QString& folder : {HomePath("missing"), d + "/a.txt", QString()}) {
        SCOPED_TRACE(folder.toStdString());
        bool ok = true;
        EXPECT_TRUE(ListFolderEntries(folder, &ok).isEmpty());
        EXPECT_FALSE(ok);
    }
    // An empty folder also gives an empty list, but ok is true, so callers can tell the two apart.
    bool ok = false;
    EXPECT_TRUE(ListFolderEntries(d + "/sub", &ok).isEmpty());
    EXPECT_TRUE(ok) << "an empty folder is read";
}
