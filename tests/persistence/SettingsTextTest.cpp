/*
 * Checks the settings text layer of TRTTIPersistentIni objects, where each published property
 * becomes one Name=value line and values are escaped so that they survive files, packed single
 * lines and nesting. The first groups test the value helpers in isolation: escaping and
 * unescaping, including an older backslash form, then floats, date-times and 32-bit integers. The
 * rest drive whole objects through SerializeToStrings, DeserializeFromStrings, SerializeToText and
 * Assign, covering reading rules, property lookup, typed setters compared against Qt's property
 * write, and copying. The file tests run in a temporary home and capture debug output to check the
 * encoding fallback, reports of refused files and saving by replacing the file.
 */
#include "SampleSettings.h"

#include "controls/RTTIFormPosition.h"
#include "persistence/SettingsClassRegistry.h"
#include "persistence/TextFile.h"
#include "persistence/UnreadableFile.h"
#include "platform/DebugOutput.h"
#include "support/DebugCapture.h"
#include "support/LocaleGuard.h"
#include "support/TempHome.h"
#include "support/SettingsClassCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <clocale>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The object is passed both as the caller and as the object whose properties are written; every
// test here uses the same object for both.
QStringList Serialize(TRTTIPersistentIni& o)
{
    QStringList lines;
    o.SerializeToStrings(&o, lines);
    return lines;
}

// Applies settings lines to the object's own properties; any property without a line keeps its
// value.
void Apply(TRTTIPersistentIni& o, const QStringList& lines)
{
    o.DeserializeFromStrings(&o, lines);
}

} // namespace

// ---------------------------------------------------------------------------
// Escaping

TEST(IniEscaping, EscapesTheSixCharactersAndNothingElse)
{
    struct Case { QString in; QString out; };
    // Six characters map to ampersand pairs: = to &e, comma to &c, & to &&, tab to &t, LF to &a
    // and CR to &n. Backslashes, brackets and other control characters stay as they are.
    const Case cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a=b,c&d", "a&eb&cc&&d"},
        {"\t\n\r", "&t&a&n"},
        {"C:\\Windows\\new", "C:\\Windows\\new"},
        {"[x]{y};<z> \x01", "[x]{y};<z> \x01&"},
        // A final blank or control character is guarded by a final "&".
        {"Scene 1 ", "Scene 1 &"},
        {" ", " &"},
        {"a& ", "a&& &"},
        {"tab at the end\t", "tab at the end&t"},
        {" lead", " lead"},
        {u"日本語=テスト"_qs, u"日本語&eテスト"_qs},
    };
    // Each pair is checked in both directions, so the table fixes both the writer and the reader.
    // Worked example: a& followed by a blank escapes & to &&, keeps the blank, then appends the
    // guard &, giving a&& &.
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeIniValue(c.in), c.out) << c.in.toStdString();
        EXPECT_EQ(UnescapeIniValue(c.out), c.in) << c.out.toStdString();
    }
}

TEST(IniEscaping, EveryEscapedValueReadsBackUnchanged)
{
    // Several of these texts hold two backslashes in a row, the mark of the older form, so these
    // cases show that escaped output is never read back in the older way.
    const QString texts[] = {
        "\\\\server\\share\\file.txt",          // network path: two backslashes in a row
        "\\\\server\\share,with=comma",           // ... with characters that get escaped
        "a\\\\b&c\td\r\ne",
        "ends with backslash\\",
        "ends with two\\\\",
        "\\\\&\\\\&&",
        "&&&",
        "trailing &",
        "\\a\\n\\t\\,",
        u"全角\\\\パス\\ファイル"_qs,
    };
    for (const QString& t : texts)
        EXPECT_EQ(UnescapeIniValue(EscapeIniValue(t)), t) << t.toStdString();
}

