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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class SerifWatch : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        QDir().mkpath(HomePath(u"out"_s));
        FItem.FFolder = HomePath(u"out"_s);
        FItem.OnDetectedFiles = [this](QObject*, QStringList& Files, int& ErrLine) {
            FBatches << Files;
            Files.clear(); // all taken
            ErrLine = -1;
        };
    }
    void TearDown() override
    {
        FItem.Stop();
        TempHomeTest::TearDown();
    }

public:
    void StartQuiet(double DelaySec)
    {
        FItem.FDelaySec = DelaySec;
        FItem.Start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return FBatches.size() == 1; }, 5000)) << "no hand-over after the start";
        EXPECT_EQ(FBatches.first(), QStringList());
        FBatches.clear();
    }
    // Every batch that held Path.
    int Handed(const QString& Path) const
    {
        int n = 0;
        for (const QStringList& b : FBatches)
            n += int(b.count(Path));
        return n;
    }
    void Append(const QString& Name, const QByteArray& Bytes) const
    {
        QFile f(HomePath(u"out/"_s + Name));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(Bytes);
    }

    TSerifWatcherItem FItem;
    QList<QStringList> FBatches;
};

} // namespace

TEST_F(SerifWatch, QuietStartHandsOverOnceAndNeverTicksAgain)
{
    StartQuiet(0.2);
    QTest::qWait(1500);
    EXPECT_TRUE(FBatches.isEmpty()) << "a later tick";
    EXPECT_EQ(FItem.SettleInterval(), 200);
}

TEST_F(SerifWatch, FileWrittenInStepsIsHandedOverOnce)
{
    StartQuiet(0.2);
    for (const char* part : {"a", "b", "c"}) {
        Append(u"a.txt"_s, part);
        QTest::qWait(50);
    }
    const QString path = HomePath(u"out/a.txt"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Handed(path) > 0; }, 5000));
    QTest::qWait(1500);
    EXPECT_EQ(Handed(path), 1);
}

TEST_F(SerifWatch, AddedThenUpdatedIsHandedOverOnceAtItsLastPlace)
{
    int waits = 0;
    FItem.OnWaitFiles = [&](QObject*) { ++waits; };
    StartQuiet(1.0);
    const QString a = HomePath(u"out/a.txt"_s);
    const QString b = HomePath(u"out/b.txt"_s);
    Append(u"a.txt"_s, "1");
    Append(u"b.txt"_s, "1");
    {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime));
    }
    const int before = waits;
    ASSERT_TRUE(QTest::qWaitFor([&] { return waits > before; }, 5000));
    Append(u"a.txt"_s, "2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FBatches.isEmpty(); }, 6000));
    EXPECT_EQ(FBatches.first(), (QStringList{b, a}));
    QTest::qWait(1500);
    EXPECT_EQ(FBatches.size(), 1);
}

TEST_F(SerifWatch, FileCreatedAndDeletedWithinTheDelayIsNotHandedOver)
{
    int waits = 0;
    FItem.OnWaitFiles = [&](QObject*) { ++waits; };
    StartQuiet(1.0);
    Append(u"c.txt"_s, "x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return waits > 0; }, 5000));
    ASSERT_TRUE(QFile::remove(HomePath(u"out/c.txt"_s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FBatches.isEmpty(); }, 5000));
    EXPECT_EQ(Handed(HomePath(u"out/c.txt"_s)), 0);
}

TEST_F(SerifWatch, ZeroDelayStillHandsOver)
{
    FItem.FDelaySec = -1;
    EXPECT_EQ(FItem.SettleInterval(), 0);
    StartQuiet(0);
    Append(u"z.txt"_s, "z");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Handed(HomePath(u"out/z.txt"_s)) == 1; }, 5000));
}

TEST_F(SerifWatch, LeftOverFileWaitsForItsPartnerAndBecomesOneLine)
{
    TSerifAnalyzer analyzer;
    TSerifSceneMsgList lines;
    TSerifCharaList cast;
    TSerifConfigItem config;
    QList<int> answers;
    FItem.OnDetectedFiles = [&](QObject*, QStringList& Files, int& ErrLine) {
        TSerifSceneMsgList made;
        if (analyzer.Execute(&made, &cast, HomePath(u"proj/"_s), Files, &config, ErrLine))
            for (TSerifSceneMsgItem* l : made)
                lines.AddNew()->Assign(l);
        answers << ErrLine;
        FBatches << Files;
    };
    StartQuiet(0.2);
    answers.clear();
    SoxWav(HomePath(u"out/x.wav"_s), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.contains(1); }, 5000));
    QTest::qWait(1500);
    EXPECT_EQ(FItem.ChangeOrder(), QStringList{HomePath(u"out/x.wav"_s)});
    EXPECT_EQ(lines.Count(), 0);
    // A kept file is handed over again once, not polled in a loop.
    const qsizetype ticks = answers.size();
    QTest::qWait(1000);
    EXPECT_EQ(answers.size(), ticks);

    Append(u"x.txt"_s, u"春野＞届いた"_s.toUtf8());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines.Count() == 1; }, 5000));
    EXPECT_EQ(lines.GetMsgs(0)->FVoice, u"届いた"_s);
    EXPECT_EQ(answers.last(), -1);
    EXPECT_TRUE(FItem.ChangeOrder().isEmpty());
    EXPECT_EQ(QDir(HomePath(u"out"_s)).entryList(QDir::Files), QStringList());
}

