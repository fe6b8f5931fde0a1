/*
 * Checks the escaping that lets any text stand inside a one-line, double-quoted script string, and
 * the unescaping that reads it back. Three tables pin down exact escaped forms, how host values
 * are unescaped, and a round trip over every short text built from awkward pieces. Each escaped
 * result must also pass IsOneLineQuotedValue, whatever its exact form.
 */
#include "host/ScriptText.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// True when Text could stand inside a quoted script string: one line, and
// every double quote is escaped by a backslash that is not itself escaped.
bool IsOneLineQuotedValue(const QString& Text)
{
    // Jumping over the character after a backslash means an escaped quote such as \" is accepted,
    // while a bare quote or a raw CR or LF anywhere fails at once.
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == u'\r' || c == u'\n' || c == u'"')
            return false;
        if (c == u'\\')
            ++i;  // the escaped character, whatever it is
    }
    return true;
}

} // namespace

TEST(ScriptText, EscapesAndUnescapes)
{
    // The text comes back as "back", which can differ from the input: a lone CR and a lone LF both
    // return as CR LF, and LF CR counts as two breaks.
    struct Case { const char* name; QString text; QString escaped; QString back; };
    const Case cases[] = {
        {"empty", u""_s, u""_s, u""_s},
        {"plain text stays", u"abc 立ち絵 1.5"_s, u"abc 立ち絵 1.5"_s, u"abc 立ち絵 1.5"_s},
        {"one double quote", u"\""_s, u"\\\""_s, u"\""_s},
        {"CR LF", u"一行目\r\n二行目"_s, u"一行目\\n二行目"_s, u"一行目\r\n二行目"_s},
        {"lone CR", u"a\rb"_s, u"a\\nb"_s, u"a\r\nb"_s},
        {"lone LF", u"a\nb"_s, u"a\\nb"_s, u"a\r\nb"_s},
        {"LF CR is two breaks", u"a\n\rb"_s, u"a\\n\\nb"_s, u"a\r\n\r\nb"_s},
        {"one backslash", u"\\"_s, u"\\\\"_s, u"\\"_s},
        {"backslash and n survive", u"\\n"_s, u"\\\\n"_s, u"\\n"_s},
        {"backslash and quote", u"\\\""_s, u"\\\\\\\""_s, u"\\\""_s},
        {"backslash before a line break", u"x\\\r\ny"_s, u"x\\\\\\ny"_s, u"x\\\r\ny"_s},
        {"Windows path", u"C:\\new\\test.psd"_s, u"C:\\\\new\\\\test.psd"_s, u"C:\\new\\test.psd"_s},
        {"quoted words", u"彼は\"はい\"と言った"_s, u"彼は\\\"はい\\\"と言った"_s, u"彼は\"はい\"と言った"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString escaped = EscapeScriptText(c.text);
        EXPECT_EQ(escaped, c.escaped);
        EXPECT_TRUE(IsOneLineQuotedValue(escaped));
        EXPECT_EQ(UnescapeScriptText(escaped), c.back);
    }
}

// Unescaping reads left to right, taking each backslash with the one character after it. So \\n
// gives a backslash followed by the letter n, while \\\n gives a backslash and then CR LF. Unknown
// escapes like \t keep both characters, and raw breaks are left untouched.
TEST(ScriptText, UnescapesHostValuesInOnePass)
{
    struct Case { const char* name; QString value; QString text; };
    const Case cases[] = {
        {"backslash n is a line break", u"a\\nb"_s, u"a\r\nb"_s},
        {"escaped quote", u"\\\"引用\\\""_s, u"\"引用\""_s},
        {"other letters stay", u"\\t\\x"_s, u"\\t\\x"_s},
        {"doubled backslash before n", u"\\\\n"_s, u"\\n"_s},
        {"three backslashes and n", u"\\\\\\n"_s, u"\\\r\n"_s},
        {"four backslashes", u"\\\\\\\\"_s, u"\\\\"_s},
        {"trailing backslash stays", u"abc\\"_s, u"abc\\"_s},
        {"raw line breaks stay", u"a\r\nb\nc"_s, u"a\r\nb\nc"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapeScriptText(c.value), c.text) << c.name;
}

// Every text of up to five pieces from an awkward alphabet (backslashes,
// quotes, the letter n, CR LF breaks, Japanese) comes back unchanged.
TEST(ScriptText, RoundTripHoldsForTextsWithCrLfBreaks)
{
    // There is no lone CR or LF among the pieces, because those come back as CR LF and would break
    // the exact round trip. The escaped-looking \n is kept so that real backslashes are tested.
    const QString pieces[] = {u"\\"_s, u"\""_s, u"n"_s, u"\r\n"_s, u"あ"_s, u"\\n"_s};
    constexpr int kPieces = int(std::size(pieces));
    // "texts" starts with the empty text, and "last" holds the texts of the current length. Each
    // round appends every piece to every text of the length before.
    QList<QString> texts{QString()};
    QList<QString> last{QString()};
    for (int length = 1; length <= 5; ++length) {
        QList<QString> next;
        for (const QString& prefix : last)
            for (const QString& piece : pieces)
                next << prefix + piece;
        texts << next;
        last = next;
    }
    // That is 1 + 6 + 36 + 216 + 1296 + 7776 = 9331 piece sequences. Some of them spell the same
    // string, e.g. "\" + "n" and "\n", so the list counts sequences, not distinct texts.
    ASSERT_EQ(texts.size(), 1 + kPieces + kPieces * kPieces + kPieces * kPieces * kPieces
                                + kPieces * kPieces * kPieces * kPieces
                                + kPieces * kPieces * kPieces * kPieces * kPieces);
    for (const QString& text : texts) {
        const QString escaped = EscapeScriptText(text);
        // ASSERT stops at the first failing text, so one broken escape reports one text rather
        // than thousands.
        ASSERT_TRUE(IsOneLineQuotedValue(escaped)) << text.toStdString();
        ASSERT_EQ(UnescapeScriptText(escaped), text);
    }
}
