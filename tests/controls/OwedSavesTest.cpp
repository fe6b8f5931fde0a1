// Owed saves as a window meets them: a failed save stays owed to its file
// and is written by the next save, a switch, a close or the tool's end; a
// failure is shown once per step and reason, with a mark while anything is
// owed; a lock another program holds is waited for from the event loop.
#include "controls/OwedSaves.h"
#include "controls/RTTIFormPosition.h"
#include "persistence/ListMerge.h"
#include "persistence/LockWait.h"
#include "persistence/RegularFileRead.h"
#include "persistence/TextFile.h"
#include "support/OwedSaveRetries.h"
#include "support/InjectedWriteFailure.h"
#include "support/LockHolder.h"
#include "support/TempHome.h"
#include "support/TestDialogRunner.h"
#include "support/TwoPrograms.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A document of one line in its file, saved under the list lock as the
// merged lists are. Log records each write, in order; Waits, at every try,
// how long the try may wait for a lock another program holds.
struct TNote
{
    QString File;
    QString Text;
    QStringList* Log = nullptr;
    bool Broken = false; // fails with an error that names nothing
    QList<int>* Waits = nullptr;

    void SaveToFile(TReplaceCheck* Check)
    {
        if (Waits)
            Waits->append(LockWaitMs(5000));
        if (Broken)
            throw std::runtime_error("disk on fire");
        const TListSaveLock lock(File);
        SaveStringsUtf8({Text}, File, Check);
        if (Log)
            Log->append(Text);
    }
    void AssignWithBase(const TNote& From)
    {
        File = From.File;
        Text = From.Text;
        Log = From.Log;
        Broken = From.Broken;
        Waits = From.Waits;
    }
};

class OwedSavesTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ForgetOwedSaves();
        FFolder = HomePath(u"data"_s);
        QDir().mkpath(FFolder);
        FWindow = std::make_unique<QWidget>();
        FWindow->setWindowTitle(u"Notes"_s);
        SetOwedSaveMark(FWindow.get(), [this](const QString& Mark) { FMarks << Mark; });
    }
    void TearDown() override
    {
        ForgetOwedSaves();
        FWindow.reset();
        TempHomeTest::TearDown();
    }

    QString Path(const QString& Name) const { return FFolder + u'/' + Name; }
    TNote Note(const QString& Name, const QString& Text) { return {Path(Name), Text, &FLog}; }
    static QString Written(const QString& File) { return QString::fromUtf8(ReadFile(File)).trimmed(); }
    // The message of a step shows once control is back in the event loop.
    static void EndStep() { QApplication::processEvents(); }
    QString Mark() const { return FMarks.isEmpty() ? QString() : FMarks.last(); }
    static QString Denied() { return u"書き込む権限がありません"_s; }

    QString FFolder;
    std::unique_ptr<QWidget> FWindow;
    QStringList FMarks;
    QStringList FLog;
};

// Saves that keep failing for the same reason: one message, the mark while
// owed, and the next save that can write takes the mark away; a failure
// after that is something new and is shown again.
TEST_F(OwedSavesTest, AFailureIsShownOnceMarkedWhileOwedAndWrittenByTheNextSave)
{
    TNote note = Note(u"a.ini"_s, u"one"_s);
    TTestDialogRunner runner;
    const QString shown = u"保存できませんでした。\n"_s + note.File + u"\n"_s + Denied();
    {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        for (const char* text : {"one", "two", "three"}) {
            note.Text = QString::fromLatin1(text);
            EXPECT_FALSE(SaveOrOwe(FWindow.get(), note.File, note));
            EndStep();
        }
        EXPECT_EQ(runner.Messages, QStringList{shown});
        EXPECT_TRUE(IsSaveOwed(note.File));
        EXPECT_EQ(Mark(), u"保存できませんでした: "_s + note.File + u"（"_s + Denied() + u"）"_s);
        EXPECT_FALSE(QFile::exists(note.File));
    }
    note.Text = u"four"_s;
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), note.File, note));
    EXPECT_EQ(Written(note.File), u"four"_s);
    EXPECT_FALSE(IsSaveOwed(note.File));
    EXPECT_EQ(Mark(), QString());

    const TInjectedWriteFailure denied(EACCES, FFolder);
    EXPECT_FALSE(SaveOrOwe(FWindow.get(), note.File, note));
    EndStep();
    EXPECT_EQ(runner.Messages, (QStringList{shown, shown}));
}

// One step that fails on several files gives one message naming them all,
// grouped by reason; a failure without the writer's words is told in
// Japanese, never in the exception's text. A new reason later in the same
// state of things is shown; a known one is not.
TEST_F(OwedSavesTest, OneStepGivesOneMessageAndOnlyANewReasonAnother)
{
    TNote a = Note(u"a.ini"_s, u"a"_s), b = Note(u"b.ini"_s, u"b"_s), c = Note(u"c.ini"_s, u"c"_s);
    c.Broken = true;
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        for (TNote* note : {&a, &b, &c})
            SaveOrOwe(FWindow.get(), note->File, *note);
        EndStep();
    }
    ASSERT_EQ(runner.Messages.size(), 1);
    EXPECT_EQ(runner.Messages[0], u"保存できませんでした。\n"_s + a.File + u"\n"_s + b.File + u"\n"_s + Denied() + u"\n"_s
                                      + c.File + u"\n思わぬエラーで書き込めませんでした"_s);
    EXPECT_FALSE(runner.Messages[0].contains(u"fire"_s));
    EXPECT_EQ(OwedSaveFiles(), (QStringList{a.File, b.File, c.File}));
    EXPECT_EQ(Mark(), u"保存できませんでした: "_s + c.File + u"（思わぬエラーで書き込めませんでした）（ほか2件）"_s);

    {
        const TInjectedWriteFailure full(ENOSPC, FFolder);
        SaveOrOwe(FWindow.get(), a.File, a);
        EndStep();
        EXPECT_EQ(runner.Messages.size(), 2);
        EXPECT_EQ(runner.Messages.last(), u"保存できませんでした。\n"_s + a.File + u"\nディスクの空き容量が足りません"_s);
        SaveOrOwe(FWindow.get(), b.File, b);
        EndStep();
    }
    {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        SaveOrOwe(FWindow.get(), a.File, a);
        EndStep();
        EXPECT_EQ(runner.Messages.size(), 2);
    }
    // One file written while others stay owed is nothing new: the same
    // reason again, while the window still owes, is not told again. (The
    // save that can write pays what else can be written: a, not c.)
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), b.File, b));
    EXPECT_FALSE(IsSaveOwed(a.File));
    ASSERT_TRUE(IsSaveOwed(c.File));
    const TInjectedWriteFailure denied(EACCES, FFolder);
    b.Text = u"b again"_s;
    EXPECT_FALSE(SaveOrOwe(FWindow.get(), b.File, b));
    EndStep();
    EXPECT_EQ(runner.Messages.size(), 2);
}

