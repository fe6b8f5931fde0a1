// The voice files of a watched folder on a bad day: odd files among them
// (pipes, links that lead back to themselves, names the system cannot give
// back), a writer that pauses with placeholder sizes in its header, a voice
// file of gigabytes with a file-size limit, and a program killed while it
// takes pairs. Whatever happens, a pair is a line of a saved scene or still
// whole in its folder, and the window's thread never waits on a file.
#include "dialogue/SerifAnalyzer.h"
#include "dialogue/SerifSceneList.h"
#include "dialogue/SerifWatcherList.h"
#include "support/RawNames.h"
#include "support/TempHome.h"
#include "support/Watchdog.h"
#include "support/WavBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray SmallWav(int Samples = 8000)
{
    return wav::File({wav::Fmt(1, 1, 8000, 8), wav::Data(Samples)});
}

// Runs Body in a child process, which answers by its exit code (0: all
// well); a child that hangs is ended after Seconds. Answers the exit code,
// or 1000 + the signal that ended it.
int InChild(int Seconds, const std::function<int()>& Body)
{
    const pid_t child = fork();
    if (child == 0) {
        alarm(unsigned(Seconds));
        int code = 99;
        try {
            code = Body();
        } catch (...) {
            code = 98;
        }
        _exit(code);
    }
    if (child < 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

class SerifBadDay : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        QDir().mkpath(Out());
        QDir().mkpath(Project());
        FAnalyzer.Now = [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7, 45)); };
    }

public:
    QString Out() const { return HomePath(u"out/"_s); }
    QString Project() const { return HomePath(u"proj/"_s); }
    QStringList Pair(const QString& Base, const QString& Words, const QByteArray& Wav = SmallWav())
    {
        return {WriteFile(u"out/"_s + Base + u".txt"_s, Words.toUtf8()), WriteFile(u"out/"_s + Base + u".wav"_s, Wav)};
    }
    bool Run(QStringList& Files)
    {
        FErrLine = int(Files.size());
        return FAnalyzer.Execute(&FMsgs, &FCharas, Project(), Files, &FConfig, FErrLine);
    }
    QStringList Entries(const QString& Folder) const
    {
        return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    TSerifAnalyzer FAnalyzer;
    TSerifSceneMsgList FMsgs;
    TSerifCharaList FCharas;
    TSerifConfigItem FConfig;
    int FErrLine = 0;
};

// Makes a link at Path that leads to itself.
void LinkLoop(const QString& Path)
{
    ASSERT_EQ(::symlink(QFile::encodeName(Path).constData(), QFile::encodeName(Path).constData()), 0);
}

void Fifo(const QString& Path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path).constData(), 0644), 0);
}

} // namespace

// A pair whose voice file is a pipe, a link that leads to itself or a folder
// is refused at once (a pipe opened for reading would wait for a writer
// forever); the good pair of the same batch is taken.
TEST_F(SerifBadDay, OnlyRegularFilesAreCopiedAndNothingWaitsOnAFile)
{
    const int code = InChild(20, [&] {
        QStringList files = Pair(u"good"_s, u"春野＞よし"_s);
        for (const char* odd : {"pipe", "loop", "folder"}) {
            const QString base = QString::fromLatin1(odd);
            files << WriteFile(u"out/"_s + base + u".txt"_s, "x");
            const QString wav = Out() + base + u".wav"_s;
            if (base == u"pipe"_s)
                Fifo(wav);
            else if (base == u"loop"_s)
                LinkLoop(wav);
            else
                QDir().mkpath(wav);
            files << wav;
        }
        if (!Run(files) || FMsgs.Count() != 1 || FMsgs.GetMsgs(0)->FVoice != u"よし"_s)
            return 1;
        // The three odd pairs wait, named with their reasons.
        if (files.size() != 6 || FAnalyzer.Failures().size() != 3)
            return 2;
        // Each says why in the user's words.
        for (const QString& failure : FAnalyzer.Failures())
            if (!failure.endsWith(u".wav: 通常のファイルではありません"_s))
                return 4;
        FAnalyzer.Commit();
        // Nothing of the refused pairs was left in the project.
        const QStringList left = Entries(Project());
        if (left != (QStringList{u"20261214_090507_045_000.txt"_s, u"20261214_090507_045_000.wav"_s}))
            return 3;
        return 0;
    });
    EXPECT_EQ(code, 0) << "1000 + 14: the analyzer waited on a pipe; 4: a reason not in the user's words";
}

