#include "persistence/AppFolder.h"
#include "persistence/TextFile.h"
#include "persistence/WriteFailure.h"
#include "support/FileSizeLimit.h"
#include "support/InjectedWriteFailure.h"
#include "support/LocaleGuard.h"
#include "support/TempHome.h"
#include "support/TwoPrograms.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <QDateTime>
#include <QFile>
#include <QSet>

#include <array>
#include <clocale>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the test body with the working directory in a folder of its own, so
// that a stray relative write would show up there.
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const QString& Path) : FOld(QDir::currentPath())
    {
        QDir().mkpath(Path);
        QDir::setCurrent(Path);
    }
    ~WorkingDirectory() { QDir::setCurrent(FOld); }

private:
    QString FOld;
};

QStringList Entries(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QString CreateErrorOf(const std::function<void()>& Write)
{
    try {
        Write();
    } catch (const EFCreateError& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("no error");
}

// The error of Write run under a file-size limit of 64 bytes, which makes a
// longer write fail part-way as a full disk would.
QString CreateErrorUnderSizeLimit(const std::function<void()>& Write)
{
    const TFileSizeLimit limit;
    return limit.Active() ? CreateErrorOf(Write) : QStringLiteral("no limit");
}

} // namespace

class FileWriterTest : public TempHomeTest
{
protected:
    void TearDown() override
    {
        ClearAppFolderRoot();
        TempHomeTest::TearDown();
    }
};

TEST_F(FileWriterTest, FailuresNameThePathInTheMessage)
{
    WriteFile("folder/inner", "x");
    const struct {
        const char* why;
        QString path;
    } cases[] = {
        {"missing folder", HomePath("no/such/folder/a.ini")},
        {"a folder stands at the path", HomePath("folder")},
        {"a file stands where the folder should be", HomePath("folder/inner/a.ini")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString message = CreateErrorOf([&] { SaveStringsUtf8({"a"}, c.path); });
        const QString prefix = QStringLiteral("Cannot create file \"%1\". ").arg(c.path);
        EXPECT_TRUE(message.startsWith(prefix)) << message.toStdString();
        EXPECT_GT(message.size(), prefix.size()) << "the reason is missing";
    }
    EXPECT_EQ(Entries(HomePath("folder")), QStringList{"inner"});
}

TEST_F(FileWriterTest, EmptyPathIsRefusedAndNothingIsWritten)
{
    const WorkingDirectory cwd(HomePath("cwd"));
    EXPECT_EQ(CreateErrorOf([] { SaveBytesToFile("x", QString()); }),
              QStringLiteral("Cannot create file \"\". No file name was given."));
    EXPECT_THROW(SaveStringsUtf8Bom({"a"}, QString()), EFCreateError);
    EXPECT_EQ(Entries(HomePath("cwd")), QStringList());
}

TEST_F(FileWriterTest, AFailedWriteLeavesTheOldFileWhole)
{
    const QByteArray old("Number=1\r\n");
    const QString path = WriteFile("keep/x.ini", old);

    const QString message = CreateErrorUnderSizeLimit([&] { SaveBytesToFile(QByteArray(4096, 'z'), path); });

    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path))) << message.toStdString();
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(Entries(HomePath("keep")), QStringList{"x.ini"}) << "the temporary file was left behind";

    // Without the limit the same write replaces the file.
    SaveStringsUtf8Bom({"Number=2"}, path);
    EXPECT_EQ(ReadFile(path), QByteArray("\xEF\xBB\xBFNumber=2\r\n"));
    EXPECT_EQ(Entries(HomePath("keep")), QStringList{"x.ini"});
}

// The reason the system gave for a write that failed part-way is in the
// message (here the file-size limit; a full disk gives "No space left on
// device" the same way).
TEST_F(FileWriterTest, AFailedWriteNamesTheSystemsReason)
{
    const QString path = HomePath("x.ini");
    const QString bytes = CreateErrorUnderSizeLimit([&] { SaveBytesToFile(QByteArray(4096, 'z'), path); });
    const QString lines =
        CreateErrorUnderSizeLimit([&] { SaveStringsUtf8Bom(QStringList(500, QStringLiteral("Name=x")), path); });
    EXPECT_EQ(bytes, QStringLiteral("Cannot create file \"%1\". File too large").arg(path));
    EXPECT_EQ(lines, QStringLiteral("Cannot create file \"%1\". File too large").arg(path));
}