// A document the window lets go of (a switch) is written then when it can
// be, else a copy stays owed: reading another file into the document leaves
// the copy alone, reading its file again takes the change back, and the
// next save that can write writes it. Nothing is written twice.
TEST_F(OwedSavesTest, ALeftDocumentStaysOwedAndComesBackWhenItsFileIsReadAgain)
{
    const QString first = Path(u"first.ini"_s), second = Path(u"second.ini"_s);
    SaveStringsUtf8({u"first as saved"_s}, first);
    SaveStringsUtf8({u"second as saved"_s}, second);
    TNote note{first, u"first as saved"_s, &FLog};
    const auto read = [&](const QString& File) {
        ReadOwed(FWindow.get(), File, note, [&] {
            note.File = File;
            note.Text = Written(File);
        });
    };
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        note.Text = u"first changed"_s;
        SaveOrOwe(FWindow.get(), first, note);
        EndStep();
        read(second); // the switch away: still cannot be written
        EXPECT_EQ(note.Text, u"second as saved"_s);
        EXPECT_EQ(OwedSaveFiles(), QStringList{first});
        EXPECT_FALSE(Mark().isEmpty()) << "the window still owes the copy";
        read(first); // and back: the change shows again
        EXPECT_EQ(note.Text, u"first changed"_s);
        EndStep();
    }
    EXPECT_EQ(runner.Messages.size(), 1);
    EXPECT_EQ(Written(first), u"first as saved"_s);
    EXPECT_TRUE(IsSaveOwed(first));
    // Taken back, it is the document's again: its own next save pays it.
    note.Text = u"first changed twice"_s;
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), first, note));
    EXPECT_EQ(FLog, QStringList{u"first changed twice"_s});
    EXPECT_TRUE(OwedSaveFiles().isEmpty());

    // A switch once the folder can be written writes the change there.
    {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        note.Text = u"first changed again"_s;
        SaveOrOwe(FWindow.get(), first, note);
    }
    read(second);
    EXPECT_EQ(Written(first), u"first changed again"_s);
    EXPECT_TRUE(OwedSaveFiles().isEmpty());
    EXPECT_EQ(Mark(), QString());
}

// A copy kept for a file is never lost on the way back: a document of
// another kind that reads the file cannot take it, so it stays owed on its
// own and is written once the file can be.
TEST_F(OwedSavesTest, ACopyAnotherKindOfDocumentCannotTakeStaysOwedOnItsOwn)
{
    struct TOtherNote : TNote
    {
        void AssignWithBase(const TOtherNote& From) { TNote::AssignWithBase(From); }
    };
    const QString file = Path(u"shared.ini"_s);
    SaveStringsUtf8({u"as saved"_s}, file);
    TTestDialogRunner runner;
    TOtherNote other;
    {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        TNote note = Note(u"shared.ini"_s, u"changed"_s);
        SaveOrOwe(FWindow.get(), file, note);
        LeaveOwed(note); // a copy is kept for the file
        EndStep();

        other.Log = &FLog;
        ReadOwed(FWindow.get(), file, other, [&] {
            other.File = file;
            other.Text = Written(file);
        });
        EXPECT_EQ(other.Text, u"as saved"_s);
        EXPECT_TRUE(IsSaveOwed(file));
    }
    // Bound to the document that never took it, the end would write that
    // document's text instead of the change.
    FinishOwedSaves();
    EXPECT_EQ(Written(file), u"changed"_s);
    EXPECT_EQ(runner.Messages.size(), 1);
}

// What another document (another window) owes to a file is written before
// a save of that file, so that the later save merges with it.
TEST_F(OwedSavesTest, AnotherDocumentsOwedSaveIsWrittenBeforeASaveOfItsFile)
{
    QWidget other;
    TNote mine = Note(u"list.ini"_s, u"mine"_s), theirs = Note(u"list.ini"_s, u"theirs"_s);
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        SaveOrOwe(&other, theirs.File, theirs);
    }
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), mine.File, mine));
    EXPECT_EQ(FLog, (QStringList{u"theirs"_s, u"mine"_s}));
    EXPECT_FALSE(IsSaveOwed(mine.File));
}

// A close writes what the window owes when it can; what it still cannot
// write is named in one message, stays owed after the window is gone, and
// is written at the tool's end once it can be.
TEST_F(OwedSavesTest, ACloseNamesWhatItCannotWriteOnceAndTheEndWritesIt)
{
    TNote a = Note(u"a.ini"_s, u"a"_s), b = Note(u"b.ini"_s, u"b"_s);
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        SaveOrOwe(FWindow.get(), a.File, a);
        SaveOrOwe(FWindow.get(), b.File, b);
        EndStep();
        ASSERT_EQ(runner.Messages.size(), 1);
        CloseOwedSaves(FWindow.get());
    }
    ASSERT_EQ(runner.Messages.size(), 2);
    EXPECT_EQ(runner.Messages[1], u"保存できませんでした。\n"_s + a.File + u"\n"_s + b.File + u"\n"_s + Denied()
                                      + u"\n閉じたウィンドウの変更は保存されていません。"_s);
    FWindow.reset(); // the documents go with it: the copies stay owed
    a.Text = b.Text = u"changed after the close"_s;
    EXPECT_EQ(OwedSaveFiles(), (QStringList{a.File, b.File}));
    FinishOwedSaves();
    EXPECT_EQ(Written(a.File), u"a"_s);
    EXPECT_EQ(Written(b.File), u"b"_s);
    EXPECT_TRUE(OwedSaveFiles().isEmpty());

    // A close that can write says nothing.
    QWidget window;
    TNote c = Note(u"c.ini"_s, u"c"_s);
    {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        SaveOrOwe(&window, c.File, c);
    }
    CloseOwedSaves(&window);
    EXPECT_EQ(Written(c.File), u"c"_s);
    EndStep();
    EXPECT_EQ(runner.Messages.size(), 2);
}

