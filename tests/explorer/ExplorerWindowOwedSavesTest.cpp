// The explorer window when its saves fail, as a user meets it: a data folder
// that cannot be written, and a history lock another program keeps. What
// was to be saved stays owed and is written by the next save, a close or the
// tool's end; one step's failures are one message, in Japanese, and the
// status line marks what is owed.
#include "ExplorerWindowFixture.h"
#include "../controls/ListBoxTestSupport.h"
#include "explorer/ExplorerFolderList.h"
#include "support/FileDrop.h"
#include "support/InjectedWriteFailure.h"
#include "support/LockHolder.h"
#include "support/OwedSaveRetries.h"
#include "support/TwoPrograms.h"
#include "support/TestDialogRunner.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using explorer_test::MakeFolder;

namespace {

const QString Denied = u"書き込む権限がありません"_s;
const QString Busy = u"ほかのプログラムが保存中です。しばらく待つか、そのプログラムを閉じてください"_s;

class ExplorerWindowOwedSavesTest : public ExplorerWindowRunTest
{
protected:
    QString Status() const { return FForm->LabelStatus->isVisible() ? FForm->LabelStatus->text() : QString(); }
    QString Hists() const { return HomePath(u"Documents/Quillmar/Explorer/ExplorerHist.Ini"_s); }
    QString Folders() const { return HomePath(u"Documents/Quillmar/Explorer/Folders.ini"_s); }
    // The list file of a folder, as the window's folder list names it.
    QString ListOf(const QString& Folder) const
    {
        const TExplorerFolderList* folders = FForm->FrameExplorer()->Folders();
        const int i = folders->IndexOfFolderName(ExplorerWithTrailingDelimiter(Folder));
        return i < 0 ? QString() : ExplorerListFilePath(folders->Folders(i)->FFileName);
    }
    // The folders of the history file, top first.
    QStringList SavedHistory() const
    {
        TExplorerHistList saved;
        saved.SetFilename(Hists());
        saved.LoadFromFile();
        QStringList folders;
        for (const TExplorerHistItem* item : saved)
            folders << Short(item->FFolderName);
        return folders;
    }
    bool SavedInFolders(const QString& Folder) const
    {
        TExplorerFolderList saved;
        saved.SetFilename(Folders());
        saved.LoadFromFile();
        return saved.IndexOfFolderName(ExplorerWithTrailingDelimiter(Folder)) >= 0;
    }
    // The files of the shown folder's rows, in their order.
    QStringList Rows() const
    {
        TExplorerListViewBase* view = FForm->FrameExplorer()->Explorer();
        QStringList rows;
        for (int i = 0; i < view->Items()->Count(); ++i)
            rows << QFileInfo(view->FileNames(i)).fileName();
        return rows;
    }
    // The shown folder's first row moved down with the mouse (a click on the
    // row, then on 下へ).
    void MoveFirstRowDown()
    {
        TExplorerListViewBase* view = FForm->FrameExplorer()->Explorer();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->ItemRect(0).center());
        QTest::mouseClick(FForm->FrameExplorer()->tbDown, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A drop on the window, and the step's message shown.
    void DropFolder(const QString& Folder)
    {
        DropFilesOn(FForm, {Folder});
        QApplication::processEvents();
    }
    static QString Told(const QStringList& Files, const QString& Reason)
    {
        return u"保存できませんでした。\n"_s + Files.join(u'\n') + u'\n' + Reason;
    }
    static QString Marked(const QString& File, const QString& Reason)
    {
        return u"保存できませんでした: "_s + File + u"（"_s + Reason + u"）"_s;
    }

    // A save waiting for a lock is tried again when the test says so.
    const TOwedSaveRetryClockHeld FRetryClock;
};

// A folder dropped while the data folder cannot be written
// gives one message naming the history, the folder list and the folder's
// list file, and the status line's mark; a row moved there and a click on
// another history row add no message, and the folder shown again has its
// rows in the order the user gave them. The close names what is still not
// saved once; the folder and its rows' order are in the history, the folder
// list and its list file after the tool's end and a new window; a window
// opened meanwhile shows them (still marked) and writes them at its close
// once it can.
TEST_F(ExplorerWindowOwedSavesTest, AFolderDroppedWhileReadOnlyIsToldOnceAndSurvivesARowClickACloseAndARestart)
{
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "a window opened again" : "the tool ends");
        const QString name = reopened ? u"E/B"_s : u"E/A"_s;
        const QString folder = MakeFolder(*this, name, {u"a.txt"_s, u"b.txt"_s});
        if (FForm)
            Close();
        Open();
        TTestDialogRunner runner;
        {
            const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
            DropFolder(folder);
            const QString list = ListOf(folder);
            ASSERT_FALSE(list.isEmpty());
            EXPECT_EQ(runner.Messages, QStringList{Told({Hists(), Folders(), list}, Denied)});
            EXPECT_EQ(Status(), Marked(list, Denied) + u"（ほか2件）"_s);
            EXPECT_EQ(History().first(), name + u":0"_s);
            EXPECT_EQ(Shown(), name + u"/ TExplorerListViewNormal"_s);
            MoveFirstRowDown();
            ASSERT_EQ(Rows(), (QStringList{u"b.txt"_s, u"a.txt"_s}));
            EXPECT_EQ(runner.Messages.size(), 1);

            // Another row of the history: its folder shows, nothing more is told.
            const int aliasRow = int(History().indexOf(AliasFolder() + u":3"_s));
            ASSERT_GT(aliasRow, 0);
            ClickRow(FForm->FrameHist()->ListBox(), aliasRow);
            QApplication::processEvents();
            EXPECT_EQ(Shown(), AliasFolder() + u" TExplorerListViewAlias"_s);
            const QString aliasList = ListOf(HomePath(AliasFolder()));
            ClickRow(FForm->FrameHist()->ListBox(), 0);
            QApplication::processEvents();
            EXPECT_EQ(Shown(), name + u"/ TExplorerListViewNormal"_s);
            EXPECT_EQ(Rows(), (QStringList{u"b.txt"_s, u"a.txt"_s})) << "the order owed comes back";
            EXPECT_EQ(runner.Messages.size(), 1);

            Close();
            ASSERT_EQ(runner.Messages.size(), 2);
            // The files in the order of their last failure.
            EXPECT_EQ(runner.Messages[1], Told({Hists(), aliasList, Folders(), list}, Denied)
                                              + u"\n閉じたウィンドウの変更は保存されていません。"_s);
            EXPECT_FALSE(SavedHistory().contains(name));
            EXPECT_FALSE(QFileInfo::exists(list));
            if (reopened) {
                Open();
                EXPECT_EQ(History().first(), name + u":0"_s) << "the owed history comes back";
                EXPECT_EQ(Rows(), (QStringList{u"b.txt"_s, u"a.txt"_s}));
                EXPECT_TRUE(Status().startsWith(u"保存できませんでした: "_s)) << qPrintable(Status());
            }
        }
        if (reopened) {
            // Its close writes what the window took back.
            const QString list = ListOf(folder);
            Close();
            EXPECT_EQ(SavedHistory().value(0), name);
            EXPECT_TRUE(SavedInFolders(folder));
            EXPECT_TRUE(ReadFile(list).contains("a.txt"));
        }
        FinishOwedSaves(); // the tool ends
        EXPECT_TRUE(OwedSaveFiles().isEmpty()) << qPrintable(OwedSaveFiles().join(u' '));
        EXPECT_EQ(SavedHistory().value(0), name);
        EXPECT_TRUE(SavedInFolders(folder));
        Open(); // the next start
        EXPECT_EQ(History().first(), name + u":0"_s);
        EXPECT_EQ(Rows(), (QStringList{u"b.txt"_s, u"a.txt"_s}));
        EXPECT_EQ(Status(), QString());
        QApplication::processEvents();
        EXPECT_EQ(runner.Messages.size(), 2);
    }
}

