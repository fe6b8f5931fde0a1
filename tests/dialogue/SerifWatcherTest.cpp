// Watched folders with the real folder watch and event loop: batches after
// the settle delay, the change order, files kept for their partner, the
// project folder never watched, and the whole road from voice output in a
// watched folder to lines placed in the simulated host.
#include "dialogue/SerifAnalyzer.h"
#include "dialogue/SerifAviUtl2.h"
#include "dialogue/SerifSceneList.h"
#include "dialogue/SerifWatcherList.h"
#include "dialogue/SoxWav.h"
#include "support/AliasManagerFixture.h"
#include "support/DebugCapture.h"
#include "support/SimHost.h"
#include "support/WavBuilder.h"
#include "support/TestPatience.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class SerifWatch : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The watched folder is created before the item is given its path, so the watch has a real
        // folder from the first Start.
        QDir().mkpath(HomePath(u"out"_s));
        FItem.FFolder = HomePath(u"out"_s);
        // Every batch is recorded as it came. Clearing Files tells the item that nothing is kept
        // back for a later batch.
        FItem.OnDetectedFiles = [this](QObject*, QStringList& Files, int& ErrLine) {
            FBatches << Files;
            Files.clear(); // all taken
            ErrLine = -1;
        };
    }
    void TearDown() override
    {
        // The item is stopped before the base teardown runs, so no watch or timer of it is left
        // running past this fixture.
        FItem.Stop();
        TempHomeTest::TearDown();
    }

public:
    // Start hands over one empty batch before any file has changed. This waits for exactly that
    // batch, checks that it is empty and drops it, so later counts see only real changes. FBatches
    // must be empty on entry.
    void StartQuiet(double DelaySec)
    {
        FItem.FDelaySec = DelaySec;
        FItem.Start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return FBatches.size() == 1; }, TestPatienceMs())) << "no hand-over after the start";
        EXPECT_EQ(FBatches.first(), QStringList());
        FBatches.clear();
    }
    // Every batch that held Path.
    int Handed(const QString& Path) const
    {
        // Counts across all batches, so a file handed over twice counts 2 and a file never handed
        // over counts 0.
        int n = 0;
        for (const QStringList& b : FBatches)
            n += int(b.count(Path));
        return n;
    }
    void Append(const QString& Name, const QByteArray& Bytes) const
    {
        // Append mode creates a missing file. Each call is a separate write that the folder watch
        // can report on its own.
        QFile f(HomePath(u"out/"_s + Name));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(Bytes);
    }
    // Neither timer runs: without a new report of the folder watch the entry
    // never ticks again.
    bool Idle() const { return !FItem.Timer()->isActive() && !FItem.RetryTimer()->isActive(); }
    // Writes a file of its own and waits until it is handed over. The scan
    // that finds it also reports every rewrite the folder watch held back,
    // so afterwards nothing written before it can still come.
    void Flush()
    {
        // Flush adds one batch holding the marker, which tests that count batches must allow for.
        const QString marker = HomePath(u"out/marker.txt"_s);
        Append(u"marker.txt"_s, "m");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Handed(marker) > 0; }, TestPatienceMs())) << "the marker was not handed over";
    }

    TSerifWatcherItem FItem;
    QList<QStringList> FBatches;
};

} // namespace

TEST_F(SerifWatch, QuietStartHandsOverOnceAndNeverTicksAgain)
{
    // 0.2 s must become a 200 ms settle interval, and after the empty hand-over neither timer may
    // stay armed.
    StartQuiet(0.2);
    EXPECT_TRUE(Idle()) << "a later tick is due";
    EXPECT_EQ(FItem.ErrLine(), -2);
    EXPECT_EQ(FItem.SettleInterval(), 200);
}

TEST_F(SerifWatch, FileWrittenInStepsIsHandedOverOnce)
{
    StartQuiet(0.2);
    // Three writes come well inside the 0.2 s delay, so the settle timer must fold them into one
    // hand-over.
    for (const char* part : {"a", "b", "c"})
        Append(u"a.txt"_s, part);
    const QString path = HomePath(u"out/a.txt"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Handed(path) > 0; }, TestPatienceMs()));
    // Without the flush a late report of one of the three writes could still add a second
    // hand-over after the count is read.
    Flush();
    EXPECT_EQ(Handed(path), 1);
}

