// The lyric-telop document: its file, bringing lines up to date from the
// lyric text, and the timing operations of lines and groups.
#include "music/render/MusicLyricTelop.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QDir>
#include <QMetaProperty>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Every settings object of the document, in a fixed order.
void ForEachObject(TMusicLyricTelop& Telop, const std::function<void(QObject*)>& Visit)
{
    // Visits each word item of one list; the walk below applies it to the lyric, ruby and sync
    // lists of every group and to each line's own sync list.
    const auto words = [&](TMusicLyricTelopWordList* List) {
        for (TMusicLyricTelopWordItem* w : *List)
            Visit(w);
    };
    // The order is fixed (base, then each line with its groups and their words, then the line's
    // sync words, then styles, then rows) because Dump's output is compared list against list, so
    // two documents with equal values must be walked identically.
    Visit(Telop.Base());
    for (TMusicLyricTelopItem* line : *Telop.Lines()) {
        Visit(line);
        for (TMusicLyricTelopGroupItem* group : *line->Groups()) {
            Visit(group);
            words(group->Lyrics());
            words(group->Rubis());
            words(group->Syncs());
        }
        words(line->Syncs());
    }
    for (TMusicLyricTelopConfigStyle* style : *Telop.Styles())
        Visit(style);
    for (TMusicLyricTelopConfigRow* row : *Telop.Rows())
        Visit(row);
}

// Every published value of every object, one line each.
QStringList Dump(TMusicLyricTelop& Telop)
{
    QStringList out;
    // Each visited object yields one line, its class name followed by name=value for every
    // property, so a single differing value anywhere makes two dumps unequal.
    ForEachObject(Telop, [&](QObject* o) {
        const QMetaObject* mo = o->metaObject();
        QString line = QString::fromLatin1(mo->className());
        for (int i = 0; i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            // objectName belongs to QObject rather than the document, so it is left out here and
            // is also skipped when filling.
            if (QByteArray(p.name()) != "objectName")
                line += u' ' + QString::fromLatin1(p.name()) + u'=' + p.read(o).toString();
        }
        out.append(line);
    });
    return out;
}

// Gives every writable published property of every object its own value:
// numbers counting up, texts with characters the settings text escapes.
void FillEveryValue(TMusicLyricTelop& Telop)
{
    // The counter is raised before each write, so the first writable property gets 2: an int
    // becomes 2*7-50 = -36, a double 2.125, a bool true. Every property therefore gets its own
    // value, and a field read back into the wrong place shows up in the dump. The early ints are
    // negative, which also covers signs.
    int counter = 1;
    ForEachObject(Telop, [&](QObject* o) {
        const QMetaObject* mo = o->metaObject();
        for (int i = 0; i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            if (!p.isWritable() || QByteArray(p.name()) == "objectName")
                continue;
            ++counter;
            switch (p.metaType().id()) {
            case QMetaType::Int: p.write(o, counter * 7 - 50); break;
            case QMetaType::Double: p.write(o, counter + 0.125); break;
            case QMetaType::Bool: p.write(o, counter % 2 == 0); break;
            case QMetaType::QString: p.write(o, u"v%1 &,=\t[x]\r\n{y}(z)<w> "_s.arg(counter)); break;
            // Any other property type fails the test, so a property of a new type needs its own
            // case here before the round trip can cover it.
            default: ADD_FAILURE() << p.name(); break;
            }
        }
    });
}

// The text SaveToStrings writes, for comparing two documents in their saved form.
QStringList Saved(TMusicLyricTelop& Telop)
{
    QStringList lines;
    Telop.SaveToStrings(lines);
    return lines;
}

// The time spans of the line's groups.
std::vector<std::pair<double, double>> Spans(const TMusicLyricTelopItem* Line)
{
    std::vector<std::pair<double, double>> out;
    for (const TMusicLyricTelopGroupItem* g : *Line->Groups())
        out.emplace_back(g->StartSec(), g->EndSec());
    return out;
}

std::vector<std::pair<double, double>> Spans(const TMusicLyricTelopWordList* Words)
{
    std::vector<std::pair<double, double>> out;
    for (const TMusicLyricTelopWordItem* w : *Words)
        out.emplace_back(w->StartSec(), w->EndSec());
    return out;
}

// Gives the groups of the line the spans [Start + i, Start + i + 0.5].
void TimeLine(TMusicLyricTelopItem* Line, double Start)
{
    // With Start 2.0 and three groups this gives [2, 2.5], [3, 3.5] and [4, 4.5].
    for (TMusicLyricTelopGroupItem* g : *Line->Groups()) {
        g->SetStartSec(Start);
        g->SetEndSec(Start + 0.5);
        Start += 1;
    }
}

} // namespace