// A lock another program holds is not waited for on the window's thread:
// the save stays owed, marked as waiting, and is tried again from the event
// loop; once the holder lets go a try writes it, without a message.
TEST_F(OwedSavesTest, ALockAnotherProgramHoldsIsWaitedForFromTheEventLoop)
{
    // Only the test fires the retries: no try comes behind its back.
    const TOwedSaveRetryClockHeld heldClock;
    TNote note = Note(u"list.ini"_s, u"mine"_s);
    // The holder lets go at the second try: a save that waited for the lock
    // here would get it within its wait.
    TLockHolder holder(note.File + u".lock"_s, 2);
    ASSERT_TRUE(holder.Held());
    TTestDialogRunner runner;
    EXPECT_FALSE(SaveOrOwe(FWindow.get(), note.File, note));
    EndStep();
    EXPECT_FALSE(QFile::exists(note.File)) << "the save waited for the lock on the window's thread";
    EXPECT_TRUE(IsSaveOwed(note.File));
    EXPECT_TRUE(runner.Messages.isEmpty());
    EXPECT_TRUE(Mark().startsWith(u"保存を待っています: "_s + note.File + u"（ほかのプログラムが保存中です。しばらく待つか、そのプログラムを閉じてください）"_s)) << qPrintable(Mark());
    ASSERT_TRUE(OwedSaveRetryTimer()->isActive());

    QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout"); // the holder's second try: it ends
    ASSERT_TRUE(holder.WaitUntilGone());
    while (IsSaveOwed(note.File) && OwedSaveRetryTimer()->isActive())
        QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout");
    EXPECT_EQ(Written(note.File), u"mine"_s);
    EXPECT_FALSE(OwedSaveRetryTimer()->isActive());
    EXPECT_EQ(Mark(), QString());
    EndStep();
    EXPECT_TRUE(runner.Messages.isEmpty());
}

// A lock another program keeps for good: the save is tried again from the
// event loop as long as the program runs, never waits for the lock, and no
// try tells anything but the mark (no clock decides a message); once the
// holder is gone a try writes it, and nothing more is said.
TEST_F(OwedSavesTest, ALockHeldForGoodIsTriedUntilItComesFreeWithoutAMessage)
{
    // Only the test fires the retries: no try comes behind its back.
    const TOwedSaveRetryClockHeld heldClock;
    TNote note = Note(u"list.ini"_s, u"mine"_s);
    QList<int> waits;
    note.Waits = &waits;
    TLockHolder holder(note.File + u".lock"_s);
    ASSERT_TRUE(holder.Held());
    TTestDialogRunner runner;
    SaveOrOwe(FWindow.get(), note.File, note);
    // Far more tries than the lock's own wait would ever make.
    for (int i = 0; i < 200; ++i)
        QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout");
    EndStep();
    EXPECT_TRUE(runner.Messages.isEmpty()) << qPrintable(runner.Messages.join(u"|"_s));
    EXPECT_TRUE(OwedSaveRetryTimer()->isActive());
    EXPECT_TRUE(Mark().startsWith(u"保存を待っています: "_s)) << qPrintable(Mark());
    EXPECT_TRUE(IsSaveOwed(note.File));
    EXPECT_EQ(waits, QList<int>(201, 0)) << "a try waited for the lock on the window's thread";

    holder.Kill();
    QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout");
    EXPECT_EQ(Written(note.File), u"mine"_s);
    EXPECT_FALSE(IsSaveOwed(note.File));
    EXPECT_FALSE(OwedSaveRetryTimer()->isActive());
    EXPECT_EQ(Mark(), QString());
    EndStep();
    EXPECT_TRUE(runner.Messages.isEmpty());
}

// Two windows leave one file with failed saves, so two copies are kept for
// it: a window that reads the file again takes back the newer change, and
// once the file can be written the older copy is written first and the
// newer change last, so that it is what the file ends with.
TEST_F(OwedSavesTest, TheNewestOfTwoCopiesKeptForAFileComesBack)
{
    const QString file = Path(u"shared.ini"_s);
    SaveStringsUtf8({u"as saved"_s}, file);
    QWidget otherWindow;
    TTestDialogRunner runner;
    TNote reader{file, u"as saved"_s, &FLog};
    {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        TNote older = Note(u"shared.ini"_s, u"older change"_s);
        SaveOrOwe(&otherWindow, file, older);
        LeaveOwed(older);
        TNote newer = Note(u"shared.ini"_s, u"newer change"_s);
        SaveOrOwe(FWindow.get(), file, newer);
        LeaveOwed(newer);
        EndStep();
        ReadOwed(FWindow.get(), file, reader, [&] { reader.Text = Written(file); });
        EXPECT_EQ(reader.Text, u"newer change"_s);
        EXPECT_TRUE(IsSaveOwed(file));
    }
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), file, reader));
    EXPECT_EQ(FLog, (QStringList{u"older change"_s, u"newer change"_s}));
    EXPECT_EQ(Written(file), u"newer change"_s);
    EXPECT_FALSE(IsSaveOwed(file));
}

} // namespace

