// The reading side of the user's files: one opening that reads regular files
// only (pipes, devices, folders and link loops are refused at once), a bound
// on settings and list files, lists and settings files that are not their
// kind of text kept aside and told, and a keeping aside that never gives up
// silently.
#include "SampleItems.h"
#include "SampleSettings.h"

#include "controls/FileProblemNotice.h"
#include "controls/RTTIFormPosition.h"
#include "persistence/RegularFileRead.h"
#include "persistence/SectionFileManager.h"
#include "persistence/TextAutoDetect.h"
#include "persistence/UnreadableFile.h"
#include "support/InjectedWriteFailure.h"
#include "support/RandomBytes.h"
#include "support/TempHome.h"
#include "support/OtherUser.h"
#include "support/PipeGuard.h"
#include "support/ProcessReads.h"
#include "support/TestDialogRunner.h"
#include "support/Watchdog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cstdio>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

class FileReadingTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        TakeFileProblems();
    }

public:
    // What stands in place of a document the user thinks is a file.
    enum class TOddity { Fifo, Device, Folder, LinkLoop };
    QString MakeOddity(TOddity Kind, const QString& Relative) const
    {
        const QString path = HomePath(Relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        switch (Kind) {
        case TOddity::Fifo: EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
        case TOddity::Device: EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); break;
        case TOddity::Folder: EXPECT_TRUE(QDir().mkpath(path)); break;
        case TOddity::LinkLoop: EXPECT_TRUE(QFile::link(path, path)); break;
        }
        return path;
    }
    QStringList KeptBeside(const QString& Path) const
    {
        const QFileInfo info(Path);
        return info.dir().entryList({info.fileName() + QStringLiteral(".unreadable-*")},
                                    QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

struct TOddCase
{
    const char* why;
    FileReadingTest::TOddity kind;
};
const TOddCase OddCases[] = {
    {"a pipe", FileReadingTest::TOddity::Fifo},
    {"a device", FileReadingTest::TOddity::Device},
    {"a folder", FileReadingTest::TOddity::Folder},
    {"a link to itself", FileReadingTest::TOddity::LinkLoop},
};

} // namespace

// Each reader that takes outside bytes refuses what is not a regular file at
// once, naming it, instead of waiting on a pipe or reading a device forever.
// A reader that waits on the pipe fails the test (the guard lets the pipe go)
// and the program goes on.
TEST_F(FileReadingTest, EveryReaderRefusesWhatIsNotARegularFileAtOnce)
{
    QStringList songs;
    for (const TOddCase& c : OddCases)
        songs << MakeOddity(c.kind, QStringLiteral("songs/%1.mid").arg(int(c.kind)));
    TPipeGuard guard(songs);
    for (const TOddCase& c : OddCases) {
        SCOPED_TRACE(c.why);
        const QString song = songs[&c - OddCases];
        try {
            ReadAllBytes(song);
            ADD_FAILURE() << "read";
        } catch (const EFileRefused& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("「%1」").arg(song))) << e.what();
        }
        EXPECT_THROW(LoadTextFileAutoDetect(song), EFileRefused);
        EXPECT_THROW(ReadRegularFileBytes(song, MaxSettingsFileBytes), EFileRefused);
        EXPECT_THROW(ReadRegularFileHead(song, 32), EFileRefused);
    }
    EXPECT_TRUE(guard.Finish()) << "a reader waited on the pipe";
    EXPECT_THROW(ReadAllBytes(HomePath("none.mid")), EFileNotFoundException);
    EXPECT_THROW(ReadAllBytes(HomePath("no/none.mid")), EDirectoryNotFoundException);
}

// What the user reads about a failed read: our own words, never the
// system's text (in the system's language).
TEST(ReadFailureReason, CommonErrorsHaveTheirOwnWordsOthersOneOfOurs)
{
    const struct {
        int error;
        const char* reason;
    } cases[] = {
        {EACCES, "読み込む権限がありません"},
        {EPERM, "読み込む権限がありません"},
        {ENOENT, "ファイルが見つかりません"},
        {EIO, "ディスクから読み取れませんでした（読み取りエラー）"},
        {ENOMEM, "思わぬエラーで読み込めませんでした"},
        {0, "思わぬエラーで読み込めませんでした"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ReadFailureReason(c.error), QString::fromUtf8(c.reason));
    }
}

