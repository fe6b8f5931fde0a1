// The desktop program ended from outside by a signal, as a user's system
// ends it: a real signal sent to a real process (this test program started
// again as the program), whose end the test waits for. The program ends as
// closing its main window ends it: what its windows hold and owe is written,
// and what still cannot be written is named on standard error, since it
// runs without a display.
#include "BoxReport.h"
#include "EndSignalsChild.h"
#include "ProgramRun.h"

#include "controls/OwedSaves.h"
#include "host/Application.h"
#include "music/FormMusic.h"
#include "music/FrameMusicLyricTelop.h"
#include "music/MusicLyricTelopMemo.h"
#include "music/render/MusicLyricTelop.h"
#include "persistence/AppFolder.h"
#include "support/FileDrop.h"
#include "support/InjectedWriteFailure.h"
#include "support/OpenedPages.h"
#include "support/TempHome.h"
#include "support/TestChild.h"
#include "support/TestDialogRunner.h"
#include "support/Watchdog.h"
#include "support/XServer.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString Typed = u"la la la"_s;

QString HistoryFile(const QString& Home)
{
    return Home + u"/Documents/Quillmar/Explorer/ExplorerHist.Ini"_s;
}

// The child "lyric": the music tool with a song's project open on its lyric
// page and a lyric typed there. The page's save timer is held, so that
// nothing but the program's end can write the lyric.
int LyricChild()
{
    return RunDesktopProgram({u"music"_s}, [] {
        auto* music = qobject_cast<TFormMusic*>(Application->MainForm());
        if (!music || opened::OpenASong(music, QDir::homePath() + u"/files"_s).isEmpty())
            std::_Exit(30);
        QTest::mouseClick(music->tbLyricTelop, Qt::LeftButton);
        TFrameMusicLyricTelop* telop = music->FrameLyricTelop();
        TMusicLyricTelopMemo* memo = telop->FFrameLyric->MemoLyric();
        memo->setFocus();
        QTest::keyClicks(memo, Typed);
        telop->FFrameLyric->TimerSave->stop();
        test_child::TellTestReady();
    });
}

// The child "history <folder> <lifted|kept> [signal...]": the explorer, whose
// history cannot be written when Folder is dropped on it (the data folder
// refuses writes), so that it is owed; "lifted" lets writes through again
// before the child is ready. The signals listed the child sends itself,
// one after the other, before it is ready. On a real display the boxes
// after the drop's are real boxes for the user (TBoxReport tells of them).
int HistoryChild(const QStringList& Args)
{
    if (Args.size() < 2)
        return 31;
    const QString folder = Args[0];
    const bool lifted = Args[1] == u"lifted"_s;
    std::vector<int> raised;
    for (qsizetype i = 2; i < Args.size(); ++i)
        raised.push_back(Args[i].toInt());
    // Answers the box of the drop's failure as the user would.
    auto runner = std::make_unique<TTestDialogRunner>();
    std::unique_ptr<TInjectedWriteFailure> failure;
    TBoxReport report;
    return RunDesktopProgram({u"Explorer"_s}, [&] {
        QWidget* explorer = Application->MainForm();
        failure = std::make_unique<TInjectedWriteFailure>(EACCES, GetAppFolderRoot());
        if (!DropFilesOn(explorer, {folder}))
            std::_Exit(32);
        QApplication::processEvents();
        if (runner->Messages.size() != 1 || !IsSaveOwed(HistoryFile(QDir::homePath())))
            std::_Exit(33);
        if (QGuiApplication::platformName() == u"xcb"_s) {
            runner.reset();
            QCoreApplication::instance()->installEventFilter(&report);
        }
        if (lifted)
            failure.reset();
        for (const int signal : raised)
            std::raise(signal);
        test_child::TellTestReady();
    });
}