class MusicLyricTelopFile : public TempHomeTest
{
};

TEST_F(MusicLyricTelopFile, WritesAllFourLevelsExactly)
{
    TMusicLyricTelop telop;
    telop.Base()->SetLyric(u"字(じ)"_s);
    telop.UpdateFromLyrics({u"字(じ)"_s});
    // The document's group sequence holds only the one group of "字(じ)", with one lyric character
    // and one ruby character.
    TMusicLyricTelopGroupItem* group = telop.Syncs()->GetGroups(0);
    group->AddSyncNote(1.5, 2.25);
    group->SetStartSec(1.5);
    group->SetEndSec(2.25);
    // Spreads the group's span over its words, which is why both the lyric and the ruby word are
    // written with 1.5 and 2.25 below.
    telop.UpdateTime();
    telop.Styles()->AddNew();
    telop.Rows()->AddNew();
    telop.SetFilename(HomePath(u"LyricTelopData.Ini"_s));
    EXPECT_TRUE(telop.SaveToFile());

    // A word item's fields in the order they are written; only the text, the two times and the
    // ruby flag differ in this document.
    const auto word = [](const char* Text, const char* Start, const char* End, const char* IsRubi) {
        return QByteArray("Text=") + Text + "\nStartSec=" + Start + "\nEndSec=" + End
             + "\nLineIndex=0\nGroupIndex=0\nWordIndex=0\nIndexInGroup=0\nIsRubi=" + IsRubi
             + "\nX=0\nY=0\nWidth=0\nHeight=0\nStyleIndex=0\n";
    };
    // The file starts with the UTF-8 byte order mark. The levels nest as [block], {section},
    // (subsection) and <item>, and the line's own {Sync} word still has 0 and 0 because only the
    // group received a note.
    QByteArray expected = "\xEF\xBB\xBF"
                          "[Base]\nLyric=字(じ)\nWidth=1920\nHeight=1080\n"
                          "[0]\n{Base}\nLyric=字(じ)\nTrackIndex=0\nRow=0\nRowIndex=0\nAnimeStyle=1\n"
                          "{Group}\n(Base_0)\nStartSec=1.5\nEndSec=2.25\nLyricGroupIndex=0\nStartSyncIndex=0\n"
                          "EndSyncIndex=0\nSyncScale=1\nSynced=True\n"
                          "(Lyric_0)\n<0>\n"
                        + word("字", "1.5", "2.25", "False") + "(Rubi_0)\n<0>\n" + word("じ", "1.5", "2.25", "True")
                        + "(Sync_0)\n<0>\n" + word("", "1.5", "2.25", "False") + "{Sync}\n<0>\n"
                        + word("", "0", "0", "False")
                        + "[Style_0]\nFontName=\nColorBefore=16777215\nColorAfter=16776960\nSizeLyric=96\n"
                          "SizeRubi=48\nCaption=標準\nHint=\n"
                          "[Row_0]\nStartOffset=1\nEndOffset=0.2\nRowHeight=100\nCaption=\nHint=\n";
    // Done after the text is assembled so the helper can use plain \n; the file is expected to use
    // \r\n line ends throughout.
    expected.replace("\n", "\r\n");
    EXPECT_EQ(ReadFile(telop.Filename()), expected);
}

TEST_F(MusicLyricTelopFile, RoundTripKeepsEveryPublishedValue)
{
    TMusicLyricTelop telop;
    // The lyrics cover bracketed groups with ruby, an escaped bracket and an empty ruby.
    telop.UpdateFromLyrics({u"[世界](せかい)は"_s, u"a\\[b"_s, u"x()y"_s});
    // Gives every group one sync word, so the sync lists also hold objects whose values are filled
    // and then saved.
    for (TMusicLyricTelopGroupItem* group : *telop.Syncs())
        group->AddSyncNote(0, 0);
    telop.Styles()->AddNew();
    telop.Styles()->AddNew();
    telop.Rows()->AddNew();
    FillEveryValue(telop);
    // These are set after filling, yet the dumps below still match and the loaded lines show 0 and
    // false, so none of these three values travels through the file.
    for (TMusicLyricTelopItem* line : *telop.Lines()) {
        line->SetOccur(3);
        line->SetLyricUpdate(true);
        line->SetMakedBitmap(true);
    }
    telop.SetFilename(HomePath(u"LyricTelopData.Ini"_s));
    ASSERT_TRUE(telop.SaveToFile());

    TMusicLyricTelop loaded;
    loaded.SetFilename(telop.Filename());
    ASSERT_TRUE(loaded.LoadFromFile());
    // Dump checks every object's values; Saved checks that a second save gives the same text.
    EXPECT_EQ(Dump(loaded), Dump(telop));
    EXPECT_EQ(Saved(loaded), Saved(telop));
    ASSERT_EQ(loaded.Lines()->Count(), 3);
    for (const TMusicLyricTelopItem* line : *loaded.Lines()) {
        EXPECT_EQ(line->Occur(), 0);
        EXPECT_FALSE(line->LyricUpdate());
        EXPECT_FALSE(line->MakedBitmap());
    }
    // The group sequence waits for the next update.
    EXPECT_EQ(loaded.Syncs()->Count(), 0);
}

