// Every edit the user makes in a list or a settings grid of the dialogue
// window reaches its file at once: the edit is made through the window's
// widgets, the window is closed, and a new window on the same data folder
// shows it.
#include "controls/ListBoxTestSupport.h"
#include "controls/ListViewEditPluginDialog.h"
#include "controls/OwedSaves.h"
#include "controls/Startup.h"
#include "dialogue/FormSerif.h"
#include "dialogue/SerifAviUtl2.h"
#include "dialogue/SerifScenarioCharaList.h"
#include "dialogue/SerifScenarioMsgList.h"
#include "persistence/AppFolder.h"
#include "persistence/Clipboard.h"
#include "SerifLinesTestSupport.h"
#include "SerifPageSupport.h"
#include "support/AliasManagerFixture.h"
#include "support/ListEditCases.h"
#include "support/ModalAnswer.h"
#include "support/SimHost.h"
#include "support/TestDialogRunner.h"
#include "support/ToolWindowCheck.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Declared ahead because TCase is a template on this fixture, and the fixture derives from
// WithParamInterface<TCase>.
class SerifListEditsTest;
using TCase = TListEditCase<SerifListEditsTest>;

// Each case gets a window over a data folder holding two projects, a cast of three, scenes 01 and
// 02 and three lines in scene 01, as every Expected assumes.
class SerifListEditsTest : public AliasManagerTest, public testing::WithParamInterface<TCase>
{
protected:
    // The order matters: the script's INI files must exist before the window opens and reads them,
    // and the window must be open before projects are reached through W.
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
        // Opening project 0 points Charas and Scenes at that project before they are filled and
        // saved.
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
    // ForgetOwedSaves runs before the window goes. W may already be null after CloseWindow, and
    // delete on null does nothing. AliasManagerTest::TearDown comes last, mirroring SetUp.
    void TearDown() override
    {
        ForgetOwedSaves();
        delete W.data();
        Host.reset();
        Plugin.reset();
        ControlsShutdown();
        // Reset here as CloseWindow does, so the next case starts with SerifOpen false.
        SerifOpen = false;
        AliasManagerTest::TearDown();
    }

public:
    // ASSERT_TRUE returns from this method on failure. Callers in a case lambda therefore continue
    // unless they check for the failure.
    void OpenWindow()
    {
        W = new TFormSerif(nullptr);
        ASSERT_TRUE(ShowAndWait(W.data()));
        QApplication::processEvents();
    }
    // Deferred deletes are processed first. If they removed the window, the QPointer reads null
    // and the delete that follows does nothing.
    void CloseWindow()
    {
        W->close();
        ProcessDeferredDeletes();
        delete W.data();
        SerifOpen = false;
    }
    // Pages are switched through their buttons, as a user would.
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
    // Rows are joined with '|' to match the form of the cases' Expected strings.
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
    // Opening project 0 in the new window reloads it from file. The layer of the first cast member
    // is appended so the grid case can be checked.
    QString CastShown()
    {
        OpenProject(0);
        QStringList names;
        for (const TSerifCharaItem* c : *W->Charas())
            names << c->FName;
        return names.join(u'|') + u" layer "_s + QString::number(W->Charas()->Items(0)->FLayerSerif);
    }
    TFrameSerifSceneTab* Tabs() const { return W->FrameScene()->FrameTabs(); }
    // Clicks the centre of the tab's rectangle. Clicking tab 2 when only two scenes exist is how
    // the plus-tab case makes a new scene.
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
    // Only the lines of the first scene are read.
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
    void KeyOnScript(TListViewEx* View, int Row, Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        View->SelectClear();
        View->Items()->Item(Row)->SetSelected(true);
        View->Items()->Item(Row)->SetFocused(true);
        View->setFocus();
        QTest::keyClick(View, Key, Modifiers);
        QApplication::processEvents();
    }
    QString ScriptCastShown()
    {
        QStringList rows;
        for (const TSerifScenarioCharaItem* c : *W->ScenarioCharas())
            rows << c->FName + u'=' + c->FKey;
        return rows.join(u'|');
    }