namespace {

// A close while another program holds the list's lock: the close names the
// file as waiting and why, the window goes at once, and the event loop's
// retry writes the change once the holder lets go, without another message.
TEST_F(OwedSavesTest, ACloseWhileAnotherProgramHoldsTheLockNamesTheWaitAndWritesOnceItComesFree)
{
    // Only the test fires the retries: no try comes behind its back.
    const TOwedSaveRetryClockHeld heldClock;
    TNote note = Note(u"list.ini"_s, u"mine"_s);
    TLockHolder holder(note.File + u".lock"_s);
    ASSERT_TRUE(holder.Held());
    TTestDialogRunner runner;
    EXPECT_FALSE(SaveOrOwe(FWindow.get(), note.File, note));
    CloseOwedSaves(FWindow.get());
    ASSERT_EQ(runner.Messages.size(), 1);
    EXPECT_TRUE(runner.Messages[0].startsWith(u"まだ保存できていません。\n"_s + note.File + u"\nほかのプログラムが保存中です。しばらく待つか、そのプログラムを閉じてください"_s))
        << qPrintable(runner.Messages[0]);
    EXPECT_TRUE(runner.Messages[0].endsWith(u"\n閉じたウィンドウの変更は、書き込めるようになりしだい保存します。"_s))
        << qPrintable(runner.Messages[0]);
    FWindow.reset(); // the window is gone; its change waits on
    note.Text = u"changed after the close"_s;
    EXPECT_TRUE(IsSaveOwed(note.File));
    ASSERT_TRUE(OwedSaveRetryTimer()->isActive());

    QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout");
    EXPECT_FALSE(QFile::exists(note.File));
    holder.Kill(); // the other program lets go
    while (IsSaveOwed(note.File) && OwedSaveRetryTimer()->isActive())
        QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout");
    EXPECT_EQ(Written(note.File), u"mine"_s);
    EXPECT_FALSE(IsSaveOwed(note.File));
    EndStep();
    EXPECT_EQ(runner.Messages.size(), 1);
}

// The tool's end never waits for a lock: with the holder stopped for good
// it returns while the lock is still held, and names the file as not saved
// in one message with what else it could not write.
TEST_F(OwedSavesTest, TheEndNeverWaitsForALockAndNamesWhatItCouldNotWrite)
{
    TNote locked = Note(u"list.ini"_s, u"mine"_s);
    QList<int> waits;
    locked.Waits = &waits;
    QDir().mkpath(Path(u"bad"_s));
    TNote denied = Note(u"bad/other.ini"_s, u"other"_s);
    TLockHolder holder(locked.File + u".lock"_s);
    ASSERT_TRUE(holder.Held());
    TTestDialogRunner runner;
    const TInjectedWriteFailure failure(EACCES, Path(u"bad"_s));
    SaveOrOwe(FWindow.get(), locked.File, locked);
    SaveOrOwe(FWindow.get(), denied.File, denied);
    CloseOwedSaves(FWindow.get());
    ASSERT_EQ(runner.Messages.size(), 1);
    // One message: the file that cannot be written, and the one that waits.
    EXPECT_EQ(runner.Messages[0].count(u"\n"_s + locked.File + u"\nほかのプログラムが保存中です。しばらく待つか、そのプログラムを閉じてください"_s), 1) << qPrintable(runner.Messages[0]);
    EXPECT_EQ(runner.Messages[0].count(u"\n"_s + denied.File + u"\n"_s + Denied()), 1) << qPrintable(runner.Messages[0]);
    FWindow.reset();
    waits.clear();

    FinishOwedSaves();
    EXPECT_TRUE(holder.Held());
    EXPECT_EQ(waits, QList<int>{0}) << "the end waited for the lock";
    EXPECT_FALSE(QFile::exists(locked.File));
    ASSERT_EQ(runner.Messages.size(), 2);
    const QString end = runner.Messages[1];
    EXPECT_TRUE(end.startsWith(u"保存できませんでした。\n"_s)) << qPrintable(end);
    EXPECT_TRUE(end.contains(u"\n"_s + locked.File + u"\nほかのプログラムが保存中です。しばらく待つか、そのプログラムを閉じてください"_s)) << qPrintable(end);
    EXPECT_TRUE(end.contains(u"\n"_s + denied.File + u"\n"_s + Denied())) << qPrintable(end);
    EXPECT_TRUE(end.endsWith(u"\n終了するため、これらの変更は保存されていません。"_s)) << qPrintable(end);
    EXPECT_TRUE(OwedSaveFiles().isEmpty());
}

// A window that owns its owed saves.
class TOwnedWindow : public QWidget
{
public:
    TOwnedWindow() { setWindowTitle(u"Owned"_s); }
    TOwedSavesOwner Owner{this};
};

// The program's end ends every window with an owner before any is freed:
// what they owe is written if it can be, and what cannot be is named with
// the files of both windows in the end's one message; a window freed
// without a close outside the end takes the close's road whichever goes
// first, the window or its documents, and what it owed stays owed.
TEST_F(OwedSavesTest, EveryWayAWindowEndsWritesWhatItCanAndNamesTheRest)
{
    TTestDialogRunner runner;
    {
        SCOPED_TRACE("the program's end");
        auto first = std::make_unique<TOwnedWindow>();
        auto second = std::make_unique<TOwnedWindow>();
        QDir().mkpath(Path(u"bad"_s));
        QDir().mkpath(Path(u"good"_s));
        TNote a = Note(u"bad/a.ini"_s, u"a"_s), b = Note(u"good/b.ini"_s, u"b"_s), c = Note(u"bad/c.ini"_s, u"c"_s);
        {
            const TInjectedWriteFailure denied(EACCES, FFolder);
            SaveOrOwe(first.get(), a.File, a);
            SaveOrOwe(second.get(), b.File, b);
            SaveOrOwe(second.get(), c.File, c);
            EndStep();
            runner.Messages.clear();
        }
        const TInjectedWriteFailure denied(EACCES, Path(u"bad"_s));
        BeginOwedSavesEnd();
        // The documents go with their windows; the copies kept stay owed.
        a.Text = b.Text = c.Text = u"freed"_s;
        first.reset();
        second.reset();
        EndStep();
        EXPECT_TRUE(runner.Messages.isEmpty()) << qPrintable(runner.Messages.join(u"|"_s));
        EXPECT_EQ(Written(b.File), u"b"_s);
        FinishOwedSaves();
        EXPECT_EQ(runner.Messages, QStringList{u"保存できませんでした。\n"_s + a.File + u"\n"_s + c.File + u"\n"_s + Denied()
                                               + u"\n終了するため、これらの変更は保存されていません。"_s});
    }
    runner.Messages.clear();
    {
        SCOPED_TRACE("freed without a close");
        auto window = std::make_unique<TOwnedWindow>();
        auto note = std::make_unique<TNote>(Note(u"d.ini"_s, u"d"_s));
        const TInjectedWriteFailure denied(EACCES, FFolder);
        SaveOrOwe(window.get(), note->File, *note);
        EndStep();
        runner.Messages.clear();
        // The document goes first, as a window's members go before its
        // owner: nothing the window need remember.
        note.reset();
        window.reset();
        EndStep();
        EXPECT_EQ(runner.Messages, QStringList{u"保存できませんでした。\n"_s + Path(u"d.ini"_s) + u"\n"_s + Denied()
                                               + u"\n閉じたウィンドウの変更は保存されていません。"_s});
        EXPECT_TRUE(IsSaveOwed(Path(u"d.ini"_s))) << "the copy stays owed";
    }
    ForgetOwedSaves();
    runner.Messages.clear();
    {
        SCOPED_TRACE("freed with a document still owed");
        auto window = std::make_unique<TOwnedWindow>();
        TNote note = Note(u"e.ini"_s, u"e"_s);
        const TInjectedWriteFailure denied(EACCES, FFolder);
        SaveOrOwe(window.get(), note.File, note);
        EndStep();
        runner.Messages.clear();
        window.reset();
        EndStep();
        EXPECT_EQ(runner.Messages, QStringList{u"保存できませんでした。\n"_s + note.File + u"\n"_s + Denied()
                                               + u"\n閉じたウィンドウの変更は保存されていません。"_s});
        EXPECT_TRUE(IsSaveOwed(note.File)) << "the ledger's copy outlives the window";
    }
}

} // namespace