TEST_F(MusicLyricTelopFile, MissingStyleAndRowBlocksGiveOneDefaultEach)
{
    TMusicLyricTelop telop;
    // Only a Base block with Width: Height falls back to 1080, and because no style or row block
    // is present, one default style (caption 標準) and one default row (height 100) are created.
    const QStringList text = {u"[Base]"_s, u"Lyric=a"_s, u"Width=640"_s};
    telop.LoadFromStrings(&text);
    EXPECT_EQ(telop.Base()->Lyric(), u"a"_s);
    EXPECT_EQ(telop.Width(), 640);
    EXPECT_EQ(telop.Height(), 1080);
    EXPECT_EQ(telop.Lines()->Count(), 0);
    ASSERT_EQ(telop.Styles()->Count(), 1);
    EXPECT_EQ(telop.Styles()->GetStyles(0)->Caption(), u"標準"_s);
    ASSERT_EQ(telop.Rows()->Count(), 1);
    EXPECT_EQ(telop.Rows()->GetRows(0)->RowHeight(), 100);
}

TEST_F(MusicLyricTelopFile, MissingRubiBlockKeepsThatGroupAndEndsTheList)
{
    // Group 1 has no (Rubi_1) block. Group 0 is read in full, group 1 keeps its lyric words, and
    // group 2 is never reached. Style numbers jump from 0 to 2.
    const QStringList text = {
        u"[0]"_s,        u"{Base}"_s,      u"Lyric=abc"_s,   u"{Group}"_s,     u"(Base_0)"_s,      u"StartSec=1"_s,
        u"(Lyric_0)"_s,  u"<0>"_s,         u"Text=a"_s,      u"(Rubi_0)"_s,    u"(Sync_0)"_s,      u"(Base_1)"_s,
        u"StartSec=2"_s, u"(Lyric_1)"_s,   u"<0>"_s,         u"Text=b"_s,      u"<1>"_s,           u"Text=B"_s,
        u"(Sync_1)"_s,   u"(Base_2)"_s,    u"(Lyric_2)"_s,   u"<0>"_s,         u"Text=c"_s,        u"(Rubi_2)"_s,
        u"(Sync_2)"_s,   u"{Sync}"_s,      u"<0>"_s,         u"<1>"_s,         u"[Style_0]"_s,     u"SizeLyric=20"_s,
        u"[Style_2]"_s,  u"SizeLyric=30"_s,
    };
    TMusicLyricTelop telop;
    telop.LoadFromStrings(&text);
    ASSERT_EQ(telop.Lines()->Count(), 1);
    const TMusicLyricTelopItem* line = telop.Lines()->GetLines(0);
    ASSERT_EQ(line->Groups()->Count(), 2);
    // Group 0's StartSec comes from its (Base_0) subsection.
    EXPECT_EQ(line->Groups()->GetGroups(0)->StartSec(), 1.0);
    EXPECT_EQ(line->Groups()->GetGroups(0)->Lyric(), u"a"_s);
    EXPECT_EQ(line->Groups()->GetGroups(1)->Lyric(), u"bB"_s);
    // The reading stopped at the missing block, before the group's settings.
    EXPECT_EQ(line->Groups()->GetGroups(1)->StartSec(), 0.0);
    // The line's {Sync} section, with items <0> and <1>, is still read after the group list has
    // ended.
    EXPECT_EQ(line->Syncs()->Count(), 2);
    // A gap in the numbers ends the style list too.
    ASSERT_EQ(telop.Styles()->Count(), 1);
    EXPECT_EQ(telop.Styles()->GetStyles(0)->SizeLyric(), 20);
}

