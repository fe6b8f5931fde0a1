#include "controls/ListViewEditPluginDialog.h"
#include "controls/Startup.h"
#include "dialogue/FormSerif.h"
#include "dialogue/SerifAviUtl2.h"
#include "persistence/WriteFailure.h"
#include "SerifLinesTestSupport.h"
#include "SerifPageSupport.h"
#include "support/AliasManagerFixture.h"
#include "support/DebugCapture.h"
#include "support/LeftLockFile.h"
#include "support/SimHost.h"
#include "support/TestDialogRunner.h"
#include "support/ToolWindowCheck.h"
#include "support/WavBuilder.h"
#include "support/TestWindow.h"
#include "support/Watchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QStringEncoder>
#include <QSystemTrayIcon>
#include <QTest>

#include <cerrno>
#include <atomic>
#include <functional>
#include <chrono>
#include <mutex>
#include <thread>
#include <csignal>
#include <system_error>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// The dialogue window with watchers that the test switches on and off.
class TWatchingSerif : public TFormSerif
{
public:
    using TFormSerif::TFormSerif;
    bool Watching = true;

protected:
    bool WatchersStarted() const override { return Watching; }
};

// A desktop with a system tray, whatever the platform the tests run on has.
class TTrayDesktop
{
public:
    TTrayDesktop() : FBefore(TSerifTrayIcon::SetTrayAvailability([] { return true; })) {}
    ~TTrayDesktop() { TSerifTrayIcon::SetTrayAvailability(FBefore); }
    TTrayDesktop(const TTrayDesktop&) = delete;
    TTrayDesktop& operator=(const TTrayDesktop&) = delete;

private:
    std::function<bool()> FBefore;
};

} // namespace

class DialogueWindowTest : public TempHomeTest
{
protected:
    QString WindowFile() const { return HomePath("Documents/Quillmar/Serif/SerifWindow.ini"); }
    TFakeMonitors FMonitors{ThreeMonitorsWithTaskBars()};
    const TTrayDesktop FTray;
};

TEST_F(DialogueWindowTest, DialogueWindowKeepsSerifWindowIni)
{
    CheckToolWindowLifecycle<TFormSerif>(*this, SerifOpen,
                                         {"Quillmar セリフ編集", QSize(292, 441), true, "Serif", "SerifWindow.ini", ""});
}

TEST_F(DialogueWindowTest, WhileWatchingClosingHidesToTheTray)
{
    QPointer<TWatchingSerif> w = new TWatchingSerif(nullptr);
    w->show();
    ASSERT_TRUE(SerifOpen);
    w->setGeometry(QRect(2100, 300, 500, 420));

    w->close(); // hidden, not freed
    ProcessDeferredDeletes();
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->TraySerif->isVisible());
    EXPECT_TRUE(SerifOpen);
    EXPECT_FALSE(QFileInfo::exists(WindowFile()));

    // A click on the tray icon brings the same window back where it was; the
    // window file is not read again.
    WriteFile("Documents/Quillmar/Serif/SerifWindow.ini", "Monitor=0\r\nLeft=0\r\nTop=0\r\n");
    emit w->TraySerif->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry(), QRect(2100, 300, 500, 420));
    EXPECT_TRUE(w->TraySerif->isVisible());

    // RequestClose closes it for good even while watching.
    w->RequestClose();
    ProcessDeferredDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(SerifOpen);
    EXPECT_EQ(ReadFile(WindowFile()),
              "\xEF\xBB\xBFWindowState=0\r\nWidth=500\r\nHeight=420\r\nMonitor=1\r\nLeft=120\r\nTop=300\r\n");
}

TEST_F(DialogueWindowTest, ClosesForGoodOnceWatchingStopped)
{
    QPointer<TWatchingSerif> w = new TWatchingSerif(nullptr);
    w->show();
    w->close();
    ASSERT_TRUE(w->TraySerif->isVisible());
    w->Watching = false;
    emit w->TraySerif->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(w->close());
    ProcessDeferredDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(SerifOpen);
    EXPECT_TRUE(QFileInfo::exists(WindowFile()));
}

// ---------------------------------------------------------------------------
// The whole window: its pages, projects, watching and the road from voice
// output in a watched folder to lines on the lines page and in the host.

namespace {

using namespace Qt::StringLiterals;

// The dialogue window that records each batch its watchers hand over, and
// the status bar's watch text at that moment.
class TRecordingSerif : public TFormSerif
{
public:
    using TFormSerif::TFormSerif;
    int Batches = 0;
    QStringList WatchTexts; // for the batches that held files

protected:
    void WatcherDetectedFiles(QObject* Sender, QStringList& Files, int& ErrLine) override
    {
        ++Batches;
        if (!Files.isEmpty())
            WatchTexts << FrameMonitor()->WatchText();
        TFormSerif::WatcherDetectedFiles(Sender, Files, ErrLine);
    }
};

// Two seconds of silence at 48 kHz, mono, 16-bit.
QByteArray TwoSecondWav()
{
    return wav::File({wav::Fmt(1, 1, 48000, 16), wav::Data(2 * 48000 * 2)});
}

// Waits, with the event loop running, until Condition holds; gives up only
// just short of ctest's own time-out, so that a loaded machine still passes.
template <class F>
bool WaitUntil(F Condition)
{
    return QTest::qWaitFor(Condition, TestPatienceMs());
}

} // namespace

