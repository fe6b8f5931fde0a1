#pragma once
// A tool window closed while another program keeps the lock of the list its
// last edit saves to, as a user meets it: the close names the list as
// waiting and why, in one message, and the window goes at once; however
// long the other program keeps the lock, nothing more is said, and the
// change is written once it lets go. With a holder that never lets go, the
// tool's end names the list as not saved and returns while the lock is
// still held.
#include "controls/OwedSaves.h"
#include "support/LockHolder.h"
#include "support/OwedSaveRetries.h"
#include "support/TestDialogRunner.h"

#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

struct TCloseWhileLocked
{
    // The list file whose lock the other program keeps.
    QString File;
    // Opens the window, makes edit Step (0, then 1) through its widgets and
    // closes it as the user does; the window is gone when it returns.
    std::function<void(int Step)> EditAndClose;
    // Whether the file holds edit Step.
    std::function<bool(int Step)> Saved;

    void Check() const
    {
        const QString busy = QStringLiteral("\nほかのプログラムが保存中です。しばらく待つか、そのプログラムを閉じてください");
        // Only the test fires the retries: no try comes behind its back.
        const TOwedSaveRetryClockHeld heldClock;
        TTestDialogRunner runner;
        {
            SCOPED_TRACE("the other program lets go after the close");
            TLockHolder holder(File + QStringLiteral(".lock"));
            ASSERT_TRUE(holder.Held());
            ASSERT_NO_FATAL_FAILURE(EditAndClose(0));
            ASSERT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u'|'));
            EXPECT_TRUE(runner.Messages[0].startsWith(QStringLiteral("まだ保存できていません。\n") + File + busy))
                << qPrintable(runner.Messages[0]);
            EXPECT_TRUE(runner.Messages[0].endsWith(QStringLiteral("\n閉じたウィンドウの変更は、書き込めるようになりしだい保存します。")))
                << qPrintable(runner.Messages[0]);
            EXPECT_FALSE(Saved(0));
            EXPECT_TRUE(IsSaveOwed(File));
            RetryOwedSavesForLong();
            QApplication::processEvents();
            EXPECT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u'|'));
            EXPECT_FALSE(Saved(0));
            holder.Kill();
            RetryOwedSavesOf(File);
            QApplication::processEvents();
            EXPECT_TRUE(Saved(0));
            EXPECT_FALSE(IsSaveOwed(File));
            EXPECT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u'|'));
        }
        SCOPED_TRACE("the other program keeps the lock to the end");
        TLockHolder holder(File + QStringLiteral(".lock"));
        ASSERT_TRUE(holder.Held());
        ASSERT_NO_FATAL_FAILURE(EditAndClose(1));
        ASSERT_EQ(runner.Messages.size(), 2) << qPrintable(runner.Messages.join(u'|'));
        EXPECT_TRUE(runner.Messages[1].startsWith(QStringLiteral("まだ保存できていません。\n") + File + busy))
            << qPrintable(runner.Messages[1]);
        FinishOwedSaves(); // the tool ends
        ASSERT_EQ(runner.Messages.size(), 3) << qPrintable(runner.Messages.join(u'|'));
        EXPECT_TRUE(runner.Messages[2].startsWith(QStringLiteral("保存できませんでした。\n") + File + busy))
            << qPrintable(runner.Messages[2]);
        EXPECT_TRUE(runner.Messages[2].endsWith(QStringLiteral("\n終了するため、これらの変更は保存されていません。")))
            << qPrintable(runner.Messages[2]);
        EXPECT_FALSE(Saved(1));
        EXPECT_TRUE(Saved(0));
    }
};
