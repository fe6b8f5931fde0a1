// A change kept beside a file another program changed, as the user meets
// it: one box names the copy, the copy is on the disk and holds the change,
// the other program's file stays, and nothing stays owed (so no close or end
// says the change is not saved). This holds whatever the file's name (an
// element file is named after its picture, up to the system's limit on a
// name), and on a file system that can refuse to replace a name neither in a
// rename nor in a link (some FUSE and network file systems): a child process
// runs with such a file system preloaded. There a file that could not be
// read is moved aside too, and a new file never replaces one that stands.
#include "controls/OwedSaves.h"
#include "persistence/RegularFileRead.h"
#include "persistence/RenameNoReplace.h"
#include "persistence/TextFile.h"
#include "persistence/UnreadableFile.h"
#include "persistence/WriteFailure.h"
#include "support/TempHome.h"
#include "support/TestDialogRunner.h"
#include "support/TwoPrograms.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Set in the child process: the folder it works in.
constexpr const char* ChildVariable = "QUILLMAR_KEPT_COPY_CHILD";
// The preloaded file system, built beside the test program.
constexpr const char* PreloadLibrary = "libqm_refuse_noreplace.so";

// Count characters of Japanese text (three bytes each in UTF-8), as a
// picture's name, and so its element file's, may be.
QString JapaneseName(int Count)
{
    const QString text = u"夏祭りの夜に歌う少女の立ち絵と表情差分"_s;
    QString name;
    for (int i = 0; i < Count; ++i)
        name += text[i % text.size()];
    return name;
}

// The names tried: a short one, an element file of a picture named with 77
// Japanese characters (235 bytes), and the longest a name can be.
QStringList Names()
{
    return {u"LipSync.Ini"_s, JapaneseName(77) + u".Ini"_s, QString(251, u'a') + u".Ini"_s};
}

// A document of one line written whole, whose life the ledger can tell.
struct TSheet
{
    QString File;
    QString Text;
    std::shared_ptr<const char> Life = std::make_shared<const char>('\0');
    std::weak_ptr<const void> LifeToken() const { return Life; }
    void SaveToFile(TReplaceCheck* Check) { SaveStringsUtf8({Text}, File, Check); }
    void AssignWithBase(const TSheet& From)
    {
        File = From.File;
        Text = From.Text;
    }
};

// The user's step over a file another program wrote after the window read
// it: what the boxes of the step said, and "owed" when the change stayed
// owed.
QStringList ChangeOverAnotherProgramsFile(QWidget* Window, const QString& File)
{
    SaveStringsUtf8({u"as read"_s}, File);
    TSheet sheet;
    ReadOwed(Window, File, sheet, [&] {
        sheet.File = File;
        QByteArray bytes;
        QString error;
        sheet.Text = ReadSettingsFileBytes(File, bytes, error) ? QString::fromUtf8(bytes).trimmed() : QString();
    });
    if (test_support::OtherProgramWrites(File, "theirs\r\n") != 0)
        return {u"the other program failed"_s};
    TTestDialogRunner runner;
    sheet.Text = u"mine"_s;
    SaveOrOwe(Window, File, sheet);
    QApplication::processEvents();
    QStringList seen = runner.Messages;
    if (IsSaveOwed(File))
        seen << u"owed"_s;
    LeaveOwed(sheet);
    return seen;
}

