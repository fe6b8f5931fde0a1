// The scene tab strip, the lines page that holds it above the lines of the
// selected scene, and the project page.
#include "dialogue/FrameSerifProject.h"
#include "dialogue/FrameSerifScene.h"
#include "dialogue/FrameSerifSceneTab.h"
#include "support/AliasManagerFixture.h"
#include "support/ModalAnswer.h"
#include "SerifLinesTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives the scene names in list order; the tab tests compare this list after each add, delete,
// move or copy.
QStringList SceneNames(const TSerifSceneList& Scenes)
{
    QStringList names;
    for (const TSerifSceneItem* scene : Scenes)
        names << scene->FName;
    return names;
}

} // namespace

TEST(SerifSceneNames, TheNextSceneTakesTheNumberAfterTheLastName)
{
    struct Case
    {
        QStringList names;
        QString next;
    };
    // Only the last name counts. A number is increased by one and padded to at least two digits:
    // none gives "01", "9" gives "10", "099" gives "100", "-5" gives "-04". "abc" and "-1" both
    // give "新シーン", and "2147483647" gives "2147483648", so the count does not wrap at 32 bits.
    const Case cases[] = {
        {{}, u"01"_s},
        {{u"01"_s, u"02"_s}, u"03"_s},
        {{u"9"_s}, u"10"_s},
        {{u"099"_s}, u"100"_s},
        {{u"05"_s, u"abc"_s}, u"新シーン"_s},
        {{u"-1"_s}, u"新シーン"_s},
        {{u"-5"_s}, u"-04"_s},
        {{u"2147483647"_s}, u"2147483648"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(u',').toStdString());
        // A new list is made for each case, so names from one case never affect the next.
        TSerifSceneList scenes;
        for (const QString& name : c.names)
            scenes.AddNew()->FName = name;
        EXPECT_EQ(NextSerifSceneName(&scenes), c.next);
    }
}

namespace {

// A shown tab strip over the scenes "01", "02", "03"; events are logged as
// "select:<name>" and "change".
class SerifSceneTabs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"01", "02", "03"})
            FScenes.AddNew()->FName = QString::fromLatin1(name);
        // Both handlers are set before ShowTab, so any event that ShowTab raised would be logged;
        // the first test checks that none is.
        FTabs = FWindow.Put(new TFrameSerifSceneTab);
        FTabs->OnSelectScene = [this](QObject*, TSerifSceneItem* Scene) { FLog << u"select:"_s + Scene->FName; };
        FTabs->OnChange = [this](QObject*) { FLog << u"change"_s; };
        FTabs->ShowTab(&FScenes, 2); // "03", the last
        ASSERT_TRUE(FWindow.Show());
    }

    // The captions include the trailing "+" tab.
    QStringList Captions() const
    {
        QStringList out;
        for (int i = 0; i < FTabs->Tabs()->count(); ++i)
            out << FTabs->Tabs()->tabText(i);
        return out;
    }
    void ClickTab(int Index)
    {
        // Clicks the centre of the tab, so the strip's own mouse handling runs and the events
        // reach FLog.
        QTest::mouseClick(FTabs->Tabs(), Qt::LeftButton, Qt::NoModifier, FTabs->Tabs()->tabRect(Index).center());
    }

    TSerifSceneList FScenes;
    TLinesWindow FWindow;
    TFrameSerifSceneTab* FTabs = nullptr;
    QStringList FLog;
};

} // namespace