// A file that opens but cannot be read, and one the user may not read, are
// told in the user's words by every reader, naming the file.
TEST_F(FileReadingTest, AFileThatCannotBeReadIsToldInTheUsersWords)
{
    const auto messages = [](const QString& Path) {
        QStringList got;
        for (const std::function<void()>& read : std::initializer_list<std::function<void()>>{
                 [&] { ReadRegularFileBytes(Path, MaxSettingsFileBytes); }, [&] { ReadRegularFileHead(Path, 32); }}) {
            try {
                read();
                got << QStringLiteral("read");
            } catch (const EInOutError& e) {
                got << QString::fromUtf8(e.what());
            }
        }
        QByteArray bytes;
        QString error;
        ReadSettingsFileBytes(Path, bytes, error);
        return got << error;
    };
    // Reading the process's memory from address 0 fails as a disk error does.
    const QString mem = QStringLiteral("/proc/self/mem");
    EXPECT_EQ(messages(mem),
              QStringList(3, QStringLiteral("「%1」を読み込めません。ディスクから読み取れませんでした（読み取りエラー）。").arg(mem)));

    // Read by a user other than the superuser, who reads it anyway.
    const auto shared = test_support::SharedFolder(0755);
    ASSERT_TRUE(shared);
    const QString locked = shared->filePath(QStringLiteral("locked.ini"));
    QFile file(locked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Number=1\r\n");
    file.close();
    ASSERT_TRUE(file.setPermissions({}));
    const QStringList expected(3, QStringLiteral("「%1」を読み込めません。読み込む権限がありません。").arg(locked));
    const int answer = test_support::RunAsSecondUser(shared->path(), [&] {
        const QStringList got = messages(locked);
        if (got == expected)
            return 0;
        std::fprintf(stderr, "%s\n", got.join(u'\n').toUtf8().constData());
        return 1;
    });
    if (answer == test_support::NoSecondUser)
        GTEST_SKIP() << "no second user to read as";
    EXPECT_EQ(answer, 0);
}

// A pipe, device or link loop in place of a list file is refused at once, kept
// aside (the next start reads a list again) and reported naming the file; a
// folder stays where it is and is reported. The items stay as they were.
TEST_F(FileReadingTest, AListFileThatIsNoRegularFileIsRefusedKeptAsideAndTold)
{
    QStringList paths;
    for (const TOddCase& c : OddCases)
        paths << MakeOddity(c.kind, QStringLiteral("lists/%1/List.ini").arg(int(c.kind)));
    TPipeGuard guard(paths);
    for (const TOddCase& c : OddCases) {
        SCOPED_TRACE(c.why);
        const QString path = paths[&c - OddCases];
        TSampleList list;
        list.AddNew()->FName = QStringLiteral("kept");
        list.SetFilename(path);
        list.LoadFromFile();
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Items(0)->FName, QStringLiteral("kept"));
        const QStringList problems = TakeFileProblems();
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].contains(QStringLiteral("「%1」").arg(path))) << problems[0].toStdString();
        if (c.kind == TOddity::Folder) {
            EXPECT_TRUE(QFileInfo(path).isDir());
            EXPECT_TRUE(KeptBeside(path).isEmpty());
        } else {
            EXPECT_EQ(KeptBeside(path).size(), 1);
            EXPECT_TRUE(problems[0].contains(KeptBeside(path).value(0))) << problems[0].toStdString();
            list.SaveToFile();
            EXPECT_TRUE(ReadFile(path).contains("Name=kept"));
        }
    }
    EXPECT_TRUE(guard.Finish()) << "the list waited on the pipe";
}