TEST_F(MusicLyricTelopFile, LinesBeyondTenThousandCharactersSurvive)
{
    // 12000 characters cycling through 80 consecutive code points from あ. With no brackets, every
    // character becomes its own group with its own sync slot, so the last group's StartSyncIndex
    // is 11999.
    QString lyric;
    for (int i = 0; i < 12000; ++i)
        lyric += QChar(u'あ' + i % 80);
    TMusicLyricTelop telop;
    telop.UpdateFromLyrics({lyric, u"end"_s});
    // The last group of the sequence belongs to the second line, "end", so this checks that the
    // line after the very long one is read with its values.
    telop.Syncs()->Last()->SetStartSec(7);
    const QStringList text = Saved(telop);

    TMusicLyricTelop loaded;
    loaded.LoadFromStrings(&text);
    ASSERT_EQ(loaded.Lines()->Count(), 2);
    const TMusicLyricTelopItem* line = loaded.Lines()->GetLines(0);
    ASSERT_EQ(line->Groups()->Count(), 12000);
    EXPECT_EQ(line->Syncs()->Count(), 12000);
    EXPECT_EQ(line->Groups()->Last()->Lyric(), QString(QChar(u'あ' + 11999 % 80)));
    EXPECT_EQ(line->Groups()->Last()->StartSyncIndex(), 11999);
    EXPECT_EQ(loaded.Lines()->GetLines(1)->Groups()->Last()->StartSec(), 7.0);
}

TEST_F(MusicLyricTelopFile, LoadingStartsFromAnEmptyLyric)
{
    TMusicLyricTelop telop;
    // Two project folders under the temporary home: one that gets a document and one that never
    // does.
    ASSERT_TRUE(QDir(Home()).mkpath(u"first"_s) && QDir(Home()).mkpath(u"second"_s));
    telop.SetFilename(HomePath(u"first/LyricTelopData.Ini"_s));
    telop.Base()->SetLyric(u"前の歌詞"_s);
    telop.Base()->SetWidth(1280);
    telop.UpdateFromLyrics({u"前の歌詞"_s});
    telop.SaveToFile();
    ASSERT_TRUE(telop.LoadFromFile());
    EXPECT_EQ(telop.Base()->Lyric(), u"前の歌詞"_s);

    // The next project has no document yet.
    telop.SetFilename(HomePath(u"second/LyricTelopData.Ini"_s));
    // Loading from a folder with no file returns false and leaves the document empty: no base
    // lyric, the default width 1920, and no lines, styles or rows.
    EXPECT_FALSE(telop.LoadFromFile());
    EXPECT_EQ(telop.Base()->Lyric(), QString());
    EXPECT_EQ(telop.Width(), 1920);
    EXPECT_EQ(telop.Lines()->Count(), 0);
    EXPECT_EQ(telop.Styles()->Count(), 0);
    EXPECT_EQ(telop.Rows()->Count(), 0);
    telop.SaveToFile();
    // The file saved afterwards must not carry the lyric of the document loaded before.
    EXPECT_FALSE(ReadFile(telop.Filename()).contains("前の歌詞"));

    // A text without a "Base" block does not keep it either.
    telop.Base()->SetLyric(u"x"_s);
    // Text with only a line block clears the base lyric and yields one line.
    const QStringList text = {u"[0]"_s};
    telop.LoadFromStrings(&text);
    EXPECT_EQ(telop.Base()->Lyric(), QString());
    EXPECT_EQ(telop.Lines()->Count(), 1);
}

TEST_F(MusicLyricTelopFile, ReadsAFileWithAUtf16Mark)
{
    TMusicLyricTelop telop;
    const QString text = u"[Base]\r\nLyric=歌\r\n"_s;
    // UTF-16 little endian: the mark FF FE, then each character's low byte followed by its high
    // byte.
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text)
        bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
    telop.SetFilename(WriteFile(u"LyricTelopData.Ini"_s, bytes));
    ASSERT_TRUE(telop.LoadFromFile());
    EXPECT_EQ(telop.Base()->Lyric(), u"歌"_s);
}