TEST(IniEscaping, ReadsAmpersandAndOlderBackslashForms)
{
    struct Case { const char* why; QString in; QString out; };
    // In every older-form case below the value also holds a character the escaper never leaves
    // bare (a comma, an equals sign or a lone ampersand), and doubled backslashes then read as
    // one; single backslashes alone stay plain.
    const Case cases[] = {
        {"unknown pair keeps both", "a&xb", "a&xb"},
        {"trailing ampersand dropped", "abc&", "abc"},
        {"single backslashes are plain", "C:\\a\\n\\t", "C:\\a\\n\\t"},
        {"older form: escaped comma and backslash", "C:\\\\dir\\,x", "C:\\dir,x"},
        {"older form: brackets, braces, semicolon, equals", "\\\\\\[\\]\\{\\}\\;\\=\\&", "\\[]{};=&"},
        {"older form: a is LF, n is CR, t stays", "x\\\\\\a\\n\\t,", "x\\\n\r\\t,"},
        {"older form: trailing backslash dropped", "\\\\,\\", "\\,"},
        {"older form still reads ampersand pairs", "\\\\&c,", "\\,,"},
        {"invalid ampersand pair marks the older form", "\\\\&x", "\\&x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapeIniValue(c.in), c.out) << c.why;
}

// ---------------------------------------------------------------------------
// Value text

TEST(IniValueText, FloatGeneralFormat)
{
    struct Case { double v; const char* text; };
    // Up to fifteen significant digits are kept and trailing zeros dropped; the exponent form with
    // a capital E appears from 1E15 upward and from 1E-5 downward. For example 0.1 + 0.2 rounds to
    // 0.300000000000000 at fifteen digits and is written as 0.3, and negative zero is written as
    // 0.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {42.0, "42"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456.789, "123456.789"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {1e-5, "1E-5"},
        {-1.5e-5, "-1.5E-5"},
        {1e14, "100000000000000"},
        {1e15, "1E15"},
        {1e16, "1E16"},
        {-1e20, "-1E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.1 + 0.2, "0.3"},
        {std::numeric_limits<double>::infinity(), "INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatIniFloat(c.v), QString::fromLatin1(c.text)) << c.v;
}

TEST(IniValueText, FloatDigitsAreCorrectlyRoundedToFifteen)
{
    // The written digits are the value rounded to 15 significant digits
    // (ties to even), whichever way they are found: checked against the
    // standard library's rounding over values with few digits, values that
    // need all seventeen, values just beside a rounding midpoint, and
    // subnormal numbers.
    std::vector<double> values = {0.1, 1.0 / 3, 2.0 / 3, 0.125, 1e-7, 123456789012345.0, 1234567890123456.0,
                                  9.99999999999999e22, 0.999999999999999944, 1.00000000000000011,
                                  5e-324, 2.2250738585072009e-308, 2.2250738585072014e-308, 1.7976931348623157e308,
                                  4.35, 0.000123456789012345678};
    // The fixed seed makes the random values the same on every run.
    std::mt19937_64 random(64);
    for (int i = 0; i < 20000; ++i) {
        double v;
        const std::uint64_t bits = random();
        // Random bit patterns spread the values over every exponent, subnormals included;
        // infinities, NaNs and zeros are skipped.
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v) && v != 0)
            values.push_back(v);
        // Values with three decimals sit close to short decimal forms, where a rounding slip would
        // show.
        values.push_back(double(random() % 100000000) / 1000.0 + 1e-3);
    }
    for (const double v : values) {
        std::string digits;
        int exponent = 0;
        SplitDecimalDigits15(v, digits, exponent);
        // d.dddddddddddddde[+-]x
        char text[64];
        // Scientific notation with precision 14 gives one digit before the point and fourteen
        // after, fifteen significant digits in all; the digits are compared without the point and
        // the exponent separately.
        const auto end = std::to_chars(text, text + sizeof text, std::fabs(v), std::chars_format::scientific, 14).ptr;
        const QString exact = QString::fromLatin1(text, end - text);
        const qsizetype e = exact.indexOf(u'e');
        ASSERT_EQ(QString::fromStdString(digits), QString(exact.left(e)).remove(u'.')) << v;
        ASSERT_EQ(exponent, exact.mid(e + 1).toInt()) << v;
    }
}

TEST(IniValueText, FloatReaderTakesOnlyTheDotForm)
{
    struct Case { const char* text; bool ok; double v; };
    // The reader takes an optional sign, a leading dot, an exponent and surrounding blanks, and
    // refuses a decimal comma, inner blanks, trailing letters and empty text.
    const Case cases[] = {
        {"1.5", true, 1.5}, {" -2E3 ", true, -2000}, {"+.5", true, 0.5}, {"1E-5", true, 1e-5},
        {"7", true, 7}, {"1,5", false, 0}, {"", false, 0}, {"   ", false, 0}, {"abc", false, 0},
        {"1.5x", false, 0}, {"--1", false, 0}, {"1 000", false, 0},
    };
    for (const Case& c : cases) {
        double v = -99;
        EXPECT_EQ(TryParseIniFloat(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.v) << c.text;
        }
    }
    // Longer than any number needs, and digits that are not ASCII.
    struct Wide { QString text; bool ok; double v; };
    // Long runs of leading zeros still read, while a full-width digit and a trailing no-break
    // space are refused.
    const Wide wide[] = {
        {QString(200, u'0') + QStringLiteral("1.25"), true, 1.25},
        {QStringLiteral("-") + QString(100, u'0') + QStringLiteral("2E-3"), true, -0.002},
        {QString(100, u'9') + u'x', false, 0},
        {QStringLiteral("１.5"), false, 0},
        {QStringLiteral("1.5\u00A0"), false, 0},
    };
    for (const Wide& c : wide) {
        double v = -99;
        EXPECT_EQ(TryParseIniFloat(c.text, v), c.ok) << c.text.toStdString();
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.v) << c.text.toStdString();
        }
    }
}

TEST(IniValueText, FloatsIgnoreTheUserLocale)
{
    // A user locale with a decimal comma must not leak into files.
    const TGermanLocale german;
    TSampleSettings s;
    s.FRatio = 2.25;
    const QStringList lines = Serialize(s);
    EXPECT_TRUE(lines.contains("Ratio=2.25")) << lines.join(' ').toStdString();
    TSampleSettings back;
    Apply(back, lines);
    EXPECT_DOUBLE_EQ(back.FRatio, 2.25);
    double v = 0;
    EXPECT_TRUE(TryParseIniFloat("0.125", v));
    EXPECT_EQ(v, 0.125);
    EXPECT_FALSE(TryParseIniFloat("0,125", v)) << "the locale's comma is no separator in files";
}