// A list, section or settings file larger than any real one (a sparse 4 GB
// file) is refused before any of it is read (the process's count of bytes
// read does not move by a MiB), kept aside and told, naming the file and the
// bound in MiB.
TEST_F(FileReadingTest, ASettingsFileAboveTheBoundIsRefusedWithoutReadingIt)
{
    const TWatchdog watchdog(CurrentTestName(), 60s);
    for (const QString& name : {QStringLiteral("List.ini"), QStringLiteral("Sections.ini"), QStringLiteral("Window.ini")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = WriteFile(name, "[0]\r\nName=a\r\n");
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), qint64(4) << 30), 0);
        const qint64 readBefore = ProcessReadBytes();
        ASSERT_GE(readBefore, 0) << "the system does not count the bytes read";
        if (name == QStringLiteral("List.ini")) {
            TSampleList list;
            list.SetFilename(path);
            list.LoadFromFile();
            EXPECT_EQ(list.Count(), 0);
        } else if (name == QStringLiteral("Sections.ini")) {
            TSectionFileManager sections;
            EXPECT_FALSE(sections.LoadFromFile(path));
        } else {
            TSampleSettings settings;
            settings.SetFilename(path);
            EXPECT_FALSE(settings.LoadFromFile());
        }
        EXPECT_LT(ProcessReadBytes() - readBefore, qint64(1) << 20) << "the file was read";
        const QStringList problems = TakeFileProblems();
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].contains(QStringLiteral("「%1」は大きすぎます（4096 MiB、上限 64 MiB）").arg(path)))
            << problems[0].toStdString();
        ASSERT_EQ(KeptBeside(path).size(), 1);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    // Right at the bound is still read.
    const QString edge = WriteFile("Edge.ini", QByteArray());
    ASSERT_EQ(::truncate(QFile::encodeName(edge).constData(), MaxSettingsFileBytes), 0);
    EXPECT_EQ(ReadRegularFileBytes(edge, MaxSettingsFileBytes).size(), MaxSettingsFileBytes);
    EXPECT_THROW(ReadRegularFileBytes(edge, MaxSettingsFileBytes - 1), EFileRefused);
}

// Bytes that only decode as text are no list: kept aside before the next
// save and told, and the save then writes a list of its own beside them.
// Lists as the writer writes them, older hand-made ones and blank files stay.
TEST_F(FileReadingTest, AListFileThatIsNoListTextIsKeptAsideAndTold)
{
    const QByteArray random = RandomBytes(2000, 7);
    const QString path = WriteFile("PSD/PSDList.Ini", random);
    TSampleList list;
    list.SetFilename(path);
    list.LoadFromFile();
    EXPECT_EQ(list.Count(), 0);
    const QStringList problems = TakeFileProblems();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("リストとして読めません"))) << problems[0].toStdString();
    ASSERT_EQ(KeptBeside(path).size(), 1);
    EXPECT_EQ(ReadFile(QFileInfo(path).dir().filePath(KeptBeside(path)[0])), random);
    list.AddNew()->FName = QStringLiteral("new");
    list.SaveToFile();
    EXPECT_TRUE(ReadFile(path).contains("Name=new"));

    struct Case { const char* why; QByteArray bytes; int items; };
    const Case lists[] = {
        {"as written", "\xEF\xBB\xBF[0]\r\nName=a\r\nValue=1\r\n", 1},
        {"no mark, LF only, blanks", "  [0]  \nName=a\n\n[1]\nName=b\n", 2},
        {"empty", "", 0},
    };
    for (const Case& c : lists) {
        SCOPED_TRACE(c.why);
        TSampleList good;
        good.SetFilename(WriteFile("good.ini", c.bytes));
        good.LoadFromFile();
        EXPECT_EQ(good.Count(), c.items);
        EXPECT_EQ(TakeFileProblems(), QStringList());
        EXPECT_TRUE(KeptBeside(HomePath("good.ini")).isEmpty());
    }
}

namespace {

QByteArray Utf16(const char16_t* Text, bool BigEndian)
{
    QByteArray out;
    for (const char16_t* c = Text; *c; ++c) {
        const char high = char(*c >> 8), low = char(*c & 0xff);
        out.append(BigEndian ? high : low).append(BigEndian ? low : high);
    }
    return out;
}

} // namespace

