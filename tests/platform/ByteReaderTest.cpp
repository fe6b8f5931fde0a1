// The checked byte reader: numbers in both byte orders, and no read, skip or
// seek past the end.
#include "platform/ByteReader.h"

#include <gtest/gtest.h>

#include <functional>

TEST(ByteReader, ReadsNumbersInBothByteOrders)
{
    // The 13 bytes are exactly 1+2+4+2+4, the sizes of the five reads below, so the reader ends at
    // AtEnd.
    const QByteArray bytes("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D", 13);
    TByteReader r(bytes);
    EXPECT_EQ(r.ReadU8(), 0x01);
    EXPECT_EQ(r.ReadU16BE(), 0x0203);
    EXPECT_EQ(r.ReadU32BE(), 0x04050607u);
    // Little-endian takes the low byte first: bytes 08 then 09 give 0x0908.
    EXPECT_EQ(r.ReadU16LE(), 0x0908);
    EXPECT_EQ(r.ReadU32LE(), 0x0D0C0B0Au);
    EXPECT_TRUE(r.AtEnd());
    // Seek is absolute from the start and works after the end has been reached. Seeking to 1 and
    // reading 3 bytes leaves the position at 4, so 13 - 4 = 9 remain.
    r.Seek(1);
    EXPECT_EQ(r.ReadBytes(3), QByteArray("\x02\x03\x04"));
    EXPECT_EQ(r.Remaining(), 9);
}

TEST(ByteReader, NothingReadsPastTheEnd)
{
    const QByteArray bytes("\xFF\xFE\xFD", 3);
    const struct {
        const char* why;
        std::function<void(TByteReader&)> read;
    } cases[] = {
        {"a 32-bit number from 3 bytes", [](TByteReader& r) { r.ReadU32BE(); }},
        {"a 16-bit number from the last byte", [](TByteReader& r) { r.Skip(2); r.ReadU16LE(); }},
        {"a byte at the end", [](TByteReader& r) { r.Skip(3); r.ReadU8(); }},
        {"more bytes than there are", [](TByteReader& r) { r.ReadBytes(4); }},
        {"a negative count", [](TByteReader& r) { r.ReadBytes(-1); }},
        {"a huge count", [](TByteReader& r) { r.Skip(qsizetype(1) << 62); }},
        {"a seek past the end", [](TByteReader& r) { r.Seek(4); }},
        {"a seek before the start", [](TByteReader& r) { r.Seek(-1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TByteReader r(bytes);
        try {
            c.read(r);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            // Every refused read, skip or seek throws EReadError with this one message.
            EXPECT_STREQ(e.what(), "Read beyond end of buffer");
        }
    }
    // Reading zero bytes exactly at the end is allowed and gives an empty array, unlike ReadU8 at
    // the same place.
    TByteReader r(bytes);
    r.Seek(3);
    EXPECT_EQ(r.ReadBytes(0), QByteArray());
}