    // The lines of every scene, scene by scene.
    QString AllLinesShown()
    {
        OpenProject(0);
        QStringList scenes;
        for (const TSerifSceneItem* s : *W->Scenes()) {
            QStringList voices;
            for (const TSerifSceneMsgItem* m : *s->Msgs())
                voices << m->FVoice;
            scenes << s->FName + u':' + voices.join(u'|');
        }
        return scenes.join(u' ');
    }
    // The line list's menu as it opens on the lines of the moment.
    const TSerifMsgMenu& LineMenu() const
    {
        emit W->FrameScene()->FrameMsgs()->MenuPop->aboutToShow();
        return W->FrameScene()->FrameMsgs()->Menu;
    }
    // The entry Caption of one of the script page's menus, chosen.
    static void ChooseInMenu(QMenu* Menu, const QString& Caption)
    {
        QAction* entry = nullptr;
        for (QAction* a : Menu->actions())
            if (a->text() == Caption)
                entry = a;
        ASSERT_NE(entry, nullptr) << Caption.toStdString();
        ASSERT_TRUE(entry->isEnabled()) << Caption.toStdString();
        entry->trigger();
        QApplication::processEvents();
    }
    QString ScriptLinesShown()
    {
        QStringList rows;
        for (const TSerifScenarioMsgItem* m : *W->ScenarioMsgs())
            rows << m->FChara + u'>' + m->FSerif;
        return rows.join(u'|');
    }
    // The first line of scene 01 placed in a simulated host, its words
    // unchanged there, so that the correction page lists it.
    void PlaceFirstLine()
    {
        Host = std::make_unique<TEditSimHost>();
        TSerifSceneMsgItem* line = W->Scenes()->Scenes(0)->Msgs()->Msgs(0);
        line->FIsOutput = true;
        line->FLayer = 4;
        line->FFrameStart = 100;
        const ObjectHandle placed = Host->AddObject(4, 100, 130);
        Host->SetItem(placed, kSerifInputEffect, kSerifInputItem, line->FVoice);
        W->Scenes()->SaveToFile();
    }

    // The files of the data folder but the alias a press on a line writes
    // for a drag, which holds nothing of the user's: a line's edit must
    // change the others.
    static QMap<QString, QByteArray> SavedFiles()
    {
        QMap<QString, QByteArray> files = FilesBelow(GetAppFolderRoot());
        files.remove(QDir::cleanPath(AliasManager->FileName()));
        return files;
    }

    // A QPointer, so it reads null once the window is deleted, however the deletion happened.
    QPointer<TFormSerif> W;
    // The dialogs' answers of the running case.
    TTestDialogRunner* Runner = nullptr;
    std::unique_ptr<TEditSimHost> Host;
    // Only the send case sets it, before reopening the window.
    std::optional<TPluginFlag> Plugin;
};