// The check that decides whether a list file is a list and the two list
// readers (the item list and the numbered section file of costumes and
// elements) go by one rule, whatever form a hand or another program gave
// the file: a file either reads whole in both readers (every item, in the
// order of its headers, whatever numbers they hold; nothing kept aside or
// told; the file left as it is), or the check and both readers refuse it,
// keep it aside untouched and tell why. Never a part of the items, never an
// item made of what stands before the first header.
TEST_F(FileReadingTest, EveryListReaderReadsAListFileWholeOrRefusesIt)
{
    const QByteArray mark = "\xEF\xBB\xBF";
    const char16_t* const twoItems = u"[0]\r\nName=a\r\n[1]\r\nName=b\r\n";
    const QString notUtf8 = QStringLiteral("UTF-8 のテキストではな");
    const struct
    {
        const char* Why;
        QByteArray Bytes;
        QStringList Items; // as both readers read them
        // Refused: a piece of what the user is told (the section file reader
        // refuses bytes that are no UTF-8 before it looks at their lines).
        const char* Told = nullptr;
    } cases[] = {
        // The headers as this program writes them, and as a hand writes them.
        {"as written", mark + "[0]\r\nName=a\r\n[1]\r\nName=b\r\n", {"a:7", "b:7"}},
        {"the mark written twice", mark + mark + "[0]\r\nName=a\r\n", {"a:7"}},
        {"the mark written twice, two items", mark + mark + "[0]\r\nName=a\r\n[1]\r\nName=b\r\n", {"a:7", "b:7"}},
        {"the mark three times, LF", mark + mark + mark + "[0]\nName=a\nValue=2\n", {"a:2"}},
        {"nothing but the mark, twice", mark + mark, {}},
        {"nothing but blank lines", "\r\n  \r\n\t\r\n", {}},
        {"blanks round the numbers", mark + "[ 0 ]\r\nName=a\r\n[ 1 ]\r\nName=b\r\n", {"a:7", "b:7"}},
        {"a blank after the number", "[0 ]\r\nName=a\r\n[1 ]\r\nName=b\r\n", {"a:7", "b:7"}},
        {"tabs in and round the headers", "[\t0\t]\nName=a\n\t[ 1]\t\nName=b\n", {"a:7", "b:7"}},
        {"CR line ends", mark + mark + "[ 0 ]\rName=a\r[1\t]\rName=b", {"a:7", "b:7"}},
        {"leading zeros", "[00]\r\nName=a\r\n[01]\r\nName=b\r\n", {"a:7", "b:7"}},
        // The numbers only mark where an item begins.
        {"numbered from 1", mark + "[1]\r\nName=a\r\n[2]\r\nName=b\r\n", {"a:7", "b:7"}},
        {"a number left out", mark + "[0]\r\nName=a\r\n[2]\r\nName=b\r\n", {"a:7", "b:7"}},
        {"a number written twice", mark + "[0]\r\nName=a\r\n[0]\r\nName=b\r\n", {"a:7", "b:7"}},
        {"numbers out of order", mark + "[1]\r\nName=a\r\n[0]\r\nName=b\r\n", {"a:7", "b:7"}},
        {"two lists joined, each with its mark", mark + "[0]\r\nName=a\r\n" + mark + "[0]\r\nName=b\r\n",
         {"a:7", "b:7"}},
        {"full-width digits", mark + "[０]\r\nName=a\r\n[１]\r\nName=b\r\n", {"a:7", "b:7"}},
        {"full-width brackets", mark + "［0］\r\nName=a\r\n［ １ ］\r\nName=b\r\n", {"a:7", "b:7"}},
        {"a comment after the header", mark + "[0] ;the first\r\nName=a\r\n[1]# the second\r\nName=b\r\n",
         {"a:7", "b:7"}},
        {"a header with no lines", mark + "[0]\r\n[1]\r\nName=b\r\n[2]\r\n", {":7", "b:7", ":7"}},
        // Before the first header: nothing that could be an item.
        {"a comment before the first header", mark + "; made by hand\r\n[0]\r\nName=a\r\n", {"a:7"}},
        {"blank lines before the first header", mark + "\r\n \r\n[0]\r\nName=a\r\n", {"a:7"}},
        {"comments of every kind before the first header", "# one\n// two\n;three\n[0]\nName=a\n", {"a:7"}},
        {"a setting before the first header", mark + "Name=a\r\n[0]\r\nName=b\r\n", {},
         "1 行目「Name=a」が最初の項目の見出しより前にあります"},
        // A line that opens an item without being a header no reader reads.
        {"a header with a word", mark + "[0]\r\nName=a\r\n[Item1]\r\nName=b\r\n", {},
         "3 行目「[Item1]」は項目の見出しではありません"},
        {"a header with text after it", mark + "[0]\r\nName=a\r\n[1] the second\r\nName=b\r\n", {},
         "3 行目「[1] the second」は項目の見出しではありません"},
        {"a negative number", mark + "[0]\r\nName=a\r\n[-1]\r\nName=b\r\n", {}, "3 行目「[-1]」"},
        {"a header that is not closed", mark + "[0]\r\nName=a\r\n[1\r\nName=b\r\n", {}, "3 行目「[1」"},
        {"an empty header among the items", mark + "[0]\r\nName=a\r\n[]\r\nName=b\r\n", {}, "3 行目「[]」"},
        // No list at all.
        {"no header at all", mark + "Name=a\r\nValue=1\r\n", {}, "項目の見出しがひとつもありません"},
        {"a sync tool's text", "conflicted copy: see the server\r\n", {}, "項目の見出しがひとつもありません"},
        {"text after the mark written twice", mark + mark + "hello\r\n", {}, "項目の見出しがひとつもありません"},
        {"comments only", mark + "; nothing yet\r\n", {}, "項目の見出しがひとつもありません"},
        {"headers without a number", mark + "[Base]\r\nName=a\r\n[ ]\r\n[]\r\nName=b\r\n", {},
         "項目の見出しがひとつもありません"},
        {"headers of words only", mark + "[Item0]\r\nName=a\r\n[Item1]\r\nName=b\r\n", {},
         "項目の見出しがひとつもありません"},
        // Saved as UTF-16: its brackets are there, with NULs between.
        {"UTF-16 with its mark", "\xFF\xFE" + Utf16(twoItems, false), {}, "UTF-16"},
        {"UTF-16 with its mark, big-endian", "\xFE\xFF" + Utf16(twoItems, true), {}, "UTF-16"},
        {"UTF-16 without a mark", Utf16(twoItems, false), {}, "UTF-16"},
        {"UTF-16 without a mark, big-endian", Utf16(twoItems, true), {}, "UTF-16"},
    };
    // Each reader answers the items it read, or nothing when it refused;
    // the check answers an empty list for a file it lets the readers read.
    struct TReader
    {
        const char* Name;
        std::function<std::optional<QStringList>(const QString&)> Read;
    };
    const auto summary = [](const TSampleList& List) {
        QStringList items;
        for (const TSampleItem* item : List)
            items << QStringLiteral("%1:%2").arg(item->FName).arg(item->FValue);
        return items;
    };
    const TReader readers[] = {
        {"the check",
         [](const QString& File) -> std::optional<QStringList> {
             QString text;
             if (!ReadTextUtf8OrAnsi(text, File))
                 return std::nullopt;
             const QString fault = ItemListTextFault(SplitTextLineViews(text));
             EXPECT_EQ(IsItemListText(SplitTextLineViews(text)), fault.isEmpty());
             if (fault.isEmpty())
                 return QStringList();
             KeepUnreadableFile(File, NotItemListText(File, fault));
             return std::nullopt;
         }},
        {"item list",
         [&](const QString& File) -> std::optional<QStringList> {
             TSampleList list;
             if (!list.ReadListFile(File))
                 return std::nullopt;
             return summary(list);
         }},
        {"section file",
         [&](const QString& File) -> std::optional<QStringList> {
             TSectionFileManager file;
             if (!file.LoadListFromFile(File))
                 return std::nullopt;
             TSampleSectionList list;
             list.LoadFromSections(file);
             return summary(list);
         }},
    };
    for (const auto& c : cases) {
        for (const TReader& reader : readers) {
            SCOPED_TRACE(std::string(c.Why) + ", " + reader.Name);
            const QString path = WriteFile("List.ini", c.Bytes);
            for (const QString& kept : KeptBeside(path))
                QFile::remove(QFileInfo(path).dir().filePath(kept));
            const std::optional<QStringList> read = reader.Read(path);
            const QStringList told = TakeFileProblems();
            if (!c.Told) {
                const bool check = &reader == &readers[0];
                EXPECT_EQ(read, std::optional<QStringList>(check ? QStringList() : c.Items));
                EXPECT_EQ(told, QStringList());
                EXPECT_EQ(KeptBeside(path), QStringList());
                EXPECT_EQ(ReadFile(path), c.Bytes);
                continue;
            }
            EXPECT_EQ(read, std::nullopt);
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].startsWith(QStringLiteral("「%1」は").arg(path))) << told[0].toStdString();
            const bool notUtf8Bytes = told[0].contains(notUtf8);
            EXPECT_TRUE(told[0].contains(QString::fromUtf8(c.Told)) || (notUtf8Bytes && &reader == &readers[2]))
                << told[0].toStdString();
            const QStringList kept = KeptBeside(path);
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(ReadFile(QFileInfo(path).dir().filePath(kept[0])), c.Bytes);
            EXPECT_FALSE(QFileInfo::exists(path));
        }
    }
}