namespace {

// A document written whole whose life the ledger can tell, as the program's
// lists and settings objects can.
struct TLivingNote : TNote
{
    std::shared_ptr<const char> Life = std::make_shared<const char>('\0');
    std::weak_ptr<const void> LifeToken() const { return Life; }
    void AssignWithBase(const TLivingNote& From) { TNote::AssignWithBase(From); }
};

// The files kept beside File.
QStringList KeptBeside(const QString& File)
{
    const QFileInfo info(File);
    return QDir(info.absolutePath()).entryList({info.fileName() + u".not-saved-*"_s}, QDir::Files | QDir::Hidden, QDir::Name);
}

class OwedSavesWholeFileTest : public OwedSavesTest
{
protected:
    // A note read from its file as a window reads it.
    // Note reads File as a document of Window (the test's window when null).
    template <class T>
    void Read(T& Note, const QString& File, QWidget* Window = nullptr)
    {
        ReadOwed(Window ? Window : FWindow.get(), File, Note, [&] {
            Note.File = File;
            QByteArray bytes;
            QString error;
            Note.Text = ReadSettingsFileBytes(File, bytes, error) ? QString::fromUtf8(bytes).trimmed() : QString();
        });
    }
    static void OtherProgramWrites(const QString& File, const QString& Text)
    {
        ASSERT_EQ(test_support::OtherProgramWrites(File, Text.toUtf8() + "\r\n"), 0);
    }
};

// The roads a change takes to its file, each tried after another program
// wrote the file this window read.
enum class TRoad { OwnSave, OwedSave, Switch, Close, ToolEnd, OtherDocument, AnyLaterSave };

struct TRoadCase
{
    const char* Name;
    TRoad Road;
};

class OwedSavesRoadTest : public OwedSavesWholeFileTest, public ::testing::WithParamInterface<TRoadCase>
{
};

// Whatever road the change takes, a file another program changed after this
// window read it stays as that program left it: the change goes beside it
// under a name of its own, and one message names what the user knows the
// file as, the file, the copy beside it and what to do.
TEST_P(OwedSavesRoadTest, AFileAnotherProgramChangedIsNeverWrittenOver)
{
    const TRoad road = GetParam().Road;
    const QString file = Path(u"LipSync.Ini"_s);
    SaveStringsUtf8({u"as read"_s}, file);
    SetOwedSaveSubject(FFolder, u"曲「夏祭り」"_s);
    TLivingNote note;
    note.Log = &FLog;
    Read(note, file);
    ASSERT_EQ(note.Text, u"as read"_s);
    TTestDialogRunner runner;
    note.Text = u"mine"_s;
    if (road != TRoad::OwnSave) {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        ASSERT_FALSE(SaveOrOwe(FWindow.get(), file, note));
        EndStep();
        ASSERT_EQ(runner.Messages.size(), 1);
        runner.Messages.clear();
    }
    OtherProgramWrites(file, u"theirs"_s);
    TLivingNote other;
    switch (road) {
    case TRoad::OwnSave:
    case TRoad::OwedSave:
        EXPECT_TRUE(SaveOrOwe(FWindow.get(), file, note));
        break;
    case TRoad::Switch:
        Read(note, Path(u"another.ini"_s));
        break;
    case TRoad::Close:
        CloseOwedSaves(FWindow.get());
        break;
    case TRoad::ToolEnd:
        FinishOwedSaves();
        break;
    case TRoad::OtherDocument:
        LeaveOwed(note);
        break;
    case TRoad::AnyLaterSave: {
        TLivingNote unrelated;
        unrelated.File = Path(u"unrelated.ini"_s);
        unrelated.Text = u"unrelated"_s;
        EXPECT_TRUE(SaveOrOwe(FWindow.get(), unrelated.File, unrelated));
        break;
    }
    }
    EndStep();
    EXPECT_EQ(Written(file), u"theirs"_s) << "another program's change was written over";
    const QStringList kept = KeptBeside(file);
    ASSERT_EQ(kept.size(), 1) << qPrintable(kept.join(u"|"_s));
    EXPECT_EQ(Written(FFolder + u'/' + kept[0]), u"mine"_s);
    ASSERT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u"|"_s));
    const QString& message = runner.Messages[0];
    EXPECT_TRUE(message.contains(u"曲「夏祭り」の「LipSync.Ini」は、ほかのプログラムが変更していたため、上書きしませんでした。"_s))
        << qPrintable(message);
    EXPECT_TRUE(message.contains(u"同じフォルダに「"_s + kept[0] + u"」として保存しました。"_s)) << qPrintable(message);
    EXPECT_TRUE(message.contains(u"見比べて"_s)) << qPrintable(message);
    EXPECT_FALSE(IsSaveOwed(file));
}

INSTANTIATE_TEST_SUITE_P(Roads, OwedSavesRoadTest,
                         ::testing::Values(TRoadCase{"OwnSave", TRoad::OwnSave}, TRoadCase{"OwedSave", TRoad::OwedSave},
                                           TRoadCase{"Switch", TRoad::Switch}, TRoadCase{"Close", TRoad::Close},
                                           TRoadCase{"ToolEnd", TRoad::ToolEnd},
                                           TRoadCase{"LeftDocument", TRoad::OtherDocument},
                                           TRoadCase{"AnyLaterSave", TRoad::AnyLaterSave}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// After another program's change was kept from being written over, the
// window's later saves of that document go to the same copy beside it,
// without another message; once the window reads the file again its saves
// write the file as before. Nobody else's change: written at once.
TEST_F(OwedSavesWholeFileTest, LaterSavesGoBesideUntilTheFileIsReadAgain)
{
    const QString file = Path(u"Element.Ini"_s);
    SaveStringsUtf8({u"as read"_s}, file);
    TLivingNote note;
    Read(note, file);
    TTestDialogRunner runner;
    note.Text = u"first edit"_s;
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), file, note));
    EXPECT_EQ(Written(file), u"first edit"_s) << "nobody else changed it";
    OtherProgramWrites(file, u"theirs"_s);
    note.Text = u"second edit"_s;
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), file, note));
    EndStep();
    ASSERT_EQ(runner.Messages.size(), 1);
    EXPECT_TRUE(Mark().startsWith(u"上書きしていません: "_s + file)) << qPrintable(Mark());
    note.Text = u"third edit"_s;
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), file, note));
    EndStep();
    EXPECT_EQ(runner.Messages.size(), 1) << "told once";
    EXPECT_EQ(Written(file), u"theirs"_s);
    const QStringList kept = KeptBeside(file);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(Written(FFolder + u'/' + kept[0]), u"third edit"_s);

    Read(note, file);
    EXPECT_EQ(note.Text, u"theirs"_s);
    EXPECT_EQ(Mark(), QString());
    note.Text = u"theirs, edited"_s;
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), file, note));
    EXPECT_EQ(Written(file), u"theirs, edited"_s);
    EXPECT_EQ(KeptBeside(file).size(), 1);
}