// What the user must get from that step: one box, which names the file and
// a copy in the same folder that is on the disk and holds the change; the
// other program's file as it left it; nothing owed.
void ExpectKeptAndTold(const QString& File, const QStringList& Seen)
{
    const QFileInfo info(File);
    ASSERT_EQ(Seen.size(), 1) << qPrintable(Seen.join(u"\n---\n"_s));
    const QString& box = Seen[0];
    EXPECT_TRUE(box.startsWith(u"「"_s + info.fileName() + u"」は、ほかのプログラムが変更していたため、上書きしませんでした。"_s))
        << qPrintable(box);
    const QString lead = u"同じフォルダに「"_s;
    const qsizetype at = box.indexOf(lead);
    ASSERT_GE(at, 0) << qPrintable(box);
    const qsizetype end = box.indexOf(u"」として保存しました。"_s, at);
    ASSERT_GT(end, at) << qPrintable(box);
    const QString kept = info.absolutePath() + u'/' + box.mid(at + lead.size(), end - at - lead.size());
    EXPECT_TRUE(QFileInfo(kept).isFile()) << "the box names a copy that is not on the disk: " << qPrintable(kept);
    EXPECT_EQ(TempHomeTest::ReadFile(kept), QByteArray("mine\r\n"));
    EXPECT_EQ(TempHomeTest::ReadFile(File), QByteArray("theirs\r\n"));
    EXPECT_FALSE(box.contains(u"保存できませんでした"_s)) << qPrintable(box);
}

class KeptCopyTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ForgetOwedSaves();
        FWindow = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        ForgetOwedSaves();
        FWindow.reset();
        TakeFileProblems();
        ForgetRefusedFilesForTests();
        TempHomeTest::TearDown();
    }

    std::unique_ptr<QWidget> FWindow;
};

// Lines the child prints for the test: a tag and its text, one line each.
void Print(const char* Tag, const QString& Text)
{
    std::printf("%s %s\n", Tag, Text.toUtf8().toBase64().constData());
    std::fflush(stdout);
}

QMultiMap<QByteArray, QString> Printed(const QByteArray& Output)
{
    QMultiMap<QByteArray, QString> printed;
    for (const QByteArray& line : Output.split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0 && line.startsWith("KEPT-"))
            printed.insert(line.left(space), QString::fromUtf8(QByteArray::fromBase64(line.mid(space + 1))));
    }
    return printed;
}

// The child: every way a copy is kept beside a file, on the file system it
// was started on, in Folder.
void RunChild(QWidget* Window, const QString& Folder)
{
    // That file system is the one preloaded: no no-replace rename, no link.
    const QByteArray probe = QFile::encodeName(Folder + u"/probe"_s);
    ::close(::creat(probe.constData(), 0644));
    const int renamed = ::renameat2(AT_FDCWD, probe.constData(), AT_FDCWD, (probe + "2").constData(), RENAME_NOREPLACE);
    const int renameError = renamed == 0 ? 0 : errno;
    const int linked = ::link(probe.constData(), (probe + "3").constData());
    const int linkError = linked == 0 ? 0 : errno;
    ::unlink(probe.constData());
    Print("KEPT-PRELOAD", u"%1 %2"_s.arg(renameError).arg(linkError));

    for (const QString& name : Names()) {
        const QString seen = ChangeOverAnotherProgramsFile(Window, Folder + u'/' + name).join(u"\n---\n"_s);
        Print("KEPT-STEP", seen);
    }
    // A list file that is no list, and a pipe named like one.
    const QString faces = Folder + u"/Faces.Ini"_s;
    QFile f(faces);
    if (f.open(QIODevice::WriteOnly))
        f.write("not a list\r\n");
    f.close();
    Print("KEPT-UNREADABLE", KeepUnreadableFile(faces, u"読めません。"_s));
    const QString pipe = Folder + u"/Pipe.Ini"_s;
    ::mkfifo(QFile::encodeName(pipe).constData(), 0644);
    Print("KEPT-PIPE", KeepUnreadableFile(pipe, u"読めません。"_s));
    Print("KEPT-PIPE-SAVE", SaveOverUnreadableRefused(pipe) ? u"refused"_s : u"saved over"_s);
    Print("KEPT-PROBLEMS", TakeFileProblems().join(u"\n---\n"_s));
    // A new file, and one whose name stands.
    const QString picture = Folder + u"/new.png"_s;
    QStringList made;
    for (const QByteArray& bytes : {QByteArray("picture 1"), QByteArray("picture 2")}) {
        try {
            made << (SaveBytesAsNewFile(bytes, picture) ? u"made"_s : u"not made"_s);
        } catch (const EFWriteError& e) {
            made << e.UserReason();
        }
    }
    Print("KEPT-NEW", made.join(u'|'));
}

} // namespace