TEST(IniValueText, DateTimeForms)
{
    struct Case { const char* text; bool ok; QDateTime v; };
    // Month/day/year and year/month/day forms read as local times; an ISO time with Z or an offset
    // is converted to UTC, so 13:05:09+09:00 gives 04:05:09, and one without an offset is kept as
    // written.
    const Case cases[] = {
        {"12/14/2026", true, QDateTime(QDate(2026, 12, 14), QTime(0, 0))},
        {"1/2/2026 3:04:05", true, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
        {"2026/12/14", true, QDateTime(QDate(2026, 12, 14), QTime(0, 0))},
        {"2026/12/14 13:05:09", true, QDateTime(QDate(2026, 12, 14), QTime(13, 5, 9))},
        {"2026-12-14T13:05:09Z", true, QDateTime(QDate(2026, 12, 14), QTime(13, 5, 9))},
        {"2026-12-14T13:05:09+09:00", true, QDateTime(QDate(2026, 12, 14), QTime(4, 5, 9))},
        {"2026-12-14T13:05:09", true, QDateTime(QDate(2026, 12, 14), QTime(13, 5, 9))},
        {"", false, {}},
        {" \t", false, {}},
        {"2026/13/40", false, {}},
        {"yesterday", false, {}},
        {"2026/12/14 25:00:00", false, {}},
    };
    for (const Case& c : cases) {
        QDateTime v;
        EXPECT_EQ(TryParseIniDateTime(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v.date(), c.v.date()) << c.text;
            EXPECT_EQ(v.time(), c.v.time()) << c.text;
        }
    }
    // The writer uses year/month/day with four-digit years and adds the time only when it is not
    // midnight.
    EXPECT_EQ(FormatIniDateTime(QDateTime(QDate(2026, 3, 4), QTime(0, 0))), "2026/03/04");
    EXPECT_EQ(FormatIniDateTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), "2026/03/04 05:06:07");
}

// Every date-time that is written reads back as written, the first twelve
// years included (a four-digit first field is a year, never a month); one
// whose year cannot be written is left out of the settings text, and an ISO
// time that becomes such a year in UTC is no value.
TEST(IniValueText, WrittenDateTimesReadBack)
{
    // Years 1 to 12 also read back because the writer pads the year to four digits, and a
    // four-digit first field is read as a year.
    for (const int year : {1, 5, 12, 13, 31, 32, 999, 1999, 9999}) {
        SCOPED_TRACE(year);
        const QDateTime v(QDate(year, 11, 10), QTime(9, 8, 7));
        QDateTime back;
        ASSERT_TRUE(TryParseIniDateTime(FormatIniDateTime(v), back)) << FormatIniDateTime(v).toStdString();
        EXPECT_EQ(back, v);
        EXPECT_TRUE(IsWritableIniDateTime(v));
    }
    struct Case { const char* text; bool ok; QDate date; };
    // Converted to UTC, 23:00 at -05:00 on 9999-12-31 lands in year 10000, and 01:00 at +05:00 on
    // 0001-01-01 falls back to year 0, so both are refused; 23:00 at +05:00 stays in 9999.
    const Case cases[] = {
        {"0005/01/02", true, QDate(5, 1, 2)},
        {"12/11/0010", true, QDate(10, 12, 11)},
        {"005/01/02", true, QDate(5, 1, 2)},
        {"9999-12-31T23:00:00-05:00", false, {}},
        {"0001-01-01T01:00:00+05:00", false, {}},
        {"9999-12-31T23:00:00+05:00", true, QDate(9999, 12, 31)},
    };
    for (const Case& c : cases) {
        QDateTime v;
        EXPECT_EQ(TryParseIniDateTime(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v.date(), c.date) << c.text;
        }
    }
    // A year past 9999 is written by no writer: its text would not read back.
    for (const QDate& date : {QDate(10002, 11, 26), QDate(10000, 1, 1), QDate(-5, 1, 1)}) {
        // Out-of-range years give empty text, and empty text does not parse, so a value that
        // cannot be written is never read back as something else.
        const QString text = FormatIniDateTime(QDateTime(date, QTime(1, 2, 3)));
        EXPECT_EQ(text, QString()) << date.year();
        QDateTime back;
        EXPECT_FALSE(TryParseIniDateTime(text, back));
    }
    EXPECT_FALSE(IsWritableIniDateTime(QDateTime(QDate(10000, 1, 1), QTime(0, 0))));
    EXPECT_FALSE(IsWritableIniDateTime(QDateTime(QDate(-1, 1, 1), QTime(0, 0))));
    // A null date-time counts as writable.
    EXPECT_TRUE(IsWritableIniDateTime(QDateTime()));

    TSampleSettings s;
    // A year of 10000 makes the serializer leave out the whole CreatedAt line rather than write
    // empty text.
    s.FCreatedAt = QDateTime(QDate(10000, 1, 1), QTime(0, 0));
    EXPECT_FALSE(Serialize(s).join(u'\n').contains("CreatedAt"));
    s.FCreatedAt = QDateTime(QDate(7, 1, 2), QTime(0, 0));
    EXPECT_TRUE(Serialize(s).contains("CreatedAt=0007/01/02"));
}

TEST(IniValueText, IntegerForms)
{
    struct Case { const char* text; bool ok; qint32 v; };
    // Hex is accepted after $, 0x or x and wraps into 32 bits, so $FFFFFFFF is -1; decimal text
    // above 2147483647 is refused. Leading blanks are allowed but trailing ones are not.
    const Case cases[] = {
        {"12", true, 12}, {"-7", true, -7}, {"+3", true, 3}, {"  5", true, 5}, {"$1F", true, 31},
        {"0x10", true, 16}, {"x10", true, 16}, {"$FFFFFFFF", true, -1}, {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<qint32>::min()}, {"2147483648", false, 0},
        {"12a", false, 0}, {"", false, 0}, {"1.0", false, 0}, {"$", false, 0}, {"5 ", false, 0},
    };
    for (const Case& c : cases) {
        qint32 v = 99;
        EXPECT_EQ(TryParseIniInt32(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.v) << c.text;
        }
    }
}