// The state a change is compared with is the one read, also when the folder
// was away when its save failed: the folder renamed away, the save fails,
// the folder comes back, another program writes the file, and the switch
// back keeps the change beside it instead of writing over.
TEST_F(OwedSavesWholeFileTest, AChangeOwedWhileTheFolderWasAwayNeverWritesOverALaterChange)
{
    const QString file = Path(u"Config.ini"_s);
    SaveStringsUtf8({u"as read"_s}, file);
    TLivingNote note;
    Read(note, file);
    TTestDialogRunner runner;
    const QString away = FFolder + u".away"_s;
    ASSERT_TRUE(QDir().rename(FFolder, away));
    note.Text = u"mine"_s;
    EXPECT_FALSE(SaveOrOwe(FWindow.get(), file, note));
    EndStep();
    ASSERT_EQ(runner.Messages.size(), 1);
    ASSERT_TRUE(QDir().rename(away, FFolder));
    OtherProgramWrites(file, u"theirs"_s);
    Read(note, Path(u"another.ini"_s));
    EndStep();
    EXPECT_EQ(Written(file), u"theirs"_s);
    ASSERT_EQ(KeptBeside(file).size(), 1);
    EXPECT_EQ(runner.Messages.size(), 2);
}

// Two windows of this program owe copies for one file: once it can be
// written the newer change is what it holds, and no message blames another
// program (this program's own write is no other program's change). A
// window that read the file before another window of this program wrote it
// writes over that, as the later save.
TEST_F(OwedSavesWholeFileTest, TwoWindowsOfThisProgramAreNoOtherProgram)
{
    const QString file = Path(u"Element.Ini"_s);
    SaveStringsUtf8({u"as read"_s}, file);
    QWidget faceWindow;
    TLivingNote chara, face;
    Read(chara, file);
    Read(face, file, &faceWindow);
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        chara.Text = u"older"_s;
        SaveOrOwe(FWindow.get(), file, chara);
        face.Text = u"newer"_s;
        SaveOrOwe(&faceWindow, file, face);
        EndStep();
    }
    runner.Messages.clear();
    FinishOwedSaves();
    EXPECT_EQ(Written(file), u"newer"_s);
    EXPECT_TRUE(KeptBeside(file).isEmpty());
    EXPECT_TRUE(runner.Messages.isEmpty()) << qPrintable(runner.Messages.join(u"|"_s));

    // Both read; one writes; the other's later save is this program's too.
    Read(chara, file);
    Read(face, file, &faceWindow);
    chara.Text = u"chara's"_s;
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), file, chara));
    face.Text = u"face's"_s;
    EXPECT_TRUE(SaveOrOwe(&faceWindow, file, face));
    EndStep();
    EXPECT_EQ(Written(file), u"face's"_s);
    EXPECT_TRUE(KeptBeside(file).isEmpty());
    EXPECT_TRUE(runner.Messages.isEmpty()) << qPrintable(runner.Messages.join(u"|"_s));
}

// Two windows of this program owe changes to one file (the folder
// read-only, the first window's change first), then the folder can be
// written and each window closes, switches away or makes a save that works
// (the first to act either window), or the tool ends after the first: in
// every order the newer change is what the file holds and the earlier one
// never goes over it. The same bytes in both: nothing kept, nothing said.
// Two changes: when the newer one was written first, the earlier one is
// kept beside the file and told once, as an earlier change of this
// program's, not another program's; written in their own order, the newer
// simply follows it. A window still on the file is not sent beside it: its
// next change is the later save, written over the file.
TEST_F(OwedSavesWholeFileTest, TheNewestOfTwoWindowsChangesStaysInWhateverOrderTheyPay)
{
    enum class TAct { Close, Switch, Save, End };
    const char* const actNames[] = {"close", "switch", "save", "end"};
    const QString file = Path(u"Element.Ini"_s);
    for (const bool sameBytes : {false, true}) {
        for (const bool newerFirst : {true, false}) {
            for (const TAct first : {TAct::Close, TAct::Switch, TAct::Save}) {
                for (const TAct then : {TAct::Close, TAct::Switch, TAct::Save, TAct::End}) {
                    SCOPED_TRACE(std::string(sameBytes ? "same bytes; " : "two changes; ")
                                 + (newerFirst ? "the newer's window: " : "the earlier's window: ") + actNames[int(first)]
                                 + "; then the other: " + actNames[int(then)]);
                    ForgetOwedSaves();
                    for (const QString& kept : KeptBeside(file))
                        QFile::remove(FFolder + u'/' + kept);
                    SaveStringsUtf8({u"as read"_s}, file);
                    QWidget earlierWindow, newerWindow;
                    QStringList earlierMarks, newerMarks;
                    SetOwedSaveMark(&earlierWindow, [&](const QString& Mark) { earlierMarks << Mark; });
                    SetOwedSaveMark(&newerWindow, [&](const QString& Mark) { newerMarks << Mark; });
                    TLivingNote earlier, newer;
                    Read(earlier, file, &earlierWindow);
                    Read(newer, file, &newerWindow);
                    TTestDialogRunner runner;
                    {
                        const TInjectedWriteFailure denied(EACCES, FFolder);
                        earlier.Text = sameBytes ? u"one change"_s : u"earlier change"_s;
                        ASSERT_FALSE(SaveOrOwe(&earlierWindow, file, earlier));
                        newer.Text = sameBytes ? u"one change"_s : u"newer change"_s;
                        ASSERT_FALSE(SaveOrOwe(&newerWindow, file, newer));
                        EndStep();
                    }
                    runner.Messages.clear();
                    const auto act = [&](TAct Act, QWidget* Window, TLivingNote& Note) {
                        switch (Act) {
                        case TAct::Close:
                            CloseOwedSaves(Window);
                            break;
                        case TAct::Switch:
                            Read(Note, Path(u"another.ini"_s), Window);
                            break;
                        case TAct::Save: {
                            TLivingNote unrelated;
                            unrelated.File = Path(u"unrelated.ini"_s);
                            unrelated.Text = u"unrelated"_s;
                            EXPECT_TRUE(SaveOrOwe(Window, unrelated.File, unrelated));
                            break;
                        }
                        case TAct::End:
                            FinishOwedSaves();
                            break;
                        }
                        EndStep();
                    };
                    if (newerFirst) {
                        act(first, &newerWindow, newer);
                        act(then, &earlierWindow, earlier);
                    } else {
                        act(first, &earlierWindow, earlier);
                        act(then, &newerWindow, newer);
                    }
                    const TAct earlierAct = newerFirst ? then : first, newerAct = newerFirst ? first : then;
                    // A window still on the file owes nothing and sends no
                    // save beside it: the earlier window's next change is
                    // the later save, written over the file.
                    if (newerAct == TAct::Save) {
                        EXPECT_EQ(newerMarks.value(newerMarks.size() - 1), QString());
                    }
                    QString last = sameBytes ? u"one change"_s : u"newer change"_s;
                    if (earlierAct == TAct::Save) {
                        EXPECT_EQ(earlierMarks.value(earlierMarks.size() - 1), QString());
                        earlier.Text = last = u"the earlier window's next change"_s;
                        EXPECT_TRUE(SaveOrOwe(&earlierWindow, file, earlier));
                        EndStep();
                    }
                    FinishOwedSaves();
                    EndStep();
                    EXPECT_EQ(Written(file), last);
                    // Only a save of the newer change's window that pays
                    // its change alone comes before the earlier one.
                    const bool keptBeside = !sameBytes && newerFirst && first != TAct::Save;
                    const QStringList kept = KeptBeside(file);
                    EXPECT_EQ(kept.size(), keptBeside ? 1 : 0) << qPrintable(kept.join(u"|"_s));
                    EXPECT_EQ(runner.Messages.size(), keptBeside ? 1 : 0) << qPrintable(runner.Messages.join(u"|"_s));
                    if (keptBeside && kept.size() == 1 && runner.Messages.size() == 1) {
                        EXPECT_EQ(Written(FFolder + u'/' + kept[0]), u"earlier change"_s);
                        const QString& message = runner.Messages[0];
                        EXPECT_TRUE(message.contains(u"「Element.Ini」には、このプログラムで後からした変更を保存してあるため、"
                                                     u"それより前の変更では上書きしませんでした。"_s))
                            << qPrintable(message);
                        EXPECT_TRUE(message.contains(u"同じフォルダに「"_s + kept[0] + u"」として保存しました。"_s))
                            << qPrintable(message);
                        EXPECT_FALSE(message.contains(u"ほかのプログラム"_s)) << qPrintable(message);
                    }
                    EXPECT_TRUE(OwedSaveFiles().isEmpty());
                }
            }
        }
    }
}

