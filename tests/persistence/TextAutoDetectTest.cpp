/*
 * Tests how LoadTextFileAutoDetect picks a decoding: a byte order mark first, then strict UTF-8,
 * then code page 932. It also covers IsValidUTF8, the check that decision rests on, and the
 * exceptions for paths that cannot be read. Each file case is written into the fixture's temporary
 * home and loaded. The text read is then saved again as UTF-8 with its mark, and reading that back
 * must give the same text, so nothing a load produces is lost on the next save.
 */
#include "persistence/TextAutoDetect.h"
#include "platform/AnsiCodePage.h"
#include "support/TempHome.h"

TEST(TextAutoDetect, IsValidUTF8FollowsRfc3629)
{
    // multiByte is the expected out-flag. It is true once a two- to four-byte lead byte has been
    // reached, even if that sequence then fails, as in the surrogate and truncated cases. It is
    // false when the first bad byte is a lone continuation byte or is no lead byte at all, such as
    // C0, C1 or F5.
    struct Case { const char* why; QByteArray bytes; bool valid; bool multiByte; };
    const Case cases[] = {
        {"empty", "", true, false},
        {"ASCII", "abc\r\n\x7F", true, false},
        {"two bytes", "a\xC3\xA9", true, true},
        {"three bytes", "\xE3\x81\x82", true, true},
        {"four bytes", "\xF0\x9F\x98\x80", true, true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true, true},
        {"last before the surrogates", "\xED\x9F\xBF", true, true},
        {"overlong two-byte form (C0 is no lead byte)", "\xC0\x80", false, false},
        {"C1 is no lead byte", "\xC1\xBF", false, false},
        {"overlong three-byte form", "\xE0\x9F\xBF", false, true},
        {"surrogate", "\xED\xA0\x80", false, true},
        {"overlong four-byte form", "\xF0\x8F\xBF\xBF", false, true},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, true},
        {"F5 is no lead byte", "\xF5\x80\x80\x80", false, false},
        {"lone continuation byte", "a\x80", false, false},
        {"ends inside a sequence", "a\xE3\x81", false, true},
        {"continuation byte missing in the middle", "\xE3\x41\x82", false, true},
        {"bad last continuation byte", "\xF0\x9F\x98\xC0", false, true},
        {"valid sequence, then a bad byte", "\xE3\x81\x82\xFF", false, true},
    };
    for (const Case& c : cases) {
        // Starting the flag at the opposite of the expected value makes the check below fail
        // unless IsValidUTF8 writes the flag itself.
        bool multi = !c.multiByte; // the flag is always set afresh
        EXPECT_EQ(IsValidUTF8(c.bytes, multi), c.valid) << c.why;
        EXPECT_EQ(multi, c.multiByte) << c.why;
    }
}

using TextAutoDetectFileTest = TempHomeTest;