// A folder removed from the history while its list file is still owed: the
// list file is forgotten on purpose and never written again.
TEST_F(ExplorerWindowOwedSavesTest, AFolderRemovedFromTheHistoryOwesNothing)
{
    const QString folder = MakeFolder(*this, u"E/A"_s, {u"a.txt"_s});
    Open();
    TTestDialogRunner runner;
    QString list;
    {
        const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
        DropFolder(folder);
        list = ListOf(folder);
        ASSERT_TRUE(IsSaveOwed(list));
        ASSERT_EQ(History().first(), u"E/A:0"_s);
        QTest::mouseClick(FForm->FrameHist()->tbDelete, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(History().join(u' ').contains(u"E/A"_s));
        EXPECT_FALSE(IsSaveOwed(list));
    }
    FinishOwedSaves();
    EXPECT_FALSE(QFileInfo::exists(list));
    EXPECT_FALSE(SavedHistory().contains(u"E/A"_s));
    EXPECT_FALSE(SavedInFolders(folder));
    // The drop's message; the removal leaves the history and the folder
    // index as their files already hold them (nothing owed any more), so the
    // row list of the folder shown next, which cannot be written either, is
    // a new failure and told once. Neither names the forgotten list again.
    ASSERT_EQ(runner.Messages.size(), 2) << qPrintable(runner.Messages.join(u"\n---\n"_s));
    EXPECT_TRUE(runner.Messages[0].contains(list));
    EXPECT_FALSE(runner.Messages[1].contains(list)) << qPrintable(runner.Messages[1]);
}

// History rows moved while the data folder cannot be written: one message
// however many moves, the status line's mark, and the close writes the
// order once the folder can be written.
TEST_F(ExplorerWindowOwedSavesTest, HistoryMovesThatCannotBeSavedAreToldOnceAndWrittenAtTheClose)
{
    const QString a = MakeFolder(*this, u"E/A"_s, {u"a.txt"_s});
    const QString b = MakeFolder(*this, u"E/B"_s, {u"b.txt"_s});
    Open();
    DropFolder(a);
    DropFolder(b);
    ASSERT_EQ(History().mid(0, 2), (QStringList{u"E/B:0"_s, u"E/A:0"_s}));
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
        ClickRow(FForm->FrameHist()->ListBox(), 0);
        for (int move = 0; move < 2; ++move) {
            QTest::mouseClick(FForm->FrameHist()->tbDown, Qt::LeftButton);
            QApplication::processEvents();
        }
        EXPECT_EQ(runner.Messages, QStringList{Told({Hists()}, Denied)});
        EXPECT_EQ(Status(), Marked(Hists(), Denied));
        EXPECT_EQ(History().value(0), u"E/A:0"_s);
        EXPECT_EQ(History().value(2), u"E/B:0"_s);
    }
    Close();
    EXPECT_EQ(SavedHistory().value(0), u"E/A"_s);
    EXPECT_EQ(SavedHistory().value(2), u"E/B"_s);
    EXPECT_EQ(runner.Messages.size(), 1);
}