TEST_F(SerifWatch, AddedThenUpdatedIsHandedOverOnceAtItsLastPlace)
{
    int waits = 0;
    // OnWaitFiles fires when the item starts waiting on changed files, which lets the test know a
    // change has been seen.
    FItem.OnWaitFiles = [&](QObject*) { ++waits; };
    // A 1 s delay leaves time to touch a and write it again inside one settle period.
    StartQuiet(1.0);
    const QString a = HomePath(u"out/a.txt"_s);
    const QString b = HomePath(u"out/b.txt"_s);
    Append(u"a.txt"_s, "1");
    Append(u"b.txt"_s, "1");
    {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // a's modification time is set 10 s into the past while b keeps the current time. By file
        // time a would come first, so the expected order {b, a} shows that the batch follows the
        // order of changes, not file times.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime));
    }
    const int before = waits;
    // Waits until the touch has been seen as a change before a is written again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return waits > before; }, TestPatienceMs()));
    Append(u"a.txt"_s, "2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FBatches.isEmpty(); }, TestPatienceMs()));
    EXPECT_EQ(FBatches.first(), (QStringList{b, a}));
    Flush();
    // Two batches, the pair and the marker, show that a was handed over once, at its last place,
    // and not again for its earlier change.
    EXPECT_EQ(FBatches.size(), 2);
    EXPECT_EQ(FBatches.last(), QStringList{HomePath(u"out/marker.txt"_s)});
}

TEST_F(SerifWatch, FileCreatedAndDeletedWithinTheDelayIsNotHandedOver)
{
    int waits = 0;
    FItem.OnWaitFiles = [&](QObject*) { ++waits; };
    StartQuiet(1.0);
    Append(u"c.txt"_s, "x");
    // The creation must have been seen before the delete, or the test would not cover a file that
    // vanished while it settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return waits > 0; }, TestPatienceMs()));
    ASSERT_TRUE(QFile::remove(HomePath(u"out/c.txt"_s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FBatches.isEmpty(); }, TestPatienceMs()));
    EXPECT_EQ(Handed(HomePath(u"out/c.txt"_s)), 0);
}

TEST_F(SerifWatch, ZeroDelayStillHandsOver)
{
    // A negative delay gives a settle interval of 0, not a negative one.
    FItem.FDelaySec = -1;
    EXPECT_EQ(FItem.SettleInterval(), 0);
    // StartQuiet sets the delay to 0, and the write after it must still reach a batch.
    StartQuiet(0);
    Append(u"z.txt"_s, "z");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Handed(HomePath(u"out/z.txt"_s)) == 1; }, TestPatienceMs()));
}

TEST_F(SerifWatch, LeftOverFileWaitsForItsPartnerAndBecomesOneLine)
{
    TSerifAnalyzer analyzer;
    TSerifSceneMsgList lines;
    TSerifCharaList cast;
    TSerifConfigItem config;
    QList<int> answers;
    // Files left in the list after Execute are the ones the analyzer keeps. They are recorded per
    // batch along with the ErrLine each batch got.
    FItem.OnDetectedFiles = [&](QObject*, QStringList& Files, int& ErrLine) {
        TSerifSceneMsgList made;
        if (analyzer.Execute(&made, &cast, HomePath(u"proj/"_s), Files, &config, ErrLine))
            for (TSerifSceneMsgItem* l : made)
                lines.AddNew()->Assign(l);
        // Commit runs after every batch, including one that made no line.
        analyzer.Commit();
        answers << ErrLine;
        FBatches << Files;
    };
    StartQuiet(0.2);
    // The empty batch from the start is dropped, so the first recorded answer belongs to the lone
    // WAV.
    answers.clear();
    SoxWav(HomePath(u"out/x.wav"_s), false);
    // The lone WAV makes the analyzer answer 1 and keep the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.contains(1); }, TestPatienceMs()));
    // A kept file is handed over again once, not polled in a loop: the
    // entry comes to rest with the file waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(); }, TestPatienceMs()));
    // The kept WAV stays in the change order, so it is offered again when its text arrives.
    EXPECT_EQ(FItem.ChangeOrder(), QStringList{HomePath(u"out/x.wav"_s)});
    EXPECT_EQ(FItem.WaitReason(), TSerifWaitReason::swrNone) << "waiting for a partner is no fault";
    EXPECT_EQ(lines.Count(), 0);

    // The text is "name＞words". The line's voice text is the part after the full-width separator.
    Append(u"x.txt"_s, u"春野＞届いた"_s.toUtf8());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines.Count() == 1; }, TestPatienceMs()));
    EXPECT_EQ(lines.GetMsgs(0)->FVoice, u"届いた"_s);
    EXPECT_EQ(answers.last(), -1);
    EXPECT_TRUE(FItem.ChangeOrder().isEmpty());
    // Once the pair has become a line, neither file remains in the watched folder.
    EXPECT_EQ(QDir(HomePath(u"out"_s)).entryList(QDir::Files), QStringList());
}

