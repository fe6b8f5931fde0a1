/*
 * Tests TFileStreamBuf, the byte reader the PSD code reads through. One group covers reads from an
 * in-memory buffer: big-endian and little-endian integers, raw, Pascal and UTF-16 strings, where
 * each read leaves the position, and the message raised when it would pass the end. Another covers
 * the section limits set with TStreamLimit and SectionEnd. The last covers opening files on disk:
 * unreadable ones are refused with messages naming them, and a file is kept whole, or only its
 * header when the PSD signature is missing.
 */
#include "character/psd/FileStreamBuf.h"
#include "support/OtherUser.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

// One read from a position in a buffer: what it answers (as text), where it
// leaves the reader, or the message it raises.
struct ReadCase
{
    const char* Name;
    QByteArray Bytes;
    qint64 Start;
    // Runs one read and answers its result as text, or empty when the read answers nothing.
    std::function<QString(TFileStreamBuf&)> Read;
    QString Result;     // the answer, when no error
    // Checked only when the read raises nothing.
    qint64 EndPos;      // the position afterwards, when no error
    QString Error;      // the message raised, or empty
};

// Renders bytes as lowercase hex, two digits each.
QString Hex(const QByteArray& b) { return QString::fromLatin1(b.toHex()); }

TEST(FileStreamBuf, ReadsAndTheirLimits)
{
    const QByteArray b8("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    auto num = [](quint64 v) { return QString::number(v); };
    // ReadBin(2) at 0 reads 0x0102 = 258, and ReadBin(4) at 4 reads 0x05060708 = 84281096.
    // ReadInt(2) at 0 reads 0x0201 = 513. ReadStrPascal(n) reads n bytes without reading a length
    // byte itself, then pads 1 + n up to a multiple of 4: n = 4 gives 5, padded to 8, so it ends
    // at 7. ReadStrPascal2 pads to a multiple of 2 instead. A negative ReadDumy leaves the
    // position at 3.
    const ReadCase cases[] = {
        {"ReadByte last", b8, 7, [](TFileStreamBuf& s) { return QString::number(s.ReadByte()); }, "8", 8, ""},
        {"ReadByte at end", b8, 8, [](TFileStreamBuf& s) { return QString::number(s.ReadByte()); }, "", 0,
         "Read beyond end of buffer"},
        {"ReadBin 2 big-endian", b8, 0, [=](TFileStreamBuf& s) { return num(s.ReadBin(2)); }, "258", 2, ""},
        {"ReadBin 4 big-endian", b8, 4, [=](TFileStreamBuf& s) { return num(s.ReadBin(4)); }, "84281096", 8, ""},
        {"ReadBin 4 past end", b8, 5, [=](TFileStreamBuf& s) { return num(s.ReadBin(4)); }, "", 0,
         "Read beyond end of buffer"},
        {"ReadInt 2 little-endian", b8, 0, [=](TFileStreamBuf& s) { return num(s.ReadInt(2)); }, "513", 2, ""},
        {"ReadInt 2 past end", b8, 7, [=](TFileStreamBuf& s) { return num(s.ReadInt(2)); }, "", 0,
         "Read beyond end of buffer"},
        {"ReadStr up to end", b8, 5, [](TFileStreamBuf& s) { return Hex(s.ReadStr(3)); }, "060708", 8, ""},
        {"ReadStr past end", b8, 6, [](TFileStreamBuf& s) { return Hex(s.ReadStr(3)); }, "", 0,
         "ReadStr beyond end of buffer"},
        {"ReadDumy ending at Size", b8, 3, [](TFileStreamBuf& s) { s.ReadDumy(5); return QString(); }, "", 8, ""},
        {"ReadDumy past Size", b8, 3, [](TFileStreamBuf& s) { s.ReadDumy(6); return QString(); }, "", 0,
         "ReadDumy beyond end of buffer"},
        {"ReadDumy negative", b8, 3, [](TFileStreamBuf& s) { s.ReadDumy(-4); return QString(); }, "", 3, ""},
        {"Seek to Size", b8, 0, [](TFileStreamBuf& s) { s.Seek(8); return QString(); }, "", 8, ""},
        {"Seek past Size", b8, 0, [](TFileStreamBuf& s) { s.Seek(9); return QString(); }, "", 0,
         "Seek position 9 out of range"},
        {"Seek before 0", b8, 0, [](TFileStreamBuf& s) { s.Seek(-1); return QString(); }, "", 0,
         "Seek position -1 out of range"},
        {"Skip", b8, 2, [](TFileStreamBuf& s) { s.Skip(3); return QString(); }, "", 5, ""},
        // Pascal strings padded so that length byte + text fill 4 bytes...
        {"ReadStrPascal 3 unpadded", b8, 0, [](TFileStreamBuf& s) { return Hex(s.ReadStrPascal(3)); }, "010203", 3,
         ""},
        {"ReadStrPascal 4 padded", b8, 0, [](TFileStreamBuf& s) { return Hex(s.ReadStrPascal(4)); }, "01020304", 7,
         ""},
        {"ReadStrPascal 0 padded", b8, 0, [](TFileStreamBuf& s) { return Hex(s.ReadStrPascal(0)); }, "", 3, ""},
        // ...or 2 bytes.
        {"ReadStrPascal2 0", b8, 0, [](TFileStreamBuf& s) { return Hex(s.ReadStrPascal2(0)); }, "", 1, ""},
        {"ReadStrPascal2 2 padded", b8, 0, [](TFileStreamBuf& s) { return Hex(s.ReadStrPascal2(2)); }, "0102", 3,
         ""},
        {"ReadStrPascal2 3 unpadded", b8, 0, [](TFileStreamBuf& s) { return Hex(s.ReadStrPascal2(3)); }, "010203",
         3, ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFileStreamBuf s(c.Bytes);
        // Each case starts from its own fresh reader, positioned at Start.
        s.Seek(c.Start);
        try {
            const QString result = c.Read(s);
            // A read that returns where a message was expected fails here.
            EXPECT_TRUE(c.Error.isEmpty());
            EXPECT_EQ(result, c.Result);
            EXPECT_EQ(s.Position(), c.EndPos);
        } catch (const EPsdFileError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), c.Error);
        }
    }
}