// Rows moved while the data folder cannot be written, in a folder whose
// list file holds the order before: the folder left and shown again has
// the order the user gave it, not the file's. A save the user did not ask
// for (a file arriving in the folder shown) keeps quiet; as the list file
// still owes the user's change it is that change's next save: once the file
// can be written, it is, and the file is no longer owed nor marked.
TEST_F(ExplorerWindowOwedSavesTest, RowsStillOwedComeBackAndAFileArrivingWritesThem)
{
    const QString folder = MakeFolder(*this, u"E/A"_s, {u"a.txt"_s, u"b.txt"_s});
    Open();
    DropFolder(folder);
    const QString list = ListOf(folder);
    ASSERT_TRUE(QFileInfo::exists(list));
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
        MoveFirstRowDown();
        ASSERT_EQ(runner.Messages.size(), 1);
        ASSERT_TRUE(IsSaveOwed(list));
        ClickRow(FForm->FrameHist()->ListBox(), 1);
        ClickRow(FForm->FrameHist()->ListBox(), 0);
        QApplication::processEvents();
        ASSERT_EQ(Shown(), u"E/A/ TExplorerListViewNormal"_s);
        EXPECT_EQ(Rows(), (QStringList{u"b.txt"_s, u"a.txt"_s}));
    }
    auto* view = dynamic_cast<TExplorerListViewNormal*>(FForm->FrameExplorer()->Explorer());
    ASSERT_NE(view, nullptr);
    view->Watch()->Stop();
    view->WatchFileAdd({WriteFile(u"E/A/c.txt"_s, "c")}); // the folder watch's report
    QApplication::processEvents();
    EXPECT_FALSE(IsSaveOwed(list));
    EXPECT_FALSE(Status().contains(list)) << qPrintable(Status());
    TExplorerFileNormalList saved;
    saved.SetFilename(list);
    saved.LoadFromFile();
    QStringList rows;
    for (const TExplorerFileNormalItem* row : saved)
        rows << QFileInfo(row->FFileName).fileName();
    EXPECT_EQ(rows, (QStringList{u"c.txt"_s, u"b.txt"_s, u"a.txt"_s}));
    EXPECT_EQ(runner.Messages.size(), 1);
}