namespace {

// One watched folder whose batches go through an analyzer into a project
// folder of its own, as the dialogue window takes them.
struct TVoiceRun
{
    // Each run has its own watched folder and project folder, so the twenty runs below share no
    // files.
    TVoiceRun(const QString& Out, const QString& Project) : OutFolder(Out), ProjectFolder(Project)
    {
        QDir().mkpath(Out);
        QDir().mkpath(Project);
        Item.FFolder = Out;
        Item.OnDetectedFiles = [this](QObject*, QStringList& Files, int& ErrLine) {
            // Ticks counts every batch, the empty one from the start included, which is how Start
            // knows the watch is up.
            ++Ticks;
            TSerifSceneMsgList made;
            if (Analyzer.Execute(&made, &Cast, ProjectFolder, Files, &Config, ErrLine))
                for (TSerifSceneMsgItem* l : made)
                    Lines.AddNew()->Assign(l);
            Analyzer.Commit();
        };
        // Every report of a wait reason is recorded in order, so a test can check that a reason
        // was reported once and not at each retry.
        Item.OnWaitReason = [this](QObject*) { Reasons << Item.WaitReason(); };
    }
    ~TVoiceRun() { Item.Stop(); }
    // Starts watching; true once the first, quiet tick has come.
    bool Start()
    {
        Item.Start();
        return QTest::qWaitFor([this] { return Ticks > 0; }, TestPatienceMs());
    }
    // Files still in the watched folder. It is empty once a pair has been taken.
    QStringList Outputs() const { return QDir(OutFolder).entryList(QDir::Files); }
    QStringList ProjectWavs() const { return QDir(ProjectFolder).entryList({u"*.wav"_s}, QDir::Files); }

    QString OutFolder;
    QString ProjectFolder;
    TSerifWatcherItem Item;
    TSerifAnalyzer Analyzer;
    TSerifSceneMsgList Lines;
    TSerifCharaList Cast;
    TSerifConfigItem Config;
    int Ticks = 0;
    QList<TSerifWaitReason> Reasons;
};

// Two seconds of a 16-bit mono 48 kHz tone-like pattern: 192,044 bytes whose
// header already gives the final sizes, as a writer that knows them writes it
// before the samples.
QByteArray TwoSecondWav()
{
    // 2 s × 48000 samples × 2 bytes = 192,000 sample bytes. The 44-byte header brings the file to
    // 192,044.
    QByteArray samples(2 * 48000 * 2, '\0');
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = char(i * 7 % 251);
    return wav::File({wav::Fmt(1, 1, 48000, 16), wav::Chunk("data", samples)});
}

void AppendTo(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::Append)) << Path.toStdString();
    // A short write fails the test here rather than leaving a file that only looks half written.
    ASSERT_EQ(f.write(Bytes), Bytes.size());
}

class SerifVoiceRun : public TempHomeTest
{
};

} // namespace