TEST(MusicLyricTelopClear, KeepsBaseAndEmptiesTheRest)
{
    TMusicLyricTelop telop;
    telop.Base()->SetLyric(u"a"_s);
    telop.UpdateFromLyrics({u"a"_s});
    telop.Styles()->AddNew();
    telop.Rows()->AddNew();
    // Clear keeps the Base settings but drops lines, the group sequence, styles and rows.
    telop.Clear();
    EXPECT_EQ(telop.Base()->Lyric(), u"a"_s);
    EXPECT_EQ(telop.Lines()->Count(), 0);
    EXPECT_EQ(telop.Syncs()->Count(), 0);
    EXPECT_EQ(telop.Styles()->Count(), 0);
    EXPECT_EQ(telop.Rows()->Count(), 0);
}

// ---------------------------------------------------------------------------
// Bringing lines up to date

TEST(MusicLyricTelopUpdate, KeepsUnchangedLinesWithTheirTimes)
{
    struct TCase
    {
        const char* name;
        QStringList after;
        // For each new line: the index of the old line it must be, or -1 for
        // a new line.
        std::vector<int> from;
    };
    const QStringList before = {u"あい"_s, u"う"_s, u"あい"_s, u"え"_s};
    const std::vector<TCase> cases = {
        {"same text", before, {0, 1, 2, 3}},
        {"new first line", {u"new"_s, u"あい"_s, u"う"_s, u"あい"_s, u"え"_s}, {-1, 0, 1, 2, 3}},
        {"last line removed", {u"あい"_s, u"う"_s, u"あい"_s}, {0, 1, 2}},
        {"first of two identical lines removed", {u"う"_s, u"あい"_s, u"え"_s}, {1, 0, 3}},
        {"a line changed", {u"あい"_s, u"うう"_s, u"あい"_s, u"え"_s}, {0, -1, 2, 3}},
        {"lines swapped", {u"え"_s, u"う"_s, u"あい"_s, u"あい"_s}, {3, 1, 0, 2}},
    };
    // Each old line gets its own times, 10*(i+1), and row i+1, so a reused line is recognised by
    // its values as well as by its pointer.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMusicLyricTelop telop;
        telop.UpdateFromLyrics(before);
        std::vector<TMusicLyricTelopItem*> old;
        for (int i = 0; i < telop.Lines()->Count(); ++i) {
            old.push_back(telop.Lines()->GetLines(i));
            TimeLine(old.back(), 10.0 * (i + 1));
            old.back()->SetRow(i + 1);
        }

        telop.UpdateFromLyrics(c.after);
        ASSERT_EQ(telop.Lines()->Count(), c.after.size());
        std::vector<TMusicLyricTelopGroupItem*> sequence;
        for (int i = 0; i < telop.Lines()->Count(); ++i) {
            TMusicLyricTelopItem* line = telop.Lines()->GetLines(i);
            EXPECT_EQ(line->Lyric(), c.after[i]);
            const int from = c.from[size_t(i)];
            if (from >= 0) {
                EXPECT_EQ(line, old[size_t(from)]) << "line " << i;
                EXPECT_EQ(line->StartSec(), 10.0 * (from + 1));
                EXPECT_EQ(line->Row(), from + 1);
                // A reused line is not marked for update and keeps its groups and times.
                EXPECT_FALSE(line->LyricUpdate());
            } else {
                // A new line, parsed, with default values.
                EXPECT_TRUE(line->LyricUpdate());
                // Plain characters make one group each, so "new" gives 3 groups and "うう" gives 2.
                EXPECT_EQ(line->Groups()->Count(), c.after[i].size());
                EXPECT_EQ(line->StartSec(), 0.0);
                EXPECT_EQ(line->Row(), 0);
            }
            for (TMusicLyricTelopGroupItem* g : *line->Groups())
                sequence.push_back(g);
        }
        // The group sequence is every group of every line, in order.
        ASSERT_EQ(telop.Syncs()->Count(), int(sequence.size()));
        for (size_t i = 0; i < sequence.size(); ++i)
            EXPECT_EQ(telop.Syncs()->GetGroups(int(i)), sequence[i]);
    }
}

TEST(MusicLyricTelopUpdate, EmptyLineIsParsedAgainAtEveryUpdate)
{
    TMusicLyricTelop telop;
    // The second line is empty and gives no groups.
    telop.UpdateFromLyrics({u"a"_s, QString()});
    TMusicLyricTelopItem* empty = telop.Lines()->GetLines(1);
    EXPECT_EQ(empty->Groups()->Count(), 0);
    // A parse empties the pieces of the one before.
    empty->Sources()->Add(u"x"_s, QString(), 1, 1, false, false);
    telop.UpdateFromLyrics({u"a"_s, QString()});
    EXPECT_EQ(telop.Lines()->GetLines(1), empty);
    EXPECT_EQ(empty->Sources()->Count(), 0);
}