// Random bytes in a settings file (read as code-page text they are lines of
// anything) load nothing: the file is moved aside before the next save,
// the user is told naming it and its kept copy, and the save then writes a
// settings file of its own in its place. The same for a window file.
TEST_F(FileReadingTest, RandomBytesAreKeptAsideAndToldAndTheSaveWritesBesideThem)
{
    const struct
    {
        const char* Why;
        QByteArray Bytes;
    } cases[] = {
        {"2000 random bytes", RandomBytes(2000, 3)},
        {"100 random bytes", RandomBytes(100, 5)},
        {"another program's text", "<?xml version=\"1.0\"?>\n<settings left=\"5\"/>\n"},
        {"one word", "hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        const QString path = WriteFile("Sample.ini", c.Bytes);
        TSampleSettings settings;
        settings.FNumber = 9;
        settings.SetFilename(path);
        EXPECT_FALSE(settings.LoadFromFile());
        EXPECT_EQ(settings.FNumber, 9) << "the object stays as it was";
        const QStringList kept = KeptBeside(path);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(ReadFile(QFileInfo(path).dir().filePath(kept[0])), c.Bytes);
        const QStringList told = TakeFileProblems();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("「%1」はこのプログラムの設定ファイルとして読めません").arg(path)))
            << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(kept[0])) << told[0].toStdString();

        settings.SaveToFile();
        EXPECT_TRUE(ReadFile(path).contains("Number=9\r\n"));
        QFile::remove(QFileInfo(path).dir().filePath(kept[0]));
    }

    const QByteArray random = RandomBytes(700, 17);
    const QString window = WriteFile("Window.ini", random);
    TRTTIFormBounds bounds;
    bounds.SetFilename(window);
    EXPECT_FALSE(bounds.LoadFromFile());
    ASSERT_EQ(KeptBeside(window).size(), 1);
    EXPECT_EQ(TakeFileProblems().size(), 1);
}