TEST_F(SerifSceneTabs, ShowTabListsTheScenesThenPlusAndSelectsTheGivenSceneElseTheFirst)
{
    EXPECT_EQ(Captions(), (QStringList{u"01"_s, u"02"_s, u"03"_s, u"+"_s}));
    EXPECT_EQ(FTabs->SelectSeen(), FScenes.Scenes(2));
    FTabs->ShowTab(&FScenes);
    EXPECT_EQ(FTabs->SelectSeen(), FScenes.Scenes(0));
    // Each pair gives the index passed to ShowTab and the scene expected to be selected. An index
    // that is out of range (3, -1) selects the first scene, as does calling ShowTab with no index.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 0}, {-1, 0}, {0, 0}};
    for (const auto& [given, shown] : cases) {
        FTabs->ShowTab(&FScenes, given);
        EXPECT_EQ(FTabs->SelectSeen(), FScenes.Scenes(shown)) << given;
    }
    // ShowTab raises neither OnSelectScene nor OnChange; only the click that follows is logged.
    EXPECT_TRUE(FLog.isEmpty());
    ClickTab(1);
    EXPECT_EQ(FLog, (QStringList{u"select:02"_s}));
}

TEST_F(SerifSceneTabs, PlusAddsASceneThenSelectsAndSaves)
{
    // Tab 3 is "+". Clicking it appends "04", places its tab before "+" and selects it, logging
    // select before change.
    ClickTab(3);
    EXPECT_EQ(SceneNames(FScenes), (QStringList{u"01"_s, u"02"_s, u"03"_s, u"04"_s}));
    EXPECT_EQ(Captions(), (QStringList{u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"+"_s}));
    EXPECT_EQ(FTabs->SelectSeen(), FScenes.Scenes(3));
    EXPECT_EQ(FLog, (QStringList{u"select:04"_s, u"change"_s}));
}

TEST_F(SerifSceneTabs, DeletingNeverTakesTheLastSceneAndSelectsTheNewLast)
{
    // With "03" selected, deleting removes it and selects the new last scene, "02". Change is
    // logged before select here, the reverse of the order used when adding.
    FTabs->MenuDeleteClick(); // "03", the last of three
    EXPECT_EQ(SceneNames(FScenes), (QStringList{u"01"_s, u"02"_s}));
    EXPECT_EQ(FTabs->SelectSeen(), FScenes.Scenes(1));
    EXPECT_EQ(FLog, (QStringList{u"change"_s, u"select:02"_s}));

    // The Delete key on the focused strip does what the menu item does.
    FTabs->Tabs()->SetTabIndex(0);
    FTabs->Tabs()->setFocus();
    QTest::keyClick(FTabs->Tabs(), Qt::Key_Delete);
    EXPECT_EQ(SceneNames(FScenes), (QStringList{u"02"_s}));
    EXPECT_EQ(FTabs->SelectSeen(), FScenes.Scenes(0));

    FLog.clear();
    // With one scene left, delete removes nothing and logs nothing, and the "+" tab stays.
    FTabs->MenuDeleteClick();
    EXPECT_EQ(SceneNames(FScenes), (QStringList{u"02"_s}));
    EXPECT_EQ(Captions(), (QStringList{u"02"_s, u"+"_s}));
    EXPECT_TRUE(FLog.isEmpty());
}

