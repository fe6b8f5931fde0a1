// Every edit the user makes in a list or a settings grid of the dialogue
// window reaches its file at once: the edit is made through the window's
// widgets, the window is closed, and a new window on the same data folder
// shows it.
#include "controls/ListBoxTestSupport.h"
#include "controls/OwedSaves.h"
#include "controls/Startup.h"
#include "dialogue/FormSerif.h"
#include "dialogue/SerifScenarioCharaList.h"
#include "dialogue/SerifScenarioMsgList.h"
#include "persistence/AppFolder.h"
#include "SerifLinesTestSupport.h"
#include "SerifPageSupport.h"
#include "support/AliasManagerFixture.h"
#include "support/ListEditCases.h"
#include "support/ModalAnswer.h"
#include "support/TestDialogRunner.h"
#include "support/ToolWindowCheck.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SerifListEditsTest;
using TCase = TListEditCase<SerifListEditsTest>;

class SerifListEditsTest : public AliasManagerTest, public testing::WithParamInterface<TCase>
{
protected:
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        ControlsStartup(TControlsDeliverable::Desktop);
        // The script page's lists, in the tool folder.
        WriteFile(u"Documents/Quillmar/Serif/ScenarioChara.ini"_s,
                  "\xEF\xBB\xBF[0]\r\nName=太郎\r\nKey=A\r\nEnabled=True\r\n[1]\r\nName=花子\r\nKey=B\r\nEnabled=True\r\n");
        WriteFile(u"Documents/Quillmar/Serif/ScenarioMsg.ini"_s,
                  "\xEF\xBB\xBF[0]\r\nSerif=一\r\n[1]\r\nSerif=二\r\n");
        OpenWindow();
        // A second project, a cast of three, two scenes and three lines.
        W->Projects()->ProjectAdd()->SetProjectName(u"二つ目"_s);
        W->Projects()->SaveToFile();
        W->FrameProject()->ShowList();
        OpenProject(0);
        for (const char* name : {"春野", "夏木", "秋山"})
            W->Charas()->AddChara(QString::fromUtf8(name));
        W->Charas()->SaveToFile();
        W->Scenes()->AddNew()->FName = u"02"_s;
        for (const char* voice : {"一", "二", "三"})
            W->Scenes()->Scenes(0)->Msgs()->AddNew()->FVoice = QString::fromUtf8(voice);
        W->Scenes()->SaveToFile();
        // Shown as the files hold them.
        OpenProject(1);
        OpenProject(0);
    }
    void TearDown() override
    {
        ForgetOwedSaves();
        delete W.data();
        ControlsShutdown();
        SerifOpen = false;
        AliasManagerTest::TearDown();
    }