TEST_F(TextAutoDetectFileTest, DecodesByMarkThenUtf8ThenCodePage932)
{
    // text is the full expected result: no mark at the front, and line breaks as they were in the
    // file.
    struct Case { const char* why; QByteArray bytes; QString text; };
    const Case cases[] = {
        {"empty file", "", ""},
        {"UTF-8 mark alone", "\xEF\xBB\xBF", ""},
        {"UTF-8 mark, line breaks kept", "\xEF\xBB\xBF" "a\r\n\xE3\x81\x82\n", u"a\r\nあ\n"_qs},
        {"UTF-8 mark before pure ASCII", "\xEF\xBB\xBF" "abc", "abc"},
        {"UTF-16 LE mark alone", "\xFF\xFE", ""},
        {"UTF-16 LE", QByteArray("\xFF\xFE" "A\0\n\0", 6), "A\n"},
        {"UTF-16 LE, odd length", QByteArray("\xFF\xFE" "A\0B", 5), "A"},
        {"UTF-16 LE, surrogate pair", QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6), u"😀"_qs},
        {"UTF-16 LE, a high surrogate before another character", QByteArray("\xFF\xFE\x00\xD8x\0", 6),
         u"\uFFFDx"_qs},
        {"UTF-16 LE, a high surrogate last", QByteArray("\xFF\xFEx\0\x00\xD8", 6), u"x\uFFFD"_qs},
        {"UTF-16 BE, a low surrogate alone", QByteArray("\xFE\xFF\xDC\x00\0x", 6), u"\uFFFDx"_qs},
        {"UTF-16 BE, two high surrogates, then a pair", QByteArray("\xFE\xFF\xD8\x3D\xD8\x3D\xDE\x00", 8),
         u"\uFFFD😀"_qs},
        {"UTF-8 mark before bytes that are not UTF-8: each one replaced, the rest kept",
         "\xEF\xBB\xBF" "a\xFF\xE3\x81\x82\xC0", u"a\uFFFDあ\uFFFD"_qs},
        {"UTF-16 BE", QByteArray("\xFE\xFF\0A", 4), "A"},
        {"UTF-16 BE, odd length", QByteArray("\xFE\xFF\0A\x30", 5), "A"},
        {"UTF-16 BE, Japanese", QByteArray("\xFE\xFF\x30\x42", 4), u"あ"_qs},
        // A mark written twice is no text: kept, it would be saved as the
        // UTF-8 mark and vanish on the next read.
        {"UTF-16 LE, the mark twice", QByteArray("\xFF\xFE\xFF\xFE\xFF\x30\x42\x30", 8), u"\u30FFあ"_qs},
        {"UTF-16 BE, the mark three times", QByteArray("\xFE\xFF\xFE\xFF\xFE\xFF\x30\x42", 8), u"あ"_qs},
        {"UTF-16 LE, a mark after text stays", QByteArray("\xFF\xFEx\0\xFF\xFE", 6), u"x\uFEFF"_qs},
        {"UTF-8, the mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF" "abc", "abc"},
        {"UTF-8, the mark three times before bytes that are not UTF-8",
         "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF" "\xFF\xE3\x81\x82", u"\uFFFDあ"_qs},
        {"UTF-8, a mark after text stays", "\xEF\xBB\xBF" "x\xEF\xBB\xBF", u"x\uFEFF"_qs},
        {"pure ASCII takes code page 932 unchanged", "abc\\~\r\n", "abc\\~\r\n"},
        {"valid UTF-8 without a mark", "x\xE3\x81\x82", u"xあ"_qs},
        {"Shift_JIS that is not UTF-8", "\x82\xA0\x82\xA2\r\n", u"あい\r\n"_qs},
        {"undecodable bytes are replaced one by one", "A\xFF\x82\xA0" "B\x80", u"A\uFFFDあB\uFFFD"_qs},
        {"overlong form: half-width katakana and a replacement", "\xC0\x80", u"\uFF80\uFFFD"_qs},
    };
    for (const Case& c : cases) {
        const QString path = WriteFile("f.txt", c.bytes);
        const QString text = LoadTextFileAutoDetect(path);
        EXPECT_EQ(text, c.text) << c.why;
        // What is read is saved as UTF-8 with its mark, and reads back.
        EXPECT_EQ(LoadTextFileAutoDetect(WriteFile("g.txt", "\xEF\xBB\xBF" + text.toUtf8())), text) << c.why;
    }
}

// Bytes that fail only the strict checks, and would pass a lax UTF-8 reader, are decoded as a
// whole by code page 932. The result is compared with DecodeAnsiCodePage itself rather than with a
// fixed string.
TEST_F(TextAutoDetectFileTest, BytesThatAreNotStrictUtf8TakeCodePage932)
{
    const QByteArray cases[] = {
        "\xED\xA0\x80",     // surrogate
        "\xF4\x90\x80\x80", // above U+10FFFF
        "ab\xE3\x81",       // ends inside a sequence
    };
    for (const QByteArray& bytes : cases) {
        const QString path = WriteFile("f.txt", bytes);
        // The bytes are shown in hex in the failure message, since they are not readable text.
        EXPECT_EQ(LoadTextFileAutoDetect(path), platform::DecodeAnsiCodePage(bytes)) << bytes.toHex().toStdString();
    }
}

TEST_F(TextAutoDetectFileTest, Errors)
{
    // A missing file and a missing folder raise different exception types.
    EXPECT_THROW(LoadTextFileAutoDetect(HomePath("none.txt")), EFileNotFoundException);
    EXPECT_THROW(LoadTextFileAutoDetect(HomePath("no/folder/none.txt")), EDirectoryNotFoundException);
    // Home() is a folder, so opening it as a file fails with the general input/output error.
    EXPECT_THROW(LoadTextFileAutoDetect(Home()), EInOutError);
}