class SerifWindow : public AliasManagerTest
{
protected:
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        ControlsStartup(TControlsDeliverable::Desktop);
    }
    void TearDown() override
    {
        // Nothing a test left owed is written or told after it.
        ForgetOwedSaves();
        delete FWindow.data();
        ControlsShutdown();
        SerifOpen = false;
        AliasManagerTest::TearDown();
    }

    TRecordingSerif* Show()
    {
        FWindow = new TRecordingSerif(nullptr);
        EXPECT_TRUE(ShowAndWait(FWindow.data()));
        QApplication::processEvents();
        return FWindow.data();
    }
    // Adds a project named Name and shows it in the project list.
    void AddProject(const QString& Name) const
    {
        FWindow->Projects()->ProjectAdd()->SetProjectName(Name);
        FWindow->Projects()->SaveToFile();
        FWindow->FrameProject()->ShowList();
    }
    // Opens project Index with a double click on the project page.
    void OpenProject(int Index) const
    {
        FWindow->PageButton(TFormSerif::spProject)->click();
        DoubleClickListRow(FWindow->FrameProject()->ListBox(), Index);
        QApplication::processEvents();
    }
    QStringList VisibleButtons() const
    {
        QStringList captions;
        for (int i = 0; i < FWindow->ToolBar1->ButtonCount(); ++i)
            if (FWindow->ToolBar1->Buttons(i)->isVisible())
                captions << FWindow->ToolBar1->Buttons(i)->Caption();
        return captions;
    }
    QString Status() const { return FWindow->FrameMonitor()->LabelStatus->text(); }
    void PressWatchButton() const
    {
        QTest::mouseClick(FWindow->FrameMonitor()->btnStartStop, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Starts watching Folder (relative to the home) and waits for the quiet
    // first hand-over, so that files written afterwards are seen as new.
    void StartWatching(const QString& Folder)
    {
        QDir().mkpath(HomePath(Folder));
        FWindow->Watchers()->GetWatchers(0)->FFolder = HomePath(Folder);
        FWindow->FrameMonitor()->ShowStatus(FWindow->Watchers());
        const int before = FWindow->Batches;
        PressWatchButton();
        ASSERT_TRUE(WaitUntil([&] { return FWindow->Batches > before; })) << "no hand-over after the start";
    }
    int ShownLines() const { return FWindow->FrameScene()->FrameMsgs()->Lbox()->Count(); }

    TFakeMonitors FMonitors{ThreeMonitorsWithTaskBars()};
    const TTrayDesktop FTray;
    // Answers the messages of failed saves, and records them.
    TTestDialogRunner FDialogs;
    QPointer<TRecordingSerif> FWindow;
};

TEST_F(SerifWindow, FirstShowWithoutAProjectMakesOneAndShowsOnlyTheProjectPage)
{
    WriteFile(u"Documents/Quillmar/Serif/ScenarioChara.ini"_s, "\xEF\xBB\xBF[0]\r\nName=春野\r\nKey=1\r\n");
    TRecordingSerif* w = Show();

    ASSERT_EQ(w->Projects()->Count(), 1);
    EXPECT_EQ(w->Projects()->Projects(0)->ProjectName(), u"新しいプロジェクト"_s);
    EXPECT_TRUE(QFileInfo(w->Projects()->GetAbsoluteFolderByIndex(0)).isDir());
    EXPECT_TRUE(ReadFile(HomePath(u"Documents/Quillmar/Serif/SerifProject.Ini"_s)).contains("新しいプロジェクト"));
    EXPECT_EQ(w->FrameProject()->ListBox()->Count(), 1);
    EXPECT_EQ(w->FrameProject()->ListBox()->ItemText(0), u"新しいプロジェクト"_s);

    EXPECT_EQ(VisibleButtons(), QStringList{u"台本"_s});
    EXPECT_EQ(w->TBarManager()->ActiveIndex(), TFormSerif::spProject);
    EXPECT_TRUE(w->PanelProject->isVisible());
    EXPECT_FALSE(w->PanelSerif->isVisible());
    EXPECT_EQ(w->tbProject->size(), QSize(35, 23));
    EXPECT_TRUE(w->tbProject->Down());

    EXPECT_EQ(Status(), u"監視するアプリが設定されていません"_s);
    EXPECT_FALSE(w->FrameMonitor()->btnStartStop->isEnabled());
    // The script page reads its lists from the tool folder.
    ASSERT_EQ(w->ScenarioCharas()->Count(), 1);
    EXPECT_EQ(w->FrameScenario()->ListViewChara()->Charas(), w->ScenarioCharas());
    EXPECT_TRUE(w->SelectFolder().isEmpty());
}

TEST_F(SerifWindow, OpeningAProjectShowsEveryPageAndReadsItsFiles)
{
    TRecordingSerif* w = Show();
    OpenProject(0);
    const QString folder = w->Projects()->GetAbsoluteFolderByIndex(0) + u'/';
    EXPECT_EQ(w->SelectFolder(), folder);
    EXPECT_EQ(VisibleButtons(), (QStringList{u"台本"_s, u"脚本"_s, u"セリフ"_s, u"修正"_s, u"配役"_s, u"監視"_s,
                                             u"設定"_s, u"表示"_s}));
    EXPECT_EQ(w->TBarManager()->ActiveIndex(), TFormSerif::spSerif);
    EXPECT_TRUE(w->PanelSerif->isVisible());

    // A new project gets its first scene, saved, and a watcher entry that is
    // not saved until it is edited.
    ASSERT_EQ(w->Scenes()->Count(), 1);
    EXPECT_EQ(w->Scenes()->Scenes(0)->FName, u"01"_s);
    EXPECT_TRUE(ReadFile(folder + u"Scene.ini"_s).contains("Name=01"));
    ASSERT_EQ(w->Watchers()->Count(), 1);
    EXPECT_EQ(w->Watchers()->GetWatchers(0)->FName, u"音声合成ソフト"_s);
    EXPECT_FALSE(QFileInfo::exists(folder + u"Watchers.ini"_s));
    EXPECT_EQ(w->FrameWatcher()->ListBox()->Count(), 1);
    EXPECT_EQ(Status(), u"監視フォルダが設定されていません"_s);
    EXPECT_EQ(w->FrameChara()->Charas(), w->Charas());

    // Opening it again reads nothing: what is in memory stays.
    w->Scenes()->Scenes(0)->FName = u"変えた"_s;
    OpenProject(0);
    EXPECT_EQ(w->Scenes()->Scenes(0)->FName, u"変えた"_s);
    EXPECT_EQ(w->TBarManager()->ActiveIndex(), TFormSerif::spSerif);
}

TEST_F(SerifWindow, AnotherProjectStartsFromDefaultsAndStopsTheWatch)
{
    TRecordingSerif* w = Show();
    AddProject(u"二つ目"_s);
    OpenProject(0);
    const QString first = w->SelectFolder();
    w->Charas()->AddChara(u"春野"_s);
    w->Charas()->SaveToFile();
    w->Config()->FEnterPos = 7;
    w->Config()->SaveToFile();
    StartWatching(u"out"_s);
    ASSERT_TRUE(w->Watchers()->IsStartd());
    ASSERT_EQ(Status(), u"監視中"_s);

    // The second project has none of these files.
    OpenProject(1);
    const QString second = w->SelectFolder();
    ASSERT_NE(second, first);
    EXPECT_EQ(w->Charas()->Count(), 0);
    EXPECT_EQ(w->FrameChara()->ListBox()->Count(), 0);
    EXPECT_EQ(w->Config()->FEnterPos, 0);
    EXPECT_DOUBLE_EQ(w->Config()->FSecEnd, 0.05);
    ASSERT_EQ(w->Watchers()->Count(), 1);
    EXPECT_TRUE(w->Watchers()->GetWatchers(0)->FFolder.isEmpty());
    EXPECT_FALSE(w->Watchers()->IsStartd());
    EXPECT_EQ(w->FrameMonitor()->WatchState(), TSerifWatchState::swsStandby);
    EXPECT_EQ(Status(), u"監視フォルダが設定されていません"_s);
    // Saving the cast now writes this project's empty cast, not the other's.
    w->Charas()->SaveToFile();
    EXPECT_FALSE(ReadFile(second + u"Charas.ini"_s).contains("春野"));

    OpenProject(0);
    ASSERT_EQ(w->Charas()->Count(), 1);
    EXPECT_EQ(w->Config()->FEnterPos, 7);
}

TEST_F(SerifWindow, ALineBreakPositionRebreaksTheShownSceneAndSavesBoth)
{
    TRecordingSerif* w = Show();
    OpenProject(0);
    const QString folder = w->SelectFolder();
    TSerifSceneMsgItem* line = w->Scenes()->Scenes(0)->Msgs()->AddNew();
    line->FChara = u"春野"_s;
    line->FVoice = u"あいうえおかきくけこ"_s;
    w->FrameScene()->View();

    w->PageButton(TFormSerif::spConfig)->click();
    ChooseInGridRow(w->FrameConfig()->ListView(), 2, u"5"_s);
    EXPECT_EQ(w->Config()->FEnterPos, 5);
    EXPECT_EQ(line->FVoice, u"あいうえお\r\nかきくけこ"_s);
    EXPECT_TRUE(ReadFile(folder + u"Config.ini"_s).contains("EnterPos=5"));
    EXPECT_TRUE(ReadFile(folder + u"Scene.ini"_s).contains(u"Voice=あいうえお&n&aかきくけこ"_s.toUtf8()));
}

// A project's settings file ("Config.ini") of random bytes is no settings
// text: the project opens with the default settings, the window says so
// naming the file and its kept copy, and the next change of a setting writes
// a settings file of its own beside the kept bytes.
TEST_F(SerifWindow, AConfigFileOfRandomBytesIsKeptAsideToldAndWrittenAnew)
{
    TTestDialogRunner runner;
    TRecordingSerif* w = Show();
    const QString config = w->Projects()->GetAbsoluteFolderByIndex(0) + u"/Config.ini"_s;
    QByteArray random(1200, Qt::Uninitialized);
    QRandomGenerator generator(41);
    for (char& c : random)
        c = char(generator.bounded(256));
    WriteFile(QDir(Home()).relativeFilePath(config), random);
    runner.Messages.clear();

    OpenProject(0);
    ASSERT_EQ(w->SelectFolder(), QFileInfo(config).path() + u'/');
    EXPECT_EQ(w->Config()->FEnterPos, 0);
    EXPECT_DOUBLE_EQ(w->Config()->FSecEnd, 0.05);
    const QStringList kept = QFileInfo(config).dir().entryList({u"Config.ini.unreadable-*"_s}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadFile(QFileInfo(config).dir().filePath(kept[0])), random);
    EXPECT_FALSE(QFileInfo::exists(config));
    ASSERT_EQ(runner.Messages.size(), 1);
    EXPECT_TRUE(runner.Messages[0].contains(u"「%1」はこのプログラムの設定ファイルとして読めません"_s.arg(config)))
        << runner.Messages[0].toStdString();
    EXPECT_TRUE(runner.Messages[0].contains(kept[0])) << runner.Messages[0].toStdString();

    w->PageButton(TFormSerif::spConfig)->click();
    ChooseInGridRow(w->FrameConfig()->ListView(), 2, u"5"_s);
    EXPECT_TRUE(ReadFile(config).startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(ReadFile(config).contains("EnterPos=5\r\n"));
    EXPECT_EQ(ReadFile(QFileInfo(config).dir().filePath(kept[0])), random);
}

TEST_F(SerifWindow, ASaveThatFailsIsReportedAndTheDataStayInMemory)
{
    TRecordingSerif* w = Show();
    OpenProject(0);
    const QString folder = w->SelectFolder();
    // A folder where the scene file should be: it cannot be written.
    ASSERT_TRUE(QFile::remove(folder + u"Scene.ini"_s));
    ASSERT_TRUE(QDir().mkdir(folder + u"Scene.ini"_s));
    TSerifSceneMsgItem* line = w->Scenes()->Scenes(0)->Msgs()->AddNew();
    line->FVoice = u"あいうえおかき"_s;

    TDebugOutputCapture debug;
    w->PageButton(TFormSerif::spConfig)->click();
    ChooseInGridRow(w->FrameConfig()->ListView(), 2, u"3"_s);
    EXPECT_EQ(line->FVoice, u"あいう\r\nえおかき"_s) << "the window went on after the failed save";
    EXPECT_TRUE(ReadFile(folder + u"Config.ini"_s).contains("EnterPos=3"));
    // The failure reaches the debugger output too.
    EXPECT_FALSE(debug.Lines.filter(u"save of %1Scene.ini owed"_s.arg(folder)).isEmpty())
        << debug.Lines.join(u'\n').toStdString();
    QApplication::processEvents();
    ASSERT_EQ(FDialogs.Messages.size(), 1);
    // The file named after its project, as the project list names it.
    EXPECT_TRUE(
        FDialogs.Messages.first().startsWith(u"保存できませんでした。\nプロジェクト「新しいプロジェクト」の「Scene.ini」\n"_s))
        << FDialogs.Messages.first().toStdString();

    // Once the file can be written, the next save writes what is in memory.
    ASSERT_TRUE(QDir().rmdir(folder + u"Scene.ini"_s));
    w->Scenes()->SaveToFile();
    EXPECT_TRUE(ReadFile(folder + u"Scene.ini"_s).contains(u"Voice=あいう&n&aえおかき"_s.toUtf8()));
}

TEST_F(SerifWindow, VoiceOutputBecomesLinesAndIsSentToTheHostWhileSending)
{
    TRecordingSerif* w = Show();
    OpenProject(0);
    const QString project = w->SelectFolder();

    // The watcher's folder, chosen on the watch page; editing it leaves the
    // watch at standby.
    QDir().mkpath(HomePath(u"out"_s));
    w->PageButton(TFormSerif::spWatch)->click();
    TTestDialogRunner dialogs;
    dialogs.Answer = HomePath(u"out"_s);
    auto* editor = qobject_cast<TFrameListViewEditPluginDialog*>(OpenGridRow(w->FrameWatcher()->ListView(), 0));
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->btnDialog(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(w->Watchers()->GetWatchers(0)->FFolder, HomePath(u"out"_s));
    EXPECT_TRUE(ReadFile(project + u"Watchers.ini"_s).contains(HomePath(u"out"_s).toUtf8()));
    EXPECT_EQ(Status(), u"待機中"_s);

    const int quiet = w->Batches;
    PressWatchButton();
    EXPECT_EQ(Status(), u"監視中"_s);
    EXPECT_TRUE(w->Watchers()->IsStartd());
    ASSERT_TRUE(WaitUntil([&] { return w->Batches > quiet; })) << "no hand-over after the start";

    // One text in UTF-8 and one in code page 932.
    WriteFile(u"out/001-1.wav"_s, TwoSecondWav());
    WriteFile(u"out/001-1.txt"_s, u"春野＞おはよう"_s.toUtf8());
    WriteFile(u"out/002-2.wav"_s, TwoSecondWav());
    QStringEncoder sjis("Shift_JIS");
    WriteFile(u"out/002-2.txt"_s, sjis.encode(u"羽筆クイル＞こんばんは"_s));
    ASSERT_TRUE(WaitUntil([&] { return ShownLines() == 2; })) << ShownLines();
    ASSERT_FALSE(w->WatchTexts.isEmpty());
    EXPECT_EQ(w->WatchTexts.first(), u"解析中"_s);
    EXPECT_EQ(w->FrameMonitor()->WatchText(), QString());

    TSerifSceneList savedScenes;
    savedScenes.SetFilename(project + u"Scene.ini"_s);
    savedScenes.LoadFromFile();
    ASSERT_EQ(savedScenes.Count(), 1);
    ASSERT_EQ(savedScenes.Scenes(0)->Msgs()->Count(), 2);
    EXPECT_EQ(savedScenes.Scenes(0)->Msgs()->GetMsgs(0)->FVoice, u"おはよう"_s);
    EXPECT_EQ(savedScenes.Scenes(0)->Msgs()->GetMsgs(1)->FChara, u"羽筆クイル"_s);
    TSerifCharaList savedCast;
    savedCast.SetFilename(project + u"Charas.ini"_s);
    savedCast.LoadFromFile();
    ASSERT_EQ(savedCast.Count(), 2);
    EXPECT_EQ(w->FrameChara()->ListBox()->Count(), 2);

    // In the plug-in with a host attached, the next state sends new lines.
    const TPluginFlag plugin(true);
    TSimHost host;
    host.CursorFrame = 10;
    EditHandle = host.Handle();
    w->FrameMonitor()->ShowStatus(w->Watchers());
    PressWatchButton();
    EXPECT_EQ(Status(), u"流入中"_s);
    WriteFile(u"out/003-3.wav"_s, TwoSecondWav());
    WriteFile(u"out/003-3.txt"_s, u"春野＞さようなら"_s.toUtf8());
    const bool arrived = WaitUntil([&] { return ShownLines() == 3; });
    const QStringList creates = host.Log.filter(u"create_object_from_alias"_s);
    const QString alias = host.ObjectCount() == 1 ? host.Object(host.HandleOf(1))->Alias : QString();
    // The correction page lists the placed line when it is shown (the
    // simulated host keeps no items of its own: the words are put on the
    // created object as the host would read them from the alias).
    if (host.ObjectCount() == 1)
        host.SetItem(host.HandleOf(1), kSerifInputEffect, kSerifInputItem, u"さようなら"_s);
    w->PageButton(TFormSerif::spEdit)->click();
    const int corrections = w->FrameEdit()->Lbox()->Count();
    PressWatchButton(); // standby
    EditHandle = nullptr;

    ASSERT_TRUE(arrived) << ShownLines();
    EXPECT_FALSE(w->Watchers()->IsStartd());
    ASSERT_EQ(creates.size(), 1) << host.Log.join(u'\n').toStdString();
    const TSerifSceneMsgItem* sent = w->Scenes()->Scenes(0)->Msgs()->GetMsgs(2);
    EXPECT_TRUE(alias.contains(u"ファイル="_s + project + sent->FFileNameWave + u"\r\n"_s)) << alias.toStdString();
    EXPECT_TRUE(QFileInfo::exists(project + sent->FFileNameWave));
    EXPECT_TRUE(alias.contains(u"再生位置=0.000,2.000,再生範囲,0\r\n"_s));
    EXPECT_TRUE(alias.contains(u"セリフ=さようなら\r\n"_s));
    EXPECT_FALSE(alias.contains(u"おはよう"_s)) << "only the new line is sent";
    EXPECT_TRUE(sent->FIsOutput);
    EXPECT_FALSE(w->Scenes()->Scenes(0)->Msgs()->GetMsgs(0)->FIsOutput);
    EXPECT_EQ(corrections, 1);
}

TEST_F(SerifWindow, ClosingWhileWatchingHidesToTheTrayAndStandbyLetsItGo)
{
    TRecordingSerif* w = Show();
    OpenProject(0);
    StartWatching(u"out"_s);

    w->close();
    ProcessDeferredDeletes();
    ASSERT_FALSE(FWindow.isNull());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->TraySerif->isVisible());
    EXPECT_TRUE(SerifOpen);

    emit w->TraySerif->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Watchers()->IsStartd());
    PressWatchButton(); // standby: not in the plug-in
    EXPECT_FALSE(w->Watchers()->IsStartd());
    EXPECT_TRUE(w->close());
    ProcessDeferredDeletes();
    EXPECT_TRUE(FWindow.isNull());
    EXPECT_FALSE(SerifOpen);
}

TEST_F(SerifWindow, RequestCloseWhileWatchingFreesItAndSavesTheScenes)
{
    // Shown, or hidden in the tray (the plug-in's unload while watching).
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden in the tray" : "shown");
        QFile::remove(HomePath(u"Documents/Quillmar/Serif/SerifWindow.ini"_s));
        TRecordingSerif* w = Show();
        OpenProject(0);
        const QString scenes = w->SelectFolder() + u"Scene.ini"_s;
        StartWatching(u"out"_s);
        w->Scenes()->Scenes(0)->FName = hidden ? u"終幕"_s : u"開幕"_s;
        if (hidden) {
            w->close();
            ASSERT_FALSE(w->isVisible());
            ASSERT_TRUE(w->TraySerif->isVisible());
        }

        w->RequestClose();
        ASSERT_FALSE(FWindow.isNull()) << "freed only once back in the event loop";
        EXPECT_FALSE(w->Watchers()->IsStartd());
        EXPECT_FALSE(w->TraySerif->isVisible());
        EXPECT_FALSE(SerifOpen);
        EXPECT_TRUE(QFileInfo::exists(HomePath(u"Documents/Quillmar/Serif/SerifWindow.ini"_s)));
        ProcessDeferredDeletes();
        EXPECT_TRUE(FWindow.isNull());
        EXPECT_TRUE(ReadFile(scenes).contains((u"Name="_s + (hidden ? u"終幕"_s : u"開幕"_s)).toUtf8()));
        delete FWindow.data();
    }
}