TEST(SettingsText, WritesEveryKindInPropertyOrder)
{
    TSampleSettings s;
    s.FNumber = -12;
    s.FRatio = 0.5;
    s.FText = "a=b, c&d\te\r\nf";
    s.FFlag = true;
    s.FMode = TSampleSettings::mdSlow;
    s.FCreatedAt = QDateTime(QDate(2026, 12, 14), QTime(8, 9, 10));
    s.FBig = 5;
    s.FUnsigned = 4000000000u;
    s.FLetter = u'Q';
    s.FSingle = 0.25f;
    s.FSub->FCount = 3;
    s.FSub->FLabel = "x,y";
    // The sub-object is written as its own settings text and escaped into one value. Worked
    // example: Label=x,y becomes Label=x&cy inside, and the outer escaping turns that into
    // Label&ex&&cy, with each CR LF becoming &n&a.
    const QStringList expected = {
        "Number=-12",
        "Ratio=0.5",
        "Text=a&eb&c c&&d&te&n&af",
        "Flag=True",
        "Mode=mdSlow",
        "CreatedAt=2026/12/14 08:09:10",
        // 64-bit integers are not written; neither is the read-only Fixed
        "Unsigned=4000000000",
        "Letter=Q",
        "Single=0.25",
        "Sub=Count&e3&n&aLabel&ex&&cy&n&a",
    };
    EXPECT_EQ(Serialize(s), expected);

    TSampleSettings back;
    // The expected lines are read back, so the text shown is proven readable and not only the
    // writer's output.
    Apply(back, expected);
    EXPECT_EQ(back.FNumber, -12);
    EXPECT_EQ(back.FText, s.FText);
    EXPECT_TRUE(back.FFlag);
    EXPECT_EQ(back.FMode, TSampleSettings::mdSlow);
    EXPECT_EQ(back.FCreatedAt, s.FCreatedAt);
    EXPECT_EQ(back.FUnsigned, 4000000000u);
    EXPECT_EQ(back.FLetter, QChar(u'Q'));
    EXPECT_FLOAT_EQ(back.FSingle, 0.25f);
    EXPECT_EQ(back.FSub->FCount, 3);
    EXPECT_EQ(back.FSub->FLabel, "x,y");
}

TEST(SettingsText, BoundsListTheirOwnPropertiesFirst)
{
    TRTTIFormBounds b;
    b.SetWindowState(2);
    b.SetWidth(640);
    b.SetHeight(480);
    b.SetMonitor(1);
    b.SetLeft(-5);
    b.SetTop(30);
    // The bounds object writes its own three properties first, followed by the three that a
    // TRTTIFormPosition writes.
    EXPECT_EQ(Serialize(b), QStringList({"WindowState=2", "Width=640", "Height=480", "Monitor=1", "Left=-5", "Top=30"}));
    TRTTIFormPosition p;
    EXPECT_EQ(Serialize(p), QStringList({"Monitor=0", "Left=0", "Top=0"}));
}