TEST(FileStreamBuf, UnicodeStringTakesItsBlockLength)
{
    struct Case
    {
        const char* Name;
        QByteArray Bytes;
        QString Text;
        qint64 EndPos;
    };
    auto utf16 = [](const QString& s) {
        QByteArray b;
        for (QChar c : s)
            b += char(c.unicode() >> 8), b += char(c.unicode() & 0xFF);
        return b;
    };
    const QByteArray u32_0("\0\0\0\0", 4), u32_3("\0\0\0\3", 4), u32_2("\0\0\0\2", 4), u32_10("\0\0\0\x0a", 4);
    // With a block length of 0 or 3 the text is empty and the reader ends 8 bytes in, past the
    // count. Otherwise it ends at 4 plus the block length (4 + 10 = 14) whatever the count. A
    // count of 2 cuts "abc" to "ab", and a NUL ends the text early.
    const Case cases[] = {
        {"L 0", u32_0 + u32_3 + "abcdef", "", 8},
        {"L 3", u32_3 + u32_3 + "abcdef", "", 8},
        {"abc", u32_10 + u32_3 + utf16("abc"), "abc", 14},
        {"count cuts", u32_10 + u32_2 + utf16("abc"), "ab", 14},
        {"NUL ends", u32_10 + u32_3 + utf16(QString::fromLatin1("a\0c", 3)), "a", 14},
        {"non-ASCII", u32_10 + u32_3 + utf16(QStringLiteral("顔あ1")), QStringLiteral("顔あ1"), 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TFileStreamBuf s(c.Bytes);
        EXPECT_EQ(s.ReadStrUnicodeSizeLenData(), c.Text);
        EXPECT_EQ(s.Position(), c.EndPos);
    }
    // The block claims 10 bytes, but only 2 follow the count.
    TFileStreamBuf past(u32_10 + u32_3 + "ab");
    EXPECT_THROW(past.ReadStrUnicodeSizeLenData(), EPsdFileError);
}

TEST(FileStreamBuf, SectionLimitStopsReadsAndComesBack)
{
    TFileStreamBuf s(QByteArray("\1\2\3\4\5\6", 6));
    {
        // The limit ends reads 2 bytes past position 0 until it goes out of scope.
        TStreamLimit limit(s, 2);
        EXPECT_EQ(s.ReadBin(2), 0x0102u);
        EXPECT_THROW(s.ReadByte(), EPsdFileError);
        // A nested limit of 3 would end at 3, past the enclosing end at 2, so it raises.
        EXPECT_THROW(TStreamLimit(s, 3), EPsdFileError); // a section passing its enclosing one
    }
    // Leaving the scope restores the whole buffer's limit of 6.
    EXPECT_EQ(s.Limit(), 6);
    EXPECT_EQ(s.ReadByte(), 3);
    // SectionEnd answers the current position plus the length, 3 + 3 = 6. It raises when that
    // passes the limit, as for 3 + 4 = 7, and for a length as large as 0xFFFFFFFF.
    EXPECT_EQ(s.SectionEnd(3), 6);
    EXPECT_THROW(s.SectionEnd(4), EPsdFileError);
    EXPECT_THROW(s.SectionEnd(0xFFFFFFFFu), EPsdFileError);
}

// A file refused before it is read says so in the user's words, naming it.
TEST(FileStreamBuf, FilesThatCannotBeReadAreRefusedNamingThem)
{
    // Tells a refusal from another error and from no error at all, so each case can check which
    // kind it got.
    auto message = [](const QString& Path) {
        try {
            TFileStreamBuf s(Path);
        } catch (const EPsdFileRefused& e) {
            return QString::fromStdString(e.what());
        } catch (const EPsdFileError& e) {
            return QStringLiteral("not refused: ") + QString::fromStdString(e.what());
        }
        return QStringLiteral("no error");
    };
    const QTemporaryDir dir;
    const QString loop = dir.filePath(QStringLiteral("loop.psd"));
    // A symbolic link whose target is itself.
    ASSERT_TRUE(QFile::link(loop, loop));
    // A missing folder gets its own message, apart from a missing file in a folder that exists.
    EXPECT_EQ(message(QStringLiteral("/nonexistent/x.psd")), QStringLiteral("「/nonexistent/x.psd」のフォルダが見つかりません。"));
    EXPECT_EQ(message(dir.filePath(QStringLiteral("gone.psd"))),
              QStringLiteral("「%1」が見つかりません。").arg(dir.filePath(QStringLiteral("gone.psd"))));
    EXPECT_EQ(message(dir.path()),
              QStringLiteral("「%1」は普通のファイルではありません（フォルダ、パイプ、デバイスなど）。読み込みません。").arg(dir.path()));
    EXPECT_EQ(message(loop), QStringLiteral("「%1」は自分自身を指すリンクです。読み込みません。").arg(loop));
    // Opens, but every read fails: the process's memory from address 0.
    EXPECT_TRUE(message(QStringLiteral("/proc/self/mem")).startsWith(QStringLiteral("「/proc/self/mem」を読み込めません。")))
        << message(QStringLiteral("/proc/self/mem")).toStdString();
    // In the user's words, not the system's.
    EXPECT_EQ(message(QStringLiteral("/proc/self/mem")),
              QStringLiteral("「/proc/self/mem」を読み込めません。ディスクから読み取れませんでした（読み取りエラー）。"));
    // A picture the user may not read, read by a user other than the
    // superuser (who reads it anyway).
    const auto shared = test_support::SharedFolder(0755);
    ASSERT_TRUE(shared);
    const QString locked = shared->filePath(QStringLiteral("locked.psd"));
    QFile file(locked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("8BPS");
    file.close();
    ASSERT_TRUE(file.setPermissions({}));
    const QString expected = QStringLiteral("「%1」を読み込めません。読み込む権限がありません。").arg(locked);
    const int answer = test_support::RunAsSecondUser(shared->path(), [&] {
        const QString got = message(locked);
        if (got == expected)
            return 0;
        std::fprintf(stderr, "%s\n", got.toUtf8().constData());
        return 1;
    });
    // Without a second user the check cannot run, so the test is skipped rather than failed.
    if (answer == test_support::NoSecondUser)
        GTEST_SKIP() << "no second user to read as";
    EXPECT_EQ(answer, 0);
}

// A PSD file whose sections claim more than it holds is read whole, for its
// reader to say where it breaks; a file without the PSD signature only as far
// as its header, which is all the reader looks at before it says so.
TEST(FileStreamBuf, FileIsReadWholeOrAsFarAsItsHeaderWithoutTheSignature)
{
    const QTemporaryDir dir;
    // Just over 3 MiB of a repeating pattern, without the PSD signature.
    QByteArray bytes(3 * 1024 * 1024 + 5, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    QFile f(dir.filePath(QStringLiteral("a.psd")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    {
        TFileStreamBuf s(f.fileName());
        // Without the signature only the 26-byte header is kept.
        ASSERT_EQ(s.Size(), 26);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(s.Data()), 26), bytes.left(26));
    }
    bytes.replace(0, 4, "8BPS");
    // With the signature in place and a colour-mode length reaching past the end, the whole file
    // is kept for the reader to fail on.
    bytes.replace(26, 4, "\xff\xff\xff\xff"); // colour-mode data past the end
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    TFileStreamBuf s(f.fileName());
    ASSERT_EQ(s.Size(), bytes.size());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(s.Data()), bytes.size()), bytes);
    s.Seek(bytes.size() - 2);
    // The last two bytes read back big-endian from the kept data, so the file's very end was read.
    EXPECT_EQ(s.ReadBin(2), quint64(quint8(bytes[bytes.size() - 2])) << 8 | quint8(bytes[bytes.size() - 1]));
}

} // namespace