public:
    void OpenWindow()
    {
        W = new TFormSerif(nullptr);
        ASSERT_TRUE(ShowAndWait(W.data()));
        QApplication::processEvents();
    }
    void CloseWindow()
    {
        W->close();
        ProcessDeferredDeletes();
        delete W.data();
        SerifOpen = false;
    }
    void ShowPage(TFormSerif::TSerifPage Page)
    {
        W->PageButton(Page)->click();
        QApplication::processEvents();
    }
    void OpenProject(int Row)
    {
        ShowPage(TFormSerif::spProject);
        DoubleClickListRow(W->FrameProject()->ListBox(), Row);
        QApplication::processEvents();
    }
    static void Click(QWidget* Button)
    {
        QTest::mouseClick(Button, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Button pressed on row Row of List, a question answered with OK.
    static void PressOnRow(TListBox* List, int Row, QWidget* Button)
    {
        ClickListRow(List, Row);
        TModalAnswer yes(Qt::Key_Return);
        Click(Button);
    }
    static QString Rows(TListBox* List)
    {
        QStringList rows;
        for (int i = 0; i < List->Count(); ++i)
            rows << List->ItemText(i);
        return rows.join(u'|');
    }
    QString ProjectsShown()
    {
        ShowPage(TFormSerif::spProject);
        return Rows(W->FrameProject()->ListBox());
    }
    QString CastShown()
    {
        OpenProject(0);
        QStringList names;
        for (const TSerifCharaItem* c : *W->Charas())
            names << c->FName;
        return names.join(u'|') + u" layer "_s + QString::number(W->Charas()->Items(0)->FLayerSerif);
    }
    TFrameSerifSceneTab* Tabs() const { return W->FrameScene()->FrameTabs(); }
    void ChooseScene(int Tab)
    {
        ShowPage(TFormSerif::spSerif);
        TTabControlEdit* tabs = Tabs()->Tabs();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(Tab).center());
        QApplication::processEvents();
    }
    // The scenes the project's file holds now, the window still open: a
    // scene edit must not wait for the close's save.
    void ExpectScenesOnDisk()
    {
        QApplication::processEvents();
        TSerifSceneList saved;
        saved.SetFilename(W->SelectFolder() + u"Scene.ini"_s);
        saved.LoadFromFile();
        QStringList names;
        for (const TSerifSceneItem* s : saved)
            names << s->FName;
        EXPECT_EQ(names.join(u'|'), GetParam().Expected) << "saved at once";
    }
    QString ScenesShown()
    {
        OpenProject(0);
        QStringList names;
        for (const TSerifSceneItem* s : *W->Scenes())
            names << s->FName;
        return names.join(u'|');
    }
    TSerifSceneMsgListBoxEditor* Lines() const { return W->FrameScene()->FrameMsgs()->Lbox(); }
    QString LinesShown()
    {
        OpenProject(0);
        ChooseScene(0);
        QStringList voices;
        for (const TSerifSceneMsgItem* m : *W->Scenes()->Scenes(0)->Msgs())
            voices << m->FVoice;
        return voices.join(u'|');
    }
    // A key (or a shortcut) on row Row of one of the script page's views.
    void KeyOnScript(TListViewEx* View, int Row, Qt::Key Key)
    {
        View->SelectClear();
        View->Items()->Item(Row)->SetSelected(true);
        View->Items()->Item(Row)->SetFocused(true);
        View->setFocus();
        QTest::keyClick(View, Key);
        QApplication::processEvents();
    }
    QString ScriptCastShown()
    {
        QStringList rows;
        for (const TSerifScenarioCharaItem* c : *W->ScenarioCharas())
            rows << c->FName + u'=' + c->FKey;
        return rows.join(u'|');
    }

    QPointer<TFormSerif> W;
};