TEST_F(SerifVoiceRun, AWavStillBeingWrittenIsTakenOnlyWhenWhole)
{
    // Twenty runs side by side, each started at another moment against the
    // watch's scans: the text first, then the WAV in ten steps over two
    // seconds, driven by the event loop's own timers.
    constexpr int Runs = 20;
    // The ten steps of 200 ms spread the WAV over about two seconds, longer than the watch's
    // delay, so scans meet it half written.
    constexpr int Steps = 10;
    constexpr int StepMs = 200;
    const QByteArray wav = TwoSecondWav();
    ASSERT_EQ(wav.size(), 192044);
    // All twenty items are started before any timer is scheduled. Each run's write times are then
    // measured from a watch that is already up.
    std::vector<std::unique_ptr<TVoiceRun>> runs;
    for (int i = 0; i < Runs; ++i) {
        runs.push_back(std::make_unique<TVoiceRun>(HomePath(u"out%1"_s.arg(i)), HomePath(u"proj%1/"_s.arg(i))));
        runs.back()->Item.Start();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::all_of(runs.begin(), runs.end(), [](const auto& r) { return r->Ticks > 0; }); }, TestPatienceMs()))
        << "a watch did not start";
    // Rounding up gives step = (192044 + 9) / 10 = 19205. Nine full parts cover 172,845 bytes and
    // mid leaves 19,199 for the last.
    const qsizetype step = (wav.size() + Steps - 1) / Steps;
    for (int i = 0; i < Runs; ++i) {
        const QString out = runs[size_t(i)]->OutFolder;
        // Start offsets spread over 0–499 ms, for example run 1 at 97 ms and run 6 at 582 % 500 =
        // 82 ms, so each run meets the scans at another phase.
        const int start = i * 97 % 500;
        QTimer::singleShot(start, [out] { AppendTo(out + u"/line.txt"_s, u"春野＞はじめまして"_s.toUtf8()); });
        for (int k = 0; k < Steps; ++k)
            QTimer::singleShot(start + 30 + k * StepMs,
                               [out, part = wav.mid(k * step, step)] { AppendTo(out + u"/line.wav"_s, part); });
    }
    const auto done = [&] {
        for (const auto& run : runs)
            if (run->Lines.Count() == 0 || !run->Outputs().isEmpty())
                return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(done, TestPatienceMs()));
    for (int i = 0; i < Runs; ++i) {
        SCOPED_TRACE(i);
        const TVoiceRun& run = *runs[size_t(i)];
        ASSERT_EQ(run.Lines.Count(), 1);
        const TSerifSceneMsgItem* line = run.Lines.GetMsgs(0);
        EXPECT_DOUBLE_EQ(line->FWaveLength, 2.0);
        EXPECT_EQ(line->FVoice, u"はじめまして"_s);
        // Exactly one WAV in the project, the one named by the line. Any other WAV would be a copy
        // taken before the file was whole.
        EXPECT_EQ(run.ProjectWavs(), QStringList{line->FFileNameWave}) << "a half copy was left";
        // The copy must equal the whole file byte for byte, not just be the right size.
        EXPECT_EQ(ReadFile(run.ProjectFolder + line->FFileNameWave), wav);
        EXPECT_EQ(run.Item.WaitReason(), TSerifWaitReason::swrNone);
    }
}

TEST_F(SerifVoiceRun, AWriterThatStallsMidFileIsWaitedFor)
{
    // The header promises two seconds, half of them are there, and the
    // writer keeps still: the file is settled but not whole.
    const QByteArray wav = TwoSecondWav();
    TVoiceRun run(HomePath(u"out"_s), HomePath(u"proj/"_s));
    ASSERT_TRUE(run.Start());
    WriteFile(u"out/a.txt"_s, u"春野＞待った"_s.toUtf8());
    // Only half the samples are written and the writer then stops. The file settles, but its
    // header still claims two seconds.
    WriteFile(u"out/a.wav"_s, wav.left(wav.size() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.Item.WaitReason() == TSerifWaitReason::swrWriting; }, TestPatienceMs()));
    EXPECT_EQ(run.Lines.Count(), 0);
    EXPECT_EQ(run.ProjectWavs(), QStringList());
    // Neither file is taken while the WAV is short. Both stay in the watched folder.
    EXPECT_EQ(run.Outputs(), (QStringList{u"a.txt"_s, u"a.wav"_s}));
    // The retry timer keeps polling the stalled pair, since no new report of the folder watch may
    // ever come.
    EXPECT_TRUE(run.Item.RetryTimer()->isActive());

    // Writing the rest is the only change. The next scan or retry must then take the pair.
    AppendTo(HomePath(u"out/a.wav"_s), wav.mid(wav.size() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.Lines.Count() == 1; }, TestPatienceMs()));
    EXPECT_DOUBLE_EQ(run.Lines.GetMsgs(0)->FWaveLength, 2.0);
    EXPECT_EQ(ReadFile(run.ProjectFolder + run.Lines.GetMsgs(0)->FFileNameWave), wav);
    EXPECT_EQ(run.Outputs(), QStringList());
    EXPECT_EQ(run.Item.WaitReason(), TSerifWaitReason::swrNone);
    // Exactly one swrWriting report and one swrNone report: the retries while writing did not
    // report the reason again.
    EXPECT_EQ(run.Reasons, (QList<TSerifWaitReason>{TSerifWaitReason::swrWriting, TSerifWaitReason::swrNone}));
}