TEST_F(SerifWatch, ListNeverWatchesTheProjectFolder)
{
    TDebugOutputCapture debug;
    QDir().mkpath(HomePath(u"proj"_s));
    ASSERT_TRUE(QFile::link(HomePath(u"proj"_s), HomePath(u"link"_s)));
    TSerifWatcherList list;
    list.SetFilename(HomePath(u"proj/Watchers.ini"_s));
    list.AddNew()->FFolder = HomePath(u"link/"_s);
    list.AddNew()->FFolder = HomePath(u"out"_s);
    list.Start();
    EXPECT_TRUE(list.IsStartd());
    EXPECT_EQ(list.GetWatchers(0)->Watch()->Thread(), nullptr);
    EXPECT_NE(list.GetWatchers(1)->Watch()->Thread(), nullptr);
    EXPECT_EQ(debug.Lines.filter(u"project folder"_s).size(), 1) << debug.Lines.join(u"\n"_s).toStdString();
    list.Stop();
    EXPECT_FALSE(list.IsStartd());
    EXPECT_EQ(list.GetWatchers(1)->Watch()->Thread(), nullptr);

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
    explicit TOpenProject(const QString& Folder) : ProjectFolder(Folder)
    {
        Scenes.SetFilename(Folder + u"Scene.ini"_s);
        Charas.SetFilename(Folder + u"Charas.ini"_s);
        Watchers.SetFilename(Folder + u"Watchers.ini"_s);
        Watchers.OnDetectedFiles = [this](QObject*, QStringList& Files, int& ErrLine) {
            TSerifSceneMsgList made;
            if (!Analyzer.Execute(&made, &Charas, ProjectFolder, Files, &Config, ErrLine))
                return;
            TSerifSceneItem* scene = Scenes.Count() > 0 ? Scenes.GetScenes(0) : Scenes.AddNew();
            for (TSerifSceneMsgItem* l : made)
                scene->Msgs()->AddNew()->Assign(l);
            Scenes.SaveToFile();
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
    QDir().mkpath(HomePath(u"out"_s));
    TOpenProject project(HomePath(u"proj/"_s));
    QDir().mkpath(project.ProjectFolder);
    TSerifWatcherItem* watch = project.Watchers.AddNew();
    watch->FFolder = HomePath(u"out"_s);
    watch->FDelaySec = 0.2;
    project.Watchers.Start();

    // Two lines: one text in UTF-8, one in code page 932 written under a
    // temporary name first and then renamed.
    const QByteArray wav1 = SoxWav(HomePath(u"out/001-1.wav"_s), false);
    WriteFile(u"out/001-1.txt"_s, u"春野＞おはよう\r\nございます"_s.toUtf8());
    SoxWav(HomePath(u"out/002-2.wav"_s), false);
    QStringEncoder sjis("Shift_JIS");
    WriteFile(u"out/002-2.txt.tmp"_s, sjis.encode(u"羽筆クイル＞こんばんは"_s));
    ASSERT_TRUE(QFile::rename(HomePath(u"out/002-2.txt.tmp"_s), HomePath(u"out/002-2.txt"_s)));

    const auto lineCount = [&] {
        return project.Scenes.Count() == 0 ? 0 : project.Scenes.GetScenes(0)->Msgs()->Count();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return lineCount() == 2; }, 8000)) << lineCount();
    EXPECT_EQ(QDir(HomePath(u"out"_s)).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(QFileInfo::exists(project.Scenes.Filename()));
    ASSERT_TRUE(QFileInfo::exists(project.Charas.Filename()));
    TSerifCharaList savedCast;
    savedCast.SetFilename(project.Charas.Filename());
    savedCast.LoadFromFile();
    ASSERT_EQ(savedCast.Count(), 2);
    TSerifSceneList savedScenes;
    savedScenes.SetFilename(project.Scenes.Filename());
    savedScenes.LoadFromFile();
    ASSERT_EQ(savedScenes.Count(), 1);
    ASSERT_EQ(savedScenes.GetScenes(0)->Msgs()->Count(), 2);

    const TSerifSceneMsgList* lines = project.Scenes.GetScenes(0)->Msgs();
    const TSerifSceneMsgItem* first = lines->GetMsgs(0);
    EXPECT_EQ(first->FChara, u"春野"_s);
    EXPECT_EQ(ReadFile(project.ProjectFolder + first->FFileNameWave), wav1);
    project.Watchers.Stop();

    // Both lines go to the host at its cursor.
    TEditSimHost host;
    host.CursorFrame = 10;
    project.Charas.GetCharas(project.Charas.indexOfKeyword(u"羽筆クイル"_s))->FLayerSerif = 2;
    TSerifSceneMsgListEx picked;
    for (TSerifSceneMsgItem* l : *lines)
        picked.Add(l);
    SendSerifToAviUtl2(project.ProjectFolder, &picked, &project.Charas, &project.Config, true);
    ASSERT_EQ(host.ObjectCount(), 1);
    const QString alias = host.Object(host.HandleOf(1))->Alias;
    EXPECT_TRUE(alias.contains(u"ファイル="_s + project.ProjectFolder + first->FFileNameWave + u"\r\n"_s));
    EXPECT_EQ(alias.count(u"再生位置=0.000,2.000,再生範囲,0\r\n"_s), 2);
    // The project's line-break position 0 took the line break out.
    EXPECT_TRUE(alias.contains(u"セリフ=おはようございます\r\n"_s));
    EXPECT_TRUE(alias.contains(u"セリフ=こんばんは\r\n"_s));
    EXPECT_EQ(alias.split(u"\r\n"_s).filter(u"frame="_s),
              (QStringList{u"frame=11,71"_s, u"frame=11,71"_s, u"frame=74,134"_s, u"frame=74,134"_s}));
    EXPECT_EQ(host.CursorFrame, 137);
    EXPECT_TRUE(first->FIsOutput);
}