TEST_F(SerifWindow, AWatchedFolderMadeAgainIsWatchedAgainAndTheStatusSaysWhileItIsGone)
{
    TRecordingSerif* w = Show();
    OpenProject(0);
    StartWatching(u"out"_s);
    const QString out = HomePath(u"out"_s);
    const auto watchText = [&] { return w->FrameMonitor()->WatchText(); };

    ASSERT_TRUE(QDir(out).removeRecursively());
    ASSERT_TRUE(WaitUntil([&] { return watchText() == u"フォルダが見つかりません"_s; })) << watchText().toStdString();
    EXPECT_EQ(Status(), u"監視中"_s);

    // Made again with a pair in it, written before the watch has looked.
    ASSERT_TRUE(QDir().mkpath(out));
    WriteFile(u"out/a.wav"_s, TwoSecondWav());
    WriteFile(u"out/a.txt"_s, u"春野＞戻った"_s.toUtf8());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownLines() == 1; }, TestPatienceMs())) << ShownLines();
    EXPECT_EQ(w->Scenes()->Scenes(0)->Msgs()->GetMsgs(0)->FVoice, u"戻った"_s);
    EXPECT_EQ(watchText(), QString());
    // And what comes after.
    WriteFile(u"out/b.wav"_s, TwoSecondWav());
    WriteFile(u"out/b.txt"_s, u"春野＞もう一度"_s.toUtf8());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownLines() == 2; }, TestPatienceMs())) << ShownLines();
}