TEST_F(SerifVoiceRun, APairThatCouldNotBeCopiedIsTakenOnceTheProjectAcceptsIt)
{
    struct Case {
        const char* name;
        // Marks a case whose refusal rests on folder permissions, which root does not obey.
        bool rootWritesAnyway;
        std::function<void(const QString& Project)> refuse;
        std::function<void(const QString& Project)> accept;
    };
    const Case cases[] = {
        {"read-only project folder", true,
         [](const QString& p) { QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::ExeOwner); },
         [](const QString& p) {
             QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
         }},
        {"a file where the project folder belongs", false,
         [](const QString& p) {
             // The folder is replaced by a plain file at the same path, less its trailing slash,
             // so nothing can be copied beneath it.
             QDir(p).removeRecursively();
             QFile f(p.chopped(1));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         [](const QString& p) { QFile::remove(p.chopped(1)); }},
    };
    const QByteArray wav = TwoSecondWav();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the permission case is skipped under root. The loop continues so the other case
        // still runs.
        if (c.rootWritesAnyway && ::geteuid() == 0) {
            std::cout << "[ SKIPPED  ] " << c.name << ": root writes into a read-only folder\n";
            continue;
        }
        // Spaces become dashes, so each case gets its own folder names, such as
        // "out-read-only-project-folder".
        const QString name = QString::fromLatin1(c.name).replace(u' ', u'-');
        TVoiceRun run(HomePath(u"out-"_s + name), HomePath(u"proj-"_s + name + u'/'));
        ASSERT_TRUE(run.Start());
        // The project is made to refuse only after the watch is up, so the first scan meets a pair
        // that cannot be copied.
        c.refuse(run.ProjectFolder);
        WriteFile(u"out-"_s + name + u"/a.txt"_s, u"春野＞こんにちは"_s.toUtf8());
        WriteFile(u"out-"_s + name + u"/a.wav"_s, wav);

        ASSERT_TRUE(QTest::qWaitFor([&] { return run.Item.WaitReason() == TSerifWaitReason::swrCopyRefused; }, TestPatienceMs()));
        EXPECT_EQ(run.Lines.Count(), 0);
        EXPECT_EQ(run.Outputs(), (QStringList{u"a.txt"_s, u"a.wav"_s}));
        // A refused copy must arm the retry, because nothing in the watched folder will change
        // again.
        EXPECT_TRUE(run.Item.RetryTimer()->isActive()) << "the pair must be offered again";

        // Nothing in the watched folder changes: the retry takes the pair.
        c.accept(run.ProjectFolder);
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.Lines.Count() == 1; }, TestPatienceMs()));
        EXPECT_EQ(run.Lines.GetMsgs(0)->FVoice, u"こんにちは"_s);
        EXPECT_EQ(ReadFile(run.ProjectFolder + run.Lines.GetMsgs(0)->FFileNameWave), wav);
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.Outputs().isEmpty(); }, TestPatienceMs()));
        EXPECT_EQ(run.Item.WaitReason(), TSerifWaitReason::swrNone);
        EXPECT_EQ(run.Reasons.last(), TSerifWaitReason::swrNone);
    }
}