TEST(MusicLyricTelopUpdate, OccurrenceNumbersIgnoreCase)
{
    // Occur counts earlier lines with the same text ignoring case: Ab 0, x 0, aB 1, ab 2, x 1.
    TMusicLyricTelopList list;
    list.SetLyrics({u"Ab"_s, u"x"_s, u"aB"_s, u"ab"_s, u"x"_s});
    list.BuildLyricOccur();
    std::vector<int> occur;
    for (const TMusicLyricTelopItem* line : list)
        occur.push_back(line->Occur());
    EXPECT_EQ(occur, (std::vector<int>{0, 0, 1, 2, 1}));
    EXPECT_EQ(list.IndexOfLyric(u"ab"_s), 3);
    EXPECT_EQ(list.IndexOfLyric(u"AB"_s), -1);
    EXPECT_EQ(list.IndexOfLyricOccur(u"x"_s, 1), 4);
    EXPECT_EQ(list.IndexOfLyricOccur(u"aB"_s, 0), -1);
}

TEST(MusicLyricTelopMaxSec, AddsTheFirstRowsEndOffsetAndOneSecond)
{
    TMusicLyricTelop telop;
    // With no rows and no groups the result is 1.0. A default row ends 0.2 later, giving 1.2.
    EXPECT_DOUBLE_EQ(telop.MaxSec(), 1.0);
    telop.Rows()->AddNew();
    EXPECT_DOUBLE_EQ(telop.MaxSec(), 1.2);
    telop.UpdateFromLyrics({u"ab"_s, u"c"_s});
    telop.Lines()->GetLines(0)->Groups()->GetGroups(1)->SetEndSec(60.0);
    telop.Lines()->GetLines(1)->Groups()->GetGroups(0)->SetEndSec(59.0);
    telop.Rows()->AddNew()->SetEndOffset(5);
    // The latest group end, 60, plus the first row's 0.2 and one second gives 61.2; the second
    // row's offset of 5 is not used.
    EXPECT_DOUBLE_EQ(telop.MaxSec(), 61.2);
}

// ---------------------------------------------------------------------------
// Timing of lines and groups

TEST(MusicLyricTelopTiming, GroupUpdateTimeDividesTheSpanOverLyricAndRuby)
{
    TMusicLyricTelopItem line;
    // Group 0 has two lyric characters and three ruby characters. Group 1 has empty brackets
    // carrying the ruby "ruby".
    line.SetLyric(u"[世界](せかい)[](ruby)"_s);
    line.AnalyzeLyricLine();
    TMusicLyricTelopGroupItem* g = line.Groups()->GetGroups(0);
    g->SetStartSec(1.0);
    g->SetEndSec(2.5);
    g->UpdateTime();
    // The span 1.0 to 2.5 is split evenly: 1.5/2 = 0.75 per lyric character and 1.5/3 = 0.5 per
    // ruby character.
    EXPECT_EQ(Spans(g->Lyrics()), (std::vector<std::pair<double, double>>{{1.0, 1.75}, {1.75, 2.5}}));
    EXPECT_EQ(Spans(g->Rubis()), (std::vector<std::pair<double, double>>{{1.0, 1.5}, {1.5, 2.0}, {2.0, 2.5}}));

    // Without lyric characters the ruby keeps its times.
    TMusicLyricTelopGroupItem* bare = line.Groups()->GetGroups(1);
    ASSERT_EQ(bare->Lyrics()->Count(), 0);
    // Group 1 has no lyric characters, so its ruby word keeps EndSec 9 even though the group now
    // ends at 4.
    bare->Rubis()->GetWords(0)->SetEndSec(9);
    bare->SetEndSec(4);
    bare->UpdateTime();
    EXPECT_EQ(bare->Rubis()->GetWords(0)->EndSec(), 9.0);
}