TEST_F(SerifWindow, ASecondWindowOfTheToolGetsItsPagesToo)
{
    TRecordingSerif* first = Show();
    ASSERT_TRUE(SerifOpen);
    QPointer<TFormSerif> second = new TFormSerif(nullptr);
    second->show();
    QApplication::processEvents();
    EXPECT_TRUE(second->TBarManager()->Attached());
    EXPECT_TRUE(second->PanelProject->isVisible());
    EXPECT_EQ(second->FrameProject()->ListBox()->Count(), first->Projects()->Count());
    EXPECT_FALSE(second->tbSerif->isVisible());
    delete second.data();
}

// ---------------------------------------------------------------------------
// The user's voice files on a bad day: a scene that cannot be saved, a take
// the program was killed in, a second window on the same project.

namespace {

// A file-size limit for the whole test process while it lives: a write past
// Bytes fails part-way, as on a full disk.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t Bytes) : FOldHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &FSaved);
        rlimit small = FSaved;
        small.rlim_cur = Bytes;
        FSet = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~TFileSizeLimit() { Lift(); }
    bool Set() const { return FSet; }
    void Lift()
    {
        if (FSet)
            setrlimit(RLIMIT_FSIZE, &FSaved);
        FSet = false;
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FSaved{};
    void (*FOldHandler)(int);
    bool FSet = false;
};

// Every name in Folder, hidden ones too.
QStringList FolderEntries(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The names in Folder that are copies of voice files (final or pending).
QStringList VoiceCopies(const QString& Folder)
{
    QStringList copies;
    for (const QString& name : FolderEntries(Folder))
        if (name.endsWith(u".wav"_s) || name.endsWith(u".txt"_s) || name.startsWith(u".copy-"_s))
            copies << name;
    return copies;
}

} // namespace

// The disk fills between the copy and the scene save (a file-size limit that
// the copies stay under and the scene file does not): the sources stay, the
// copies go, the status bar and a message say that saving failed, and once
// the scene can be written the waiting pair is taken.
TEST_F(SerifWindow, ATakeWhoseSceneCannotBeSavedWaitsAndSaysSo)
{
    TRecordingSerif* w = Show();
    OpenProject(0);
    const QString project = w->SelectFolder();
    TSerifSceneMsgList* lines = w->Scenes()->Scenes(0)->Msgs();
    for (int i = 0; i < 1000; ++i)
        lines->AddNew()->FVoice = u"今日はいい天気ですね、少し散歩に出かけましょうか。%1"_s.arg(i);
    w->FrameScene()->View();
    w->Scenes()->SaveToFile();
    const QByteArray before = ReadFile(project + u"Scene.ini"_s);
    ASSERT_GT(before.size(), 64 * 1024);
    StartWatching(u"out"_s);

    TFileSizeLimit full(64 * 1024);
    ASSERT_TRUE(full.Set());
    const QByteArray voice = wav::File({wav::Fmt(1, 1, 8000, 8), wav::Data(8000)});
    const QString txt = WriteFile(u"out/a.txt"_s, u"春野＞満杯"_s.toUtf8());
    const QString wav = WriteFile(u"out/a.wav"_s, voice);
    ASSERT_TRUE(WaitUntil([&] { return !FDialogs.Messages.isEmpty(); }));
    // The file and the reason, in the words of every tool, in the message
    // and as the status bar's mark.
    const QString reason = WriteFailureReason(EFBIG);
    const QString scene = u"プロジェクト「新しいプロジェクト」の「Scene.ini」"_s;
    const QString mark = u"保存できませんでした: "_s + scene + u"（"_s + reason + u"）"_s;
    EXPECT_EQ(FDialogs.Messages, QStringList{u"保存できませんでした。\n"_s + scene + u'\n' + reason});
    EXPECT_EQ(w->FrameMonitor()->WatchText(), mark);
    // Retried each second (the watcher's retry fired here rather than waited
    // for), and still the same: nothing taken, nothing lost, and the message
    // the user closed does not come back.
    TSerifWatcherItem* watcher = w->Watchers()->GetWatchers(0);
    for (int i = 0; i < 3; ++i) {
        const int batches = w->Batches;
        QMetaObject::invokeMethod(watcher->RetryTimer(), "timeout");
        QApplication::processEvents();
        EXPECT_EQ(w->Batches, batches + 1) << "the waiting pair was not offered again";
    }
    EXPECT_EQ(FDialogs.Messages.size(), 1);
    EXPECT_TRUE(!w->ProblemBox() || !w->ProblemBox()->isVisible()) << "a second box of the window's own";
    EXPECT_EQ(w->FrameMonitor()->WatchText(), mark);
    EXPECT_EQ(ReadFile(txt), u"春野＞満杯"_s.toUtf8());
    EXPECT_EQ(ReadFile(wav), voice);
    EXPECT_EQ(VoiceCopies(project), QStringList());
    EXPECT_EQ(ShownLines(), 1000);
    EXPECT_EQ(ReadFile(project + u"Scene.ini"_s), before);

    full.Lift();
    QMetaObject::invokeMethod(watcher->RetryTimer(), "timeout");
    QApplication::processEvents();
    ASSERT_EQ(ShownLines(), 1001);
    EXPECT_FALSE(QFileInfo::exists(txt));
    EXPECT_FALSE(QFileInfo::exists(wav));
    TSerifSceneList saved;
    saved.SetFilename(project + u"Scene.ini"_s);
    saved.LoadFromFile();
    ASSERT_EQ(saved.Scenes(0)->Msgs()->Count(), 1001);
    const TSerifSceneMsgItem* taken = saved.Scenes(0)->Msgs()->GetMsgs(1000);
    EXPECT_EQ(taken->FVoice, u"満杯"_s);
    EXPECT_EQ(ReadFile(project + taken->FFileNameWave), voice);
    EXPECT_EQ(w->FrameMonitor()->WatchText(), QString());

    // Saved once, then full again: that is new, and told again.
    TFileSizeLimit again(64 * 1024);
    ASSERT_TRUE(again.Set());
    WriteFile(u"out/b.txt"_s, u"春野＞また満杯"_s.toUtf8());
    WriteFile(u"out/b.wav"_s, voice);
    ASSERT_TRUE(WaitUntil([&] { return FDialogs.Messages.size() == 2; }));
    EXPECT_EQ(FDialogs.Messages.last(), FDialogs.Messages.first());
    EXPECT_EQ(w->FrameMonitor()->WatchText(), mark);
}

// The program was ended during a take: at the next opening of the project,
// copies that the saved scene lists take their names and their sources
// leave the watched folder; copies no scene lists are removed (their
// sources are still whole); a copy of a line whose scene the user deleted
// stays, and so does a half-written copy of another program still at work.
TEST_F(SerifWindow, OpeningAProjectPutsRightATakeThatWasCutShort)
{
    TRecordingSerif* w = Show();
    AddProject(u"二つ目"_s);
    OpenProject(0);
    const QString project = w->SelectFolder();
    w->Watchers()->GetWatchers(0)->FFolder = HomePath(u"out"_s);
    w->Watchers()->SaveToFile();
    TSerifSceneMsgItem* line = w->Scenes()->Scenes(0)->Msgs()->AddNew();
    line->FFileNameText = u"20261214_090507_045_000.txt"_s;
    line->FFileNameWave = u"20261214_090507_045_000.wav"_s;
    line->FVoice = u"保存済み"_s;
    w->Scenes()->SaveToFile();
    OpenProject(1);

    const QByteArray voice = wav::File({wav::Fmt(1, 1, 8000, 8), wav::Data(800)});
    const QByteArray other = wav::File({wav::Fmt(1, 1, 8000, 8), wav::Data(801)});
    // Listed and saved, sources not yet deleted.
    WriteFile(u"out/listed.txt"_s, "春野＞保存済み");
    WriteFile(u"out/listed.wav"_s, voice);
    const QString pending = project + u".taking-20261214_090507_045_"_s;
    WriteFile(pending.mid(Home().size() + 1) + u"000.txt"_s, "春野＞保存済み");
    WriteFile(pending.mid(Home().size() + 1) + u"000.wav"_s, voice);
    // Copied, scene not saved.
    WriteFile(u"out/unlisted.txt"_s, "春野＞未保存");
    WriteFile(u"out/unlisted.wav"_s, other);
    WriteFile(pending.mid(Home().size() + 1) + u"001.txt"_s, "春野＞未保存");
    WriteFile(pending.mid(Home().size() + 1) + u"001.wav"_s, other);
    // A deleted scene's line, a stale and a fresh half-written copy.
    const QString rel = project.mid(Home().size() + 1);
    WriteFile(rel + u"20251111_101010_000_000.wav"_s, voice);
    const QString stale = WriteFile(rel + u".copy-AbCdEf"_s, "half");
    const QString fresh = WriteFile(rel + u".copy-GhIjKl"_s, "half");
    QFile staleFile(stale);
    ASSERT_TRUE(staleFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(staleFile.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    staleFile.close();

    OpenProject(0);
    EXPECT_EQ(ReadFile(project + u"20261214_090507_045_000.wav"_s), voice);
    EXPECT_EQ(ReadFile(project + u"20261214_090507_045_000.txt"_s), u"春野＞保存済み"_s.toUtf8());
    EXPECT_FALSE(QFileInfo::exists(HomePath(u"out/listed.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(HomePath(u"out/listed.wav"_s)));
    EXPECT_EQ(ReadFile(HomePath(u"out/unlisted.wav"_s)), other);
    EXPECT_EQ(VoiceCopies(project), (QStringList{u".copy-GhIjKl"_s, u"20251111_101010_000_000.wav"_s,
                                                 u"20261214_090507_045_000.txt"_s, u"20261214_090507_045_000.wav"_s}));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_EQ(ShownLines(), 1);
}

// The box that tells a second window its project is open elsewhere comes
// from the one box maker: titled after its window (whatever that window is
// called now), a warning, kept beside the work rather than modal.
TEST_F(SerifWindow, TheLockBoxIsTitledAfterItsWindow)
{
    Show();
    OpenProject(0);
    QPointer<TFormSerif> second = new TFormSerif(nullptr);
    ASSERT_TRUE(ShowAndWait(second.data()));
    second->setWindowTitle(u"セリフ編集（2）"_s);
    second->ProjectOpen(nullptr, 0);
    ASSERT_TRUE(second->ReadOnly());
    QMessageBox* box = second->ProblemBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), u"セリフ編集（2）"_s);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_FALSE(box->isModal());
    delete second.data();
}

// A second window on a project another one has open shows it read-only and
// says so: it saves nothing and does not watch.
TEST_F(SerifWindow, ASecondWindowOnAnOpenProjectIsReadOnlyAndSaysSo)
{
    TRecordingSerif* w = Show();
    OpenProject(0);
    const QString project = w->SelectFolder();
    ASSERT_FALSE(w->ReadOnly());
    QPointer<TFormSerif> second = new TFormSerif(nullptr);
    ASSERT_TRUE(ShowAndWait(second.data()));
    second->ProjectOpen(nullptr, 0);
    EXPECT_TRUE(second->ReadOnly());
    EXPECT_EQ(second->FrameMonitor()->WatchText(), u"読み取り専用（別のウィンドウで使用中）"_s);
    ASSERT_NE(second->ProblemBox(), nullptr);
    EXPECT_TRUE(second->ProblemBox()->isVisible());
    EXPECT_TRUE(second->ProblemBox()->text().contains(u"別のウィンドウで開かれています"_s));

    // Its watch button leads nowhere; an edit is not saved over the first's.
    QDir().mkpath(HomePath(u"out2"_s));
    second->Watchers()->GetWatchers(0)->FFolder = HomePath(u"out2"_s);
    second->FrameMonitor()->ShowStatus(second->Watchers());
    QTest::mouseClick(second->FrameMonitor()->btnStartStop, Qt::LeftButton);
    EXPECT_FALSE(second->Watchers()->IsStartd());
    EXPECT_EQ(second->FrameMonitor()->WatchState(), TSerifWatchState::swsStandby);
    const QByteArray scenes = ReadFile(project + u"Scene.ini"_s);
    second->Scenes()->Scenes(0)->FName = u"上書き"_s;
    second->PageButton(TFormSerif::spConfig)->click();
    ChooseInGridRow(second->FrameConfig()->ListView(), 2, u"3"_s);
    EXPECT_EQ(ReadFile(project + u"Scene.ini"_s), scenes);
    delete second.data();

    // Once the first lets go, the project opens for writing again.
    delete FWindow.data();
    QPointer<TFormSerif> third = new TFormSerif(nullptr);
    ASSERT_TRUE(ShowAndWait(third.data()));
    third->ProjectOpen(nullptr, 0);
    EXPECT_FALSE(third->ReadOnly());
    delete third.data();
}

namespace {

// The bytes of every file in Folder, by name.
QMap<QString, QByteArray> FolderBytes(const QString& Folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(Folder).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, TempHomeTest::ReadFile(Folder + name));
    return files;
}

} // namespace

// A lock file that no running program holds does not make the project
// read-only: the window takes the lock over at once (another program then
// finds it held) and its status bar gives no false reason.
TEST_F(SerifWindow, ALockFileNoRunningProgramHoldsIsTakenOverAtOnce)
{
    TRecordingSerif* w = Show();
    AddProject(u"二つ目"_s);
    const QString project = w->Projects()->GetAbsoluteFolderByIndex(0) + u'/';
    for (const TLeftLockFile::TKind kind : TLeftLockFile::Kinds) {
        SCOPED_TRACE(TLeftLockFile::Name(kind));
        OpenProject(1);
        const TLeftLockFile left(kind, project + u"Serif.lock"_s);
        ASSERT_TRUE(left.Made());
        OpenProject(0);
        EXPECT_FALSE(w->ReadOnly());
        EXPECT_EQ(w->FrameMonitor()->WatchText(), QString());
        const THeldLockFile other(project + u"Serif.lock"_s);
        EXPECT_FALSE(other.Held()) << "the window does not hold the project";
    }
}

// A window on a project another program has open changes nothing it will
// not save: a line edit, a new scene, a cast entry and a watched-folder
// setting (edited in the pages' own grids) are refused with a
// message and the project is shown as it is saved; not one file of the
// project changes. A long status text does not widen the window past the
// size it was given.
TEST_F(SerifWindow, AReadOnlyWindowRefusesEveryChangeAndKeepsItsSize)
{
    TRecordingSerif* w = Show();
    AddProject(u"二つ目"_s);
    OpenProject(0);
    const QString project = w->SelectFolder();
    for (const QString& words : {u"おはよう"_s, u"こんにちは"_s})
        w->Scenes()->Scenes(0)->Msgs()->AddNew()->FVoice = words;
    w->Scenes()->SaveToFile();
    w->Charas()->AddChara(u"春野"_s);
    w->Charas()->SaveToFile();
    w->Watchers()->SaveToFile();
    OpenProject(1);
    const THeldLockFile other(project + u"Serif.lock"_s);
    ASSERT_TRUE(other.Held());
    const QMap<QString, QByteArray> before = FolderBytes(project);
    const QSize size = w->size();

    OpenProject(0);
    ASSERT_TRUE(w->ReadOnly());
    QApplication::processEvents();
    EXPECT_EQ(w->FrameMonitor()->WatchText(), u"読み取り専用（別のウィンドウで使用中）"_s);
    EXPECT_EQ(w->size(), size);
    ASSERT_NE(w->ProblemBox(), nullptr);
    w->ProblemBox()->hide();

    TSerifSceneMsgListBoxEditor* lines = w->FrameScene()->FrameMsgs()->Lbox();
    ASSERT_EQ(lines->Count(), 2);
    ClickListRow(lines, 0);
    QTest::keyClick(lines, Qt::Key_Exclam);
    // Key edits are saved once the keys rest: the rest is fired here.
    QTimer* keySave = w->FrameScene()->FrameMsgs()->TimerKeySave;
    ASSERT_TRUE(keySave->isActive());
    EXPECT_FALSE(w->ProblemBox()->isVisible());
    QMetaObject::invokeMethod(keySave, "timeout");
    EXPECT_TRUE(w->ProblemBox()->isVisible());
    QApplication::processEvents();
    ASSERT_EQ(w->FrameScene()->FrameMsgs()->Lbox()->Count(), 2);
    EXPECT_EQ(w->FrameScene()->FrameMsgs()->Lbox()->GetMsgs(0)->FVoice, u"おはよう"_s);
    EXPECT_TRUE(w->ProblemBox()->text().contains(u"元に戻しました"_s)) << w->ProblemBox()->text().toStdString();
    w->ProblemBox()->hide();

    TTabControlEdit* tabs = w->FrameScene()->FrameTabs()->Tabs();
    ASSERT_EQ(tabs->count(), 2); // "01" and "+"
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    QApplication::processEvents();
    EXPECT_EQ(w->Scenes()->Count(), 1);
    EXPECT_EQ(w->FrameScene()->FrameTabs()->Tabs()->count(), 2);
    EXPECT_TRUE(w->ProblemBox()->isVisible());

    // The cast and watched-folder pages, edited in their own grids.
    const struct
    {
        int Page;
        TListViewRTTI* Grid;
        int Row;
        QString Text;
        std::function<bool()> AsSaved;
    } pageEdits[] = {
        {TFormSerif::spChara, w->FrameChara()->ListView(), 0, u"冬木"_s,
         [&] { return w->Charas()->Count() == 1 && w->Charas()->Charas(0)->FName == u"春野"_s; }},
        {TFormSerif::spWatch, w->FrameWatcher()->ListView(), 1, u"1.25"_s,
         [&] { return w->Watchers()->Count() == 1 && w->Watchers()->GetWatchers(0)->FDelaySec == 0.5; }},
    };
    for (const auto& edit : pageEdits) {
        SCOPED_TRACE(edit.Page);
        w->ProblemBox()->hide();
        w->PageButton(edit.Page)->click();
        TypeIntoGridRow(edit.Grid, edit.Row, edit.Text);
        QApplication::processEvents();
        EXPECT_TRUE(w->ProblemBox()->isVisible());
        EXPECT_TRUE(edit.AsSaved());
    }
    // Whatever else may save a list of a read-only window (a page of its
    // own, the tool's end) reaches no file: its lists know no file name.
    w->Scenes()->SaveToFile();
    w->Charas()->SaveToFile();
    w->Watchers()->SaveToFile();

    EXPECT_EQ(FolderBytes(project), before);
    EXPECT_EQ(w->size(), size);
}

// A read-only window only looks: a click on another scene's tab shows that
// scene's lines and refuses nothing; not one file of the project changes,
// not even to remember the scene it was left on.
TEST_F(SerifWindow, AReadOnlyWindowSwitchesScenesAndWritesNothing)
{
    TRecordingSerif* w = Show();
    AddProject(u"二つ目"_s);
    OpenProject(0);
    const QString project = w->SelectFolder();
    w->Scenes()->Scenes(0)->Msgs()->AddNew()->FVoice = u"おはよう"_s;
    TSerifSceneItem* second = w->Scenes()->AddNew();
    second->FName = u"02"_s;
    for (const QString& words : {u"こんばんは"_s, u"おやすみ"_s})
        second->Msgs()->AddNew()->FVoice = words;
    w->Scenes()->SaveToFile();
    OpenProject(1);
    const THeldLockFile other(project + u"Serif.lock"_s);
    ASSERT_TRUE(other.Held());
    const QMap<QString, QByteArray> before = FolderBytes(project);

    OpenProject(0);
    ASSERT_TRUE(w->ReadOnly());
    ASSERT_NE(w->ProblemBox(), nullptr);
    w->ProblemBox()->hide();
    const auto shownWords = [&] {
        QStringList words;
        TSerifSceneMsgListBoxEditor* lines = w->FrameScene()->FrameMsgs()->Lbox();
        for (int i = 0; i < lines->Count(); ++i)
            words << lines->GetMsgs(i)->FVoice;
        return words;
    };
    EXPECT_EQ(shownWords(), QStringList{u"おはよう"_s});
    TTabControlEdit* tabs = w->FrameScene()->FrameTabs()->Tabs();
    ASSERT_EQ(tabs->count(), 3); // "01", "02" and "+"
    const struct
    {
        int Tab;
        QString Scene;
        QStringList Words;
    } clicks[] = {{1, u"02"_s, {u"こんばんは"_s, u"おやすみ"_s}}, {0, u"01"_s, {u"おはよう"_s}}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.Tab);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(click.Tab).center());
        // A refusal would show the saved scene again once the click has ended.
        QApplication::processEvents();
        ASSERT_NE(w->FrameScene()->SelectScene(), nullptr);
        EXPECT_EQ(w->FrameScene()->SelectScene()->FName, click.Scene);
        EXPECT_EQ(shownWords(), click.Words);
        EXPECT_FALSE(w->ProblemBox()->isVisible()) << w->ProblemBox()->text().toStdString();
    }
    EXPECT_EQ(FolderBytes(project), before);
}

// The read-only status is read whole at the window's smallest size, beside
// the button and the status of a project without a watched folder; the
// window keeps that size.
TEST_F(SerifWindow, TheReadOnlyStatusIsReadWholeAtTheSmallestSize)
{
    TRecordingSerif* w = Show();
    AddProject(u"二つ目"_s);
    const QString project = w->Projects()->GetAbsoluteFolderByIndex(0) + u'/';
    OpenProject(1);
    const THeldLockFile other(project + u"Serif.lock"_s);
    ASSERT_TRUE(other.Held());
    w->resize(w->minimumSize());
    QApplication::processEvents();
    const QSize smallest = w->size();

    OpenProject(0);
    ASSERT_TRUE(w->ReadOnly());
    w->ProblemBox()->hide();
    QApplication::processEvents();
    EXPECT_EQ(w->size(), smallest);
    TFrameSerifWatcher* bar = w->FrameMonitor();
    for (QLabel* label : {bar->LabelStatus, bar->LabelWatch}) {
        SCOPED_TRACE(label->text().toStdString());
        ASSERT_TRUE(label->isVisible());
        const QRect inWindow(label->mapTo(w, QPoint(0, 0)), label->size());
        EXPECT_TRUE(w->rect().contains(inWindow)) << inWindow.x() << "," << inWindow.y() << " " << inWindow.width()
                                                  << "x" << inWindow.height() << " in " << w->width() << "x"
                                                  << w->height();
        const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect needed = label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text());
        EXPECT_TRUE(label->contentsRect().contains(needed))
            << needed.width() << "x" << needed.height() << " in " << label->contentsRect().width() << "x"
            << label->contentsRect().height();
    }
    EXPECT_EQ(bar->LabelWatch->text(), u"読み取り専用（別のウィンドウで使用中）"_s);
    EXPECT_EQ(bar->LabelStatus->text(), u"監視フォルダが設定されていません"_s);
    const QRect button(bar->btnStartStop->mapTo(w, QPoint(0, 0)), bar->btnStartStop->size());
    EXPECT_TRUE(w->rect().contains(button));
}