// What the user reads about a failed write is Japanese, whatever the system
// error: our own words for every error a write meets, generic words with the
// error's number for the rest, never the system's English text.
TEST(WriteFailureReason, EveryErrorIsToldInTheUsersWords)
{
    const TLocaleMessages english;
    const struct {
        int error;
        const char* reason;
    } cases[] = {
        {ENOSPC, "ディスクの空き容量が足りません"},
        {EDQUOT, "ディスクの空き容量が足りません"},
        {EACCES, "書き込む権限がありません"},
        {EPERM, "書き込む権限がありません"},
        {EROFS, "読み取り専用のディスクです"},
        {ENOENT, "保存先のフォルダが見つかりません"},
        {ENAMETOOLONG, "ファイル名が長すぎます"},
        {EIO, "ディスクに書き込めませんでした（書き込みエラー）"},
        {EFBIG, "ファイルが大きすぎて書き込めません"},
        {ENOTDIR, "保存先のフォルダの途中に、フォルダでないものがあります"},
        {EINVAL, "このディスクではこの書き込みができません"},
        {ENOTCONN, "保存先のディスクとの接続が切れています"},
        {EDOM, "思わぬエラーで書き込めませんでした（エラー番号 33）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(WriteFailureReason(c.error), QString::fromUtf8(c.reason));
    }
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (int error = 1; error < 134; ++error)
        EXPECT_FALSE(WriteFailureReason(error).contains(latin)) << qPrintable(WriteFailureReason(error));
    EXPECT_EQ(WriteFailureReason(QStringLiteral("The GIF file could not be written.")),
              QStringLiteral("思わぬエラーで書き込めませんでした"));
}

namespace {

EFWriteError WriteErrorRaisedBy(const std::function<void()>& Write)
{
    try {
        Write();
    } catch (const EFWriteError& e) {
        return e;
    }
    return EFWriteError("no error", QString(), QString());
}

} // namespace

// The writer's error carries the path and the reason in the user's words
// apart from its message: from the system error where the write failed
// (injected, a missing folder, a write cut short), from the writer's own
// words for a write without a name.
TEST_F(FileWriterTest, TheErrorNamesTheFileAndTheReasonInTheUsersWords)
{
    const TLocaleMessages english;
    const QString path = WriteFile("data/x.ini", "old");
    const struct {
        const char* why;
        QString path;
        std::function<void()> write;
        QString message;
        const char* reason;
    } cases[] = {
        {"no space", path,
         [&] {
             const TInjectedWriteFailure full(ENOSPC, HomePath("data"));
             SaveStringsUtf8({"a"}, path);
         },
         "No space left on device", "ディスクの空き容量が足りません"},
        {"read-only disk", path,
         [&] {
             const TInjectedWriteFailure full(EROFS, HomePath("data"));
             SaveBytesToFile("a", path, TFileDurability::Cached);
         },
         "Read-only file system", "読み取り専用のディスクです"},
        {"missing folder", HomePath("gone/a.ini"), [&] { SaveStringsUtf8({"a"}, HomePath("gone/a.ini")); },
         "No such file or directory", "保存先のフォルダが見つかりません"},
        {"cached, missing folder", HomePath("gone/a.png"),
         [&] { SaveBytesToFile("a", HomePath("gone/a.png"), TFileDurability::Cached); }, "No such file or directory",
         "保存先のフォルダが見つかりません"},
        {"cut short", path,
         [&] {
             const TFileSizeLimit limit;
             ASSERT_TRUE(limit.Active());
             SaveBytesToFile(QByteArray(4096, 'z'), path);
         },
         "File too large", "ファイルが大きすぎて書き込めません"},
        {"no name", QString(), [] { SaveBytesToFile("a", QString()); }, "No file name was given.",
         "保存先のファイル名が決まっていません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const EFWriteError e = WriteErrorRaisedBy(c.write);
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Cannot create file \"%1\". %2").arg(c.path, c.message));
        EXPECT_EQ(e.FileName(), c.path);
        EXPECT_EQ(e.UserReason(), QString::fromUtf8(c.reason));
    }
    // Nothing was written over the old file; with the failure gone the same
    // save writes.
    EXPECT_EQ(ReadFile(path), QByteArray("old"));
    EXPECT_EQ(Entries(HomePath("data")), QStringList{"x.ini"});
    SaveStringsUtf8({"a"}, path);
    EXPECT_EQ(ReadFile(path), QByteArray("a\r\n"));
}