// Moving right from the last scene or left from the first changes neither the order nor the log.
TEST_F(SerifSceneTabs, MovesAtTheEdgesDoNothing)
{
    FTabs->MenuRightClick(); // "03" is the last scene
    FTabs->Tabs()->SetTabIndex(0);
    FTabs->MenuLeftClick();
    EXPECT_EQ(SceneNames(FScenes), (QStringList{u"01"_s, u"02"_s, u"03"_s}));
    EXPECT_TRUE(FLog.isEmpty());

    FTabs->Tabs()->setFocus();
    // Ctrl+Right on the first tab swaps "01" with "02". The selection follows the moved scene to
    // index 1, and only change is logged, not select.
    QTest::keyClick(FTabs->Tabs(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(SceneNames(FScenes), (QStringList{u"02"_s, u"01"_s, u"03"_s}));
    EXPECT_EQ(Captions(), (QStringList{u"02"_s, u"01"_s, u"03"_s, u"+"_s}));
    EXPECT_EQ(FTabs->SelectSeen(), FScenes.Scenes(1));
    EXPECT_EQ(FLog, (QStringList{u"change"_s}));
}

// "複製" (Ctrl+C on the tabs) puts a copy of the selected scene, lines and
// all, right after it and selects it.
TEST_F(SerifSceneTabs, CopyInsertsTheSceneWithItsLinesAfterIt)
{
    TSerifSceneMsgItem* line = FScenes.Scenes(1)->Msgs()->AddNew();
    line->FChara = u"春野"_s;
    line->FVoice = u"はい"_s;
    line->FFileNameWave = u"1.wav"_s;
    FTabs->Tabs()->SetTabIndex(1);
    // Copy is enabled while a scene tab is selected.
    EXPECT_TRUE(FTabs->MenuCopy->isEnabled());
    FTabs->MenuCopy->trigger();
    // The copy is named after its source with "コピー" added and is inserted directly after the
    // source.
    EXPECT_EQ(SceneNames(FScenes), (QStringList{u"01"_s, u"02"_s, u"02コピー"_s, u"03"_s}));
    EXPECT_EQ(Captions(), (QStringList{u"01"_s, u"02"_s, u"02コピー"_s, u"03"_s, u"+"_s}));
    EXPECT_EQ(FTabs->SelectSeen(), FScenes.Scenes(2));
    EXPECT_EQ(FLog, (QStringList{u"select:02コピー"_s, u"change"_s}));
    TSerifSceneMsgList* copied = FScenes.Scenes(2)->Msgs();
    ASSERT_EQ(copied->Count(), 1);
    // The copy holds a new line object with the same values, not a pointer to the source's line.
    EXPECT_NE(copied->Msgs(0), line) << "a line of its own";
    EXPECT_EQ(copied->Msgs(0)->FVoice, u"はい"_s);
    EXPECT_EQ(copied->Msgs(0)->FFileNameWave, u"1.wav"_s);

    // The key copies the selected scene; on "+" nothing is copied.
    FLog.clear();
    FTabs->Tabs()->SetTabIndex(0);
    FTabs->Tabs()->setFocus();
    // Ctrl+C copies "01" and inserts the copy right after it, which moves the earlier copy one
    // place to the right.
    QTest::keyClick(FTabs->Tabs(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(SceneNames(FScenes), (QStringList{u"01"_s, u"01コピー"_s, u"02"_s, u"02コピー"_s, u"03"_s}));
    // With five scenes, index 5 is "+". Copying there adds no scene and logs nothing.
    FTabs->Tabs()->SetTabIndex(5);
    FLog.clear();
    FTabs->MenuCopyClick();
    EXPECT_EQ(FScenes.Count(), 5);
    EXPECT_TRUE(FLog.isEmpty());
}

// A rename is an edit of the scenes like any other: reported once, so that
// the window saves it at once.
TEST_F(SerifSceneTabs, ACaptionEditWritesTheNameAndReportsTheChange)
{
    FTabs->Tabs()->SetTabIndex(1);
    // EditStart opens an editor that already holds the current name "02".
    FTabs->Tabs()->EditStart();
    ASSERT_TRUE(FTabs->Tabs()->Editing());
    EXPECT_EQ(FTabs->Tabs()->Edit()->text(), u"02"_s);
    // The name ends as "intro", not "02intro", so the typed text replaces what was shown.
    QTest::keyClicks(FTabs->Tabs()->Edit(), u"intro"_s);
    // Return commits the edit: the name, the caption and exactly one change report.
    QTest::keyClick(FTabs->Tabs()->Edit(), Qt::Key_Return);
    EXPECT_EQ(FScenes.Scenes(1)->FName, u"intro"_s);
    EXPECT_EQ(Captions()[1], u"intro"_s);
    EXPECT_EQ(FLog, QStringList{u"change"_s});
    FLog.clear();

    // Deleting is refused while a caption is edited; a cancelled edit
    // changes nothing.
    FTabs->Tabs()->EditStart();
    QTest::keyClicks(FTabs->Tabs()->Edit(), u"other"_s);
    // A delete while the caption is being edited leaves all three scenes.
    FTabs->MenuDeleteClick();
    EXPECT_EQ(FScenes.Count(), 3);
    // Moving the focus away ends the edit without keeping "other"; processEvents lets the focus
    // change reach the editor.
    FWindow.Other()->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(FTabs->Tabs()->Editing());
    EXPECT_EQ(FScenes.Scenes(1)->FName, u"intro"_s);
    EXPECT_TRUE(FLog.isEmpty());
}

// --- the lines page -------------------------------------------------------------------------

namespace {

class SerifLinesPage : public AliasManagerTest
{
protected:
    // The project folder is created but Scene.ini is not. "春野" is put in the cast so that the
    // lines AddScene makes have a known speaker.
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        FFolder = Home() + u"/proj/"_s;
        QDir().mkpath(FFolder);
        FScenes.SetFilename(FFolder + u"Scene.ini"_s);
        FCast.AddChara(u"春野"_s);
        FPage = FWindow.Put(new TFrameSerifScene);
        FPage->OnChange = [this](QObject*) { ++FChanges; };
    }
    void TearDown() override
    {
        // The page is deleted before the base fixture's TearDown runs.
        delete FPage;
        AliasManagerTest::TearDown();
    }

    // Appends a scene with one line per word, each spoken by "春野".
    TSerifSceneItem* AddScene(const QString& Name, const QStringList& Words)
    {
        TSerifSceneItem* scene = FScenes.AddNew();
        scene->FName = Name;
        for (const QString& w : Words) {
            TSerifSceneMsgItem* line = scene->Msgs()->AddNew();
            line->FChara = u"春野"_s;
            line->FVoice = w;
        }
        return scene;
    }
    // Passes the folder, scenes, cast, watchers and config together; tests fill the scenes first
    // and then call this.
    void Show() { FPage->ShowList(FFolder, &FScenes, &FCast, &FWatchers, &FConfig); }

    QString FFolder;
    TSerifSceneList FScenes;
    TSerifCharaList FCast;
    TSerifWatcherList FWatchers;
    TSerifConfigItem FConfig;
    TLinesWindow FWindow;
    TFrameSerifScene* FPage = nullptr;
    int FChanges = 0;
};

} // namespace

// The page makes the first scene and says so; the window saves it (the
// page writes nothing itself, so a save that fails cannot cut the showing).
TEST_F(SerifLinesPage, AProjectWithoutScenesGetsSceneOne)
{
    ASSERT_FALSE(QFile::exists(FScenes.Filename()));
    // ShowList returns true when it had to add the first scene, so the caller knows there is
    // something to save. It neither writes the file nor raises OnChange, and a second call returns
    // false.
    EXPECT_TRUE(FPage->ShowList(FFolder, &FScenes, &FCast, &FWatchers, &FConfig));
    EXPECT_EQ(SceneNames(FScenes), (QStringList{u"01"_s}));
    EXPECT_EQ(FPage->SelectScene(), FScenes.Scenes(0));
    EXPECT_FALSE(QFile::exists(FScenes.Filename()));
    EXPECT_EQ(FChanges, 0);
    // Shown again, it has its scene: nothing new to save.
    EXPECT_FALSE(FPage->ShowList(FFolder, &FScenes, &FCast, &FWatchers, &FConfig));
}

TEST_F(SerifLinesPage, TheSelectedScenesLinesAreShownAndOnlyTheyAreRebroken)
{
    AddScene(u"01"_s, {u"あいうえお"_s});
    AddScene(u"02"_s, {u"かきくけこ"_s, u"さしす"_s});
    // FSceneIndex chooses the scene selected on show, and selecting it then does not raise
    // OnSceneChange.
    FConfig.FSceneIndex = 1; // the scene the project was left on
    int remembered = 0;
    FPage->OnSceneChange = [&](QObject*) { ++remembered; };
    Show();
    ASSERT_EQ(FPage->SelectScene(), FScenes.Scenes(1));
    EXPECT_EQ(remembered, 0);
    EXPECT_EQ(FPage->FrameMsgs()->Lbox()->Count(), 2);

    // Only the selected scene is rebroken, giving "かき\r\nくけこ" and "さし\r\nす"; the hidden scene 0
    // keeps "あいうえお".
    FPage->SetLinePosition(2);
    EXPECT_EQ(FScenes.Scenes(1)->Msgs()->Msgs(0)->FVoice, u"かき\r\nくけこ"_s);
    EXPECT_EQ(FScenes.Scenes(1)->Msgs()->Msgs(1)->FVoice, u"さし\r\nす"_s);
    EXPECT_EQ(FScenes.Scenes(0)->Msgs()->Msgs(0)->FVoice, u"あいうえお"_s);

    // Choosing another tab shows its lines.
    QTest::mouseClick(FPage->FrameTabs()->Tabs(), Qt::LeftButton, Qt::NoModifier,
                      FPage->FrameTabs()->Tabs()->tabRect(0).center());
    // Clicking tab 0 shows its one line, writes 0 back to FSceneIndex and raises OnSceneChange
    // once.
    EXPECT_EQ(FPage->SelectScene(), FScenes.Scenes(0));
    EXPECT_EQ(FPage->FrameMsgs()->Lbox()->Count(), 1);
    EXPECT_EQ(FConfig.FSceneIndex, 0);
    EXPECT_EQ(remembered, 1);
}

TEST_F(SerifLinesPage, NewLinesWithNoSceneSelectedGoToTheLastScene)
{
    AddScene(u"01"_s, {u"a"_s});
    AddScene(u"02"_s, {u"b"_s});
    Show();
    TSerifSceneMsgList source;
    TSerifSceneMsgListEx picked;
    TSerifSceneMsgItem* line = source.AddNew();
    line->FChara = u"春野"_s;
    line->FVoice = u"new"_s;
    picked.Add(line);

    // With two scenes, tab 2 is "+", and SelectSeen returns nullptr there.
    FPage->FrameTabs()->Tabs()->SetTabIndex(2); // "+": no scene selected
    ASSERT_EQ(FPage->FrameTabs()->SelectSeen(), nullptr);
    // AddsMsg returns true, appends the picked line to the last scene, selects that scene and
    // shows its two lines.
    EXPECT_TRUE(FPage->AddsMsg(&picked));
    EXPECT_EQ(FScenes.Scenes(1)->Msgs()->Count(), 2);
    EXPECT_EQ(FScenes.Scenes(1)->Msgs()->Msgs(1)->FVoice, u"new"_s);
    EXPECT_EQ(FPage->FrameTabs()->SelectSeen(), FScenes.Scenes(1));
    EXPECT_EQ(FPage->FrameMsgs()->Lbox()->Count(), 2);

    // With a scene selected the lines go to it.
    FPage->FrameTabs()->SelectSceneTab(0);
    // With scene 0 selected, the line goes to scene 0 instead.
    EXPECT_TRUE(FPage->AddsMsg(&picked));
    EXPECT_EQ(FScenes.Scenes(0)->Msgs()->Count(), 2);
    EXPECT_EQ(FPage->SelectScene(), FScenes.Scenes(0));
    // FChanges stays 0, so AddsMsg reports only through its return value and never through
    // OnChange.
    EXPECT_EQ(FChanges, 0);
}

// --- the project page -----------------------------------------------------------------------

namespace {

class SerifProjectPage : public AliasManagerTest
{
protected:
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        FProjects = std::make_unique<TSerifProjectList>();
        FProjects->ProjectAdd()->SetProjectName(u"first"_s);
        FProjects->ProjectAdd()->SetProjectName(u"second"_s);
        FPage = FWindow.Put(new TFrameSerifProject);
        FPage->SetProjects(FProjects.get());
        FPage->ShowList();
        // Records the index of each project that is opened; the handler is set after ShowList.
        FPage->OnProjectOpen = [this](QObject*, int Index) { FOpened << Index; };
        ASSERT_TRUE(FWindow.Show());
    }
    void TearDown() override
    {
        // SetProjects received a raw pointer, so the page is deleted before the list it points to
        // is released.
        delete FPage;
        FProjects.reset();
        AliasManagerTest::TearDown();
    }

    std::unique_ptr<TSerifProjectList> FProjects;
    TLinesWindow FWindow;
    TFrameSerifProject* FPage = nullptr;
    QList<int> FOpened;
};

} // namespace

TEST_F(SerifProjectPage, ADoubleClickOpensTheProjectUnderItAndNothingBelowTheLast)
{
    TListBox* list = FPage->ListBox();
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->ItemText(1), u"second"_s);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(list->ItemHeight(), 24);

    // With no row selected, a double click 30 pixels below the last row hits no row and opens
    // nothing.
    list->SetItemIndex(-1);
    const QPoint below(20, list->ItemRect(1).bottom() + 30);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_TRUE(FOpened.isEmpty());

    // A double click on row 1 opens project 1.
    DoubleClickListRow(list, 1);
    EXPECT_EQ(FOpened, (QList<int>{1}));
}

TEST_F(SerifProjectPage, CopyGivesTheCopyTheCastWatchersAndSettingsButNoScenes)
{
    // Each of the four files holds its own name as content, so every copied file can be matched to
    // its source.
    const QString source = FProjects->GetAbsoluteFolderByIndex(0);
    for (const char* name : {"Charas.ini", "Watchers.ini", "Config.ini", "Scene.ini"}) {
        QFile f(source + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    FPage->ListBox()->SetItemIndex(0);
    // The copy is inserted at index 1, right after its source, and is named "first(コピー)".
    FPage->tbCopy->click();
    ASSERT_EQ(FProjects->Count(), 3);
    EXPECT_EQ(FProjects->Projects(1)->ProjectName(), u"first(コピー)"_s);
    const QString copy = FProjects->GetAbsoluteFolderByIndex(1);
    // The cast, watcher and config files are copied byte for byte, while Scene.ini is not copied.
    for (const char* name : {"Charas.ini", "Watchers.ini", "Config.ini"})
        EXPECT_EQ(ReadFile(copy + u'/' + QString::fromLatin1(name)), QByteArray(name));
    EXPECT_FALSE(QFile::exists(copy + u"/Scene.ini"_s));
    EXPECT_EQ(FPage->ListBox()->ItemText(1), u"first(コピー)"_s);
}

TEST_F(SerifProjectPage, DeleteAsksAndRemovesTheProjectWithItsFolderOnlyOnOk)
{
    const QString folder = FProjects->GetAbsoluteFolderByIndex(1);
    ASSERT_TRUE(QDir(folder).exists());
    FPage->ListBox()->SetItemIndex(1);
    {
        // TModalAnswer answers the confirmation with Escape, and Shown counts how many dialogs
        // appeared while it was alive.
        TModalAnswer cancel(Qt::Key_Escape);
        FPage->tbDelete->click();
        EXPECT_EQ(cancel.Shown(), 1);
    }
    EXPECT_EQ(FProjects->Count(), 2);
    {
        // Return confirms: the project, its folder and its list row are removed, and no project is
        // opened.
        TModalAnswer ok(Qt::Key_Return);
        FPage->tbDelete->click();
        EXPECT_EQ(ok.Shown(), 1);
    }
    EXPECT_EQ(FProjects->Count(), 1);
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_EQ(FPage->ListBox()->Count(), 1);
    EXPECT_TRUE(FOpened.isEmpty());
}