TEST(MusicLyricTelopTiming, ApplySyncToLyricTiming)
{
    TMusicLyricTelopItem line;
    // Three lyric characters and two ruby characters.
    line.SetLyric(u"[abc](de)"_s);
    line.AnalyzeLyricLine();
    TMusicLyricTelopGroupItem* g = line.Groups()->GetGroups(0);
    // No note spans: nothing changes.
    g->ApplySyncToLyricTiming();
    EXPECT_EQ(Spans(g->Lyrics()), (std::vector<std::pair<double, double>>{{0, 0}, {0, 0}, {0, 0}}));
    // As many spans as characters: one each.
    g->AddSyncNote(1.0, 1.5);
    g->AddSyncNote(2.0, 2.5);
    g->AddSyncNote(3.0, 3.25);
    // Three notes for three characters, so each character takes one note's span and the group
    // stretches from the first start to the last end.
    g->ApplySyncToLyricTiming();
    EXPECT_EQ(Spans(g->Lyrics()), (std::vector<std::pair<double, double>>{{1.0, 1.5}, {2.0, 2.5}, {3.0, 3.25}}));
    EXPECT_EQ(g->StartSec(), 1.0);
    EXPECT_EQ(g->EndSec(), 3.25);
    // Otherwise the whole span divided evenly.
    g->ApplySyncToRubiTiming();
    EXPECT_EQ(Spans(g->Rubis()), (std::vector<std::pair<double, double>>{{1.0, 2.125}, {2.125, 3.25}}));
    // A span of no length leaves the characters alone.
    g->Syncs()->Clear();
    g->AddSyncNote(5, 5);
    g->AddSyncNote(5, 5);
    g->AddSyncNote(5, 5);
    // The group start moves to 5, but with a span of zero length the ruby keeps its previous
    // times.
    g->ApplySyncToRubiTiming();
    EXPECT_EQ(g->StartSec(), 5.0);
    EXPECT_EQ(Spans(g->Rubis()), (std::vector<std::pair<double, double>>{{1.0, 2.125}, {2.125, 3.25}}));
}

TEST(MusicLyricTelopTiming, ApplySyncTimeToGroupsAndWordsUsesTheLinesSlots)
{
    TMusicLyricTelopItem line;
    // Group 0 is "ab" with ruby "x", group 1 is "c"; the line gets three sync slots, set to [0,
    // 0.5], [1, 1.5] and [2, 2.5].
    line.SetLyric(u"[ab](x)c"_s);
    line.AnalyzeLyricLine();
    for (int i = 0; i < 3; ++i) {
        line.Syncs()->GetWords(i)->SetStartSec(i);
        line.Syncs()->GetWords(i)->SetEndSec(i + 0.5);
    }
    line.Groups()->GetGroups(1)->SetEndSyncIndex(7); // a slot the line lacks
    line.ApplySyncTimeToGroupsAndWords();
    const TMusicLyricTelopGroupItem* g = line.Groups()->GetGroups(0);
    // Group 0's words are spread over slots 0 and 1, from 0 to 1.5: each lyric character gets 0.75
    // and the single ruby character gets all of it. The group's own start and end stay at 0.
    EXPECT_EQ(Spans(g->Lyrics()), (std::vector<std::pair<double, double>>{{0, 0.75}, {0.75, 1.5}}));
    EXPECT_EQ(Spans(g->Rubis()), (std::vector<std::pair<double, double>>{{0, 1.5}}));
    EXPECT_EQ(g->StartSec(), 0.0);
    EXPECT_EQ(g->EndSec(), 0.0);
    // Group 1's end slot 7 is past the line's three slots, so its lyric word keeps 0 and 0.
    EXPECT_EQ(Spans(line.Groups()->GetGroups(1)->Lyrics()), (std::vector<std::pair<double, double>>{{0, 0}}));
}

TEST(MusicLyricTelopTiming, LineLenAndRowStyle)
{
    TMusicLyricTelopItem line;
    EXPECT_EQ(line.Len(), 0.0);
    line.SetLen(3); // no groups: nothing to change
    line.SetLyric(u"abc"_s);
    line.AnalyzeLyricLine();
    // The groups now span [2, 2.5], [3, 3.5] and [4, 4.5], so the line runs from 2 to 4.5 and
    // lasts 2.5.
    TimeLine(&line, 2.0);
    EXPECT_EQ(line.StartSec(), 2.0);
    EXPECT_EQ(line.EndSec(), 4.5);
    EXPECT_EQ(line.Len(), 2.5);
    line.SetLen(1.0);
    // After SetLen(1.0) every group reads [2, 3].
    EXPECT_EQ(Spans(&line), (std::vector<std::pair<double, double>>{{2, 3}, {2, 3}, {2, 3}}));

    EXPECT_EQ(line.GetRowStyle(), nullptr);
    TMusicLyricTelopConfigRowList rows;
    rows.AddNew();
    TMusicLyricTelopConfigRow* second = rows.AddNew();
    line.SetRows(&rows);
    line.SetRowIndex(1);
    EXPECT_EQ(line.GetRowStyle(), second);
    // With two rows, index 2 is past the end and -1 is below it; both give no row style.
    line.SetRowIndex(2);
    EXPECT_EQ(line.GetRowStyle(), nullptr);
    line.SetRowIndex(-1);
    EXPECT_EQ(line.GetRowStyle(), nullptr);
}