// An injected failure reaches only the files below its folder.
TEST_F(FileWriterTest, AnInjectedFailureStaysInItsFolder)
{
    const TInjectedWriteFailure denied(EACCES, HomePath("data"));
    EXPECT_THROW(SaveBytesToFile("a", HomePath("data/sub/a.ini")), EFCreateError);
    EXPECT_FALSE(QFileInfo::exists(HomePath("data/sub/a.ini")));
    SaveBytesToFile("b", HomePath("data-other.ini"));
    EXPECT_EQ(ReadFile(HomePath("data-other.ini")), QByteArray("b"));
}

// A file written without waiting for the disk (a thumbnail the cache can
// make again) goes straight to its name: a write that fails part-way removes
// what it wrote, so no cut-off picture stands where the cache looks, and the
// message names the path and the system's reason as a durable write's does.
TEST_F(FileWriterTest, ACachedWriteThatFailsLeavesNothing)
{
    const QString path = HomePath("cache/20240101000000000_0001.png");
    QDir().mkpath(HomePath("cache"));
    const QString message =
        CreateErrorUnderSizeLimit([&] { SaveBytesToFile(QByteArray(4096, 'z'), path, TFileDurability::Cached); });
    EXPECT_EQ(message, QStringLiteral("Cannot create file \"%1\". File too large").arg(path));
    EXPECT_EQ(Entries(HomePath("cache")), QStringList());

    SaveBytesToFile(QByteArray(4096, 'z'), path, TFileDurability::Cached);
    EXPECT_EQ(ReadFile(path), QByteArray(4096, 'z'));
    // A file already there (another program's) is neither replaced nor
    // removed: the write raises and the file keeps its bytes.
    EXPECT_EQ(CreateErrorOf([&] { SaveBytesToFile("new", path, TFileDurability::Cached); }).left(15),
              QStringLiteral("Cannot create f"));
    EXPECT_EQ(ReadFile(path), QByteArray(4096, 'z'));
    EXPECT_EQ(CreateErrorOf([&] { SaveBytesToFile("x", HomePath("no/such/folder/a.png"), TFileDurability::Cached); })
                  .left(15),
              QStringLiteral("Cannot create f"));
}

TEST_F(FileWriterTest, DataFolderPathIsEmptyUntilARootIsFixed)
{
    const WorkingDirectory cwd(HomePath("cwd"));
    ClearAppFolderRoot();
    EXPECT_EQ(GetAppFilePath("Temp", "Temp.object"), QString());
    EXPECT_THROW(SaveStringsUtf8({"a"}, GetAppFilePath("Temp", "Temp.object")), EFCreateError);
    EXPECT_EQ(Entries(HomePath("cwd")), QStringList()) << "written in the working directory";

    SetAppFolderRoot("Quillmar");
    const QString root = GetAppFolderRoot();
    ASSERT_FALSE(root.isEmpty());
    EXPECT_EQ(GetAppFilePath("Temp", "Temp.object"), root + "Temp/Temp.object");
    EXPECT_TRUE(QFileInfo(root + "Temp").isDir());
    EXPECT_EQ(GetAppFilePath("PSD\\Cache", "a.ini"), root + "PSD/Cache/a.ini");
    EXPECT_EQ(GetAppFilePath("", "b.ini"), root + "b.ini");
}

namespace {

// Sets the last-write time of the file at Path SecondsAgo into the past.
void Age(const QString& Path, int SecondsAgo)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << Path.toStdString();
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-SecondsAgo), QFileDevice::FileModificationTime));
}

} // namespace

// The temporary files that saves ended by a kill left behind go at the next
// save of the same file, once they are older than any save still going on
// in another program; a file of the user's that looks alike stays.
TEST_F(FileWriterTest, TemporaryFilesOfEndedSavesGoAtTheNextSave)
{
    const QString path = WriteFile("keep/x.ini", "old");
    for (const char* name : {".x.ini.save-AbC123", ".x.ini.save-young1", "x.ini.backup", ".x.ini.save-abc12",
                             ".x.ini.save-AbC1234", ".y.ini.save-AbC123", "x.ini.AbCdEf"})
        WriteFile(QStringLiteral("keep/") + QLatin1String(name), "left");
    for (const char* name : {".x.ini.save-AbC123", "x.ini.backup", ".x.ini.save-abc12", ".x.ini.save-AbC1234",
                             ".y.ini.save-AbC123", "x.ini.AbCdEf"})
        Age(HomePath(QStringLiteral("keep/") + QLatin1String(name)), 600);

    SaveBytesToFile("new", path);
    EXPECT_EQ(ReadFile(path), QByteArray("new"));
    EXPECT_EQ(Entries(HomePath("keep")),
              (QStringList{".x.ini.save-AbC1234", ".x.ini.save-abc12", ".x.ini.save-young1", ".y.ini.save-AbC123",
                           "x.ini", "x.ini.AbCdEf", "x.ini.backup"}));
}

