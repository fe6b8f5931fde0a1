/*
 * Tests the item lists that keep TSampleItem objects as text. The list form writes numbered "[n]"
 * blocks of Name=Value lines and reads back by block order, whatever the numbers. The section form
 * uses brackets the caller chooses and is read by number up to the first gap. Further tests cover
 * list operations and item ownership, counted through TSampleItem::Live, and files: UTF-8 with a
 * mark and CRLF line ends, a second attempt in code page 932, and moving an unreadable document
 * aside. Summary and Add turn a list into "Name:Value" strings and build items through AddNew.
 */
#include "SampleItems.h"

#include "persistence/SectionFileManager.h"
#include "persistence/SettingsClassRegistry.h"
#include "platform/DebugOutput.h"
#include "support/DebugCapture.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <memory>

namespace {

// "Name:Value" of every item, in order.
QStringList Summary(const TSampleList& list)
{
    QStringList out;
    for (const TSampleItem* item : list)
        out.append(QStringLiteral("%1:%2").arg(item->FName).arg(item->FValue));
    return out;
}

TSampleItem* Add(TSampleList& list, const QString& name, int value)
{
    // Goes through AddNew, so the list owns the item; the item is returned for further changes.
    TSampleItem* item = list.AddNew();
    item->FName = name;
    item->FValue = value;
    return item;
}

} // namespace

// ---------------------------------------------------------------------------
// List text

TEST(ItemListText, WritesOneNumberedBlockPerItem)
{
    TSampleList list;
    // An empty list gives empty text, with no headers.
    EXPECT_EQ(list.SerializeToText(), QString());
    Add(list, "a", 1);
    Add(list, "b=c", 2);
    Add(list, "", 3);

    QStringList lines{"old"};
    // The list form replaces the lines it is given ("old" is gone), unlike the section form, which
    // appends.
    list.SaveToStrings(lines);
    // "=" in a value is written as &e, so the first "=" on a line stays the separator. An empty
    // name is written as "Name=".
    EXPECT_EQ(lines, QStringList({"[0]", "Name=a", "Value=1", "[1]", "Name=b&ec", "Value=2", "[2]", "Name=", "Value=3"}));
    // The lines are joined with CRLF, and the last line also ends with one.
    EXPECT_EQ(list.SerializeToText(), "[0]\r\nName=a\r\nValue=1\r\n[1]\r\nName=b&ec\r\nValue=2\r\n[2]\r\nName=\r\nValue=3\r\n");

    TSampleList back;
    back.DeserializeFromText(list.SerializeToText());
    // Reading undoes the escaping, so "b=c" comes back whole.
    EXPECT_EQ(Summary(back), QStringList({"a:1", "b=c:2", ":3"}));
}

TEST(ItemListText, ReadingIgnoresHeaderNumbersAndGoesByBlocks)
{
    struct Case { const char* why; QStringList lines; QStringList items; };
    const Case cases[] = {
        {"three blocks", {"[0]", "Name=a", "[1]", "Name=b", "[2]", "Name=c"}, {"a:7", "b:7", "c:7"}},
        {"other numbers, out of order, no closing bracket",
         {"[5]", "Name=a", "[1]", "Name=b", "[x", "Name=c", "[", "Name=d"}, {"a:7", "b:7", "c:7", "d:7"}},
        {"a header with no lines is an item of defaults", {"[0]", "[1]", "Name=b", "[2]"}, {":7", "b:7", ":7"}},
        {"lines before the first header are an item of their own", {"Name=pre", "[0]", "Name=a"}, {"pre:7", "a:7"}},
        {"blank lines and comments before the first header are no item",
         {"", "; made by hand", "# and", "// more", "\t", "[0]", "Name=a"}, {"a:7"}},
        {"blank lines alone are no item", {"", "  "}, {}},
        {"a blank line between headers is an item of defaults", {"[0]", "", "[1]", "Name=b"}, {":7", "b:7"}},
        {"indented lines and headers", {"  [0]\t", "\t Name=a", "    Value = 3 "}, {"a:3"}},
        {"a line that begins with [ once trimmed is a header", {"[0]", "Name=a", "  [Value=5", "Name=b"}, {"a:7", "b:7"}},
        {"malformed lines leave defaults", {"[0]", "nonsense", "Value=1.5", "Unknown=2"}, {":0"}},
        {"empty text", {}, {}},
    };
    for (const Case& c : cases) {
        TSampleList list;
        // An existing item is added first to show that loading clears the list. Items that get no
        // Value line show 7, the value a new item starts with here.
        Add(list, "old", 1);
        list.LoadFromStrings(c.lines);
        EXPECT_EQ(Summary(list), c.items) << c.why;
    }
}