// A folder's rows owed (moved while the data folder cannot be written), then
// its list file written by another program: the rows' next save, whichever
// way it comes (the next move once the folder can be written, another
// folder shown, the folder watch's save, the close), writes nothing over
// that file: the rows go beside it, and one message names the folder, the
// file and the copy in the same folder.
TEST_F(ExplorerWindowOwedSavesTest, OwedRowsNeverWriteOverAListFileAnotherProgramChanged)
{
    enum class TThen { NextMove, OtherFolder, WatchSave, Close };
    const QString folder = MakeFolder(*this, u"E/A"_s, {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s});
    const QString other = MakeFolder(*this, u"E/B"_s, {u"x.txt"_s});
    TTestDialogRunner runner;
    for (const TThen then : {TThen::NextMove, TThen::OtherFolder, TThen::WatchSave, TThen::Close}) {
        SCOPED_TRACE(int(then));
        if (!FForm)
            Open();
        DropFolder(other);
        DropFolder(folder);
        const QString list = ListOf(folder);
        ASSERT_TRUE(QFileInfo::exists(list));
        const QFileInfo listInfo(list);
        const auto keptCopies = [&] {
            return QDir(listInfo.absolutePath()).entryList({listInfo.fileName() + u".not-saved-*"_s}, QDir::Files | QDir::Hidden);
        };
        for (const QString& kept : keptCopies())
            QFile::remove(listInfo.absolutePath() + u'/' + kept);
        runner.Messages.clear();
        {
            const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
            MoveFirstRowDown();
            ASSERT_EQ(runner.Messages.size(), 1);
            ASSERT_TRUE(IsSaveOwed(list));
        }
        // The other program's list: the same rows, written its own way.
        const QByteArray others = ReadFile(list) + "\r\n";
        ASSERT_EQ(test_support::OtherProgramWrites(list, others), 0);
        switch (then) {
        case TThen::NextMove:
            MoveFirstRowDown();
            break;
        case TThen::OtherFolder:
            ClickRow(FForm->FrameHist()->ListBox(), 1);
            break;
        case TThen::WatchSave: {
            auto* view = dynamic_cast<TExplorerListViewNormal*>(FForm->FrameExplorer()->Explorer());
            ASSERT_NE(view, nullptr);
            view->Watch()->Stop();
            view->WatchFileAdd({WriteFile(u"E/A/d.txt"_s, "d")});
            break;
        }
        case TThen::Close:
            Close();
            break;
        }
        QApplication::processEvents();
        EXPECT_EQ(ReadFile(list), others) << "the other program's list file was written over";
        const QStringList kept = keptCopies();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_FALSE(IsSaveOwed(list));
        ASSERT_EQ(runner.Messages.size(), 2) << qPrintable(runner.Messages.join(u"|"_s));
        const QString& message = runner.Messages[1];
        EXPECT_TRUE(message.startsWith(u"フォルダ「"_s)) << qPrintable(message);
        EXPECT_TRUE(message.contains(u"の「"_s + listInfo.fileName() + u"」は、ほかのプログラムが変更していたため"_s))
            << qPrintable(message);
        EXPECT_TRUE(message.contains(u"「"_s + kept[0] + u"」"_s)) << qPrintable(message);
        if (FForm)
            Close();
        if (then == TThen::WatchSave)
            QFile::remove(HomePath(u"E/A/d.txt"_s));
    }
}