// A document whose read the ledger did not see (read on its own, not
// through the settings reader; or never read at all) is compared with the
// file as it stood when the ledger met it: at the read, or when its first
// save failed. A change another program makes after that is never written
// over; the document's change goes beside it and is told once.
TEST_F(OwedSavesWholeFileTest, ADocumentWhoseReadIsNotKnownNeverWritesOverALaterChange)
{
    struct TCase
    {
        const char* Name;
        bool ReadOnItsOwn; // else never read, and its first save fails
        bool Closed;       // the change reaches the file at the window's close, else its next save
    };
    const TCase cases[] = {
        {"read on its own, its next save", true, false},
        {"never read, its first save failed, its next save", false, false},
        {"never read, its first save failed, the window's close", false, true},
    };
    const QString file = Path(u"Config.ini"_s);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ForgetOwedSaves();
        for (const QString& kept : KeptBeside(file))
            QFile::remove(FFolder + u'/' + kept);
        SaveStringsUtf8({u"as it stood"_s}, file);
        QWidget window;
        TLivingNote note;
        note.File = file;
        TTestDialogRunner runner;
        if (c.ReadOnItsOwn) {
            ReadOwed(&window, file, note, [&] { note.Text = Written(file); });
            note.Text = u"mine"_s;
        } else {
            note.Text = u"mine"_s;
            const TInjectedWriteFailure denied(EACCES, FFolder);
            ASSERT_FALSE(SaveOrOwe(&window, file, note));
            EndStep();
            ASSERT_EQ(runner.Messages.size(), 1);
            runner.Messages.clear();
        }
        OtherProgramWrites(file, u"theirs"_s);
        if (c.Closed)
            CloseOwedSaves(&window);
        else
            EXPECT_TRUE(SaveOrOwe(&window, file, note));
        EndStep();
        EXPECT_EQ(Written(file), u"theirs"_s) << "another program's change was written over";
        const QStringList kept = KeptBeside(file);
        EXPECT_EQ(kept.size(), 1);
        EXPECT_EQ(Written(FFolder + u'/' + kept.value(0)), u"mine"_s);
        EXPECT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u"|"_s));
        EXPECT_TRUE(runner.Messages.value(0).contains(u"ほかのプログラムが変更していたため"_s))
            << qPrintable(runner.Messages.value(0));
        EXPECT_FALSE(IsSaveOwed(file));
    }
}

// A copy kept beside a file by a step whose message has not shown yet when
// the tool ends (the end comes in the same turn of the event loop) is
// named in the end's one message, never dropped with the step's.
TEST_F(OwedSavesWholeFileTest, ACopyKeptJustBeforeTheEndIsNamedInTheEndsMessage)
{
    const QString file = Path(u"Scene.ini"_s);
    SaveStringsUtf8({u"as read"_s}, file);
    TTestDialogRunner runner;
    {
        // A window that closed owing its change: the ledger's copy pays it
        // later, for no window.
        QWidget gone;
        TLivingNote note;
        Read(note, file, &gone);
        note.Text = u"mine"_s;
        const TInjectedWriteFailure denied(EACCES, FFolder);
        ASSERT_FALSE(SaveOrOwe(&gone, file, note));
        CloseOwedSaves(&gone);
    }
    ASSERT_EQ(runner.Messages.size(), 1);
    OtherProgramWrites(file, u"theirs"_s);
    TLivingNote unrelated;
    unrelated.File = Path(u"unrelated.ini"_s);
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), unrelated.File, unrelated)); // pays the copy: kept beside
    FinishOwedSaves();
    EndStep();
    const QStringList kept = KeptBeside(file);
    ASSERT_EQ(kept.size(), 1);
    ASSERT_EQ(runner.Messages.size(), 2) << qPrintable(runner.Messages.join(u"|"_s));
    EXPECT_TRUE(runner.Messages[1].contains(u"「"_s + kept[0] + u"」"_s)) << qPrintable(runner.Messages[1]);
    EXPECT_EQ(Written(file), u"theirs"_s);
}