TEST(ItemListText, ReadingMakesItemsThroughTheVirtualAddNew)
{
    TMarkingSampleList list;
    list.DeserializeFromText("[0]\nName=a\n[1]\nValue=4\n");
    // Reading makes its items through the subclass's AddNew, so an item without a Value line shows
    // that AddNew's -1.
    EXPECT_EQ(Summary(list), QStringList({"a:-1", ":4"}));

    list.DeserializeFromText("");
    // Empty text leaves the list empty.
    EXPECT_EQ(list.Count(), 0);
}

// A list kept in one string property of an item, escaped into one line.
TEST(ItemListText, ChildListTravelsInOneProperty)
{
    TSampleGroup group;
    group.FName = "eyes";
    Add(group.FParts, "open", 1);
    Add(group.FParts, "closed, half", 2);
    group.SetCaption("Eyes");

    QStringList lines;
    // The child list is written as one PartsStr line whose value is the list text, escaped.
    group.SerializeToStrings(&group, lines);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Name=eyes");
    ASSERT_TRUE(lines[1].startsWith("PartsStr="));
    // UnescapeIniValue undoes only the outer escaping. The comma in "closed, half" stays as the
    // child text wrote it, &c.
    EXPECT_EQ(UnescapeIniValue(lines[1].mid(9)), "[0]\r\nName=open\r\nValue=1\r\n[1]\r\nName=closed&c half\r\nValue=2\r\n");
    EXPECT_EQ(lines[2], "Caption=Eyes");
    // The hint is written even when it is empty.
    EXPECT_EQ(lines[3], "Hint=");

    TSampleGroup back;
    back.DeserializeFromStrings(&back, lines);
    EXPECT_EQ(Summary(back.FParts), QStringList({"open:1", "closed, half:2"}));
    EXPECT_EQ(back.Caption(), "Eyes");
}

// ---------------------------------------------------------------------------
// Operations

TEST(ItemListOps, AddInsertDeleteAndOwnership)
{
    // Live counts TSampleItem objects that are alive, so a leak or a double free shows against
    // this baseline.
    const int live = TSampleItem::Live;
    {
        TSampleList list;
        Add(list, "b", 2);
        TSampleItem* inserted = list.InsertNew(0);
        EXPECT_EQ(inserted, list[0]);
        list[0]->FName = "a";
        // An index equal to Count appends, so the valid range is 0..Count.
        list.InsertNew(2)->FName = "c"; // the count appends
        EXPECT_EQ(Summary(list), QStringList({"a:7", "b:2", "c:7"}));

        // An index out of range raises and leaves nothing behind.
        for (const int bad : {-1, 4, 100}) {
            EXPECT_THROW(list.InsertNew(bad), EArgumentOutOfRangeException) << bad;
            // Live unchanged after each throw shows that nothing was left allocated by the failed
            // insert.
            EXPECT_EQ(TSampleItem::Live, live + 3) << bad;
        }
        EXPECT_EQ(list.Count(), 3);
        EXPECT_THROW(list.Items(3), EArgumentOutOfRangeException);

        // DeleteItem frees an item of the list and ignores any other.
        TSampleItem stranger;
        // The item on the stack is not in the list, so it is not freed, and nullptr is ignored.
        list.DeleteItem(&stranger);
        list.DeleteItem(nullptr);
        EXPECT_EQ(list.Count(), 3);
        list.DeleteItem(list[1]);
        EXPECT_EQ(Summary(list), QStringList({"a:7", "c:7"}));
        EXPECT_EQ(TSampleItem::Live, live + 3); // two in the list, one stranger

        list.LoadFromStrings({"[0]", "Name=x"}); // refilling frees the old items
        // The list held two items and gets one, while the stranger stays alive: live+3 becomes
        // live+2.
        EXPECT_EQ(TSampleItem::Live, live + 2);
    }
    // Both the list and the stranger are destroyed at the end of the scope.
    EXPECT_EQ(TSampleItem::Live, live); // the list frees its items
}