// The folder watch notices a new file in the folder shown, with nothing
// owed and nobody asking, while another program has changed the folder's
// list file: that save writes nothing over the list either. The rows go
// beside it, and one message over the explorer window names the folder,
// the file and the copy.
TEST_F(ExplorerWindowOwedSavesTest, TheFolderWatchsSaveKeepsItsRowsBesideAChangedListFileAndSaysSo)
{
    const QString folder = MakeFolder(*this, u"E/W"_s, {u"a.txt"_s, u"b.txt"_s});
    Open();
    DropFolder(folder);
    const QString list = ListOf(folder);
    ASSERT_TRUE(QFileInfo::exists(list));
    ASSERT_FALSE(IsSaveOwed(list));
    auto* view = dynamic_cast<TExplorerListViewNormal*>(FForm->FrameExplorer()->Explorer());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(explorer_test::WatchReady(view->Watch()));
    TTestDialogRunner runner;
    QList<QWidget*> over;
    runner.OnModal = [&](QDialog& Dialog) { over << Dialog.parentWidget(); };
    // The other program's list: the same rows, written its own way.
    const QByteArray others = ReadFile(list) + "\r\n";
    ASSERT_EQ(test_support::OtherProgramWrites(list, others), 0);
    WriteFile(u"E/W/c.txt"_s, "c");
    ASSERT_TRUE(explorer_test::WaitUntil([&] { return Rows().contains(u"c.txt"_s); }));
    QApplication::processEvents();
    EXPECT_EQ(ReadFile(list), others) << "the other program's list file was written over";
    const QFileInfo listInfo(list);
    const QStringList kept =
        QDir(listInfo.absolutePath()).entryList({listInfo.fileName() + u".not-saved-*"_s}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(QString::fromUtf8(ReadFile(listInfo.absolutePath() + u'/' + kept[0])).contains(u"c.txt"_s));
    ASSERT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u"|"_s));
    const QString& message = runner.Messages[0];
    EXPECT_TRUE(message.startsWith(u"フォルダ「"_s)) << qPrintable(message);
    EXPECT_TRUE(message.contains(u"の「"_s + listInfo.fileName() + u"」は、ほかのプログラムが変更していたため"_s))
        << qPrintable(message);
    EXPECT_TRUE(message.contains(u"「"_s + kept[0] + u"」"_s)) << qPrintable(message);
    EXPECT_EQ(over, QList<QWidget*>{FForm.data()});
    EXPECT_FALSE(IsSaveOwed(list));
}

// A picture pasted while the data folder cannot be written: the picture
// lands in the folder shown, and the list file its row comes with is the
// paste's save, told once and owed; the close writes it, the pasted row on
// top.
TEST_F(ExplorerWindowOwedSavesTest, APastedPicturesRowThatCannotBeSavedIsToldOnceAndWrittenAtTheClose)
{
    const QString folder = MakeFolder(*this, u"E/P"_s);
    WriteFile(u"E/P/a.png"_s, explorer_test::Png(4, 4, qRgb(1, 2, 3)));
    Open();
    DropFolder(folder);
    ASSERT_EQ(Shown(), u"E/P/ TExplorerListViewPicture"_s);
    const QString list = ListOf(folder);
    ASSERT_TRUE(QFileInfo::exists(list));
    QImage shot(4, 4, QImage::Format_RGB32);
    shot.fill(qRgb(9, 8, 7));
    QGuiApplication::clipboard()->setImage(shot);
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
        QTest::mouseClick(FForm->FrameExplorer()->tbPaste, Qt::LeftButton);
        // The row comes with the folder watch's report of the new file; the
        // failed save of its list posts the message.
        ASSERT_TRUE(runner.WaitForMessages(1));
        ASSERT_EQ(Rows().size(), 2);
        ASSERT_TRUE(Rows()[0].startsWith(u"Screenshot_"_s)) << qPrintable(Rows().join(u' '));
        ASSERT_EQ(runner.Messages.size(), 1);
        EXPECT_TRUE(runner.Messages[0].contains(list)) << qPrintable(runner.Messages[0]);
        EXPECT_TRUE(IsSaveOwed(list));
        EXPECT_TRUE(Status().contains(list)) << qPrintable(Status());
    }
    const QString pasted = Rows()[0];
    Close();
    TExplorerFilePictureList saved;
    saved.SetFilename(list);
    saved.LoadFromFile();
    QStringList rows;
    for (const TExplorerFilePicturelItem* row : saved)
        rows << QFileInfo(row->FFileName).fileName();
    EXPECT_EQ(rows, (QStringList{pasted, u"a.png"_s}));
    EXPECT_EQ(runner.Messages.size(), 1);
}

