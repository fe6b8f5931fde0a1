/*
 * Checks that platform::DecodeAnsiCodePage decodes code page 932: ASCII, double-byte characters,
 * half-width katakana and the Windows extension range. Each undecodable byte becomes exactly one
 * U+FFFD, and the bytes around it still decode.
 */
#include "platform/AnsiCodePage.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using platform::DecodeAnsiCodePage;

TEST(AnsiCodePage, DecodesCodePage932)
{
    struct Case { const char* name; QByteArray bytes; QString expected; };
    const Case cases[] = {
        {"ascii", QByteArray("abc\\~"), QStringLiteral("abc\\~")},
        {"hiragana", QByteArray("\x82\xa0\x82\xa2"), QStringLiteral(u"あい")},
        {"half-width katakana", QByteArray("\xb1\xdf"), QStringLiteral(u"ｱﾟ")},
        {"windows extension", QByteArray("\x87\x40"), QStringLiteral(u"①")},
        {"invalid single byte keeps its neighbours", QByteArray("A\xff" "B"), QStringLiteral(u"A\uFFFDB")},
        {"lone lead byte at the end", QByteArray("\x82\xa0\x81"), QStringLiteral(u"あ\uFFFD")},
        {"lead byte before a byte that cannot trail", QByteArray("\x81 x"), QStringLiteral(u"\uFFFD x")},
        {"0x80 and 0xA0 are no characters", QByteArray("\x80\xa0"), QStringLiteral(u"\uFFFD\uFFFD")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeAnsiCodePage(c.bytes), c.expected) << c.name;
}
