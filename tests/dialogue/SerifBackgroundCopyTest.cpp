// Big voice files copied on worker threads before their take: the copy holds
// the source's bytes and is handed to the take on the window's thread; a
// source that changed is not handed over; a cleared copy leaves nothing.
// Also run under ThreadSanitizer (scripts/tsan.sh).
#include "dialogue/SerifBackgroundCopies.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

class SerifBackgroundCopy : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        QDir().mkpath(HomePath(u"project"_s));
        FCopies.OnDone = [this] { ++FDone; };
    }
    void TearDown() override
    {
        FCopies.Clear();
        TSerifBackgroundCopies::BlockHook = nullptr;
        TempHomeTest::TearDown();
    }
    QString Project() const { return HomePath(u"project"_s); }
    // The names of the copies left in the project folder.
    QStringList Left() const { return QDir(Project()).entryList(QDir::Files | QDir::Hidden); }
    // Bytes of Size that differ block by block.
    static QByteArray Pattern(qint64 Size)
    {
        QByteArray bytes(Size, '\0');
        for (qint64 i = 0; i < Size; ++i)
            bytes[i] = char((i * 7 + i / 4096) & 0xFF);
        return bytes;
    }

    TSerifBackgroundCopies FCopies;
    int FDone = 0;
};

} // namespace

TEST_F(SerifBackgroundCopy, ABigFileIsCopiedOnAWorkerAndHandedToTheTake)
{
    std::atomic<int> blocks{0};
    std::atomic<bool> onWindowThread{false};
    TSerifBackgroundCopies::BlockHook = [&](const QString&) {
        ++blocks;
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            onWindowThread = true;
        return true;
    };
    const QByteArray bytes = Pattern(3 * TSerifBackgroundCopies::Threshold + 5);
    const QString big = WriteFile(u"out/big.wav"_s, bytes);
    const QString small = WriteFile(u"out/small.wav"_s, Pattern(TSerifBackgroundCopies::Threshold));
    QString ready, reason;

    EXPECT_FALSE(FCopies.MustWait(small, Project())) << "a file of one block is copied by the take";
    EXPECT_FALSE(FCopies.Take(small, ready, reason));
    EXPECT_TRUE(FCopies.MustWait(big, Project()));
    EXPECT_TRUE(FCopies.Busy());
    EXPECT_TRUE(FCopies.MustWait(big, Project())) << "one copy at a time per file";
    ASSERT_TRUE(QTest::qWaitFor([&] { return FDone == 1; }, 30000));
    EXPECT_FALSE(FCopies.Busy());
    EXPECT_FALSE(FCopies.MustWait(big, Project()));
    ASSERT_TRUE(FCopies.Take(big, ready, reason));
    ASSERT_FALSE(ready.isEmpty()) << reason.toStdString();
    EXPECT_TRUE(ready.startsWith(Project() + u"/.copy-"_s)) << ready.toStdString();
    EXPECT_EQ(ReadFile(ready), bytes);
    EXPECT_EQ(ReadFile(big), bytes) << "the source stays";
    EXPECT_GE(blocks.load(), 4);
    EXPECT_FALSE(onWindowThread.load());
    EXPECT_FALSE(FCopies.Take(big, ready, reason)) << "handed over once";
}

// The source grows after its copy ended (a writer that went on): the take
// gets no copy but a reason, and the next take starts a new copy.
TEST_F(SerifBackgroundCopy, ASourceThatChangedIsNotHandedOver)
{
    const QString big = WriteFile(u"out/big.wav"_s, Pattern(2 * TSerifBackgroundCopies::Threshold));
    ASSERT_TRUE(FCopies.MustWait(big, Project()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FDone == 1; }, 30000));
    QFile grow(big);
    ASSERT_TRUE(grow.open(QIODevice::Append));
    grow.write("more");
    grow.close();
    QString ready, reason;
    ASSERT_TRUE(FCopies.Take(big, ready, reason));
    EXPECT_TRUE(ready.isEmpty());
    EXPECT_EQ(reason, u"the file changed while it was copied"_s);
    EXPECT_EQ(Left(), QStringList());
    EXPECT_TRUE(FCopies.MustWait(big, Project())) << "copied again";
}

// Cleared while its worker is held at its first block (the watch stopped,
// another project opened): nothing of the copy stays, the worker ends and
// no result arrives afterwards.
TEST_F(SerifBackgroundCopy, AClearedCopyLeavesNothing)
{
    QSemaphore gate;
    std::atomic<int> blocks{0};
    TSerifBackgroundCopies::BlockHook = [&](const QString&) {
        if (blocks++ == 0)
            gate.tryAcquire(1, 60000);
        return true;
    };
    const QString big = WriteFile(u"out/big.wav"_s, Pattern(8 * TSerifBackgroundCopies::Threshold));
    ASSERT_TRUE(FCopies.MustWait(big, Project()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocks.load() > 0; }, 30000));
    gate.release();
    FCopies.Clear();
    EXPECT_FALSE(FCopies.Busy());
    EXPECT_EQ(Left(), QStringList());
    QCoreApplication::processEvents();
    EXPECT_EQ(FDone, 0);
}