// A voice file of 4 GB (sparse) under a file-size limit of 8 MB and an
// address space that could not hold it whole: its copy fails part-way,
// leaves nothing behind, and holds back neither the good pair of the same
// batch nor, on the retry, anything else; its sources stay.
TEST_F(SerifBadDay, AHugeVoiceFileFailsAloneAndLeavesNothing)
{
    QStringList files = Pair(u"huge"_s, u"春野＞大きい"_s);
    ASSERT_EQ(::truncate(QFile::encodeName(files[1]).constData(), off_t(4) << 30), 0);
    files += Pair(u"good"_s, u"春野＞ふつう"_s);
    const int code = InChild(60, [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit size{};
        getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = 8 << 20;
        if (setrlimit(RLIMIT_FSIZE, &size) != 0)
            return 10;
        // Room for what the process has now and 1 GB more, not for 4 GB.
        QFile status(u"/proc/self/status"_s);
        qint64 vmKb = 0;
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    vmKb = line.mid(7).trimmed().split(' ').first().toLongLong();
        rlimit space{};
        getrlimit(RLIMIT_AS, &space);
        space.rlim_cur = rlim_t(vmKb) * 1024 + (rlim_t(1) << 30);
        if (vmKb == 0 || setrlimit(RLIMIT_AS, &space) != 0)
            return 11;
        for (int attempt = 0; attempt < 3; ++attempt) {
            QStringList batch = files;
            const bool made = Run(batch);
            if (attempt == 0 && (!made || FMsgs.Count() != 1 || FMsgs.GetMsgs(0)->FVoice != u"ふつう"_s))
                return 20 + attempt;
            if (attempt > 0 && made)
                return 30 + attempt;
            if (FAnalyzer.Failures().size() != 1 || !FAnalyzer.Failures().first().startsWith(u"huge.wav: "_s))
                return 40 + attempt;
            FAnalyzer.Commit();
            files = batch;
            if (files != (QStringList{Out() + u"huge.txt"_s, Out() + u"huge.wav"_s}))
                return 50 + attempt;
        }
        return 0;
    });
    ASSERT_EQ(code, 0) << "98: an exception left the analyzer";
    EXPECT_EQ(Entries(Project()), (QStringList{u"20261214_090507_045_001.txt"_s, u"20261214_090507_045_001.wav"_s}))
        << "a copy of the huge pair was left behind";
    EXPECT_EQ(Entries(Out()), (QStringList{u"huge.txt"_s, u"huge.wav"_s}));
}

// ---------------------------------------------------------------------------
// The watched folder.

namespace {

class SerifBadDayWatch : public SerifBadDay
{
protected:
    void SetUp() override
    {
        SerifBadDay::SetUp();
        FItem.FFolder = Out();
        FItem.FDelaySec = 0.2;
        FItem.OnDetectedFiles = [this](QObject*, QStringList& Files, int& ErrLine) {
            TSerifSceneMsgList made;
            ++FTicks;
            if (FAnalyzer.Execute(&made, &FCharas, Project(), Files, &FConfig, ErrLine))
                for (TSerifSceneMsgItem* l : made)
                    FLines.AddNew()->Assign(l);
            FAnalyzer.Commit();
        };
        FItem.OnWaitReason = [this](QObject*) { FReasons << FItem.WaitReason(); };
    }
    void TearDown() override
    {
        FItem.Stop();
        SerifBadDay::TearDown();
    }
    bool StartQuiet()
    {
        FItem.Start();
        return QTest::qWaitFor([this] { return FTicks > 0; }, TestPatienceMs());
    }

public:
    TSerifWatcherItem FItem;
    TSerifSceneMsgList FLines;
    QList<TSerifWaitReason> FReasons;
    int FTicks = 0;
};

} // namespace

