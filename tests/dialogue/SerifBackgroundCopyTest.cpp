// Big voice files copied on worker threads before their take: the copy holds
// the source's bytes and is handed to the take on the window's thread; a
// source that changed is not handed over; a cancelled copy stops at once; a
// copy that is not taken leaves nothing; only voice pairs are copied.
// Also run under ThreadSanitizer (scripts/tsan.sh).
#include "dialogue/SerifAnalyzer.h"
#include "dialogue/SerifBackgroundCopies.h"
#include "support/TempHome.h"
#include "support/TestPatience.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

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
    TSerifBackgroundCopies::BlockHook = [&](const QString&, const std::atomic<bool>&) {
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return FDone == 1; }, TestPatienceMs()));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return FDone == 1; }, TestPatienceMs()));
    QFile grow(big);
    ASSERT_TRUE(grow.open(QIODevice::Append));
    grow.write("more");
    grow.close();
    QString ready, reason;
    ASSERT_TRUE(FCopies.Take(big, ready, reason));
    EXPECT_TRUE(ready.isEmpty());
    EXPECT_EQ(reason, SerifCopyChangedReason());
    EXPECT_EQ(Left(), QStringList());
    EXPECT_TRUE(FCopies.MustWait(big, Project())) << "copied again";
}

// Cleared while its worker is at its first block (the watch stopped,
// another project opened): the worker stops at the next block, nothing of
// the copy stays and no result arrives afterwards.
TEST_F(SerifBackgroundCopy, AClearedCopyStopsAtOnceAndLeavesNothing)
{
    std::atomic<int> blocks{0};
    TSerifBackgroundCopies::BlockHook = [&](const QString&, const std::atomic<bool>& Cancelled) {
        // The first block waits for the window's thread to cancel the copy.
        if (blocks++ == 0)
            for (int i = 0; i < 30000 && !Cancelled; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    };
    const QString big = WriteFile(u"out/big.wav"_s, Pattern(8 * TSerifBackgroundCopies::Threshold));
    ASSERT_TRUE(FCopies.MustWait(big, Project()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocks.load() > 0; }, TestPatienceMs()));
    FCopies.Clear();
    EXPECT_EQ(blocks.load(), 1) << "the copy went on after its cancel";
    EXPECT_FALSE(FCopies.Busy());
    EXPECT_EQ(Left(), QStringList());
    QCoreApplication::processEvents();
    EXPECT_EQ(FDone, 0);
}

// A copy that ended and was not taken goes from the disk when it is
// dropped or when every copy is cleared.
TEST_F(SerifBackgroundCopy, AFinishedCopyThatIsNotTakenIsRemoved)
{
    const QString big = WriteFile(u"out/big.wav"_s, Pattern(2 * TSerifBackgroundCopies::Threshold));
    const struct
    {
        const char* Name;
        std::function<void()> End;
    } cases[] = {{"dropped", [&] { FCopies.Drop(big); }}, {"cleared", [&] { FCopies.Clear(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FDone = 0;
        ASSERT_TRUE(FCopies.MustWait(big, Project()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return FDone == 1; }, TestPatienceMs()));
        ASSERT_EQ(Left().size(), 1);
        c.End();
        EXPECT_EQ(Left(), QStringList());
        QString ready, reason;
        EXPECT_FALSE(FCopies.Take(big, ready, reason));
    }
}

// What a watched folder hands over: only the halves of voice pairs are
// copied (a big clip or a voice file without its text never is); a copy
// whose pair is handed over without its other half, or whose source is
// gone, is removed at once.
TEST_F(SerifBackgroundCopy, OnlyTheFilesOfVoicePairsAreCopied)
{
    const qint64 big = 2 * TSerifBackgroundCopies::Threshold;
    const QString clip = WriteFile(u"out/clip.mp4"_s, Pattern(big));
    const QString lone = WriteFile(u"out/lone.wav"_s, Pattern(big));
    const QString aTxt = WriteFile(u"out/a.TXT"_s, "春野＞あ");
    const QString aWav = WriteFile(u"out/a.wav"_s, Pattern(big));
    const QString bTxt = WriteFile(u"out/b.txt"_s, Pattern(big));
    const QString bWav = WriteFile(u"out/b.WAV"_s, Pattern(16));

    EXPECT_EQ(FCopies.Offer({clip, lone, aTxt, aWav, bTxt, bWav}, Project()), (QStringList{aWav, bTxt}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FDone == 2; }, TestPatienceMs()));
    EXPECT_EQ(Left().size(), 2);

    // Handed over alone: its text went.
    EXPECT_EQ(FCopies.Offer({aWav, lone}, Project()), QStringList());
    EXPECT_EQ(Left().size(), 1);
    QString ready, reason;
    EXPECT_FALSE(FCopies.Take(aWav, ready, reason));
    // Its source gone, whatever is handed over.
    ASSERT_TRUE(QFile::remove(bTxt));
    EXPECT_EQ(FCopies.Offer({}, Project()), QStringList());
    EXPECT_EQ(Left(), QStringList());
    EXPECT_FALSE(FCopies.Busy());
}