TEST(SettingsText, ReadingRules)
{
    struct Case { const char* why; QStringList lines; std::function<void(const TSampleSettings&)> check; };
    // Reading rules that differ by kind: integers that fail to parse become 0, while floats,
    // dates, enumerators, Booleans and characters that fail keep their value. Booleans accept only
    // the names True and False in any case, so 1 keeps the value; an escaped enumerator name
    // unescapes to md&Slow, which is unknown.
    const Case cases[] = {
        {"blanks around the name and the equals sign, any case", {"   nUmBeR  =12   "},
         [](auto& s) { EXPECT_EQ(s.FNumber, 12); }},
        {"leading blanks of a value stay, trailing ones go", {"Text=  two  \t"},
         [](auto& s) { EXPECT_EQ(s.FText, "  two"); }},
        {"an integer that is no number becomes 0", {"Number=abc"}, [](auto& s) { EXPECT_EQ(s.FNumber, 0); }},
        {"an integer too big for 32 bits becomes 0", {"Number=3000000000"},
         [](auto& s) { EXPECT_EQ(s.FNumber, 0); }},
        {"hexadecimal integers", {"Number=$FF"}, [](auto& s) { EXPECT_EQ(s.FNumber, 255); }},
        {"a number is unescaped before it is read", {"Number=&t7"}, [](auto& s) { EXPECT_EQ(s.FNumber, 7); }},
        {"an escaped enumerator name", {"Mode=md&&Slow"},
         [](auto& s) { EXPECT_EQ(s.FMode, TSampleSettings::mdFast); }},
        {"a Boolean given 1 keeps its value", {"Flag=1"}, [](auto& s) { EXPECT_FALSE(s.FFlag); }},
        {"a Boolean name in any case", {"Flag=tRuE"}, [](auto& s) { EXPECT_TRUE(s.FFlag); }},
        {"an unknown enumerator keeps the value", {"Mode=mdWarp"},
         [](auto& s) { EXPECT_EQ(s.FMode, TSampleSettings::mdFast); }},
        {"an enumerator name in any case", {"Mode=MDSLOW"},
         [](auto& s) { EXPECT_EQ(s.FMode, TSampleSettings::mdSlow); }},
        {"an unreadable float keeps the value", {"Ratio=1,5"}, [](auto& s) { EXPECT_DOUBLE_EQ(s.FRatio, 9.5); }},
        {"an unreadable date keeps the value", {"CreatedAt=soon"},
         [](auto& s) { EXPECT_EQ(s.FCreatedAt.date(), QDate(2000, 1, 1)); }},
        {"the later of two lines wins", {"Number=1", "Number=2"}, [](auto& s) { EXPECT_EQ(s.FNumber, 2); }},
        {"malformed, empty-name, unknown and read-only lines are skipped",
         {"Number", "=5", "Nothing=1", "Fixed=9", "", "   "}, [](auto& s) { EXPECT_EQ(s.FNumber, 4); }},
        {"a missing line leaves the value", {"Text=x"}, [](auto& s) { EXPECT_EQ(s.FNumber, 4); }},
        {"a 64-bit integer is read when named", {"Big=9000000000"},
         [](auto& s) { EXPECT_EQ(s.FBig, 9000000000LL); }},
        {"an ampersand pair outside the table reads as both characters", {"Text=a&xb&"},
         [](auto& s) { EXPECT_EQ(s.FText, "a&xb"); }},
        {"a Windows path reads back unchanged", {"Text=C:\\new\\table"},
         [](auto& s) { EXPECT_EQ(s.FText, "C:\\new\\table"); }},
        {"an empty character value leaves the character", {"Letter="},
         [](auto& s) { EXPECT_EQ(s.FLetter, QChar(u'z')); }},
        {"nested settings text is applied to the sub-object", {"sub=Label&ex&n&a"},
         [](auto& s) { EXPECT_EQ(s.FSub->FLabel, "x"); EXPECT_EQ(s.FSub->FCount, 6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TSampleSettings s;
        // Every field checked below starts from a value other than its default, so a case can tell
        // a kept value from a reset one.
        s.FNumber = 4;
        s.FMode = TSampleSettings::mdFast;
        s.FRatio = 9.5;
        s.FCreatedAt = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        s.FLetter = u'z';
        s.FSub->FCount = 6;
        Apply(s, c.lines);
        c.check(s);
    }
}

// Values whose end a reader would trim come back whole from every path the
// settings text takes: lines, a file, one packed line, a nested object. A
// line written before the guard existed still reads as it always did.
TEST(SettingsText, TrailingBlanksAndControlsReadBack)
{
    // Each text ends in a blank or a control character that a reader would trim, or in an
    // ampersand; the guard written after them keeps them whole.
    const QString texts[] = {"Scene 1 ", " ", "a\x01", "\\\\server\\share ", "x&", "x& \x1f", "end=, \x0b"};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        TSampleSettings s;
        s.FText = text;
        s.FLetter = u' ';
        s.FSub->FLabel = text;
        TSampleSettings fromLines;
        fromLines.FLetter = u'z';
        Apply(fromLines, Serialize(s));
        EXPECT_EQ(fromLines.FText, text);
        EXPECT_EQ(fromLines.FLetter, QChar(u' '));
        EXPECT_EQ(fromLines.FSub->FLabel, text);
        TSampleSettings packed;
        // The packed single-line form runs through a second round of escaping, so the guard must
        // also survive being nested.
        packed.DeserializeFromText(&packed, s.SerializeToText(&s));
        EXPECT_EQ(packed.FText, text);
        EXPECT_EQ(packed.FSub->FLabel, text);
    }
    TSampleSettings old;
    // Lines without the guard are trimmed as before: the text loses its final blank, and a
    // blank-only character value yields the null character, whereas an empty one leaves the
    // character unchanged.
    Apply(old, {"Text=Scene 1 ", "Letter= "});
    EXPECT_EQ(old.FText, "Scene 1");
    EXPECT_EQ(old.FLetter, QChar());
}

TEST(SettingsText, PacksIntoOneLineAndBack)
{
    TSampleSettings s;
    s.FText = "line1\r\nline2=x";
    s.FSub->FLabel = "&,";
    // The packed text is the settings lines, each ended by CR LF, escaped into one line, so it
    // holds no line breaks and ends with &n&a.
    const QString text = s.SerializeToText(&s);
    EXPECT_FALSE(text.contains(u'\r'));
    EXPECT_FALSE(text.contains(u'\n'));
    EXPECT_TRUE(text.endsWith("&n&a"));
    TSampleSettings back;
    back.DeserializeFromText(&back, text);
    EXPECT_EQ(back.FText, s.FText);
    EXPECT_EQ(back.FSub->FLabel, "&,");

    TRTTIPersistentIni bare;
    // An object with no published properties packs to empty text.
    EXPECT_EQ(bare.SerializeToText(&bare), QString());
}

// Readers look for each line's name first where the previous one was found.
// Whatever the starting point, the answer is the first property of the list
// with that name, also when a derived class declares a base's name again.
TEST(SettingsText, NameSearchFromAnyStartFindsTheFirstMatch)
{
    const QList<TPublishedProperty>& list = PublishedProperties(&TSampleShadow::staticMetaObject);
    ASSERT_EQ(list.size(), 4);
    const QString names[] = {"value", "VALUE", "Value", "Name", "size", "nothing", "", u"ſize"_qs, u"Ｖalue"_qs};
    for (const QString& name : names) {
        const TPublishedProperty* first = FindPublishedProperty(list, name);
        // The start index runs from one below the list to one past its end, so hints out of range
        // are covered as well.
        for (qsizetype start = -1; start <= list.size() + 1; ++start) {
            SCOPED_TRACE(name.toStdString() + " from " + std::to_string(start));
            qsizetype next = start;
            EXPECT_EQ(FindPublishedProperty(list, name, next), first);
            // A hit sets next to the index after the property found; a miss leaves next where it
            // started.
            EXPECT_EQ(next, first ? first - list.constData() + 1 : start);
        }
    }
    EXPECT_EQ(FindPublishedProperty(list, u"value"), &list[0]); // the derived one

    struct Case { const char* why; QStringList lines; int value; int baseValue; int size; };
    const Case cases[] = {
        {"in the class's order", {"value=1", "Name=n", "Value=2", "Size=3"}, 2, 0, 3},
        {"a line after Name looks at the base's Value first", {"Name=x", "Value=5"}, 5, 0, 0},
        {"backwards", {"Size=2", "VALUE=6", "Name=y"}, 6, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TSampleShadow s;
        s.DeserializeFromStrings(&s, c.lines);
        EXPECT_EQ(s.FValue, c.value);
        EXPECT_EQ(s.FBaseValue, c.baseValue);
        EXPECT_EQ(s.FSize, c.size);
    }
}

// Objects of two classes that share names (Ratio is a float in one and a
// text in the other) read one after the other: each is read by its own list.
TEST(SettingsText, AlternatingClassesReadByTheirOwnProperties)
{
    const QStringList lines{"Number=3", "Ratio=2.5", "Text=t"};
    // Repeating the rounds interleaves the reads of the two classes, so each read follows a read
    // of the other class.
    for (int round = 0; round < 3; ++round) {
        TSampleSettings s;
        s.DeserializeFromStrings(&s, lines);
        TSampleOther o;
        o.DeserializeFromStrings(&o, lines);
        EXPECT_EQ(s.FNumber, 3);
        EXPECT_DOUBLE_EQ(s.FRatio, 2.5);
        EXPECT_EQ(o.FNumber, 3);
        EXPECT_EQ(o.FRatio, "2.5");
        EXPECT_EQ(o.FText, "t");
    }
}

// The typed setters write the value Qt's own property write gives for the
// same value, for every type the settings text reads, those written directly
// as well as those that go through Qt's conversion.
TEST(SettingsText, TypedWritesMatchQtsPropertyWrite)
{
    const qint64 integers[] = {0, 1, -1, 255, 300, 70000, 4000000000LL, -5000000000LL};
    const double floats[] = {0, 0.25, -1.5e300, 3.4e39};
    const int ordinals[] = {0, 1, 2, 3, -1};
    const QString texts[] = {"", "abc", u"日本語"_qs};
    const QChar chars[] = {u'a', u'\0', u'語'};

    const std::function<std::unique_ptr<QObject>()> classes[] = {
        [] { return std::make_unique<TSampleSettings>(); },
        [] { return std::make_unique<TSampleTypes>(); },
    };
    int compared = 0;
    for (const auto& make : classes) {
        for (const TPublishedProperty& p : PublishedProperties(make()->metaObject())) {
            if (!p.IsWritable())
                continue;
            const QMetaProperty& mp = p.MetaProperty();
            // Qt's write of the QVariant the setter would have built.
            const auto check = [&](const QVariant& value, auto set, const std::string& what) {
                SCOPED_TRACE(p.Name().toStdString() + " = " + what);
                const std::unique_ptr<QObject> viaQt = make();
                const std::unique_ptr<QObject> viaSetter = make();
                const bool qtWrote = mp.write(viaQt.get(), value);
                const bool setterWrote = set(viaSetter.get());
                EXPECT_EQ(setterWrote, qtWrote);
                EXPECT_EQ(mp.read(viaSetter.get()), mp.read(viaQt.get()));
                ++compared;
            };
            const int type = mp.metaType().id();
            switch (p.Kind()) {
            case TPropertyKind::Integer:
            case TPropertyKind::Int64:
                for (const qint64 v : integers) {
                    // The QVariant is built in the property's own integer type and converted to
                    // the property's type; a value Qt cannot convert is skipped, since there is
                    // then no Qt write to compare with.
                    QVariant q = type == QMetaType::Int         ? QVariant(int(v))
                                 : type == QMetaType::UInt      ? QVariant(uint(v))
                                 : type == QMetaType::LongLong  ? QVariant(qlonglong(v))
                                 : type == QMetaType::ULongLong ? QVariant(qulonglong(v))
                                                                : QVariant(v);
                    if (!q.convert(mp.metaType()))
                        continue;
                    check(q, [&](QObject* o) { return p.SetInteger(o, v); }, std::to_string(v));
                }
                break;
            case TPropertyKind::Float:
                for (const double v : floats) {
                    const QVariant q = type == QMetaType::Float ? QVariant(float(v)) : QVariant(v);
                    check(q, [&](QObject* o) { return p.SetFloat(o, v); }, std::to_string(v));
                }
                break;
            case TPropertyKind::Boolean:
            case TPropertyKind::Enumeration:
                for (const int v : ordinals) {
                    // Booleans go to Qt as true or false and enumerations as plain ints; the typed
                    // setter gets the same ordinal in both cases.
                    const QVariant q = p.Kind() == TPropertyKind::Boolean ? QVariant(v != 0) : QVariant(v);
                    check(q, [&](QObject* o) { return p.SetOrdinal(o, v); }, std::to_string(v));
                }
                break;
            case TPropertyKind::String:
                for (const QString& v : texts)
                    check(QVariant(v), [&](QObject* o) { return p.SetString(o, v); }, v.toStdString());
                break;
            case TPropertyKind::Char:
                for (const QChar v : chars)
                    check(QVariant::fromValue(v), [&](QObject* o) { return p.SetChar(o, v); },
                          std::to_string(v.unicode()));
                break;
            default:
                break;
            }
        }
    }
    // The count proves that the loops met enough writable properties for the comparisons to mean
    // something.
    EXPECT_GT(compared, 80);

    // Setters run and change signals fire as with Qt's write.
    TSampleTypes t;
    int changes = 0;
    QObject::connect(&t, &TSampleTypes::LevelChanged, [&] { ++changes; });
    // The setter counts both writes of 5, but the change signal fires only on the first one, which
    // changes the value; the Title setter turns the text to capitals.
    t.DeserializeFromStrings(&t, {"Level=5", "Title=abc", "Level=5"});
    EXPECT_EQ(t.FLevel, 5);
    EXPECT_EQ(t.FLevelWrites, 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(t.FTitle, "ABC");
}

// ---------------------------------------------------------------------------
// Copying

TEST(SettingsAssign, CopiesEveryWritablePropertyAndSubObjects)
{
    TSampleSettings a;
    a.FNumber = 3;
    a.FRatio = 1.25;
    a.FText = "t";
    a.FFlag = true;
    a.FMode = TSampleSettings::mdFast;
    a.FCreatedAt = QDateTime(QDate(2020, 2, 2), QTime(2, 2));
    a.FBig = 1LL << 40;
    a.FLetter = u'L';
    a.FSub->FLabel = "sub";
    TSampleSettings b;
    // Every writable property is copied; the sub-object is copied into b's own sub-object, not
    // shared, and the file name is not copied.
    b.Assign(&a);
    EXPECT_EQ(b.FNumber, 3);
    EXPECT_DOUBLE_EQ(b.FRatio, 1.25);
    EXPECT_EQ(b.FText, "t");
    EXPECT_TRUE(b.FFlag);
    EXPECT_EQ(b.FMode, TSampleSettings::mdFast);
    EXPECT_EQ(b.FCreatedAt, a.FCreatedAt);
    EXPECT_EQ(b.FBig, 1LL << 40);
    EXPECT_EQ(b.FLetter, QChar(u'L'));
    EXPECT_NE(b.FSub, a.FSub);
    EXPECT_EQ(b.FSub->FLabel, "sub");
    EXPECT_TRUE(b.Filename().isEmpty());
}

TEST(SettingsAssign, OtherClassesAndPlainObjects)
{
    TSampleOther other;
    other.FNumber = 8;
    other.FRatio = "not a float";
    other.FText = "shared";
    TSampleSettings s;
    s.FRatio = 4.5;
    // Properties are matched by name and kind: Number and Text copy over, while Ratio, a text in
    // the other class, leaves the float alone.
    s.Assign(&other);
    EXPECT_EQ(s.FNumber, 8);          // same name, same kind
    EXPECT_EQ(s.FText, "shared");
    EXPECT_DOUBLE_EQ(s.FRatio, 4.5);  // same name, other kind: left alone

    TSamplePlain plain;
    try {
        // An object of a class with none of the published machinery is refused with an
        // EAssignError naming both classes.
        s.Assign(&plain);
        FAIL() << "no error";
    } catch (const EAssignError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TSamplePlain to a TSampleSettings");
    }
}

// ---------------------------------------------------------------------------
// Files

class SettingsFileTest : public TempHomeTest
{
protected:
    // Collects the debug output lines written during each test, so the tests can check what was
    // reported.
    TDebugOutputCapture FDebug;
};

TEST_F(SettingsFileTest, SavesUtf8WithMarkAndCrLf)
{
    TRTTIFormBounds b;
    b.SetFilename(HomePath("Window.ini"));
    b.SetWidth(300);
    b.SetLeft(-1);
    EXPECT_TRUE(b.SaveToFile());
    // A file is the UTF-8 mark followed by one line per property, each ended by CR LF, in the same
    // order as the serialized lines.
    EXPECT_EQ(ReadFile(b.Filename()),
              QByteArray("\xEF\xBB\xBFWindowState=0\r\nWidth=300\r\nHeight=0\r\nMonitor=0\r\nLeft=-1\r\nTop=0\r\n"));

    TSampleSettings s;
    s.SetFilename(HomePath("Sample.ini"));
    s.FText = u"日本語"_qs;
    s.SaveToFile();
    EXPECT_TRUE(ReadFile(s.Filename()).contains(u"Text=日本語\r\n"_qs.toUtf8()));

    TRTTIFormBounds c;
    c.SetFilename(b.Filename());
    EXPECT_TRUE(c.LoadFromFile());
    EXPECT_EQ(c.Width(), 300);
    EXPECT_EQ(c.Left(), -1);
}

TEST_F(SettingsFileTest, MissingFileAnswersFalseAndChangesNothing)
{
    TRTTIFormBounds b;
    b.SetWidth(55);
    b.SetFilename(HomePath("none.ini"));
    EXPECT_FALSE(b.LoadFromFile());
    EXPECT_EQ(b.Width(), 55);
    // A missing file is silent: no debug line is written.
    EXPECT_TRUE(FDebug.Lines.isEmpty());
    // A folder is no file: refused and told, never moved.
    TakeFileProblems();
    b.SetFilename(Home());
    EXPECT_FALSE(b.LoadFromFile());
    EXPECT_TRUE(QFileInfo(Home()).isDir());
    const QStringList told = TakeFileProblems();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(u"「%1」は普通のファイルではありません"_qs.arg(Home()))) << told[0].toStdString();
}

TEST_F(SettingsFileTest, ReadsUtf8WithoutMarkAndFallsBackToShiftJis)
{
    TSampleSettings s;
    // A file without the mark and with LF line ends reads as UTF-8 when its bytes are valid UTF-8,
    // and nothing is reported.
    s.SetFilename(WriteFile("utf8.ini", u"Text=漢字\nNumber=3"_qs.toUtf8()));
    EXPECT_TRUE(s.LoadFromFile());
    EXPECT_EQ(s.FText, u"漢字"_qs);
    EXPECT_EQ(s.FNumber, 3);
    EXPECT_TRUE(FDebug.Lines.isEmpty());

    // "Text=あいう" in code page 932, CR line ends
    s.SetFilename(WriteFile("sjis.ini", QByteArray("Number=4\rText=\x82\xa0\x82\xa2\x82\xa4\r")));
    EXPECT_TRUE(s.LoadFromFile());
    EXPECT_EQ(s.FText, u"あいう"_qs);
    EXPECT_EQ(s.FNumber, 4);
    // The failed UTF-8 decode and the successful reread as Shift-JIS each leave one debug line.
    ASSERT_EQ(FDebug.Lines.size(), 2);
    EXPECT_TRUE(FDebug.Lines[0].startsWith(u"UTF-8 読み込み失敗: "_qs));
    EXPECT_EQ(FDebug.Lines[1], u"Shift-JIS で再読み込み成功"_qs);
}

TEST_F(SettingsFileTest, AMarkedFileWithADamagedByteStaysUtf8)
{
    // Read in the code page, the mark would become characters in front of
    // the first name and that value would be lost as well.
    TSampleSettings s;
    // The mark keeps the file in UTF-8 despite the invalid byte, which becomes U+FFFD while the
    // rest of the line still decodes.
    s.SetFilename(WriteFile("bad.ini", "\xEF\xBB\xBFNumber=7\r\nText=\xFF\xE6\xBC\xA2\r\n"));
    EXPECT_TRUE(s.LoadFromFile());
    EXPECT_EQ(s.FNumber, 7);
    EXPECT_EQ(s.FText, u"\uFFFD漢"_qs);
}

TEST_F(SettingsFileTest, UnreadableFileAnswersFalseAndChangesNothing)
{
    // /proc/self/mem exists and opens, but reading from its start fails.
    // Another test of this process may have been refused it already (and
    // told the user once).
    ForgetRefusedFilesForTests();
    TSampleSettings s;
    s.FNumber = 5;
    s.SetFilename("/proc/self/mem");
    EXPECT_FALSE(s.LoadFromFile());
    EXPECT_EQ(s.FNumber, 5);
    // Both decodes fail and are reported, and the file is refused; the third line says it could
    // not be moved aside and the fourth tells the user that nothing will be saved there.
    ASSERT_EQ(FDebug.Lines.size(), 4);
    EXPECT_TRUE(FDebug.Lines[1].startsWith(u"Shift-JIS 読み込みも失敗: 「/proc/self/mem」を読み込めません。"_qs))
        << FDebug.Lines[1].toStdString();
    // A file of the system's that cannot be moved aside stays where it is,
    // and the user is told that nothing is saved there.
    EXPECT_EQ(FDebug.Lines[2], u"unreadable file /proc/self/mem could not be kept aside"_qs);
    EXPECT_TRUE(FDebug.Lines[3].endsWith(u"このファイルには保存しません。"_qs)) << FDebug.Lines[3].toStdString();
    // Takes the report so that later tests do not see it.
    TakeFileProblems();
}

TEST_F(SettingsFileTest, UnwritableFileRaisesWithThePathAndKeepsTheOldFile)
{
    TSampleSettings s;
    s.SetFilename(HomePath("no/such/folder/x.ini"));
    try {
        s.SaveToFile();
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        // The exception message carries the file path so that the user can tell which file could
        // not be written.
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(s.Filename()), -1) << e.what();
    }
    s.SetFilename(QString());
    // An empty file name also throws EFCreateError instead of writing anywhere.
    EXPECT_THROW(s.SaveToFile(), EFCreateError);

    // A file that cannot be replaced (a folder stands in the way) stays whole.
    const QString path = WriteFile("keep/x.ini", "Number=1\r\n");
    s.SetFilename(HomePath("keep"));
    // The target path is a folder holding a file; the save fails and the file inside keeps its
    // bytes.
    EXPECT_THROW(s.SaveToFile(), EFCreateError);
    EXPECT_EQ(ReadFile(path), QByteArray("Number=1\r\n"));
}

// A save writes a new file and puts it in place of the old one; it never
// writes into the old file. A hard link to the old file shows which: it
// keeps the old bytes only when the file was replaced.
TEST_F(SettingsFileTest, SavesByReplacingTheFileNotByWritingIntoIt)
{
    const QString path = WriteFile("x.ini", "Number=1\r\n");
    const QString link = HomePath("old.ini");
    // The hard link shares the old file's contents; if the save wrote into that file, the link
    // would show the new bytes too.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    TSampleSettings s;
    s.FNumber = 2;
    s.SetFilename(path);
    s.SaveToFile();
    EXPECT_TRUE(ReadFile(path).contains("Number=2\r\n"));
    EXPECT_EQ(ReadFile(link), QByteArray("Number=1\r\n"));
}

// ---------------------------------------------------------------------------
// Every settings class keeps its published properties

TEST(SettingsClasses, EveryRegisteredClassPublishesItsOwnProperties)
{
    // Registers every settings class first, so the check that follows covers all of them.
    RegisterPersistenceSettingsClasses();
    ExpectRegisteredSettingsClassesPublishTheirProperties();
}