// A pipe named like a voice file, a link that leads to itself and a pair
// whose names are not valid UTF-8 are skipped at once and named; none of
// them waits as "being written", and the good pair after them is taken.
TEST_F(SerifBadDayWatch, OddFilesAreSkippedAndNamedAndNeverWaitedFor)
{
    const TWatchdog watchdog(CurrentTestName(), std::chrono::seconds(60));
    ASSERT_TRUE(StartQuiet());
    Fifo(Out() + u"pipe.wav"_s);
    WriteFile(u"out/pipe.txt"_s, "春野＞管");
    LinkLoop(Out() + u"loop.wav"_s);
    WriteFile(u"out/loop.txt"_s, "春野＞輪");
    WriteRawFile(RawJoin(Out(), "bad\xff.txt"), QByteArray("春野＞名前"));
    WriteRawFile(RawJoin(Out(), "bad\xff.wav"), SmallWav());
    Pair(u"good"_s, u"春野＞よし"_s);

    ASSERT_TRUE(QTest::qWaitFor([&] { return FLines.Count() == 1; }, TestPatienceMs())) << FLines.Count();
    EXPECT_EQ(FLines.GetMsgs(0)->FVoice, u"よし"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FItem.Skipped().size() == 4; }, TestPatienceMs()))
        << FItem.Skipped().join(u' ').toStdString();
    const QString bad = QFile::decodeName("bad\xff");
    EXPECT_EQ(QSet<QString>(FItem.Skipped().begin(), FItem.Skipped().end()),
              (QSet<QString>{u"pipe.wav（通常のファイルではありません）"_s, u"loop.wav（リンクが循環しています）"_s,
                             bad + u".txt（名前が読めません）"_s, bad + u".wav（名前が読めません）"_s}));
    // Nothing waits for a writer; the raw-named pair is left alone. A pair
    // written now is taken by a later look at the folder, past them all.
    Pair(u"later"_s, u"春野＞また"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FLines.Count() == 2; }, TestPatienceMs())) << FLines.Count();
    EXPECT_EQ(FLines.GetMsgs(1)->FVoice, u"また"_s);
    EXPECT_NE(FItem.WaitReason(), TSerifWaitReason::swrWriting);
    EXPECT_FALSE(FReasons.contains(TSerifWaitReason::swrWriting));
    EXPECT_EQ(ReadRawFile(RawJoin(Out(), "bad\xff.wav")), SmallWav());
}

// A writer that puts placeholder sizes (0) in the header and pauses half-way
// for 3 s: the pair is taken only once the whole file is there, whether the
// writer keeps the file open through the pause or closes and reopens it.
TEST_F(SerifBadDayWatch, APausingWriterWithPlaceholderSizesIsWaitedFor)
{
    // Header with placeholder RIFF and data sizes, then 64,000 bytes.
    QByteArray whole = wav::Chunk("RIFF", QByteArray(), 0).left(8) + "WAVE" + wav::Fmt(1, 1, 8000, 8)
                       + wav::Chunk("data", QByteArray(), 0).left(8) + QByteArray(64000, '\x80');
    ASSERT_EQ(whole.mid(4, 4), QByteArray(4, '\0'));
    for (const bool keepsOpen : {true, false}) {
        SCOPED_TRACE(keepsOpen ? "the writer keeps the file open" : "the writer closes it between the halves");
        FLines.Clear();
        FItem.Stop();
        FTicks = 0;
        ASSERT_TRUE(StartQuiet());
        const QString base = keepsOpen ? u"open"_s : u"closed"_s;
        WriteFile(u"out/"_s + base + u".txt"_s, "春野＞ゆっくり");
        const QByteArray wavPath = QFile::encodeName(Out() + base + u".wav"_s);
        const int half = int(whole.size() / 2);
        const pid_t writer = fork();
        if (writer == 0) {
            int fd = ::open(wavPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (::write(fd, whole.constData(), size_t(half)) != half)
                _exit(1);
            if (!keepsOpen) {
                ::close(fd);
                fd = -1;
            }
            ::sleep(3);
            if (fd < 0)
                fd = ::open(wavPath.constData(), O_WRONLY | O_APPEND);
            if (::write(fd, whole.constData() + half, size_t(whole.size() - half)) != whole.size() - half)
                _exit(2);
            ::close(fd);
            _exit(0);
        }
        ASSERT_GT(writer, 0);
        const bool taken = QTest::qWaitFor([&] { return FLines.Count() == 1; }, TestPatienceMs());
        int status = 0;
        waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(taken);
        const QByteArray copy = ReadFile(Project() + FLines.GetMsgs(0)->FFileNameWave);
        EXPECT_EQ(copy.size(), whole.size()) << "taken before it was whole";
        EXPECT_TRUE(copy == whole);
        EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(wavPath)));
    }
}