// A child saves the same file again and again and is killed at random
// moments: the file is always whole (old or new), and once what the kills
// left is old enough the next save leaves nothing but the file.
TEST_F(FileWriterTest, KillsDuringSavesLeaveTheFileWholeAndNothingForLong)
{
    const QString path = HomePath("kill/Scene.ini");
    QDir().mkpath(HomePath("kill"));
    const QByteArray a(256 * 1024, 'a');
    const QByteArray b(256 * 1024, 'b');
    SaveBytesToFile(a, path);
    std::mt19937 random(7);
    for (int kill = 0; kill < 200; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                SaveBytesToFile(i % 2 ? a : b, path);
        }
        usleep(useconds_t(std::uniform_int_distribution<int>(0, 3000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const QByteArray now = ReadFile(path);
        ASSERT_TRUE(now == a || now == b) << "torn after kill " << kill << ": " << now.size() << " bytes";
    }
    for (const QString& name : Entries(HomePath("kill")))
        if (name != "Scene.ini")
            Age(HomePath("kill/" + name), 600);
    SaveBytesToFile("done", path);
    EXPECT_EQ(Entries(HomePath("kill")), QStringList{"Scene.ini"});
}

namespace {

// Two programs keep copies beside one file at the same moment, many in the
// same second: every copy is on disk under a name of its own, whole, and no
// copy took another's name.
TEST_F(FileWriterTest, CopiesKeptBesideAFileByTwoProgramsAtOnceAreAllKept)
{
    const QString file = HomePath(QStringLiteral("LipSync.Ini"));
    SaveStringsUtf8({QStringLiteral("the file")}, file);
    constexpr int kEach = 25;
    const auto codes = test_support::RunTwoPrograms([&](int Program, const std::function<void()>& Ready) {
        Ready();
        for (int i = 0; i < kEach; ++i)
            WriteBesideFile(QByteArray("program ") + QByteArray::number(Program) + " copy " + QByteArray::number(i), file,
                            QStringLiteral("not-saved"));
    });
    ASSERT_EQ(codes, (std::array<int, 2>{0, 0}));
    const QStringList kept =
        QDir(Home()).entryList({QStringLiteral("LipSync.Ini.not-saved-*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(kept.size(), 2 * kEach) << qPrintable(kept.join(u'|'));
    QSet<QByteArray> texts;
    for (const QString& name : kept)
        texts.insert(ReadFile(HomePath(name)));
    EXPECT_EQ(texts.size(), 2 * kEach) << "a copy replaced another";
    EXPECT_EQ(ReadFile(file), QByteArray("the file\r\n"));
    // No temporary file is left behind.
    EXPECT_TRUE(QDir(Home()).entryList({QStringLiteral(".LipSync.Ini*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// A copy kept beside a file never takes a name that stands, whatever
// stands there (a file, a link, a folder): it goes on to the next number.
TEST_F(FileWriterTest, ACopyKeptBesideNeverTakesANameThatStands)
{
    const QString file = HomePath(QStringLiteral("Scene.ini"));
    const QString first = WriteBesideFile("one", file, QStringLiteral("not-saved"));
    ASSERT_FALSE(first.isEmpty());
    const QString stamp = first.mid(file.size() + QStringLiteral(".not-saved-").size());
    // The next names of that second taken by what another program left.
    QDir().mkpath(first + QStringLiteral("-2"));
    ASSERT_TRUE(QFile::link(file, first + QStringLiteral("-3")));
    const QString second = WriteBesideFile("two", file, QStringLiteral("not-saved"));
    EXPECT_EQ(ReadFile(first), QByteArray("one"));
    if (second.startsWith(first)) {
        EXPECT_EQ(second, first + QStringLiteral("-4")) << qPrintable(stamp);
    }
    EXPECT_EQ(ReadFile(second), QByteArray("two"));
    EXPECT_TRUE(QFileInfo(first + QStringLiteral("-2")).isDir());
    EXPECT_TRUE(QFileInfo(first + QStringLiteral("-3")).isSymLink());
}

} // namespace