TEST_F(SerifWatch, ListNeverWatchesTheProjectFolder)
{
    TDebugOutputCapture debug;
    QDir().mkpath(HomePath(u"proj"_s));
    // link points at the project folder, so the first entry names that folder by another path.
    ASSERT_TRUE(QFile::link(HomePath(u"proj"_s), HomePath(u"link"_s)));
    TSerifWatcherList list;
    // The watcher list's own file lies in proj, which is how the list knows the project folder.
    list.SetFilename(HomePath(u"proj/Watchers.ini"_s));
    list.AddNew()->FFolder = HomePath(u"link/"_s);
    list.AddNew()->FFolder = HomePath(u"out"_s);
    list.Start();
    EXPECT_TRUE(list.IsStartd());
    // The entry that resolves to the project folder gets no watch thread, while the plain folder
    // gets one.
    EXPECT_EQ(list.GetWatchers(0)->Watch()->Thread(), nullptr);
    EXPECT_NE(list.GetWatchers(1)->Watch()->Thread(), nullptr);
    // Exactly one debug line mentions the project folder. On failure all captured lines are
    // printed.
    EXPECT_EQ(debug.Lines.filter(u"project folder"_s).size(), 1) << debug.Lines.join(u"\n"_s).toStdString();
    list.Stop();
    EXPECT_FALSE(list.IsStartd());
    EXPECT_EQ(list.GetWatchers(1)->Watch()->Thread(), nullptr);

    // The saved file starts with the UTF-8 byte order mark and uses CRLF line ends. It keeps link/
    // as it was given, not resolved, and writes DelaySec=0.5 for both entries, though neither set
    // a delay.
    list.SaveToFile();
    EXPECT_EQ(ReadFile(list.Filename()),
              ("\xEF\xBB\xBF[0]\r\nName=\r\nFolder=" + HomePath(u"link/"_s).toUtf8() + "\r\nDelaySec=0.5\r\n[1]\r\nName=\r\n"
               "Folder=" + HomePath(u"out"_s).toUtf8() + "\r\nDelaySec=0.5\r\n"));
}

namespace {

// The models of one open project, wired as the dialogue window wires them:
// each batch of a watched folder goes through the analyzer, and its lines
// are appended to the first scene; scene and cast files are saved then.
struct TOpenProject
{
    // Scene, cast and watcher files all lie in the project folder, which must end in a slash
    // because the names are appended directly.
    explicit TOpenProject(const QString& Folder) : ProjectFolder(Folder)
    {
        Scenes.SetFilename(Folder + u"Scene.ini"_s);
        Charas.SetFilename(Folder + u"Charas.ini"_s);
        Watchers.SetFilename(Folder + u"Watchers.ini"_s);
        Watchers.OnDetectedFiles = [this](QObject*, QStringList& Files, int& ErrLine) {
            TSerifSceneMsgList made;
            // A batch that makes no line returns before Commit and before either file is saved.
            if (!Analyzer.Execute(&made, &Charas, ProjectFolder, Files, &Config, ErrLine))
                return;
            // The first batch that makes lines creates the scene, and later batches reuse scene 0.
            TSerifSceneItem* scene = Scenes.Count() > 0 ? Scenes.GetScenes(0) : Scenes.AddNew();
            for (TSerifSceneMsgItem* l : made)
                scene->Msgs()->AddNew()->Assign(l);
            Scenes.SaveToFile();
            Analyzer.Commit();
            // The cast file is saved after Commit, as this handler orders it.
            Charas.SaveToFile();
        };
    }
    ~TOpenProject() { Watchers.Stop(); }

    QString ProjectFolder;
    TSerifSceneList Scenes;
    TSerifCharaList Charas;
    TSerifConfigItem Config;
    TSerifWatcherList Watchers;
    TSerifAnalyzer Analyzer;
};

class SerifWatchToHost : public AliasManagerTest
{
};

} // namespace

