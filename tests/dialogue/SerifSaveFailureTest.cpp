// Saves of the dialogue window on a bad day, through the pages a user works
// on: every save the user causes is told when it fails, in the words every
// tool uses (the file and the reason in Japanese), in the window's message
// box and its status bar; what was to be saved stays in the window and the
// next save writes it; and each edit writes its file once.
#include "controls/ListBoxTestSupport.h"
#include "controls/Startup.h"
#include "dialogue/FormSerif.h"
#include "persistence/Clipboard.h"
#include "persistence/WriteFailure.h"
#include "SerifLinesTestSupport.h"
#include "SerifPageSupport.h"
#include "support/AliasManagerFixture.h"
#include "support/FileWrites.h"
#include "support/InjectedWriteFailure.h"
#include "support/ModalAnswer.h"
#include "support/TestDialogRunner.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>

#include <cerrno>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

class SerifSaves : public AliasManagerTest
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
                  "\xEF\xBB\xBF[0]\r\nSerif=一\r\n[1]\r\nSerif=二\r\n[2]\r\nSerif=三\r\n");
        FWindow = new TFormSerif(nullptr);
        ASSERT_TRUE(ShowAndWait(FWindow.data()));
        QApplication::processEvents();
        FWindow->PageButton(TFormSerif::spProject)->click();
        DoubleClickListRow(FWindow->FrameProject()->ListBox(), 0);
        QApplication::processEvents();
        ASSERT_FALSE(FWindow->SelectFolder().isEmpty());
        // A cast of three and a line in the shown scene.
        for (const char* name : {"春野", "夏木", "秋山"})
            FWindow->Charas()->AddChara(QString::fromUtf8(name));
        FWindow->Charas()->SaveToFile();
        FWindow->FrameChara()->ShowList(FWindow->Charas());
        FWindow->Scenes()->Scenes(0)->Msgs()->AddNew()->FVoice = u"おはよう"_s;
        FWindow->Scenes()->SaveToFile();
        FWindow->FrameScene()->View();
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

public:
    QString Project() const { return FWindow->SelectFolder(); }
    QString ToolFolder() const { return HomePath(u"Documents/Quillmar/Serif/"_s); }
    QString Status() const { return FWindow->FrameMonitor()->LabelWatch->text(); }
    QMessageBox* Box() const { return FWindow->ProblemBox(); }

    // The user's edits, each on the page that makes it.
    void ShowPage(TFormSerif::TSerifPage Page) const { FWindow->PageButton(Page)->click(); }
    void TypeIntoLine(Qt::Key Key) const
    {
        ShowPage(TFormSerif::spSerif);
        TSerifSceneMsgListBoxEditor* lines = FWindow->FrameScene()->FrameMsgs()->Lbox();
        ClickListRow(lines, 0);
        QTest::keyClick(lines, Key);
        // The quiet time after the last key, fired rather than waited for.
        QMetaObject::invokeMethod(FWindow->FrameScene()->FrameMsgs()->TimerKeySave, "timeout");
    }
    void ChooseCastLayer(int Row, const QString& Layer) const
    {
        ShowPage(TFormSerif::spChara);
        ClickRow(FWindow->FrameChara()->ListBox(), Row);
        ChooseInGridRow(FWindow->FrameChara()->ListView(), 3, Layer);
    }
    void PressCastButton(int Row, TToolButton* Button) const
    {
        ShowPage(TFormSerif::spChara);
        ClickRow(FWindow->FrameChara()->ListBox(), Row);
        TModalAnswer yes(Qt::Key_Return);
        QTest::mouseClick(Button, Qt::LeftButton);
    }
    void TypeWatchDelay(const QString& Seconds) const
    {
        ShowPage(TFormSerif::spWatch);
        TypeIntoGridRow(FWindow->FrameWatcher()->ListView(), 1, Seconds);
    }
    // Row 0 is the gap before a line, row 1 the gap after it.
    void TypeSettingsGap(int Row, const QString& Seconds) const
    {
        ShowPage(TFormSerif::spConfig);
        TypeIntoGridRow(FWindow->FrameConfig()->ListView(), Row, Seconds);
    }
    // A key (or a shortcut) on row Row of one of the script page's views.
    static void KeyOnRow(TListViewEx* View, int Row, Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        View->SelectClear();
        View->Items()->Item(Row)->SetSelected(true);
        View->Items()->Item(Row)->SetFocused(true);
        View->setFocus();
        QTest::keyClick(View, Key, Modifiers);
        QApplication::processEvents();
    }
    void KeyOnScriptCast(int Row, Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) const
    {
        ShowPage(TFormSerif::spScenario);
        KeyOnRow(FWindow->FrameScenario()->ListViewChara(), Row, Key, Modifiers);
    }
    void KeyOnScriptLine(int Row, Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) const
    {
        ShowPage(TFormSerif::spScenario);
        KeyOnRow(FWindow->FrameScenario()->ListViewMsg(), Row, Key, Modifiers);
    }

    // Answers the messages of failed saves, and records them.
    TTestDialogRunner FDialogs;
    QPointer<TFormSerif> FWindow;
};

} // namespace