// A failure whose text is longer than the lines the status bar gives it (a
// lock file that cannot be made, in a folder of a long name) in the smallest
// window: what the bar shows is seen whole and ends in "…", the tooltip
// holds the whole text, and the scene tabs keep the height they have in a
// roomy window, with the status or without it.
TEST_F(SerifWindow, ALongFailureIsReadWholeAndTheSceneTabsKeepTheirHeight)
{
    TRecordingSerif* w = Show();
    // A project of a long name in a folder of a long name: the lock's name
    // (after the project's, never its folder's) alone takes more than the
    // bar's lines.
    TSerifProjectItem* far = w->Projects()->ProjectAdd();
    const QString farName = QStringList(8, u"とても遠いところにあるプロジェクト"_s).join(u'・');
    far->SetProjectName(farName);
    far->SetFolderName(QStringList(8, u"a-folder-of-a-long-name"_s).join(u'-'));
    w->Projects()->SaveToFile();
    w->FrameProject()->ShowList();
    const QString project = w->Projects()->GetAbsoluteFolderByIndex(1) + u'/';
    const QString lock = project + u"Serif.lock"_s;
    w->resize(w->width(), 2000);
    QApplication::processEvents();
    const auto tabsHeight = [&] {
        w->PageButton(TFormSerif::spSerif)->click();
        QApplication::processEvents();
        EXPECT_TRUE(w->FrameScene()->FrameTabs()->isVisible());
        return w->FrameScene()->FrameTabs()->height();
    };
    OpenProject(0);
    TFrameSerifWatcher* bar = w->FrameMonitor();
    ASSERT_TRUE(bar->WatchText().isEmpty());
    const int roomy = tabsHeight();
    ASSERT_GT(roomy, 0);
    // The smallest size, held (as a pane the host docks it in): the status
    // lines must be taken from the pages.
    w->setFixedSize(w->minimumSize());
    QApplication::processEvents();
    EXPECT_EQ(tabsHeight(), roomy) << "at the smallest size, without the status";

    ASSERT_TRUE(QDir().mkpath(lock));
    OpenProject(1);
    ASSERT_NE(w->ProblemBox(), nullptr);
    w->ProblemBox()->hide();
    QApplication::processEvents();
    const QString whole = bar->WatchText();
    ASSERT_TRUE(whole.contains(LockFileFailureReason(EISDIR))) << whole.toStdString();
    ASSERT_TRUE(whole.contains(u"プロジェクト「%1」の「Serif.lock」"_s.arg(farName))) << whole.toStdString();
    EXPECT_FALSE(whole.contains(project)) << whole.toStdString();
    EXPECT_EQ(tabsHeight(), roomy) << "at the smallest size, with the status";

    QLabel* label = bar->LabelWatch;
    ASSERT_TRUE(label->isVisible());
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect needed = label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text());
    EXPECT_TRUE(label->contentsRect().contains(needed))
        << needed.width() << "x" << needed.height() << " in " << label->contentsRect().width() << "x"
        << label->contentsRect().height();
    // Longer than the bar's lines at this width (the names alone take more
    // than one): cut there, whole on hover.
    ASSERT_GT(label->fontMetrics().horizontalAdvance(whole), (TFrameSerifWatcher::WatchLinesBelow + 1) * label->width())
        << "the failure must be longer than the bar's lines for this test";
    EXPECT_NE(label->text(), whole);
    EXPECT_TRUE(label->text().endsWith(u"…"_s)) << label->text().toStdString();
    EXPECT_TRUE(whole.startsWith(label->text().chopped(1)));
    EXPECT_EQ(label->toolTip(), whole);

    // The window made wide enough: the text is shown whole and needs no tooltip.
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w->resize(4000, w->height());
    QApplication::processEvents();
    EXPECT_EQ(label->text(), whole);
    EXPECT_TRUE(label->toolTip().isEmpty());
    ASSERT_TRUE(QDir().rmdir(lock));
}

