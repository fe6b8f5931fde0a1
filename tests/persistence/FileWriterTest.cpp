#include "persistence/AppFolder.h"
#include "persistence/TextFile.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>

#include <clocale>
#include <csignal>
#include <sys/resource.h>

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
// longer write fail part-way as a full disk would. The reason is the C
// library's text in the user's language: its message locale is pinned so
// that the expected text is the English one.
QString CreateErrorUnderSizeLimit(const std::function<void()>& Write)
{
    const std::string oldMessages = setlocale(LC_MESSAGES, nullptr);
    setlocale(LC_MESSAGES, "C");
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return QStringLiteral("no limit");
    rlimit small = saved;
    small.rlim_cur = 64;
    QString message = QStringLiteral("no limit");
    if (setrlimit(RLIMIT_FSIZE, &small) == 0) {
        message = CreateErrorOf(Write);
        setrlimit(RLIMIT_FSIZE, &saved);
    }
    std::signal(SIGXFSZ, oldHandler);
    setlocale(LC_MESSAGES, oldMessages.c_str());
    return message;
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