TEST(ItemListOps, ExchangeOnlyValidDistinctIndexes)
{
    struct Case { int a, b; QStringList after; };
    const Case cases[] = {
        {0, 2, {"c:3", "b:2", "a:1"}},
        {2, 1, {"a:1", "c:3", "b:2"}},
        {0, 0, {"a:1", "b:2", "c:3"}},
        {-1, 1, {"a:1", "b:2", "c:3"}},
        {0, 3, {"a:1", "b:2", "c:3"}},
        {3, 3, {"a:1", "b:2", "c:3"}},
    };
    const int live = TSampleItem::Live;
    for (const Case& c : cases) {
        TSampleList list;
        Add(list, "a", 1);
        Add(list, "b", 2);
        Add(list, "c", 3);
        // Swaps only when both indexes are in range and differ. Otherwise nothing changes and
        // nothing throws.
        list.Exchange(c.a, c.b);
        EXPECT_EQ(Summary(list), c.after) << c.a << "," << c.b;
        EXPECT_EQ(TSampleItem::Live, live + 3);
    }
}

TEST(ItemListOps, SortKeepsEveryItemEvenWithAContradictoryComparison)
{
    TSampleList list;
    for (int v : {5, 3, 9, 3, 1})
        Add(list, QString::number(list.Count()), v);
    // The comparison answers like an integer compare. In this run the two items of value 3 keep
    // their insertion order ("1:3" before "3:3").
    list.Sort([](TSampleItem* a, TSampleItem* b) { return a->FValue - b->FValue; });
    EXPECT_EQ(Summary(list), QStringList({"4:1", "1:3", "3:3", "0:5", "2:9"}));

    // A comparison that answers at random may misorder, never lose or repeat.
    TSampleList many;
    QList<TSampleItem*> before;
    for (int i = 0; i < 500; ++i)
        before.append(many.AddNew());
    QRandomGenerator random(42);
    // The seeded generator makes the run repeatable. Only membership is checked, by comparing the
    // sorted pointer lists.
    many.Sort([&](TSampleItem*, TSampleItem*) { return int(random.bounded(3)) - 1; });
    QList<TSampleItem*> after(many.begin(), many.end());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

TEST(ItemListOps, AssignCopiesItemsThroughTheirConstructor)
{
    TMarkingSampleList source; // its own AddNew marks the items it makes
    source.DeserializeFromText("[0]\nName=a\nValue=1\n[1]\nName=b\nValue=2\n");

    const int live = TSampleItem::Live;
    TSampleList dest;
    Add(dest, "old", 0);
    // Assign frees dest's own item and makes two new ones, so the count is baseline+2, taken after
    // source was built.
    dest.Assign(&source);
    EXPECT_EQ(Summary(dest), QStringList({"a:1", "b:2"}));
    EXPECT_NE(dest[0], source[0]);
    EXPECT_EQ(TSampleItem::Live, live + 2);

    TMarkingSampleList dest2; // copies are made with the constructor, not AddNew
    TSampleList plain;
    Add(plain, "p", 5);
    dest2.Assign(&plain);
    EXPECT_EQ(Summary(dest2), QStringList({"p:5"}));

    // From itself or from nothing: nothing changes.
    TSampleItem* first = dest[0];
    // Assigning from itself or from null keeps the same item objects.
    dest.Assign(&dest);
    dest.Assign(nullptr);
    EXPECT_EQ(dest.Count(), 2);
    EXPECT_EQ(dest[0], first);
    EXPECT_EQ(Summary(dest), QStringList({"a:1", "b:2"}));
}

// ---------------------------------------------------------------------------
// Files

class ItemListFileTest : public TempHomeTest
{
protected:
    // Captures debug output; the code page fallback leaves its message there.
    TDebugOutputCapture FDebug;
};

TEST_F(ItemListFileTest, SavesUtf8WithMarkAndCrLfAndReadsItBack)
{
    TSampleList list;
    Add(list, u"日本"_qs, 1);
    Add(list, "b", -2);
    list.SetFilename(HomePath("List.ini"));
    list.SaveToFile();
    // The file starts with the UTF-8 byte-order mark, followed by the CRLF text.
    EXPECT_EQ(ReadFile(list.Filename()),
              QByteArray("\xEF\xBB\xBF") + u"[0]\r\nName=日本\r\nValue=1\r\n[1]\r\nName=b\r\nValue=-2\r\n"_qs.toUtf8());

    TSampleList back;
    Add(back, "old", 0);
    back.SetFilename(list.Filename());
    back.LoadFromFile();
    EXPECT_EQ(Summary(back), QStringList({u"日本:1"_qs, "b:-2"}));

    // A file in code page 932 is read on the second attempt.
    back.SetFilename(WriteFile("sjis.ini", "[0]\r\nName=\x82\xa0\r\n"));
    back.LoadFromFile();
    EXPECT_EQ(Summary(back), QStringList({u"あ:7"_qs}));
    // value(1) gives an empty string if fewer than two lines were captured, so a missing message
    // fails the check rather than crashing.
    EXPECT_EQ(FDebug.Lines.value(1), u"Shift-JIS で再読み込み成功"_qs);
}

TEST_F(ItemListFileTest, MissingOrUnreadableFileKeepsTheItems)
{
    // An empty name, a missing file, a folder and a file that cannot be read from its start each
    // leave the items as they were.
    for (const QString& path : {QString(), HomePath("none.ini"), Home(), QStringLiteral("/proc/self/mem")}) {
        TSampleList list;
        Add(list, "kept", 1);
        list.SetFilename(path);
        list.LoadFromFile();
        EXPECT_EQ(Summary(list), QStringList({"kept:1"})) << path.toStdString();
    }
}

// A document that exists but cannot be read is moved aside under a name
// that says so before its loader goes on without it, so the next save
// writes a new file and the old one stays as it was: an item list (a file
// that cannot be read from its start) and a section file (no mark, not
// UTF-8).
TEST_F(ItemListFileTest, ADocumentThatCannotBeReadIsKeptAsideFromTheNextSave)
{
    const QString list = HomePath("docs/List.ini"), sections = HomePath("docs/Sections.ini");
    WriteFile("docs/Sections.ini", "[A]\r\nName=\x82\xa0\r\n");
    // A link to /proc/self/mem gives a list file that exists but cannot be read.
    ASSERT_TRUE(QFile::link("/proc/self/mem", list));
    const QDir folder(HomePath("docs"));
    const auto keptOf = [&](const QString& Name) {
        // QDir::System is included so that the moved symbolic link is listed too.
        return folder.entryList({Name + ".unreadable-*"}, QDir::Files | QDir::System);
    };
    {
        TSampleList items;
        items.SetFilename(list);
        items.LoadFromFile();
        Add(items, "new", 1);
        items.SaveToFile();
    }
    {
        TSectionFileManager file;
        EXPECT_FALSE(file.LoadFromFile(sections));
        file.SaveToFile(sections);
    }
    ASSERT_EQ(keptOf("List.ini").size(), 1) << folder.entryList(QDir::AllEntries | QDir::System).join(", ").toStdString();
    // The file kept aside is the link itself, moved with the same target; the save then wrote an
    // ordinary file under the old name.
    EXPECT_EQ(QFileInfo(folder.filePath(keptOf("List.ini")[0])).symLinkTarget(), "/proc/self/mem");
    EXPECT_FALSE(QFileInfo(list).isSymLink());
    EXPECT_TRUE(ReadFile(list).contains("Name=new"));
    ASSERT_EQ(keptOf("Sections.ini").size(), 1);
    EXPECT_EQ(ReadFile(folder.filePath(keptOf("Sections.ini")[0])), "[A]\r\nName=\x82\xa0\r\n");
    // Nothing was loaded, so the new sections file holds only the mark.
    EXPECT_EQ(ReadFile(sections), "\xEF\xBB\xBF");
}

TEST_F(ItemListFileTest, SaveWithoutNameWritesNothingAndAFailedWriteRaises)
{
    TSampleList list;
    Add(list, "a", 1);
    list.SaveToFile(); // no file name: nothing
    list.SetFilename(HomePath("no/such/folder/List.ini"));
    // The parent folders do not exist, so creating the file fails and raises EFCreateError.
    EXPECT_THROW(list.SaveToFile(), EFCreateError);
}

// Songs hold many thousands of notes: nothing may be cut off.
TEST_F(ItemListFileTest, TwentyThousandItemsRoundTrip)
{
    constexpr int kItems = 20000;
    TSampleList list;
    for (int i = 0; i < kItems; ++i)
        Add(list, QStringLiteral("n%1").arg(i), i);

    list.SetFilename(HomePath("Notes.ini"));
    list.SaveToFile();
    TSampleList back;
    back.SetFilename(list.Filename());
    back.LoadFromFile();
    EXPECT_EQ(Summary(back), Summary(list));

    QStringList sections;
    TSampleSectionList sectionList;
    // Copied into the section form and written with braces, to check that one also keeps every
    // item.
    sectionList.Assign(&list);
    sectionList.SaveToStrings(sections, "{", "}");
    TSampleSectionList sectionBack;
    sectionBack.LoadFromStrings(sections, "{", "}");
    ASSERT_EQ(sectionBack.Count(), kItems);
    EXPECT_EQ(Summary(sectionBack), Summary(list));
}

// ---------------------------------------------------------------------------
// Section form

TEST(ItemListSections, ReadsNumberedSectionsUpToTheFirstGap)
{
    struct Case { const char* why; QStringList lines; QStringList items; };
    const Case cases[] = {
        {"in order", {"{0}", "Name=a", "{1}", "Name=b"}, {"old:1", "a:7", "b:7"}},
        {"a gap ends the list", {"{0}", "Name=a", "{1}", "Name=b", "{3}", "Name=d"}, {"old:1", "a:7", "b:7"}},
        {"by number, not by place", {"{1}", "Name=b", "{0}", "Name=a"}, {"old:1", "a:7", "b:7"}},
        {"no section 0: nothing", {"{1}", "Name=b"}, {"old:1"}},
        {"the first of two sections of a number", {"{0}", "Name=a", "{0}", "Name=z"}, {"old:1", "a:7"}},
        {"other brackets are content", {"[0]", "Name=a", "{0}", "Name=b", "[1]", "Value=2"}, {"old:1", "b:2"}},
        {"an empty section is an item of defaults", {"{0}", "{1}", "Name=b"}, {"old:1", ":7", "b:7"}},
        {"only names written as plain numbers count",
         {"{00}", "Name=x", "{+1}", "Name=y", "{ 1}", "Name=z", "{0}", "Name=a", "{999999999}", "Name=big", " {1}\t",
          "Name=b"},
         {"old:1", "a:7", "b:7"}},
    };
    for (const Case& c : cases) {
        TSampleSectionList list;
        Add(list, "old", 1); // the section form appends
        list.LoadFromStrings(c.lines, "{", "}");
        EXPECT_EQ(Summary(list), c.items) << c.why;
    }
}

// Sections met before their turn wait until every lower number is read;
// the lines given as a list and as views into one text read alike.
TEST(ItemListSections, SectionsOutOfOrderFromListsAndFromViews)
{
    struct Case { const char* why; QStringList lines; QStringList items; };
    const Case cases[] = {
        {"backwards", {"{2}", "Name=c", "{1}", "Name=b", "{0}", "Name=a"}, {"a:7", "b:7", "c:7"}},
        {"one late number frees the waiting ones", {"{0}", "Name=a", "{2}", "Name=c", "{3}", "Name=d", "{1}", "Name=b"},
         {"a:7", "b:7", "c:7", "d:7"}},
        {"a waiting number read twice keeps its first section",
         {"{1}", "Name=b", "{1}", "Name=z", "{0}", "Name=a"}, {"a:7", "b:7"}},
        {"a number already read is not read again", {"{0}", "Name=a", "{1}", "Name=b", "{0}", "Name=z", "{2}", "Name=c"},
         {"a:7", "b:7", "c:7"}},
        {"waiting sections behind a gap are dropped", {"{0}", "Name=a", "{2}", "Name=c"}, {"a:7"}},
        {"a header without a number ends a section", {"{0}", "Name=a", "{x}", "Name=z", "{1}", "Value=2"},
         {"a:7", ":2"}},
        {"no header", {"Name=a"}, {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TSampleSectionList fromList;
        fromList.LoadFromStrings(c.lines, "{", "}");
        EXPECT_EQ(Summary(fromList), c.items);

        // The same lines are joined into one text and split into views of it, so both readers get
        // the same input.
        const QString text = JoinTextLines(c.lines);
        const QList<QStringView> views = SplitTextLineViews(text);
        TSampleSectionList fromViews;
        Add(fromViews, "old", 1); // appends, as from a list
        fromViews.LoadFromLines(views.constData(), views.size(), u"{", u"}");
        // The views reader appends after existing items, as the list reader does.
        EXPECT_EQ(Summary(fromViews), QStringList{"old:1"} + c.items);
    }

    // Brackets of more than one character, and the list form's own reader
    // still there beside the section one.
    const QStringList lines{"<<1>>", "Name=b", "<<0>>", "Name=a", "<1>", "Value=3"};
    const QString text = JoinTextLines(lines);
    const QList<QStringView> views = SplitTextLineViews(text);
    TSampleSectionList list;
    list.LoadFromLines(views.constData(), views.size(), u"<<", u">>");
    // "<1>" is not a header for two-character brackets, so its Value=3 belongs to section 0,
    // giving a:3.
    EXPECT_EQ(Summary(list), QStringList({"a:3", "b:7"}));
    list.LoadFromLines(views.constData(), views.size()); // one block: no line starts with "["
    // Without brackets the list form reads one block: the later Name=a replaces Name=b, and the
    // bracketed lines set nothing.
    EXPECT_EQ(Summary(list), QStringList({"a:3"}));
}

TEST(ItemListSections, WritesOneSectionPerItemAfterWhatTheListHolds)
{
    TSampleSectionList list;
    Add(list, "a", 1);
    Add(list, "b", 2);
    QStringList lines{"[Note]"};
    list.SaveToStrings(lines, "{", "}");
    // The sections follow the "[Note]" line already there.
    EXPECT_EQ(lines, QStringList({"[Note]", "{0}", "Name=a", "Value=1", "{1}", "Name=b", "Value=2"}));

    // The inherited list text is still there.
    list.SaveToStrings(lines);
    // The list form replaces the lines, so the first one is now a header.
    EXPECT_EQ(lines.first(), "[0]");
}

// A list box's list inside one section of a larger document file.
TEST_F(ItemListFileTest, ListBoxListNestsInASectionFile)
{
    TListBoxRTTIList<TSampleCaptionItem> styles;
    for (int i = 0; i < 3; ++i) {
        TSampleCaptionItem* item = styles.AddNew();
        item->SetCaption(QStringLiteral("Style %1").arg(i));
        // The hint holds brackets, to check that it survives the round trip as a plain value.
        item->SetHint("[not a header]");
        item->FSize = 10 + i;
    }
    QStringList styleLines;
    styles.SaveToStrings(styleLines, "<", ">");
    // The item's own Size comes before the inherited Caption and Hint.
    EXPECT_EQ(styleLines.mid(0, 4), QStringList({"<0>", "Size=10", "Caption=Style 0", "Hint=[not a header]"}));

    TSectionFileManager doc;
    doc.AddSection("Style", styleLines);
    doc.AddSection("Config", {"Tempo=120"});
    const QString path = HomePath("Telop.ini");
    doc.SaveToFile(path);

    TSectionFileManager read;
    ASSERT_TRUE(read.LoadFromFile(path));
    TListBoxRTTIList<TSampleCaptionItem> back;
    // GetSection gives the lines of the "Style" section, read back from the file.
    back.LoadFromStrings(*read.GetSection("Style"), "<", ">");
    ASSERT_EQ(back.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i]->Caption(), QStringLiteral("Style %1").arg(i));
        EXPECT_EQ(back[i]->Hint(), "[not a header]");
        EXPECT_EQ(back[i]->FSize, 10 + i);
    }
}

TEST(ListBoxItem, PublishesCaptionThenHintAndIsRegistered)
{
    TListBoxRTTIItem item;
    item.SetCaption("c=1");
    item.SetHint("h");
    QStringList lines;
    item.SerializeToStrings(&item, lines);
    // "=" in the caption is written as &e, and Caption comes before Hint.
    EXPECT_EQ(lines, QStringList({"Caption=c&e1", "Hint=h"}));

    RegisterPersistenceSettingsClasses();
    bool found = false;
    for (const TSettingsClassInfo& info : TSettingsClassRegistry::All())
        found = found || QByteArray(info.Name) == "TListBoxRTTIItem";
    EXPECT_TRUE(found);
}