// The window opened while the disk is full (a file-size limit: every write
// fails) or while its lock file cannot be made (a folder stands in its
// place): it is not read-only, it watches, the status bar says why the pair
// waits, and once there is room the lock is taken and the pair becomes a line
// without opening the project again.
TEST_F(SerifWindow, OpenedWhileNothingCanBeWrittenItTakesThePairOnceThereIsRoom)
{
    TRecordingSerif* w = Show();
    AddProject(u"二つ目"_s);
    OpenProject(0);
    const QString project = w->SelectFolder();
    QDir().mkpath(HomePath(u"out"_s));
    w->Watchers()->GetWatchers(0)->FFolder = HomePath(u"out"_s);
    w->Watchers()->SaveToFile();
    const QString lock = project + u"Serif.lock"_s;
    const struct
    {
        const char* Name;
        std::function<std::shared_ptr<void>()> Block;
        QString Reason;
    } cases[] = {
        {"a full disk",
         [] {
             auto full = std::make_shared<TFileSizeLimit>(16);
             return full->Set() ? full : nullptr;
         },
         WriteFailureReason(EFBIG)},
        {"a lock file that cannot be made",
         [&]() -> std::shared_ptr<void> {
             if (!QDir().mkdir(lock))
                 return nullptr;
             return std::shared_ptr<void>(nullptr, [&](void*) { QDir().rmdir(lock); });
         },
         LockFileFailureReason(EISDIR)},
    };
    int taken = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = QString::fromLatin1(c.Name).replace(u' ', u'_');
        const QString txt = WriteFile(u"stage/"_s + name + u".txt"_s, u"春野＞空き"_s.toUtf8());
        const QString wav = WriteFile(u"stage/"_s + name + u".wav"_s, wav::File({wav::Fmt(1, 1, 8000, 8), wav::Data(800)}));
        OpenProject(1);
        std::shared_ptr<void> blocked = c.Block();
        ASSERT_TRUE(blocked || QFileInfo(lock).isDir());
        OpenProject(0);
        EXPECT_FALSE(w->ReadOnly());
        StartWatching(u"out"_s);
        ASSERT_TRUE(w->Watchers()->IsStartd());
        const int batches = w->Batches;
        for (const QString& path : {txt, wav})
            ASSERT_TRUE(QFile::rename(path, HomePath(u"out/"_s) + QFileInfo(path).fileName()));
        ASSERT_TRUE(WaitUntil([&] { return w->Batches > batches + 1; }));
        EXPECT_TRUE(w->FrameMonitor()->WatchText().contains(c.Reason))
            << w->FrameMonitor()->WatchText().toStdString();
        EXPECT_EQ(ShownLines(), taken);
        EXPECT_EQ(FolderEntries(HomePath(u"out"_s)).size(), 2);

        blocked.reset();
        if (QFileInfo(lock).isDir())
            QDir().rmdir(lock);
        ++taken;
        ASSERT_TRUE(WaitUntil([&] { return ShownLines() == taken; })) << ShownLines();
        EXPECT_TRUE(WaitUntil([&] { return FolderEntries(HomePath(u"out"_s)).isEmpty(); }));
        EXPECT_EQ(w->FrameMonitor()->WatchText(), QString());
        TSerifSceneList saved;
        saved.SetFilename(project + u"Scene.ini"_s);
        saved.LoadFromFile();
        EXPECT_EQ(saved.Scenes(0)->Msgs()->Count(), taken);
        PressWatchButton(); // back to standby
    }
}