// On every page whose edits are saved, an edit whose file cannot be written
// (a folder without write permission) is told in one message and marked in
// the status bar as "保存できませんでした", the file and the reason in
// Japanese, and nothing of the file changes; once the folder can be written,
// the next edit writes the file once, holding both edits, and the status bar
// is clear again.
TEST_F(SerifSaves, AFailedSaveOfEveryPageIsToldInJapaneseAndTheNextEditWritesBoth)
{
    struct Case
    {
        const char* Name;
        QString File;
        std::function<void()> First;
        std::function<void()> Second;
        QList<QByteArray> Holds; // what the file holds after the second edit
    };
    const Case cases[] = {
        {"a line typed", Project() + u"Scene.ini"_s, [&] { TypeIntoLine(Qt::Key_Exclam); },
         [&] { TypeIntoLine(Qt::Key_Question); }, {u"Voice=おはよう！？"_s.toUtf8()}},
        {"a setting", Project() + u"Config.ini"_s, [&] { TypeSettingsGap(0, u"2"_s); },
         [&] { TypeSettingsGap(1, u"3"_s); }, {"SecStart=2", "SecEnd=3"}},
        {"the cast's layer", Project() + u"Charas.ini"_s, [&] { ChooseCastLayer(1, u"レイヤー 3"_s); },
         [&] { PressCastButton(1, FWindow->FrameChara()->tbDown); }, {"LayerSerif=2"}},
        {"a watched folder's delay", Project() + u"Watchers.ini"_s, [&] { TypeWatchDelay(u"2"_s); },
         [&] { TypeWatchDelay(u"3"_s); }, {"DelaySec=3"}},
        {"a key given to the script's speaker", ToolFolder() + u"ScenarioChara.ini"_s,
         [&] { KeyOnScriptCast(0, Qt::Key_C); }, [&] { KeyOnScriptCast(1, Qt::Key_D); },
         {u"Name=太郎\r\nKey=C"_s.toUtf8(), u"Name=花子\r\nKey=D"_s.toUtf8()}},
        {"a speaker given to a script line", ToolFolder() + u"ScenarioMsg.ini"_s,
         // The keys the speakers were given above.
         [&] { KeyOnScriptLine(0, Qt::Key_C); }, [&] { KeyOnScriptLine(1, Qt::Key_D); },
         {u"Chara=太郎\r\nSerif=一"_s.toUtf8(), u"Chara=花子\r\nSerif=二"_s.toUtf8()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray before = ReadFile(c.File);
        FDialogs.Messages.clear();
        {
            const TInjectedWriteFailure denied(EACCES, QFileInfo(c.File).path());
            c.First();
            QApplication::processEvents();
            EXPECT_EQ(FDialogs.Messages, QStringList{u"保存できませんでした。\n"_s + c.File + u"\n書き込む権限がありません"_s});
            EXPECT_EQ(Status(), u"保存できませんでした: "_s + c.File + u"（書き込む権限がありません）"_s);
            EXPECT_EQ(ReadFile(c.File), before);
        }
        TFileWrites writes(c.File);
        ASSERT_TRUE(writes.Watching());
        c.Second();
        EXPECT_EQ(writes.Take(), 1);
        const QByteArray saved = ReadFile(c.File);
        for (const QByteArray& part : c.Holds)
            EXPECT_TRUE(saved.contains(part)) << part.constData() << " not in\n" << saved.constData();
        EXPECT_EQ(Status(), QString());
        QApplication::processEvents();
        EXPECT_EQ(FDialogs.Messages.size(), 1);
    }
}

// Each edit of a page writes its file once: the cast page's grid, deletion
// and moves, the watched-folder page, and the script page's pastes, keys and
// deletions.
TEST_F(SerifSaves, EachEditWritesItsFileOnce)
{
    struct Case
    {
        const char* Name;
        QString File;
        std::function<void()> Edit;
    };
    const Case cases[] = {
        {"the cast's grid", Project() + u"Charas.ini"_s, [&] { ChooseCastLayer(0, u"レイヤー 5"_s); }},
        {"the cast moved down", Project() + u"Charas.ini"_s,
         [&] { PressCastButton(0, FWindow->FrameChara()->tbDown); }},
        {"the cast moved up", Project() + u"Charas.ini"_s, [&] { PressCastButton(1, FWindow->FrameChara()->tbUp); }},
        {"a cast entry deleted", Project() + u"Charas.ini"_s,
         [&] { PressCastButton(1, FWindow->FrameChara()->tbDelete); }},
        {"a watched folder's grid", Project() + u"Watchers.ini"_s, [&] { TypeWatchDelay(u"3"_s); }},
        {"a script speaker's key", ToolFolder() + u"ScenarioChara.ini"_s, [&] { KeyOnScriptCast(1, Qt::Key_7); }},
        {"a script speaker deleted", ToolFolder() + u"ScenarioChara.ini"_s,
         [&] { KeyOnScriptCast(1, Qt::Key_Delete); }},
        {"script speakers pasted", ToolFolder() + u"ScenarioChara.ini"_s,
         [&] {
             SetClipboardText(u"次郎＞やあ\n三郎＞よう\n"_s);
             KeyOnScriptCast(0, Qt::Key_V, Qt::ControlModifier);
         }},
        {"a script line's speaker", ToolFolder() + u"ScenarioMsg.ini"_s, [&] { KeyOnScriptLine(2, Qt::Key_A); }},
        {"a script line deleted", ToolFolder() + u"ScenarioMsg.ini"_s, [&] { KeyOnScriptLine(0, Qt::Key_Delete); }},
        {"script lines pasted", ToolFolder() + u"ScenarioMsg.ini"_s,
         [&] {
             SetClipboardText(u"次郎＞やあ\n"_s);
             KeyOnScriptLine(0, Qt::Key_V, Qt::ControlModifier);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray before = ReadFile(c.File);
        TFileWrites writes(c.File);
        ASSERT_TRUE(writes.Watching());
        c.Edit();
        EXPECT_EQ(writes.Take(), 1);
        EXPECT_NE(ReadFile(c.File), before) << "the edit was not saved";
    }
    QApplication::processEvents();
    EXPECT_EQ(FDialogs.Messages, QStringList()) << "nothing failed";
}

// A new project's first scene cannot be saved: the failure is told and the
// project opens all the same on its lines page with the scene "01", which
// the next save writes.
TEST_F(SerifSaves, ANewProjectWhoseFirstSceneCannotBeSavedOpensAndSaysSo)
{
    FWindow->Projects()->ProjectAdd()->SetProjectName(u"二つ目"_s);
    FWindow->Projects()->SaveToFile();
    FWindow->FrameProject()->ShowList();
    const QString folder = FWindow->Projects()->GetAbsoluteFolderByIndex(1) + u'/';
    const QString scenes = folder + u"Scene.ini"_s;
    {
        const TInjectedWriteFailure denied(EACCES, folder);
        FWindow->PageButton(TFormSerif::spProject)->click();
        DoubleClickListRow(FWindow->FrameProject()->ListBox(), 1);
        QApplication::processEvents();
        ASSERT_EQ(Project(), folder);
        EXPECT_EQ(FWindow->TBarManager()->ActiveIndex(), TFormSerif::spSerif) << "the opening was cut short";
        ASSERT_EQ(FWindow->Scenes()->Count(), 1);
        EXPECT_EQ(FWindow->FrameScene()->FrameTabs()->Tabs()->count(), 2); // "01" and "+"
        QApplication::processEvents();
        EXPECT_EQ(FDialogs.Messages, QStringList{u"保存できませんでした。\n"_s + scenes + u"\n書き込む権限がありません"_s});
        EXPECT_EQ(Status(), u"保存できませんでした: "_s + scenes + u"（書き込む権限がありません）"_s);
        EXPECT_FALSE(QFileInfo::exists(scenes));
    }
    // The next save of the scenes (a scene added with "+") writes both.
    ShowPage(TFormSerif::spSerif);
    TTabControlEdit* tabs = FWindow->FrameScene()->FrameTabs()->Tabs();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    ASSERT_EQ(FWindow->Scenes()->Count(), 2);
    const QByteArray saved = ReadFile(scenes);
    EXPECT_TRUE(saved.contains("Name=01") && saved.contains("Name=02")) << saved.constData();
    EXPECT_EQ(Status(), QString());
}

// A project whose lock file cannot be made (a folder stands in its place)
// says so in the same words: the lock file and the reason in Japanese, in
// the box (with what the window does meanwhile) and in the status bar.
TEST_F(SerifSaves, ALockFileThatCannotBeMadeIsToldLikeAFailedSave)
{
    const QString first = Project();
    FWindow->Projects()->ProjectAdd()->SetProjectName(u"二つ目"_s);
    FWindow->Projects()->SaveToFile();
    FWindow->FrameProject()->ShowList();
    FWindow->PageButton(TFormSerif::spProject)->click();
    DoubleClickListRow(FWindow->FrameProject()->ListBox(), 1);
    const QString lock = first + u"Serif.lock"_s;
    ASSERT_TRUE(QDir().mkdir(lock));
    FWindow->PageButton(TFormSerif::spProject)->click();
    DoubleClickListRow(FWindow->FrameProject()->ListBox(), 0);
    QApplication::processEvents();
    ASSERT_EQ(Project(), first);
    EXPECT_FALSE(FWindow->ReadOnly());
    const QString reason = WriteFailureReason(EISDIR);
    EXPECT_EQ(Status(), u"保存できませんでした: "_s + lock + u"（"_s + reason + u"）"_s);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->text(), u"保存できませんでした。\n"_s + lock + u"\n"_s + reason
                                 + u"\nこのプロジェクトのロックファイルを作れるようになるまで、保存も取り込みもせずに待ちます。"_s);
    ASSERT_TRUE(QDir().rmdir(lock));
}