// Whatever a settings writer (this one or an older one) or a hand made is
// read as before: nothing kept aside, nothing told, the file left as it is.
TEST_F(FileReadingTest, EveryRealSettingsFileReadsAsBefore)
{
    const struct
    {
        const char* Why;
        QByteArray Bytes;
        int Number; // as read (0: the default)
    } cases[] = {
        {"as written: mark, CR LF", "\xEF\xBB\xBFNumber=5\r\nText=a\r\n", 5},
        {"empty", "", 0},
        {"blank lines", "\r\n  \r\n\t\r\n", 0},
        {"LF, no mark", "Text=a\nNumber=5\n", 5},
        {"CR only", "Number=5\rText=a\r", 5},
        {"no line break at the end", "Number=5", 5},
        {"some keys only (an older version)", "\xEF\xBB\xBFText=a\r\n", 0},
        {"only keys this version does not know", "\xEF\xBB\xBFVolume=3\r\nOld_Name.x=1\r\n", 0},
        {"section headers only", "[Settings]\r\n[Window]\r\n", 0},
        {"a section header and its keys", "[Settings]\r\nNumber=5\r\n", 5},
        {"comments", "; made by hand\r\n# a note\r\n// another\r\nNumber=5\r\n", 5},
        {"comments only", "; nothing yet\r\n", 0},
        {"written by hand: blanks round the name", "  Number =5\r\n", 5},
        {"a note typed beside a setting", "Number=5\r\nchange this later!\r\n", 5},
        {"the mark written twice", "\xEF\xBB\xBF\xEF\xBB\xBFText=a\r\nNumber=5\r\n", 5},
        {"the mark written twice before the setting read", "\xEF\xBB\xBF\xEF\xBB\xBFNumber=5\r\n", 5},
        {"code page 932 text", "Number=5\r\nText=\x82\xa0\x82\xa2\r\n", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        const QString path = WriteFile("Sample.ini", c.Bytes);
        TSampleSettings settings;
        settings.SetFilename(path);
        EXPECT_TRUE(settings.LoadFromFile());
        EXPECT_EQ(settings.FNumber, c.Number);
        EXPECT_EQ(TakeFileProblems(), QStringList());
        EXPECT_EQ(KeptBeside(path), QStringList());
        EXPECT_EQ(ReadFile(path), c.Bytes);
    }

    // Every line a settings class writes reads back as its settings text.
    TRTTIFormBounds written;
    written.SetFilename(HomePath("Window.ini"));
    written.SetWidth(321);
    written.SaveToFile();
    TRTTIFormBounds read;
    read.SetFilename(written.Filename());
    EXPECT_TRUE(read.LoadFromFile());
    EXPECT_EQ(read.Width(), 321);
    EXPECT_EQ(TakeFileProblems(), QStringList());
}

// However many copies were kept in the same second, the next one gets a name
// of its own: no copy is ever written over.
TEST_F(FileReadingTest, KeepingAsideNeverRunsOutOfNames)
{
    const QString path = HomePath("List.ini");
    // The names of a few seconds around now are taken a hundred and more
    // times over, as a hundred failed starts in one second would leave them.
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = -1; s <= 3; ++s) {
        const QString stem = path + QStringLiteral(".unreadable-") + now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        WriteFile(QFileInfo(stem).fileName(), "old");
        for (int n = 2; n <= 120; ++n)
            WriteFile(QFileInfo(stem).fileName() + u'-' + QString::number(n), "old");
    }
    const int before = int(KeptBeside(path).size());
    WriteFile("List.ini", "unreadable");
    const QString kept = KeepUnreadableFile(path);
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(ReadFile(kept), "unreadable");
    EXPECT_EQ(int(KeptBeside(path).size()), before + 1);
    EXPECT_FALSE(QFileInfo::exists(path));
    for (const QString& name : KeptBeside(path)) {
        if (name != QFileInfo(kept).fileName()) {
            EXPECT_EQ(ReadFile(HomePath(name)), "old") << name.toStdString();
        }
    }
}