// Each case gives page, list and action captions, an optional Prepare, the Edit, a Shown reader
// run in a new window, and the Expected text.
const TCase Cases[] = {
    // 台本: the project list.
    {"台本", "プロジェクト", "new", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spProject);
         ClickListRow(T.W->FrameProject()->ListBox(), 1);
         T.Click(T.W->FrameProject()->tsAdd);
     },
     [](auto& T) { return T.ProjectsShown(); }, u"新しいプロジェクト|新しいプロジェクト|二つ目"_s},
    {"台本", "プロジェクト", "copy", nullptr,
     [](auto& T) { T.PressOnRow(T.W->FrameProject()->ListBox(), 1, T.W->FrameProject()->tbCopy); },
     [](auto& T) { return T.ProjectsShown(); }, u"新しいプロジェクト|二つ目|二つ目(コピー)"_s},
    {"台本", "プロジェクト", "rename", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spProject);
         ClickListRow(T.W->FrameProject()->ListBox(), 1);
         T.Click(T.W->FrameProject()->tbReName);
         // Rename opens the list box's edit line. Return commits the new name.
         QLineEdit* edit = T.W->FrameProject()->ListBox()->EditBox();
         ASSERT_TRUE(edit->isVisible());
         edit->setText(u"改名"_s);
         QTest::keyClick(edit, Qt::Key_Return);
     },
     [](auto& T) { return T.ProjectsShown(); }, u"新しいプロジェクト|改名"_s},
    {"台本", "プロジェクト", "up", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spProject);
         T.PressOnRow(T.W->FrameProject()->ListBox(), 1, T.W->FrameProject()->tbUp);
     },
     [](auto& T) { return T.ProjectsShown(); }, u"二つ目|新しいプロジェクト"_s},
    {"台本", "プロジェクト", "down", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spProject);
         T.PressOnRow(T.W->FrameProject()->ListBox(), 0, T.W->FrameProject()->tbDown);
     },
     [](auto& T) { return T.ProjectsShown(); }, u"二つ目|新しいプロジェクト"_s},
    {"台本", "プロジェクト", "delete", nullptr,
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
         // The grid choice "レイヤー 3" is expected to store layer 2 on the first cast member.
         ChooseInGridRow(T.W->FrameChara()->ListView(), 3, u"レイヤー 3"_s);
     },
     [](auto& T) { return T.CastShown(); }, u"春野|夏木|秋山 layer 2"_s},
    {"配役", "設定", "rename", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spChara);
         ClickRow(T.W->FrameChara()->ListBox(), 1);
         TypeIntoGridRow(T.W->FrameChara()->ListView(), 0, u"冬木"_s);
     },
     [](auto& T) { return T.CastShown(); }, u"春野|冬木|秋山 layer 0"_s},
    // セリフ: the scene tabs (menu of the tabs) and the lines.
    {"セリフ", "シーン", "new", nullptr,
     [](auto& T) {
         T.ChooseScene(0);
         // The tab menu's actions are triggered directly. The file is then checked while the
         // window is still open.
         T.Tabs()->MenuAdd->trigger();
         T.ExpectScenesOnDisk();
     },
     [](auto& T) { return T.ScenesShown(); }, u"01|02|03"_s},
    {"セリフ", "シーン", "new by the plus tab", nullptr,
     [](auto& T) {
         T.ChooseScene(2);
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
         // A double click on a tab should show a visible edit line inside the tab control, which
         // is found among its children.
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
         // Answers the delete confirmation with Return.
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
         // The key is expected to append a full-width ！ to the third line's words.
         ClickListRow(T.Lines(), 2);
         QTest::keyClick(T.Lines(), Qt::Key_Exclam);
         // The quiet time after the last key, fired rather than waited for.
         QMetaObject::invokeMethod(T.W->FrameScene()->FrameMsgs()->TimerKeySave, "timeout");
     },
     [](auto& T) { return T.LinesShown(); }, u"一|二|三！"_s},
    {"セリフ", "セリフ", "edit in place", [](auto& T) { T.ChooseScene(0); },
     [](auto& T) {
         // Double click opens the in-place editor. Return in its memo commits the new words.
         DoubleClickListRow(T.Lines(), 1);
         ASSERT_TRUE(T.Lines()->IsEditing()) << "a double click opens the editor";
         T.Lines()->Memo()->setPlainText(u"二度"_s);
         QTest::keyClick(T.Lines()->Memo(), Qt::Key_Return);
     },
     [](auto& T) { return T.LinesShown(); }, u"一|二度|三"_s},
    // Copied through the menu (the lines' only copy is to the clipboard),
    // then pasted into the script as a user would.
    {"セリフ", "セリフ", "copy", [](auto& T) { T.ChooseScene(0); },
     [](auto& T) {
         ClickListRow(T.Lines(), 1);
         // The copy goes to the clipboard. The Ctrl+V on the script view then brings it into the
         // script, replacing its two lines and leaving the speaker empty.
         T.LineMenu().MenuCopy->trigger();
         T.ShowPage(TFormSerif::spScenario);
         T.KeyOnScript(T.W->FrameScenario()->ListViewMsg(), 0, Qt::Key_V, Qt::ControlModifier);
     },
     [](auto& T) { return T.ScriptLinesShown(); }, u">二"_s},
    {"セリフ", "セリフ", "move to another scene", [](auto& T) { T.ChooseScene(0); },
     [](auto& T) {
         // Rows 0 and 2 are selected together. With two scenes the move-to menu offers exactly one
         // target, scene 02.
         ClickListRow(T.Lines(), 0);
         ClickListRow(T.Lines(), 2, Qt::ControlModifier);
         const TSerifMsgMenu& menu = T.LineMenu();
         ASSERT_EQ(menu.MenuSeenMoveTo->Count(), 1);
         menu.MenuSeenMoveTo->Items(0)->trigger();
     },
     [](auto& T) { return T.AllLinesShown(); }, u"01:二 02:一|三"_s},
    {"セリフ", "セリフ", "new cast",
     [](auto& T) {
         T.W->Scenes()->Scenes(0)->Msgs()->Msgs(2)->FChara = u"冬木"_s;
         T.W->Scenes()->SaveToFile();
         T.ChooseScene(0);
     },
     [](auto& T) {
         ClickListRow(T.Lines(), 2);
         const TSerifMsgMenu& menu = T.LineMenu();
         ASSERT_TRUE(menu.MenuCharaAdd->isEnabled());
         menu.MenuCharaAdd->trigger();
     },
     [](auto& T) { return T.CastShown(); }, u"春野|夏木|秋山|冬木 layer 0"_s},
    // Sent to the host, the line is marked placed, where the correction
    // page looks for it.
    {"セリフ", "セリフ", "send",
     [](auto& T) {
         // The window is reopened with the plugin flag and a simulated host, so the send button
         // has a host to place the line in.
         T.CloseWindow();
         T.Plugin.emplace(true);
         T.Host = std::make_unique<TEditSimHost>();
         T.OpenWindow();
         T.OpenProject(0);
         T.W->Scenes()->Scenes(0)->Msgs()->Msgs(1)->FChara = u"春野"_s;
         T.W->Scenes()->SaveToFile();
         T.ChooseScene(0);
     },
     [](auto& T) {
         ClickListRow(T.Lines(), 1);
         T.Click(T.W->FrameScene()->FrameMsgs()->tbSend);
         ASSERT_EQ(T.Host->ObjectCount(), 1) << "placed in the host";
     },
     [](auto& T) {
         T.OpenProject(0);
         QStringList voices;
         for (const TSerifSceneMsgItem* m : *T.W->Scenes()->Scenes(0)->Msgs())
             voices << m->FVoice + (m->FIsOutput ? u" placed"_s : QString());
         return voices.join(u'|');
     },
     u"一|二 placed|三"_s},
    // 修正: the placed lines' words.
    {"修正", "セリフ", "value",
     [](auto& T) {
         T.PlaceFirstLine();
         T.ShowPage(TFormSerif::spEdit);
         // After PlaceFirstLine the correction page must list exactly the one placed line.
         ASSERT_EQ(T.W->FrameEdit()->Lbox()->Count(), 1);
     },
     [](auto& T) {
         ClickListRow(T.W->FrameEdit()->Lbox(), 0);
         QTest::keyClick(T.W->FrameEdit()->Lbox(), Qt::Key_Exclam);
         // Fires the key-save timer instead of waiting for it, as on the lines page.
         QMetaObject::invokeMethod(T.W->FrameEdit()->TimerKeySave, "timeout");
     },
     [](auto& T) { return T.LinesShown(); }, u"一！|二|三"_s},
    {"修正", "セリフ", "edit in place",
     [](auto& T) {
         T.PlaceFirstLine();
         T.ShowPage(TFormSerif::spEdit);
     },
     [](auto& T) {
         TSerifSceneMsgListBoxEditor* lines = T.W->FrameEdit()->Lbox();
         ClickListRow(lines, 0);
         QTest::keyClick(lines, Qt::Key_Return);
         ASSERT_TRUE(lines->IsEditing()) << "Enter opens the editor";
         lines->Memo()->setPlainText(u"一つ"_s);
         QTest::keyClick(lines->Memo(), Qt::Key_Return);
     },
     [](auto& T) { return T.LinesShown(); }, u"一つ|二|三"_s},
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
    {"監視", "設定", "folder", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spWatch);
         // The next file dialog returns this folder. It is cleared afterwards so no later dialog
         // gets the answer.
         T.Runner->Answer = T.HomePath(u"voices"_s);
         auto* editor = qobject_cast<TFrameListViewEditPluginDialog*>(OpenGridRow(T.W->FrameWatcher()->ListView(), 0));
         ASSERT_NE(editor, nullptr);
         QTest::mouseClick(editor->btnDialog(), Qt::LeftButton);
         QApplication::processEvents();
         T.Runner->Answer.clear();
     },
     [](auto& T) {
         T.OpenProject(0);
         const QString folder = T.W->Watchers()->Items(0)->FFolder;
         // Compared here so that Expected does not hold the temporary home's absolute path.
         return folder == T.HomePath(u"voices"_s) ? u"the chosen folder"_s : folder;
     },
     u"the chosen folder"_s},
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
    {"設定", "設定", "line break position", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spConfig);
         ChooseInGridRow(T.W->FrameConfig()->ListView(), 2, u"10"_s);
     },
     [](auto& T) {
         T.OpenProject(0);
         return QString::number(T.W->Config()->FEnterPos);
     },
     u"10"_s},
    // 脚本: the script's speakers and lines.
    {"脚本", "話者", "value", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spScenario);
         // Key D on the second speaker is expected to change that speaker's key from B to D.
         T.KeyOnScript(T.W->FrameScenario()->ListViewChara(), 1, Qt::Key_D);
     },
     [](auto& T) { return T.ScriptCastShown(); }, u"太郎=A|花子=D"_s},
    {"脚本", "話者", "delete", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spScenario);
         T.KeyOnScript(T.W->FrameScenario()->ListViewChara(), 0, Qt::Key_Delete);
     },
     [](auto& T) { return T.ScriptCastShown(); }, u"花子=B"_s},
    {"脚本", "話者", "paste", nullptr,
     [](auto& T) {
         // The clipboard names 次郎, who is new, and 太郎, who is already listed. Only 次郎 is expected
         // to be added, with an empty key.
         SetClipboardText(u"次郎＞やあ\r\n太郎＞よう\r\n"_s);
         T.ShowPage(TFormSerif::spScenario);
         T.W->FrameScenario()->ListViewChara()->setFocus();
         T.ChooseInMenu(T.W->FrameScenario()->MenuPopChara, u"編集"_s);
     },
     [](auto& T) { return T.ScriptCastShown(); }, u"太郎=A|花子=B|次郎="_s},
    {"脚本", "台本", "paste", nullptr,
     [](auto& T) {
         SetClipboardText(u"太郎＞おはよう\r\n花子＞こんにちは\r\n"_s);
         T.ShowPage(TFormSerif::spScenario);
         T.KeyOnScript(T.W->FrameScenario()->ListViewMsg(), 0, Qt::Key_V, Qt::ControlModifier);
     },
     [](auto& T) { return T.ScriptLinesShown(); }, u">おはよう|>こんにちは"_s},
    {"脚本", "台本", "delete", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spScenario);
         T.KeyOnScript(T.W->FrameScenario()->ListViewMsg(), 0, Qt::Key_Delete);
     },
     [](auto& T) { return T.ScriptLinesShown(); }, u">二"_s},
    {"脚本", "台本", "value", nullptr,
     [](auto& T) {
         T.ShowPage(TFormSerif::spScenario);
         // Key A on the second line is expected to set its speaker to 太郎, whose key is A in the
         // INI written in SetUp.
         T.KeyOnScript(T.W->FrameScenario()->ListViewMsg(), 1, Qt::Key_A);
     },
     [](auto& T) { return T.ScriptLinesShown(); }, u">一|太郎>二"_s},
};

} // namespace

TEST_P(SerifListEditsTest, TheEditIsInTheNextWindow)
{
    const TCase& c = GetParam();
    TTestDialogRunner runner;
    Runner = &runner;
    // An ASSERT inside the lambda only returns from the lambda. ASSERT_NO_FATAL_FAILURE is what
    // stops the test.
    if (c.Prepare) {
        ASSERT_NO_FATAL_FAILURE(c.Prepare(*this));
    }
    // The snapshot is taken after Prepare, so only the Edit's own writes count as a change.
    const auto before = SavedFiles();
    c.Edit(*this);
    QApplication::processEvents();
    EXPECT_TRUE(SavedFiles() != before) << "the edit is saved at once";
    // No message box may have been shown during the case.
    EXPECT_EQ(runner.Messages, QStringList());
    // Shown runs in a new window, so the expected value must have come from the files.
    CloseWindow();
    OpenWindow();
    EXPECT_EQ(c.Shown(*this), c.Expected);
}

// ListEditCaseName turns each case into the test's name.
INSTANTIATE_TEST_SUITE_P(Table, SerifListEditsTest, testing::ValuesIn(Cases), ListEditCaseName<SerifListEditsTest>);