// ---------------------------------------------------------------------------
// Killed while taking pairs: the analyzer and the scene file in a child that
// is killed at one moment of the take; the next opening of the project puts
// things right.

namespace {

struct TKillPoint
{
    const char* Name;
    bool SceneSaved;   // the scene listing the lines was saved before the kill
    bool Committed;    // the sources were deleted and the copies named
};

} // namespace

TEST_F(SerifBadDay, AKillAtAnyMomentOfATakeLosesNoPairAndTakesNoneTwice)
{
    const TKillPoint points[] = {
        {"after the copies", false, false},
        {"after the scene was saved", true, false},
        {"after the take", true, true},
    };
    for (const TKillPoint& point : points) {
        SCOPED_TRACE(point.Name);
        QDir(Out()).removeRecursively();
        QDir(Project()).removeRecursively();
        QDir().mkpath(Out());
        QDir().mkpath(Project());
        QStringList files;
        for (int i = 0; i < 3; ++i)
            files += Pair(u"p"_s + QString::number(i), u"春野＞台詞"_s + QString::number(i), SmallWav(8000 + i));
        const QString sceneFile = Project() + u"Scene.ini"_s;
        const pid_t child = fork();
        if (child == 0) {
            TSerifSceneList scenes;
            scenes.SetFilename(sceneFile);
            scenes.AddNew()->FName = u"01"_s;
            scenes.SaveToFile();
            QStringList batch = files;
            if (!Run(batch))
                _exit(1);
            if (point.SceneSaved) {
                for (TSerifSceneMsgItem* l : FMsgs)
                    scenes.Scenes(0)->Msgs()->AddNew()->Assign(l);
                scenes.SaveToFile();
            }
            if (point.Committed)
                FAnalyzer.Commit();
            ::raise(SIGKILL);
            _exit(2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);

        // The next opening.
        TSerifSceneList scenes;
        scenes.SetFilename(sceneFile);
        scenes.LoadFromFile();
        QSet<QString> listed;
        for (const TSerifSceneItem* scene : scenes)
            for (const TSerifSceneMsgItem* l : *scene->Msgs())
                listed << l->FFileNameWave << l->FFileNameText;
        RecoverSerifCopies(Project(), listed, {Out()});

        for (int i = 0; i < 3; ++i) {
            const QString words = u"春野＞台詞"_s + QString::number(i);
            int lines = 0;
            for (const TSerifSceneItem* scene : scenes)
                for (const TSerifSceneMsgItem* l : *scene->Msgs())
                    if (ReadFile(Project() + l->FFileNameText) == words.toUtf8()
                        && ReadFile(Project() + l->FFileNameWave) == SmallWav(8000 + i))
                        ++lines;
            const bool whole = ReadFile(files[2 * i]) == words.toUtf8() && ReadFile(files[2 * i + 1]) == SmallWav(8000 + i);
            EXPECT_EQ(lines + (whole ? 1 : 0), 1) << "pair " << i << ": " << lines << " lines, "
                                                  << (whole ? "whole" : "not whole") << " in its folder";
        }
        // Nothing unlisted is left in the project.
        QStringList expected{u"Scene.ini"_s};
        for (const QString& name : std::as_const(listed))
            expected << name;
        expected.sort();
        EXPECT_EQ(Entries(Project()), expected);
    }
}