// When the file cannot be moved out of its name (the system refuses it as
// the list is read), nothing is saved over it and the user is told.
TEST_F(FileReadingTest, AFileThatCannotBeKeptAsideIsNeverSavedOver)
{
    const QByteArray random = RandomBytes(2000, 11);
    const QString path = WriteFile(QStringLiteral("refused/list.ini"), random);
    TSampleList list;
    list.SetFilename(path);
    {
        const TInjectedWriteFailure refused(EACCES, HomePath(QStringLiteral("refused")));
        list.LoadFromFile();
    }
    const QStringList problems = TakeFileProblems();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("このファイルには保存しません"))) << problems[0].toStdString();
    EXPECT_TRUE(KeptBeside(path).isEmpty());

    list.AddNew()->FName = QStringLiteral("new");
    EXPECT_THROW(list.SaveToFile(), EFCreateError);
    EXPECT_EQ(ReadFile(path), random);

    // Once the user moved it away, saving goes on.
    ASSERT_TRUE(QFile::rename(path, HomePath("moved.ini")));
    list.SaveToFile();
    EXPECT_TRUE(ReadFile(path).contains("Name=new"));
}

// What persistence collects is shown in one box over the window once the
// event loop runs, through the dialog runner; a long run is cut short.
TEST_F(FileReadingTest, ReportedProblemsAreShownOnceTheEventLoopRuns)
{
    TTestDialogRunner runner;
    InstallFileProblemNotice();
    const auto restore = qScopeGuard([] { UninstallFileProblemNotice(); });
    ReportFileProblem(QStringLiteral("「a」を読み込めません。"));
    ReportFileProblem(QStringLiteral("「b」を読み込めません。"));
    EXPECT_EQ(runner.Messages, QStringList());
    QCoreApplication::processEvents();
    EXPECT_EQ(runner.Messages, QStringList{QStringLiteral("「a」を読み込めません。\n\n「b」を読み込めません。")});

    for (int i = 0; i < 25; ++i)
        ReportFileProblem(QString::number(i));
    QCoreApplication::processEvents();
    ASSERT_EQ(runner.Messages.size(), 2);
    EXPECT_TRUE(runner.Messages[1].startsWith(QStringLiteral("0\n\n1\n\n")));
    EXPECT_TRUE(runner.Messages[1].endsWith(QStringLiteral("19\n\nほかに 5 件の問題がありました。")));
}
