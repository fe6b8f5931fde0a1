/*
 * Checks TSectionFileManager, which splits lines into named sections at header lines framed by a
 * configurable bracket pair, finds sections by name and writes them back as text or as a UTF-8
 * file. Each test builds a manager, loads or adds sections, then compares the ordered list of
 * names and lines that SectionsOf produces. The cases fix how lines are trimmed, how duplicate and
 * empty names are treated, and that lookups fold only ASCII letter case. They also cover the one
 * shared list that GetSection hands out, nesting one bracket pair inside another, and unreadable
 * files leaving the manager empty.
 */
#include "persistence/SectionFileManager.h"
#include "persistence/TextFile.h"
#include "support/TempHome.h"

#include <utility>
#include <vector>

namespace {

using TSections = std::vector<std::pair<QString, QStringList>>;

// Flattens the manager into (name, lines) pairs in index order, so one comparison checks the
// names, their order, any duplicates and the contents together.
TSections SectionsOf(const TSectionFileManager& m)
{
    TSections out;
    for (int i = 0; i < m.SectionCount(); ++i)
        out.emplace_back(m.Sections(i).Name(), m.Sections(i).Strings());
    return out;
}

} // namespace

TEST(SectionText, Parsing)
{
    struct Case {
        const char* why;
        QString left, right;
        QStringList lines;
        TSections expected;
    };
    // Each case gives the bracket pair, the input lines and the sections expected; why is printed
    // when a case fails.
    const Case cases[] = {
        {"lines before the first header are dropped; blank lines stay; names repeat in other case",
         "[", "]", {"x", "[a]", "1", "", "[b]", "[A]", "2"},
         {{"a", {"1", ""}}, {"b", {}}, {"A", {"2"}}}},
        {"headers and lines are trimmed of blanks and control characters; blanks inside the brackets stay",
         "[", "]", {"  \t[ my name ]  ", "  value = 1\t", " \x01 "},
         {{" my name ", {"value = 1", ""}}}},
        {"the empty name", "[", "]", {"[]", "a"}, {{"", {"a"}}}},
        {"another bracket pair: square brackets are content",
         "{", "}", {"{0}", "[0]", "Name=x", "{1}"}, {{"0", {"[0]", "Name=x"}}, {"1", {}}}},
        {"brackets of several characters", "<<", ">>", {"<<Note>>", "<a>", "<<>>"}, {{"Note", {"<a>"}}, {"", {}}}},
        {"brackets that overlap in a short line give the empty name", "ab", "ba", {"aba", "x"}, {{"", {"x"}}}},
        {"a bracket's letter case counts", "<a", ">", {"<A>", "<ax>", "y"}, {{"x", {"y"}}}},
        {"a name that occurs twice gives two sections", "[", "]", {"[s]", "1", "[s]", "2"}, {{"s", {"1"}}, {"s", {"2"}}}},
        {"nothing", "[", "]", {}, {}},
    };
    for (const Case& c : cases) {
        TSectionFileManager m;
        // The stale section shows that loading discards whatever the manager held before, even
        // when the new text holds no header at all.
        m.AddSection("old", {"gone"});
        m.SetBrackets(c.left, c.right);
        m.LoadFromStrings(c.lines);
        EXPECT_EQ(SectionsOf(m), c.expected) << c.why;
    }
}

TEST(SectionText, LookupIgnoresTheCaseOfAToZOnly)
{
    TSectionFileManager m;
    // Besides two names that differ only in ASCII case, the input holds a full-width a and an e
    // with an acute accent, which lookups must keep apart from their capital forms.
    m.LoadFromStrings({"[a]", "1", "", "[b]", "[A]", "2", u"[ａ]"_qs, "3", u"[é]"_qs, "4"});

    // When several names match, the first in order wins: A finds the section named a, not the
    // later one named A.
    QStringList* first = m.GetSection("A");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, QStringList({"1", ""}));
    EXPECT_EQ(*m.GetSection(u"ａ"_qs), QStringList({"3"}));
    EXPECT_EQ(m.GetSection(u"Ａ"_qs), nullptr); // full-width letters are not folded
    EXPECT_EQ(m.GetSection(u"É"_qs), nullptr);

    // The list handed out is the manager's one list: the next call overwrites
    // it, and a miss leaves it empty.
    QStringList* second = m.GetSection("b");
    EXPECT_EQ(second, first);
    EXPECT_TRUE(first->isEmpty());
    // Refills the shared list so that the miss on the next line can be seen to empty it again.
    m.GetSection("a");
    EXPECT_EQ(m.GetSection("none"), nullptr);
    EXPECT_TRUE(first->isEmpty());

    // Replacing by another case keeps the section's name and place.
    m.AddSection("B", {"x", "y"});
    m.AddSection("New", {"z"});
    const TSections expected = {{"a", {"1", ""}}, {"b", {"x", "y"}}, {"A", {"2"}}, {u"ａ"_qs, {"3"}}, {u"é"_qs, {"4"}}, {"New", {"z"}}};
    EXPECT_EQ(SectionsOf(m), expected);
    EXPECT_EQ(*m.GetSection("new"), QStringList({"z"}));

    m.Clear();
    EXPECT_EQ(m.SectionCount(), 0);
    EXPECT_EQ(m.GetSection("a"), nullptr);
}