// On an ordinary file system, whatever the file's name: the copy lands
// under a name that fits, and the box names it.
TEST_F(KeptCopyTest, AChangeKeptBesideIsOnTheDiskAndNamedInItsBoxWhateverTheName)
{
    const QString folder = HomePath(u"data"_s);
    QDir().mkpath(folder);
    for (const QString& name : Names()) {
        SCOPED_TRACE(name.toStdString());
        const QString file = folder + u'/' + name;
        ExpectKeptAndTold(file, ChangeOverAnotherProgramsFile(FWindow.get(), file));
    }
}

// On a file system without the no-replace rename and without links (the
// child process, with it preloaded): the same, and a file that could not be
// read is moved aside (its copy holds its bytes, the name is free), a pipe
// named like a list is never opened (it cannot be moved: saves over it are
// refused, and the user is told), a new file is made but never over one
// that stands. No temporary file is left.
TEST_F(KeptCopyTest, OnAFileSystemWithoutNoReplaceRenamesOrLinksEveryCopyLands)
{
    if (qEnvironmentVariableIsSet(ChildVariable))
        return RunChild(FWindow.get(), qEnvironmentVariable(ChildVariable));
    const QString library = QCoreApplication::applicationDirPath() + u'/' + QLatin1String(PreloadLibrary);
    ASSERT_TRUE(QFileInfo::exists(library)) << qPrintable(library);
    const QString folder = HomePath(u"fuse"_s);
    QDir().mkpath(folder);
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildVariable), folder);
    environment.insert(u"LD_PRELOAD"_s, library);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=%1.%2"_s.arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    // No bound of our own: ctest's timeout guards a child that never ends.
    ASSERT_TRUE(child.waitForFinished(-1));
    const QByteArray output = child.readAllStandardOutput();
    ASSERT_EQ(child.exitCode(), 0) << output.constData() << child.readAllStandardError().constData();
    const QMultiMap<QByteArray, QString> printed = Printed(output);

    ASSERT_EQ(printed.value("KEPT-PRELOAD"), u"%1 %2"_s.arg(EINVAL).arg(EPERM)) << "not the file system asked for";
    // QMultiMap answers the values of a key newest first.
    QStringList steps = printed.values("KEPT-STEP");
    std::reverse(steps.begin(), steps.end());
    ASSERT_EQ(steps.size(), Names().size());
    for (int i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(Names()[i].toStdString());
        ExpectKeptAndTold(folder + u'/' + Names()[i], steps[i].split(u"\n---\n"_s));
    }

    const QString unreadable = printed.value("KEPT-UNREADABLE");
    ASSERT_FALSE(unreadable.isEmpty());
    EXPECT_EQ(ReadFile(unreadable), QByteArray("not a list\r\n"));
    EXPECT_FALSE(QFileInfo::exists(folder + u"/Faces.Ini"_s));
    EXPECT_EQ(printed.value("KEPT-PIPE"), QString());
    EXPECT_EQ(printed.value("KEPT-PIPE-SAVE"), u"refused"_s);
    EXPECT_EQ(printed.value("KEPT-PROBLEMS"),
              u"読めません。\n元のファイルは「"_s + QFileInfo(unreadable).fileName() + u"」として残しました。\n---\n"_s
                  + u"読めません。\n別の名前で残すこともできなかったため、このファイルには保存しません。"_s);
    EXPECT_EQ(printed.value("KEPT-NEW"), u"made|not made"_s);
    EXPECT_EQ(ReadFile(folder + u"/new.png"_s), QByteArray("picture 1"));
    const QStringList temporary =
        QDir(folder).entryList({u".*"_s}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_TRUE(temporary.isEmpty()) << qPrintable(temporary.join(u'|'));
}