// A window's place file is each program's own: a place another program
// stored there is written over, with no copy beside and no message. A
// place that cannot be written is still owed: told once, and written by
// the next save that can.
TEST_F(OwedSavesTest, AWindowsPlaceIsWrittenOverAnotherProgramsPlaceWithoutACopy)
{
    const QString file = Path(u"ToolBarWindow.ini"_s);
    TRTTIFormPosition place;
    place.SetFilename(file);
    const auto store = [&](int Left) {
        place.SetLeft(Left);
        return SaveOrOwe(FWindow.get(), file, place);
    };
    const auto stored = [&] {
        TRTTIFormPosition read;
        read.SetFilename(file);
        read.LoadFromFile();
        return read.Left();
    };
    const auto otherProgramStores = [&](int Left) {
        ASSERT_EQ(test_support::OtherProgramWrites(file, "\xEF\xBB\xBF" + QByteArray("Left=") + QByteArray::number(Left) + "\r\nTop=0\r\n"), 0);
    };
    TTestDialogRunner runner;
    EXPECT_TRUE(store(10));
    otherProgramStores(99);
    ASSERT_EQ(stored(), 99);
    EXPECT_TRUE(store(20));
    EXPECT_EQ(stored(), 20);
    {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        EXPECT_FALSE(store(30));
        EXPECT_FALSE(store(31));
        EndStep();
    }
    ASSERT_EQ(runner.Messages, QStringList{u"保存できませんでした。\n"_s + file + u"\n"_s + Denied()});
    otherProgramStores(98);
    TLivingNote unrelated;
    unrelated.File = Path(u"unrelated.ini"_s);
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), unrelated.File, unrelated));
    EndStep();
    EXPECT_EQ(stored(), 31) << "the owed place is written by the next save that can";
    EXPECT_FALSE(IsSaveOwed(file));
    EXPECT_TRUE(KeptBeside(file).isEmpty());
    EXPECT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u"|"_s));
}

// Two changes kept beside one file within the same second get two names:
// the second never replaces the first.
TEST_F(OwedSavesWholeFileTest, TwoCopiesKeptInOneSecondAreBothKept)
{
    const QString file = Path(u"Element.Ini"_s);
    SaveStringsUtf8({u"as read"_s}, file);
    QWidget faceWindow;
    TLivingNote chara, face;
    Read(chara, file);
    Read(face, file, &faceWindow);
    TTestDialogRunner runner;
    OtherProgramWrites(file, u"theirs"_s);
    chara.Text = u"chara's"_s;
    face.Text = u"face's"_s;
    // Both documents were read before the other program's write: neither
    // may replace it, and neither copy the other.
    SaveOrOwe(FWindow.get(), file, chara);
    SaveOrOwe(&faceWindow, file, face);
    EXPECT_EQ(Written(file), u"theirs"_s);
    const QStringList kept = KeptBeside(file);
    ASSERT_EQ(kept.size(), 2) << qPrintable(kept.join(u"|"_s));
    QStringList texts;
    for (const QString& name : kept)
        texts << Written(FFolder + u'/' + name);
    texts.sort();
    EXPECT_EQ(texts, (QStringList{u"chara's"_s, u"face's"_s}));
}

// What the tool's end keeps beside a file another program changed is named
// in the end's one message, with what it could not write.
TEST_F(OwedSavesWholeFileTest, TheEndNamesWhatItKeptBeside)
{
    const QString changed = Path(u"a.ini"_s);
    SaveStringsUtf8({u"as read"_s}, changed);
    QDir().mkpath(Path(u"bad"_s));
    TLivingNote a;
    Read(a, changed);
    TNote b = Note(u"bad/b.ini"_s, u"b"_s);
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        a.Text = u"mine"_s;
        SaveOrOwe(FWindow.get(), changed, a);
        SaveOrOwe(FWindow.get(), b.File, b);
        EndStep();
    }
    runner.Messages.clear();
    OtherProgramWrites(changed, u"theirs"_s);
    const TInjectedWriteFailure denied(EACCES, Path(u"bad"_s));
    BeginOwedSavesEnd();
    FWindow.reset();
    FinishOwedSaves();
    ASSERT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u"|"_s));
    const QStringList kept = KeptBeside(changed);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(runner.Messages[0].startsWith(u"保存できませんでした。\n"_s + b.File)) << qPrintable(runner.Messages[0]);
    EXPECT_TRUE(runner.Messages[0].contains(u"「"_s + kept[0] + u"」"_s)) << qPrintable(runner.Messages[0]);
    EXPECT_EQ(Written(changed), u"theirs"_s);
}

// The window's end ends its entries only: a window freed (its owner alone)
// while it owes a change whose document went first keeps the change owed on
// the ledger's copy, which the next save that can write pays. No document
// of a freed window is ever reached.
TEST_F(OwedSavesWholeFileTest, TheOwnerAloneEndingAWindowKeepsWhatItOwed)
{
    class TWindowWithNote : public QWidget
    {
    public:
        TOwedSavesOwner Owner{this};
        std::unique_ptr<TLivingNote> Note = std::make_unique<TLivingNote>();
        ~TWindowWithNote() override { Note.reset(); } // the documents go before the owner
    };
    TTestDialogRunner runner;
    auto window = std::make_unique<TWindowWithNote>();
    const QString file = Path(u"Scene.ini"_s);
    window->Note->File = file;
    window->Note->Text = u"owed"_s;
    {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        SaveOrOwe(window.get(), file, *window->Note);
        EndStep();
        runner.Messages.clear();
        window.reset();
        EndStep();
    }
    EXPECT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u"|"_s));
    ASSERT_TRUE(IsSaveOwed(file));
    TLivingNote other;
    other.File = Path(u"other.ini"_s);
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), other.File, other));
    EXPECT_EQ(Written(file), u"owed"_s);
    EXPECT_FALSE(IsSaveOwed(file));
}

// The disk is back once any save succeeds: what the window owes is written
// then, and its mark goes, without a step of the user's for it.
TEST_F(OwedSavesWholeFileTest, TheNextSaveThatWritesPaysWhatTheWindowOwes)
{
    TNote config = Note(u"Config.ini"_s, u"scene added"_s);
    TNote scene = Note(u"Scene.ini"_s, u"pair taken"_s);
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, FFolder);
        SaveOrOwe(FWindow.get(), config.File, config);
        EndStep();
    }
    ASSERT_FALSE(Mark().isEmpty());
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), scene.File, scene));
    EXPECT_EQ(Written(config.File), u"scene added"_s);
    EXPECT_EQ(Mark(), QString());
    EXPECT_TRUE(OwedSaveFiles().isEmpty());
}

} // namespace