// A lock file that cannot be made (a folder stands in its place) while no
// pair waits: once it can be made, the next save takes the lock and writes,
// and so does the retry every second (its timer fired here); neither waits
// for the other.
TEST_F(SerifWindow, ALockThatCouldNotBeMadeIsTakenAtTheNextSaveOrRetry)
{
    TRecordingSerif* w = Show();
    AddProject(u"二つ目"_s);
    const QString project = w->Projects()->GetAbsoluteFolderByIndex(0) + u'/';
    const QString lock = project + u"Serif.lock"_s;
    const struct
    {
        const char* Name;
        std::function<void()> Retry;
    } cases[] = {
        {"a save",
         [&] {
             w->PageButton(TFormSerif::spConfig)->click();
             ChooseInGridRow(w->FrameConfig()->ListView(), 2, u"3"_s);
             EXPECT_TRUE(ReadFile(project + u"Config.ini"_s).contains("EnterPos=3"));
         }},
        {"the retry timer", [&] { QMetaObject::invokeMethod(w->LockRetryTimer(), "timeout"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenProject(1);
        ASSERT_TRUE(QDir().mkdir(lock));
        OpenProject(0);
        ASSERT_FALSE(w->ReadOnly());
        ASSERT_NE(w->ProblemBox(), nullptr);
        w->ProblemBox()->hide();
        EXPECT_TRUE(w->LockRetryTimer()->isActive());
        EXPECT_TRUE(w->FrameMonitor()->WatchText().contains(LockFileFailureReason(EISDIR)))
            << w->FrameMonitor()->WatchText().toStdString();

        ASSERT_TRUE(QDir().rmdir(lock));
        w->LockRetryTimer()->stop();
        c.Retry();
        const THeldLockFile other(lock);
        EXPECT_FALSE(other.Held()) << "the window does not hold the project";
        EXPECT_FALSE(w->LockRetryTimer()->isActive());
        EXPECT_EQ(w->FrameMonitor()->WatchText(), QString());
        EXPECT_FALSE(w->ProblemBox()->isVisible());
    }
}

// A big voice pair (a sparse file of 64 MB) is copied on a worker: while
// its copy is held at its first block, the window takes a small pair that
// arrives after it and a key press of the user edits a line, both on the
// window's thread; let go, the big pair is taken whole. The copy never runs
// on the window's thread.
TEST_F(SerifWindow, ABigVoicePairIsCopiedOffTheWindowWhileTheUserAndOtherPairsGoOn)
{
    TRecordingSerif* w = Show();
    OpenProject(0);
    const QString project = w->SelectFolder();
    StartWatching(u"out"_s);
    QSemaphore gate;
    std::atomic<int> blocks{0};
    std::atomic<bool> onWindowThread{false};
    TSerifBackgroundCopies::BlockHook = [&](const QString&, const std::atomic<bool>&) {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            onWindowThread = true;
        if (blocks++ == 0)
            gate.tryAcquire(1, 60000);
        return true;
    };
    const auto unhook = qScopeGuard([&] {
        gate.release();
        w->Copies()->Clear();
        TSerifBackgroundCopies::BlockHook = nullptr;
    });

    const qint64 size = qint64(64) << 20;
    QByteArray header = wav::File({wav::Fmt(1, 1, 8000, 8), wav::Chunk("data", {}, quint32(size))},
                                  quint32(4 + 24 + 8 + size));
    const QString bigTxt = WriteFile(u"stage/big.txt"_s, u"春野＞大きい"_s.toUtf8());
    const QString bigWav = WriteFile(u"stage/big.wav"_s, header);
    ASSERT_TRUE(QFile::resize(bigWav, header.size() + size));
    for (const QString& path : {bigTxt, bigWav})
        ASSERT_TRUE(QFile::rename(path, HomePath(u"out/"_s) + QFileInfo(path).fileName()));
    ASSERT_TRUE(WaitUntil([&] { return blocks.load() > 0; })) << "the big copy did not start on a worker";
    EXPECT_EQ(w->FrameMonitor()->WatchText(), u"大きなファイルをコピー中"_s);

    WriteFile(u"out/small.txt"_s, u"春野＞小さい"_s.toUtf8());
    WriteFile(u"out/small.wav"_s, wav::File({wav::Fmt(1, 1, 8000, 8), wav::Data(800)}));
    ASSERT_TRUE(WaitUntil([&] { return ShownLines() == 1; })) << "the small pair waited for the big one";
    TSerifSceneMsgListBoxEditor* lines = w->FrameScene()->FrameMsgs()->Lbox();
    ClickListRow(lines, 0);
    QTest::keyClick(lines, Qt::Key_Exclam);
    EXPECT_EQ(lines->GetMsgs(0)->FVoice, u"小さい！"_s);
    EXPECT_EQ(blocks.load(), 1) << "the big copy went on while held";
    EXPECT_TRUE(QFileInfo::exists(HomePath(u"out/big.wav"_s)));

    gate.release();
    ASSERT_TRUE(WaitUntil([&] { return ShownLines() == 2; }));
    EXPECT_FALSE(onWindowThread.load());
    EXPECT_GT(blocks.load(), 64) << "not copied block by block";
    EXPECT_TRUE(WaitUntil([&] { return FolderEntries(HomePath(u"out"_s)).isEmpty(); }));
    TSerifSceneList saved;
    saved.SetFilename(project + u"Scene.ini"_s);
    saved.LoadFromFile();
    ASSERT_EQ(saved.Scenes(0)->Msgs()->Count(), 2);
    const TSerifSceneMsgItem* big = saved.Scenes(0)->Msgs()->GetMsgs(1);
    EXPECT_EQ(big->FVoice, u"大きい"_s);
    EXPECT_EQ(QFileInfo(project + big->FFileNameWave).size(), header.size() + size);
    EXPECT_EQ(VoiceCopies(project).size(), 4) << VoiceCopies(project).join(u' ').toStdString();
}

// Only the files of a voice pair are copied into the project: an 8 MiB
// "clip.mp4" and a big ".wav" whose text never comes stay in the watched
// folder and leave nothing in the project, while a big pair beside them is
// taken. A big pair whose text goes while its copy runs loses that copy at
// once: it is cancelled and removed, its voice file stays, and the watch
// goes on.
TEST_F(SerifWindow, OnlyVoicePairsAreCopiedAndACopyNotTakenGoesAtOnce)
{
    TRecordingSerif* w = Show();
    OpenProject(0);
    const QString project = w->SelectFolder();
    StartWatching(u"out"_s);
    std::mutex lock;
    QStringList copied;
    std::atomic<bool> held{false};
    std::atomic<bool> letGo{false};
    TSerifBackgroundCopies::BlockHook = [&](const QString& Source, const std::atomic<bool>& Cancelled) {
        {
            const std::lock_guard guard(lock);
            if (!copied.contains(Source))
                copied << Source;
        }
        if (Source.endsWith(u"/held.wav"_s)) {
            held = true;
            // Waits for the window's thread to cancel the copy.
            for (int i = 0; i < 30000 && !Cancelled && !letGo; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    const auto unhook = qScopeGuard([&] {
        letGo = true;
        w->Copies()->Clear();
        TSerifBackgroundCopies::BlockHook = nullptr;
    });
    // Files moved whole into the watched folder from beside it: texts
    // written there before, other files made there of Size bytes (sparse),
    // a ".wav" with a header that says its size.
    const auto arrive = [&](const QStringList& Names, qint64 Size) {
        for (const QString& name : Names) {
            if (name.endsWith(u".txt"_s))
                continue;
            const QByteArray head = name.endsWith(u".wav"_s)
                                        ? wav::File({wav::Fmt(1, 1, 8000, 8), wav::Chunk("data", {}, quint32(Size))},
                                                    quint32(4 + 24 + 8 + Size))
                                        : QByteArray();
            EXPECT_TRUE(QFile::resize(WriteFile(u"stage/"_s + name, head), head.size() + Size));
        }
        for (const QString& name : Names)
            EXPECT_TRUE(QFile::rename(HomePath(u"stage/"_s + name), HomePath(u"out/"_s + name)));
    };
    WriteFile(u"stage/pair.txt"_s, u"春野＞大きい"_s.toUtf8());
    WriteFile(u"stage/held.txt"_s, u"春野＞待つ"_s.toUtf8());
    const qint64 big = 2 * TSerifBackgroundCopies::Threshold;
    arrive({u"clip.mp4"_s}, 8 * TSerifBackgroundCopies::Threshold);
    arrive({u"lone.wav"_s}, big);
    arrive({u"pair.txt"_s, u"pair.wav"_s}, big);
    ASSERT_TRUE(WaitUntil([&] { return ShownLines() == 1 && !w->Copies()->Busy(); })) << ShownLines();
    {
        const std::lock_guard guard(lock);
        EXPECT_EQ(copied, QStringList{HomePath(u"out/pair.wav"_s)});
    }
    EXPECT_EQ(VoiceCopies(project).size(), 2) << VoiceCopies(project).join(u' ').toStdString();
    EXPECT_EQ(FolderEntries(HomePath(u"out"_s)), (QStringList{u"clip.mp4"_s, u"lone.wav"_s}));

    arrive({u"held.txt"_s, u"held.wav"_s}, big);
    ASSERT_TRUE(WaitUntil([&] { return held.load(); })) << "the copy of the held pair did not start";
    EXPECT_EQ(w->FrameMonitor()->WatchText(), u"大きなファイルをコピー中"_s);
    ASSERT_TRUE(QFile::remove(HomePath(u"out/held.txt"_s)));
    EXPECT_TRUE(WaitUntil([&] { return !w->Copies()->Busy() && VoiceCopies(project).size() == 2; }))
        << VoiceCopies(project).join(u' ').toStdString();
    EXPECT_TRUE(w->Watchers()->IsStartd());
    EXPECT_EQ(FolderEntries(HomePath(u"out"_s)), (QStringList{u"clip.mp4"_s, u"held.wav"_s, u"lone.wav"_s}));
    EXPECT_EQ(ShownLines(), 1);
}

// Two programs, each with a dialogue window on the same project and a
// watched folder of its own, ten pairs arriving in each: no line is lost.
// The second program opens the project read-only and says so; its pairs
// stay whole in its folder.
TEST_F(SerifWindow, TwoProgramsOnOneProjectLoseNoLine)
{
    Show();
    const QString project = FWindow->Projects()->GetAbsoluteFolderByIndex(0) + u'/';
    delete FWindow.data();
    const QString control = HomePath(u"control/"_s);
    QDir().mkpath(control);
    std::vector<std::unique_ptr<QProcess>> programs;
    for (const QString& name : {u"one"_s, u"two"_s}) {
        QDir().mkpath(HomePath(name));
        auto program = std::make_unique<QProcess>();
        program->setProcessChannelMode(QProcess::ForwardedChannels);
        // It ends with the test program, should ctest end that.
        program->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        program->start(QStringLiteral(SERIF_WINDOW_CHILD),
                       {HomePath(name), control + name + u".ready"_s, control + u"stop"_s, control + name + u".result"_s});
        ASSERT_TRUE(program->waitForStarted(-1));
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(control + name + u".ready"_s); })) << name.toStdString();
        programs.push_back(std::move(program));
    }
    const QByteArray voice = wav::File({wav::Fmt(1, 1, 8000, 8), wav::Data(800)});
    for (int i = 0; i < 10; ++i)
        for (const QString& name : {u"one"_s, u"two"_s}) {
            WriteFile(name + u"/"_s + QString::number(i) + u".wav"_s, voice);
            WriteFile(name + u"/"_s + QString::number(i) + u".txt"_s, (name + QString::number(i)).toUtf8());
        }
    EXPECT_TRUE(WaitUntil([&] { return FolderEntries(HomePath(u"one"_s)).isEmpty(); }))
        << FolderEntries(HomePath(u"one"_s)).join(u' ').toStdString();
    // The first program's scene, as it saved it, holds the ten lines.
    const auto savedLines = [&] {
        TSerifSceneList scenes;
        scenes.SetFilename(project + u"Scene.ini"_s);
        scenes.LoadFromFile();
        return scenes.Count() > 0 ? scenes.Scenes(0)->Msgs()->Count() : -1;
    };
    EXPECT_TRUE(WaitUntil([&] { return savedLines() == 10; })) << savedLines();
    WriteFile(u"control/stop"_s, "");
    for (auto& program : programs)
        EXPECT_TRUE(program->waitForFinished(-1));
    const QByteArray one = ReadFile(control + u"one.result"_s);
    const QByteArray two = ReadFile(control + u"two.result"_s);
    EXPECT_TRUE(one.startsWith("readonly=0\nlines=10\n")) << one.constData();
    EXPECT_EQ(two, u"readonly=1\nlines=0\nwatch=読み取り専用（別のウィンドウで使用中）\n"_s.toUtf8());

    // Every pair is a line of the saved scene or whole in its folder.
    TSerifSceneList saved;
    saved.SetFilename(project + u"Scene.ini"_s);
    saved.LoadFromFile();
    QStringList words;
    for (const TSerifSceneMsgItem* l : *saved.Scenes(0)->Msgs())
        words << QString::fromUtf8(ReadFile(project + l->FFileNameText));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(words.count(u"one"_s + QString::number(i)), 1) << i;
        EXPECT_EQ(ReadFile(HomePath(u"two/"_s + QString::number(i) + u".txt"_s)), u"two"_s.toUtf8() + QByteArray::number(i));
        EXPECT_EQ(ReadFile(HomePath(u"two/"_s + QString::number(i) + u".wav"_s)), voice);
    }
    EXPECT_EQ(words.size(), 10);
}