TEST(SectionText, WritesHeadersAfterWhatTheListHolds)
{
    TSectionFileManager m;
    m.AddSection("0", {"Name=a", ""});
    m.AddSection("Beat", {});
    QStringList out{"kept"};
    // Saving appends to the list it is given, so earlier content such as kept stays in front of
    // the first header.
    m.SaveToStrings(out);
    EXPECT_EQ(out, QStringList({"kept", "[0]", "Name=a", "", "[Beat]"}));

    // Brackets take effect for the next save; the sections stay.
    m.SetBrackets("{", "}");
    out.clear();
    m.SaveToStrings(out);
    EXPECT_EQ(out, QStringList({"{0}", "Name=a", "", "{Beat}"}));
}

// A nested document: the inner level's headers are plain lines of the outer one.
TEST(SectionText, NestsWithAnotherBracketPair)
{
    TSectionFileManager inner;
    inner.SetBrackets("{", "}");
    inner.AddSection("0", {"Pitch=60"});
    inner.AddSection("1", {"Pitch=62"});
    QStringList innerLines;
    inner.SaveToStrings(innerLines);

    TSectionFileManager outer;
    outer.AddSection("Note", innerLines);
    outer.AddSection("Config", {"Tempo=120"});
    QStringList text;
    outer.SaveToStrings(text);
    EXPECT_EQ(text, QStringList({"[Note]", "{0}", "Pitch=60", "{1}", "Pitch=62", "[Config]", "Tempo=120"}));

    TSectionFileManager outer2;
    outer2.LoadFromStrings(text);
    TSectionFileManager inner2;
    inner2.SetBrackets("{", "}");
    // The outer lookup ignores ASCII case, so note finds Note; its lines, the inner headers
    // included, are parsed again with the inner bracket pair.
    inner2.LoadFromStrings(*outer2.GetSection("note"));
    EXPECT_EQ(SectionsOf(inner2), SectionsOf(inner));
}

using SectionFileTest = TempHomeTest;

TEST_F(SectionFileTest, SavesUtf8WithMarkAndCrLfAndReadsItBack)
{
    TSectionFileManager m;
    m.AddSection(u"設定"_qs, {u"名前=値"_qs, "", "x"});
    m.AddSection("empty", {});
    const QString path = HomePath("doc.ini");
    m.SaveToFile(path);
    // The expected bytes are the UTF-8 mark, then every header and line ended by CR LF; a section
    // with no lines is written as its header alone.
    EXPECT_EQ(ReadFile(path), QByteArray("\xEF\xBB\xBF") + u"[設定]\r\n名前=値\r\n\r\nx\r\n[empty]\r\n"_qs.toUtf8());

    TSectionFileManager r;
    EXPECT_TRUE(r.LoadFromFile(path));
    EXPECT_EQ(SectionsOf(r), SectionsOf(m));

    // Without a mark, with LF and CR line ends, and no break after the last line.
    EXPECT_TRUE(r.LoadFromFile(WriteFile("plain.ini", u"[a]\n1\r[b]\r\n2"_qs.toUtf8())));
    EXPECT_EQ(SectionsOf(r), TSections({{"a", {"1"}}, {"b", {"2"}}}));
}

TEST_F(SectionFileTest, FilesThatCannotBeReadLeaveNoSections)
{
    struct Case { const char* why; QString path; bool answer; };
    // Only the missing file answers true; every case, whatever it answers, leaves the manager
    // without sections.
    const Case cases[] = {
        {"missing file: no error", HomePath("none.ini"), true},
        {"code page 932 is not read", WriteFile("sjis.ini", "[a]\r\nName=\x82\xa0\r\n"), false},
        {"UTF-16 is not recognised", WriteFile("utf16.ini", QByteArray("\xFF\xFE[\0a\0]\0", 8)), false},
        {"a folder", Home(), false},
        {"a file that opens but cannot be read", "/proc/self/mem", false},
    };
    for (const Case& c : cases) {
        TSectionFileManager m;
        m.AddSection("old", {"1"});
        EXPECT_EQ(m.LoadFromFile(c.path), c.answer) << c.why;
        EXPECT_EQ(m.SectionCount(), 0) << c.why;
        EXPECT_EQ(m.GetSection("old"), nullptr) << c.why;
    }
}

TEST_F(SectionFileTest, AMarkedFileWithDamagedBytesKeepsEverythingElse)
{
    TSectionFileManager m;
    // Because the file starts with the mark it is decoded as UTF-8 although one line holds invalid
    // bytes: each bad byte becomes U+FFFD, and the other lines come through unchanged.
    EXPECT_TRUE(m.LoadFromFile(WriteFile("bad.ini", "\xEF\xBB\xBF[a]\r\n\xC0\x80x\r\n[b]\r\nあ\r\n")));
    EXPECT_EQ(SectionsOf(m), TSections({{"a", {u"\uFFFD\uFFFDx"_qs}}, {"b", {u"あ"_qs}}}));
}

TEST_F(SectionFileTest, UnwritableFileRaises)
{
    TSectionFileManager m;
    m.AddSection("a", {"1"});
    // The folder does not exist, so the file cannot be created and SaveToFile throws EFCreateError
    // rather than returning a status.
    EXPECT_THROW(m.SaveToFile(HomePath("no/such/folder/doc.ini")), EFCreateError);
}