TEST(MusicLyricTelopTiming, MoveSecKeepsGroupsApartAndStopsAtZero)
{
    // The first group lasts 0.4 and the second starts 0.5 after it and lasts 1.0. Starting at
    // 0.05, a move of -0.1 stops at 0, so the line moves by only -0.05.
    struct TCase
    {
        double firstStart;
        double sec;
        double expectedFirstStart;
    };
    const std::vector<TCase> cases = {
        {1.0, -0.1, 0.9},
        {1.0, +0.1, 1.1},
        {0.05, -0.1, 0.0},
        {0.05, +0.1, 0.15},
        {0.0, -0.1, 0.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstStart << " by " << c.sec);
        TMusicLyricTelopItem line;
        line.SetLyric(u"[ab]c"_s);
        line.AnalyzeLyricLine();
        TMusicLyricTelopGroupItem* a = line.Groups()->GetGroups(0);
        TMusicLyricTelopGroupItem* b = line.Groups()->GetGroups(1);
        a->SetStartSec(c.firstStart);
        a->SetEndSec(c.firstStart + 0.4);
        b->SetStartSec(c.firstStart + 0.5);
        b->SetEndSec(c.firstStart + 1.5);
        line.MoveSec(c.sec);
        EXPECT_NEAR(a->StartSec(), c.expectedFirstStart, 1e-12);
        EXPECT_NEAR(a->Len(), 0.4, 1e-12);
        EXPECT_NEAR(b->StartSec() - a->StartSec(), 0.5, 1e-12);
        EXPECT_NEAR(b->Len(), 1.0, 1e-12);
        // The characters follow their group.
        EXPECT_NEAR(a->Lyrics()->GetWords(1)->StartSec(), a->StartSec() + 0.2, 1e-12);
        EXPECT_NEAR(b->Lyrics()->GetWords(0)->EndSec(), b->EndSec(), 1e-12);
    }
    TMusicLyricTelopItem empty;
    // A line with no groups stays at 0.
    empty.MoveSec(1.0);
    EXPECT_EQ(empty.StartSec(), 0.0);
}

TEST(MusicLyricTelopTiming, DocumentUpdateTimeAndBitmapReset)
{
    TMusicLyricTelop telop;
    telop.UpdateFromLyrics({u"ab"_s, u"[cd]"_s});
    // Group 2 is "cd" of the second line. Its end becomes 2 while its start stays 0, so UpdateTime
    // gives its two characters [0, 1] and [1, 2].
    telop.Syncs()->GetGroups(2)->SetEndSec(2.0);
    for (TMusicLyricTelopItem* line : *telop.Lines())
        line->SetMakedBitmap(true);
    telop.UpdateTime();
    EXPECT_EQ(Spans(telop.Syncs()->GetGroups(2)->Lyrics()), (std::vector<std::pair<double, double>>{{0, 1}, {1, 2}}));
    // Clears the made-bitmap mark on every line.
    telop.ResetLyricBitmap();
    for (const TMusicLyricTelopItem* line : *telop.Lines())
        EXPECT_FALSE(line->MakedBitmap());
}

TEST(MusicLyricTelopWords, BitmapsAreMadeOnDemandAndKept)
{
    TMusicLyricTelopWordItem word;
    // The first call gives a non-null pointer to a null image. Later calls return the same
    // pointer, and the after-bitmap is a different image.
    QImage* before = word.BitmapBefore();
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(before->isNull());
    EXPECT_EQ(word.BitmapBefore(), before);
    EXPECT_NE(word.BitmapAfter(), before);
}

TEST(MusicLyricTelopGroups, IndexOfGroupFindsTheVeryObject)
{
    TMusicLyricTelopGroupList owned;
    TMusicLyricTelopGroupItem* a = owned.AddNew();
    TMusicLyricTelopGroupItem* b = owned.AddNew();
    // The second list holds pointers to groups owned by the first. IndexOfGroup matches by
    // identity, so a separately made group with equal default values is not found.
    TMusicLyricTelopGroupListEx list;
    list.Add(a);
    list.Add(b);
    TMusicLyricTelopGroupItem equal;
    EXPECT_EQ(list.IndexOfGroup(b), 1);
    EXPECT_EQ(list.IndexOfGroup(&equal), -1);
}