// Another program keeps the history's lock. A dropped folder is shown
// at once, the history is not waited for on the window's thread: it is owed,
// marked as waiting, and written from the event loop once the holder lets
// go, with no message. A holder that keeps it: the history waits as long as
// it does, with no message, and the next drop after the holder ended writes
// every folder.
TEST_F(ExplorerWindowOwedSavesTest, AHistoryLockAnotherProgramKeepsNeverHoldsTheWindow)
{
    const QString a = MakeFolder(*this, u"E/A"_s, {u"a.png"_s});
    const QString b = MakeFolder(*this, u"E/B"_s, {u"b.png"_s});
    const QString c = MakeFolder(*this, u"E/C"_s, {u"c.png"_s});
    Open();
    TTestDialogRunner runner;
    {
        // A drop tries the lock once (the window's save of the history);
        // the holder lets go at the first retry.
        TLockHolder slow(Hists() + u".lock"_s, 2);
        ASSERT_TRUE(slow.Held());
        DropFolder(a);
        EXPECT_EQ(Shown(), u"E/A/ TExplorerListViewPicture"_s);
        EXPECT_FALSE(SavedHistory().contains(u"E/A"_s)) << "the drop waited for the lock on the window's thread";
        EXPECT_TRUE(Status().startsWith(u"保存を待っています: "_s + Hists() + u"（"_s + Busy + u"）"_s)) << qPrintable(Status());
        FireOwedSaveRetry();
        ASSERT_TRUE(slow.WaitUntilGone());
        RetryOwedSavesOf(Hists());
        EXPECT_EQ(SavedHistory().value(0), u"E/A"_s);
        EXPECT_EQ(Status(), QString());
    }
    // A holder that keeps the lock: the save waits as long as it does,
    // and nothing but the status line says so.
    TLockHolder stopped(Hists() + u".lock"_s);
    ASSERT_TRUE(stopped.Held());
    DropFolder(b);
    RetryOwedSavesForLong();
    QApplication::processEvents();
    EXPECT_TRUE(runner.Messages.isEmpty()) << qPrintable(runner.Messages.join(u"|"_s));
    EXPECT_TRUE(Status().startsWith(u"保存を待っています: "_s + Hists())) << qPrintable(Status());
    EXPECT_EQ(SavedHistory().value(0), u"E/A"_s);
    stopped.Kill();
    DropFolder(c);
    EXPECT_EQ(SavedHistory().mid(0, 3), (QStringList{u"E/C"_s, u"E/B"_s, u"E/A"_s}));
    EXPECT_EQ(Status(), QString());
    EXPECT_TRUE(runner.Messages.isEmpty()) << qPrintable(runner.Messages.join(u"|"_s));
}

} // namespace

namespace {

// A close while another program keeps the history's lock: the close names
// the history as waiting and why, and the event loop writes it after the
// window is gone once the holder lets go, with no other message. A holder
// that never lets go: the tool's end returns while it still holds the lock
// and names the history as not saved.
TEST_F(ExplorerWindowOwedSavesTest, ACloseWhileAnotherProgramKeepsTheHistorysLockSaysItWaits)
{
    const QString a = MakeFolder(*this, u"E/A"_s, {u"a.png"_s});
    const QString b = MakeFolder(*this, u"E/B"_s, {u"b.png"_s});
    Open();
    TTestDialogRunner runner;
    {
        TLockHolder slow(Hists() + u".lock"_s);
        ASSERT_TRUE(slow.Held());
        DropFolder(a);
        Close();
        ASSERT_EQ(runner.Messages.size(), 1);
        EXPECT_TRUE(runner.Messages[0].startsWith(u"まだ保存できていません。\n"_s + Hists() + u'\n' + Busy))
            << qPrintable(runner.Messages[0]);
        EXPECT_TRUE(runner.Messages[0].endsWith(u"\n閉じたウィンドウの変更は、書き込めるようになりしだい保存します。"_s))
            << qPrintable(runner.Messages[0]);
        EXPECT_FALSE(SavedHistory().contains(u"E/A"_s));
        FireOwedSaveRetry();
        slow.Kill(); // the other program lets go
        RetryOwedSavesOf(Hists());
        EXPECT_EQ(SavedHistory().value(0), u"E/A"_s);
        QApplication::processEvents();
        EXPECT_EQ(runner.Messages.size(), 1);
    }
    TLockHolder stopped(Hists() + u".lock"_s);
    ASSERT_TRUE(stopped.Held());
    Open();
    DropFolder(b);
    Close();
    ASSERT_EQ(runner.Messages.size(), 2);
    FinishOwedSaves(); // the tool ends
    EXPECT_TRUE(stopped.Held());
    ASSERT_EQ(runner.Messages.size(), 3);
    EXPECT_TRUE(runner.Messages[2].startsWith(u"保存できませんでした。\n"_s + Hists() + u'\n' + Busy))
        << qPrintable(runner.Messages[2]);
    EXPECT_TRUE(runner.Messages[2].endsWith(u"\n終了するため、これらの変更は保存されていません。"_s))
        << qPrintable(runner.Messages[2]);
    EXPECT_EQ(SavedHistory().value(0), u"E/A"_s);
}

} // namespace