class EndSignalsTest : public TempHomeTest
{
protected:
    // Starts the child, waits until it is ready, sends it Signals and waits
    // for its end.
    void RunChild(const QStringList& Args, const std::vector<int>& Signals = {})
    {
        const TWatchdog watchdog(CurrentTestName(), std::chrono::seconds(90));
        test_child::TTestChild child(QStringList{QString::fromLatin1(EndSignalsChildOption)} + Args, ErrorFile());
        ASSERT_TRUE(child.Started());
        Ready = child.WaitReady();
        if (Ready)
            for (const int signal : Signals)
                child.Send(signal);
        child.Wait();
        ExitCode = child.ExitCode();
        EndSignal = child.EndSignal();
        Errors = QString::fromUtf8(ReadFile(ErrorFile()));
    }
    QString ErrorFile() const { return HomePath(u"stderr.txt"_s); }

    bool Ready = false;
    int ExitCode = -1;
    int EndSignal = 0;
    QString Errors;
};

} // namespace

int RunEndSignalsChild(int argc, char** argv)
{
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.value(0) == u"lyric"_s)
        return LyricChild();
    if (args.value(0) == u"history"_s)
        return HistoryChild(args.mid(1));
    return 34;
}

// A lyric typed, then SIGTERM before anything saved it: the program's end
// writes it, and the program says by its exit code which signal ended it.
TEST_F(EndSignalsTest, ALyricTypedJustBeforeSigtermIsInItsFileAfterTheEnd)
{
    RunChild({u"lyric"_s}, {SIGTERM});
    ASSERT_TRUE(Ready) << qPrintable(Errors);
    EXPECT_EQ(ExitCode, 128 + SIGTERM) << "ended by signal " << EndSignal;
    QStringList files;
    for (QDirIterator it(Home(), {u"LyricTelopData.Ini"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    ASSERT_EQ(files.size(), 1) << qPrintable(files.join(u", "_s));
    TMusicLyricTelop stored;
    stored.SetFilename(files[0]);
    stored.LoadFromFile();
    EXPECT_EQ(stored.Base()->Lyric(), Typed);
}

// A change owed to the explorer's history (its save failed), then the
// program is ended by a signal. Once writes go through again, the end
// writes it whichever of the three signals came. What still cannot be
// written is named on standard error in the end's one message (there is no
// display to show a box on), and the program ends without waiting for
// anyone. A signal of another kind while it ends does not cut the end
// short; the same signal again ends it at once, without the end.
TEST_F(EndSignalsTest, TheEndWritesWhatIsOwedOrNamesItOnStandardError)
{
    struct TCase
    {
        const char* What;
        std::vector<int> Sent;   // by the test, once the child is ready
        std::vector<int> Raised; // by the child itself, back to back
        bool Lifted;
        int ExitCode; // -1: ended by the signal itself
        bool Written;
    };
    const TCase cases[] = {
        {"SIGTERM", {SIGTERM}, {}, true, 128 + SIGTERM, true},
        {"SIGHUP", {SIGHUP}, {}, true, 128 + SIGHUP, true},
        {"SIGINT", {SIGINT}, {}, true, 128 + SIGINT, true},
        {"SIGTERM, still unwritable", {SIGTERM}, {}, false, 128 + SIGTERM, false},
        {"SIGTERM then SIGHUP, still unwritable", {}, {SIGTERM, SIGHUP}, false, 128 + SIGTERM, false},
        {"SIGINT twice", {}, {SIGINT, SIGINT}, true, -1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const QString folder = HomePath(u"Shots/"_s + QString::fromLatin1(c.What).replace(u' ', u'_'));
        ASSERT_TRUE(QDir().mkpath(folder));
        QStringList args = {u"history"_s, folder, c.Lifted ? u"lifted"_s : u"kept"_s};
        for (const int signal : c.Raised)
            args << QString::number(signal);
        RunChild(args, c.Sent);
        if (c.Raised.empty()) {
            ASSERT_TRUE(Ready) << qPrintable(Errors);
        }
        if (c.ExitCode >= 0) {
            EXPECT_EQ(ExitCode, c.ExitCode) << "ended by signal " << EndSignal;
        } else {
            EXPECT_EQ(EndSignal, c.Raised.back()) << "exit code " << ExitCode;
        }
        const QString history = QString::fromUtf8(ReadFile(HistoryFile(Home())));
        EXPECT_EQ(history.contains(folder), c.Written) << qPrintable(history);
        const bool named = Errors.contains(u"保存できませんでした。\n"_s + HistoryFile(Home()) + u'\n')
                           && Errors.contains(u"\n書き込む権限がありません\n"_s)
                           && Errors.contains(u"\n終了するため、これらの変更は保存されていません。\n"_s);
        EXPECT_EQ(named, c.ExitCode >= 0 && !c.Written) << qPrintable(Errors);
    }
}

// The same end on a real display (an X server of the test's own with a
// window manager, as a user's desktop): after SIGTERM or SIGINT the end's
// message is a box that stays until the user answers it (here with the
// Return key through the X server), naming what could not be written, which
// standard error names too. After SIGHUP the session is gone: no box waits,
// not even one shown already, and standard error names what could not be
// written.
TEST_F(EndSignalsTest, OnARealDisplayTheEndsMessageWaitsForTheUserUnlessTheSessionIsGone)
{
    const x_server::TXServer display(true);
    QM_REQUIRE_X_SERVER(display);
    x_server::UseDisplay(*this, display);

    enum class TAnswer { Key, Sighup, NoBox };
    struct TCase
    {
        const char* What;
        int Signal;
        TAnswer Answer;
        int ExitCode;
    };
    const TCase cases[] = {
        {"SIGTERM", SIGTERM, TAnswer::Key, 128 + SIGTERM},
        {"SIGINT", SIGINT, TAnswer::Key, 128 + SIGINT},
        {"SIGHUP", SIGHUP, TAnswer::NoBox, 128 + SIGHUP},
        {"SIGTERM, then SIGHUP while its box waits", SIGTERM, TAnswer::Sighup, 128 + SIGTERM},
    };
    // The end's message: the history first among the files not written.
    const QString ended = u"終了するため、これらの変更は保存されていません。"_s;
    const auto named = [&](const QString& Text) {
        return Text.startsWith(u"保存できませんでした。\n"_s + HistoryFile(Home()) + u'\n')
               && Text.endsWith(u"\n書き込む権限がありません\n"_s + ended + u'\n');
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        for (const char* name : {"boxes.txt", "answers.txt"})
            QFile::remove(HomePath(QString::fromLatin1(name)));
        const QString folder = HomePath(u"Shots/"_s + QString::number(c.Signal) + u'_' + QString::number(int(c.Answer)));
        ASSERT_TRUE(QDir().mkpath(folder));
        const TWatchdog watchdog(CurrentTestName(), std::chrono::seconds(90));
        test_child::TTestChild child({QString::fromLatin1(EndSignalsChildOption), u"history"_s, folder, u"kept"_s},
                                     ErrorFile());
        ASSERT_TRUE(child.Started());
        ASSERT_TRUE(child.WaitReady()) << qPrintable(QString::fromUtf8(ReadFile(ErrorFile())));
        child.Send(c.Signal);
        // The child's next step is a box the window manager made active.
        const bool boxShown = child.WaitReady();
        if (boxShown && c.Answer == TAnswer::Key)
            EXPECT_EQ(display.Run(u"xdotool"_s, {u"key"_s, u"Return"_s}), 0);
        else if (boxShown)
            child.Send(SIGHUP);
        child.Wait();
        const QString errors = QString::fromUtf8(ReadFile(ErrorFile()));
        const QString boxes = QString::fromUtf8(ReadFile(HomePath(u"boxes.txt"_s)));
        const QString answers = QString::fromUtf8(ReadFile(HomePath(u"answers.txt"_s)));
        EXPECT_EQ(boxShown, c.Answer != TAnswer::NoBox) << qPrintable(boxes);
        if (c.Answer != TAnswer::NoBox) {
            EXPECT_TRUE(named(boxes)) << qPrintable(boxes);
            EXPECT_TRUE(errors.contains(boxes)) << qPrintable(errors);
        }
        // Only the user's key answers the box: it did not close by itself.
        EXPECT_EQ(answers, c.Answer == TAnswer::Key ? u"answered\n"_s : QString()) << qPrintable(errors);
        EXPECT_EQ(child.ExitCode(), c.ExitCode) << "ended by signal " << child.EndSignal() << qPrintable(errors);
        EXPECT_EQ(errors.count(ended), 1) << qPrintable(errors);
        EXPECT_TRUE(named(errors.mid(errors.lastIndexOf(u"保存できませんでした。"_s)))) << qPrintable(errors);
    }
}
