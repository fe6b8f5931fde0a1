// Owed saves as a window meets them: a failed save stays owed to its file
// and is written by the next save, a switch, a close or the tool's end; a
// failure is shown once per step and reason, with a mark while anything is
// owed; a lock another program holds is waited for from the event loop.
#include "controls/OwedSaves.h"
#include "persistence/ListMerge.h"
#include "persistence/LockWait.h"
#include "persistence/TextFile.h"
#include "support/InjectedWriteFailure.h"
#include "support/LockHolder.h"
#include "support/TempHome.h"
#include "support/TestDialogRunner.h"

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

    void SaveToFile()
    {
        if (Waits)
            Waits->append(LockWaitMs(5000));
        if (Broken)
            throw std::runtime_error("disk on fire");
        const TListSaveLock lock(File);
        SaveStringsUtf8({Text}, File);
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
    // reason again, while the window still owes, is not told again.
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), b.File, b));
    ASSERT_TRUE(IsSaveOwed(a.File));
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

// A lock held past the wait: after the last try the save is shown like any
// failed save, once, and stays owed; the next save after the holder ended
// writes it. No try, the event loop's included, waits for the lock.
TEST_F(OwedSavesTest, ALockHeldPastTheWaitIsShownAsAFailedSave)
{
    TNote note = Note(u"list.ini"_s, u"mine"_s);
    QList<int> waits;
    note.Waits = &waits;
    TLockHolder holder(note.File + u".lock"_s);
    ASSERT_TRUE(holder.Held());
    TTestDialogRunner runner;
    SaveOrOwe(FWindow.get(), note.File, note);
    for (int i = 1; i < OwedSaveRetries(); ++i)
        QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout");
    EndStep();
    EXPECT_TRUE(runner.Messages.isEmpty());
    QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout");
    EndStep();
    ASSERT_EQ(runner.Messages.size(), 1);
    EXPECT_TRUE(runner.Messages[0].startsWith(u"保存できませんでした。\n"_s + note.File + u"\nほかのプログラムが保存中です。しばらく待つか、そのプログラムを閉じてください"_s))
        << qPrintable(runner.Messages[0]);
    EXPECT_FALSE(OwedSaveRetryTimer()->isActive());
    EXPECT_TRUE(Mark().startsWith(u"保存できませんでした: "_s)) << qPrintable(Mark());
    EXPECT_TRUE(IsSaveOwed(note.File));
    EXPECT_EQ(waits, QList<int>(1 + OwedSaveRetries(), 0)) << "a try waited for the lock on the window's thread";

    holder.Kill();
    note.Text = u"mine, later"_s;
    EXPECT_TRUE(SaveOrOwe(FWindow.get(), note.File, note));
    EXPECT_EQ(Written(note.File), u"mine, later"_s);
    EXPECT_EQ(Mark(), QString());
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
// without a close outside the end takes the close's road, and one freed
// with a document still owed names it rather than dropping it.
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
        EndOwedSaves(window.get()); // the window's destructor, before its documents go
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
        EXPECT_FALSE(IsSaveOwed(note.File));
    }
}

} // namespace