const TCase Cases[] = {
    // プロジェクト: the project list.
    {"プロジェクト", "プロジェクト", "copy", nullptr,
     [](auto& T) { T.PressOnRow(T.W->FrameProject()->ListBox(), 1, T.W->FrameProject()->tbCopy); },
     [](auto& T) { return T.ProjectsShown(); }, u"新しいプロジェクト|二つ目|二つ目(コピー)"_s},
    {"プロジェクト", "プロジェクト", "rename", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spProject);
         ClickListRow(T.W->FrameProject()->ListBox(), 1);
         T.Click(T.W->FrameProject()->tbReName);
         QLineEdit* edit = T.W->FrameProject()->ListBox()->EditBox();
         ASSERT_TRUE(edit->isVisible());
         edit->setText(u"改名"_s);
         QTest::keyClick(edit, Qt::Key_Return);
     },
     [](auto& T) { return T.ProjectsShown(); }, u"新しいプロジェクト|改名"_s},
    {"プロジェクト", "プロジェクト", "up", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spProject);
         T.PressOnRow(T.W->FrameProject()->ListBox(), 1, T.W->FrameProject()->tbUp);
     },
     [](auto& T) { return T.ProjectsShown(); }, u"二つ目|新しいプロジェクト"_s},
    {"プロジェクト", "プロジェクト", "down", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spProject);
         T.PressOnRow(T.W->FrameProject()->ListBox(), 0, T.W->FrameProject()->tbDown);
     },
     [](auto& T) { return T.ProjectsShown(); }, u"二つ目|新しいプロジェクト"_s},
    {"プロジェクト", "プロジェクト", "delete", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spProject);
         T.PressOnRow(T.W->FrameProject()->ListBox(), 1, T.W->FrameProject()->tbDelete);
     },
     [](auto& T) { return T.ProjectsShown(); }, u"新しいプロジェクト"_s},
    // 配役: the cast and its grid (no new or copy: a speaker comes from the
    // lines).
    {"配役", "配役", "up", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spChara);
         T.PressOnRow(T.W->FrameChara()->ListBox(), 1, T.W->FrameChara()->tbUp);
     },
     [](auto& T) { return T.CastShown(); }, u"夏木|春野|秋山 layer 0"_s},
    {"配役", "配役", "down", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spChara);
         T.PressOnRow(T.W->FrameChara()->ListBox(), 0, T.W->FrameChara()->tbDown);
     },
     [](auto& T) { return T.CastShown(); }, u"夏木|春野|秋山 layer 0"_s},
    {"配役", "配役", "delete", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spChara);
         T.PressOnRow(T.W->FrameChara()->ListBox(), 0, T.W->FrameChara()->tbDelete);
     },
     [](auto& T) { return T.CastShown(); }, u"夏木|秋山 layer 0"_s},
    {"配役", "設定", "value", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spChara);
         ClickRow(T.W->FrameChara()->ListBox(), 0);
         ChooseInGridRow(T.W->FrameChara()->ListView(), 3, u"レイヤー 3"_s);
     },
     [](auto& T) { return T.CastShown(); }, u"春野|夏木|秋山 layer 2"_s},
    // セリフ: the scene tabs (menu of the tabs) and the lines.
    {"セリフ", "シーン", "new", nullptr,
     [](auto& T) {
         T.ChooseScene(0);
         T.Tabs()->MenuAdd->trigger();
         T.ExpectScenesOnDisk();
     },
     [](auto& T) { return T.ScenesShown(); }, u"01|02|03"_s},
    {"セリフ", "シーン", "copy", nullptr,
     [](auto& T) {
         T.ChooseScene(0);
         T.Tabs()->MenuCopy->trigger();
         T.ExpectScenesOnDisk();
     },
     [](auto& T) { return T.ScenesShown(); }, u"01|01コピー|02"_s},
    {"セリフ", "シーン", "rename", nullptr,
     [](auto& T) {
         T.ChooseScene(1);
         TTabControlEdit* tabs = T.Tabs()->Tabs();
         QTest::mouseDClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
         QApplication::processEvents();
         QLineEdit* edit = nullptr;
         for (QLineEdit* e : tabs->findChildren<QLineEdit*>())
             if (e->isVisible())
                 edit = e;
         ASSERT_NE(edit, nullptr) << "a double click starts a rename";
         edit->setText(u"夜"_s);
         QTest::keyClick(edit, Qt::Key_Return);
         T.ExpectScenesOnDisk();
     },
     [](auto& T) { return T.ScenesShown(); }, u"01|夜"_s},
    {"セリフ", "シーン", "left", nullptr,
     [](auto& T) {
         T.ChooseScene(1);
         T.Tabs()->MenuLeft->trigger();
         T.ExpectScenesOnDisk();
     },
     [](auto& T) { return T.ScenesShown(); }, u"02|01"_s},
    {"セリフ", "シーン", "right", nullptr,
     [](auto& T) {
         T.ChooseScene(0);
         T.Tabs()->MenuRight->trigger();
         T.ExpectScenesOnDisk();
     },
     [](auto& T) { return T.ScenesShown(); }, u"02|01"_s},
    {"セリフ", "シーン", "delete", nullptr,
     [](auto& T) {
         T.ChooseScene(1);
         TModalAnswer yes(Qt::Key_Return);
         T.Tabs()->MenuDelete->trigger();
         QApplication::processEvents();
         T.ExpectScenesOnDisk();
     },
     [](auto& T) { return T.ScenesShown(); }, u"01"_s},
    {"セリフ", "セリフ", "up", [](auto& T) { T.ChooseScene(0); },
     [](auto& T) { T.PressOnRow(T.Lines(), 1, T.W->FrameScene()->FrameMsgs()->tbUp); },
     [](auto& T) { return T.LinesShown(); }, u"二|一|三"_s},
    {"セリフ", "セリフ", "down", [](auto& T) { T.ChooseScene(0); },
     [](auto& T) { T.PressOnRow(T.Lines(), 0, T.W->FrameScene()->FrameMsgs()->tbDown); },
     [](auto& T) { return T.LinesShown(); }, u"二|一|三"_s},
    {"セリフ", "セリフ", "delete", [](auto& T) { T.ChooseScene(0); },
     [](auto& T) { T.PressOnRow(T.Lines(), 0, T.W->FrameScene()->FrameMsgs()->tbDelete); },
     [](auto& T) { return T.LinesShown(); }, u"二|三"_s},
    {"セリフ", "セリフ", "value", [](auto& T) { T.ChooseScene(0); },
     [](auto& T) {
         ClickListRow(T.Lines(), 2);
         QTest::keyClick(T.Lines(), Qt::Key_Exclam);
         // The quiet time after the last key, fired rather than waited for.
         QMetaObject::invokeMethod(T.W->FrameScene()->FrameMsgs()->TimerKeySave, "timeout");
     },
     [](auto& T) { return T.LinesShown(); }, u"一|二|三！"_s},
    // 監視, 設定: one grid each.
    {"監視", "設定", "value", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spWatch);
         TypeIntoGridRow(T.W->FrameWatcher()->ListView(), 1, u"3"_s);
     },
     [](auto& T) {
         T.OpenProject(0);
         return QString::number(T.W->Watchers()->Items(0)->FDelaySec);
     },
     u"3"_s},
    {"設定", "設定", "value", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spConfig);
         TypeIntoGridRow(T.W->FrameConfig()->ListView(), 0, u"2"_s);
     },
     [](auto& T) {
         T.OpenProject(0);
         return QString::number(T.W->Config()->FSecStart);
     },
     u"2"_s},
    // 台本: the script's speakers and lines.
    {"台本", "話者", "value", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spScenario);
         T.KeyOnScript(T.W->FrameScenario()->ListViewChara(), 1, Qt::Key_D);
     },
     [](auto& T) { return T.ScriptCastShown(); }, u"太郎=A|花子=D"_s},
    {"台本", "話者", "delete", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spScenario);
         T.KeyOnScript(T.W->FrameScenario()->ListViewChara(), 0, Qt::Key_Delete);
     },
     [](auto& T) { return T.ScriptCastShown(); }, u"花子=B"_s},
    {"台本", "台本", "value", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spScenario);
         T.KeyOnScript(T.W->FrameScenario()->ListViewMsg(), 1, Qt::Key_A);
     },
     [](auto& T) {
         QStringList rows;
         for (const TSerifScenarioMsgItem* m : *T.W->ScenarioMsgs())
             rows << m->FChara + u'>' + m->FSerif;
         return rows.join(u'|');
     },
     u">一|太郎>二"_s},
};

} // namespace

TEST_P(SerifListEditsTest, TheEditIsInTheNextWindow)
{
    const TCase& c = GetParam();
    TTestDialogRunner runner;
    if (c.Prepare) {
        ASSERT_NO_FATAL_FAILURE(c.Prepare(*this));
    }
    const auto before = FilesBelow(GetAppFolderRoot());
    c.Edit(*this);
    QApplication::processEvents();
    EXPECT_TRUE(FilesBelow(GetAppFolderRoot()) != before) << "the edit is saved at once";
    EXPECT_EQ(runner.Messages, QStringList());
    CloseWindow();
    OpenWindow();
    EXPECT_EQ(c.Shown(*this), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SerifListEditsTest, testing::ValuesIn(Cases), ListEditCaseName<SerifListEditsTest>);