TEST_F(SerifWatchToHost, VoiceOutputBecomesLinesThatArePlacedInTheHost)
{
    // Only the watched folder is created here. The project folder is made after the model is built
    // on its path.
    QDir().mkpath(HomePath(u"out"_s));
    TOpenProject project(HomePath(u"proj/"_s));
    QDir().mkpath(project.ProjectFolder);
    TSerifWatcherItem* watch = project.Watchers.AddNew();
    watch->FFolder = HomePath(u"out"_s);
    // A 0.2 s delay keeps the test short while still letting writes settle.
    watch->FDelaySec = 0.2;
    project.Watchers.Start();

    // Two lines: one text in UTF-8, one in code page 932 written under a
    // temporary name first and then renamed.
    const QByteArray wav1 = SoxWav(HomePath(u"out/001-1.wav"_s), false);
    // The first text holds a CRLF inside the spoken line.
    WriteFile(u"out/001-1.txt"_s, u"春野＞おはよう\r\nございます"_s.toUtf8());
    SoxWav(HomePath(u"out/002-2.wav"_s), false);
    QStringEncoder sjis("Shift_JIS");
    // The code page 932 text is written under .tmp and then renamed, so the watch first sees it
    // complete under its final name.
    WriteFile(u"out/002-2.txt.tmp"_s, sjis.encode(u"羽筆クイル＞こんばんは"_s));
    ASSERT_TRUE(QFile::rename(HomePath(u"out/002-2.txt.tmp"_s), HomePath(u"out/002-2.txt"_s)));

    const auto lineCount = [&] {
        return project.Scenes.Count() == 0 ? 0 : project.Scenes.GetScenes(0)->Msgs()->Count();
    };
    // On failure the message shows how many lines had been made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lineCount() == 2; }, TestPatienceMs())) << lineCount();
    EXPECT_EQ(QDir(HomePath(u"out"_s)).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(QFileInfo::exists(project.Scenes.Filename()));
    // Both files are reloaded into fresh models, so the counts check what was saved to disk and
    // not what is held in memory.
    ASSERT_TRUE(QFileInfo::exists(project.Charas.Filename()));
    TSerifCharaList savedCast;
    savedCast.SetFilename(project.Charas.Filename());
    savedCast.LoadFromFile();
    // Two speakers appeared, so the saved cast holds two entries.
    ASSERT_EQ(savedCast.Count(), 2);
    TSerifSceneList savedScenes;
    savedScenes.SetFilename(project.Scenes.Filename());
    savedScenes.LoadFromFile();
    ASSERT_EQ(savedScenes.Count(), 1);
    ASSERT_EQ(savedScenes.GetScenes(0)->Msgs()->Count(), 2);

    const TSerifSceneMsgList* lines = project.Scenes.GetScenes(0)->Msgs();
    const TSerifSceneMsgItem* first = lines->GetMsgs(0);
    EXPECT_EQ(first->FChara, u"春野"_s);
    // The project copy must equal the WAV that was written to the watched folder.
    EXPECT_EQ(ReadFile(project.ProjectFolder + first->FFileNameWave), wav1);
    project.Watchers.Stop();

    // Both lines go to the host at its cursor.
    TEditSimHost host;
    host.CursorFrame = 10;
    // The second speaker's dialogue goes to layer 2 in the host.
    project.Charas.GetCharas(project.Charas.indexOfKeyword(u"羽筆クイル"_s))->FLayerSerif = 2;
    TSerifSceneMsgListEx picked;
    for (TSerifSceneMsgItem* l : *lines)
        picked.Add(l);
    SendSerifToAviUtl2(project.ProjectFolder, &picked, &project.Charas, &project.Config, true);
    // Both lines are placed as one object in the host, and its alias text carries all the
    // settings.
    ASSERT_EQ(host.ObjectCount(), 1);
    const QString alias = host.Object(host.HandleOf(1))->Alias;
    EXPECT_TRUE(alias.contains(u"ファイル="_s + project.ProjectFolder + first->FFileNameWave + u"\r\n"_s));
    // One playback setting per voice, each 0 to 2 s.
    EXPECT_EQ(alias.count(u"再生位置=0.000,2.000,再生範囲,0\r\n"_s), 2);
    // The project's line-break position 0 took the line break out.
    EXPECT_TRUE(alias.contains(u"セリフ=おはようございます\r\n"_s));
    EXPECT_TRUE(alias.contains(u"セリフ=こんばんは\r\n"_s));
    // Each line gives two entries with the same frame range. With the cursor at 10 the first
    // starts at 11. The second starts 3 frames after the first ends (74 − 71).
    EXPECT_EQ(alias.split(u"\r\n"_s).filter(u"frame="_s),
              (QStringList{u"frame=11,71"_s, u"frame=11,71"_s, u"frame=74,134"_s, u"frame=74,134"_s}));
    // The cursor ends 3 frames past the last end: 134 + 3 = 137.
    EXPECT_EQ(host.CursorFrame, 137);
    // The sent line is marked as output in the shared list.
    EXPECT_TRUE(first->FIsOutput);
}
