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
#include "support/OwedSaveRetries.h"
#include "support/AliasManagerFixture.h"
#include "support/CloseWhileLocked.h"
#include "support/TwoPrograms.h"
#include "support/FileWrites.h"
#include "support/InjectedWriteFailure.h"
#include "support/LockHolder.h"
#include "support/ModalAnswer.h"
#include "support/SimHost.h"
#include "support/TestDialogRunner.h"
#include "support/ToolWindowCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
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
    QString Status() const { return FWindow->FrameMonitor()->WatchText(); }
    // File as the window's boxes and status bar name it: a file of a
    // project after that project, as the project list names it.
    QString Named(const QString& File) const
    {
        for (int i = 0; i < FWindow->Projects()->Count(); ++i) {
            const QString folder = FWindow->Projects()->GetAbsoluteFolderByIndex(i) + u'/';
            if (File.startsWith(folder))
                return u"プロジェクト「%1」の「%2」"_s.arg(FWindow->Projects()->Projects(i)->ProjectName(),
                                                       File.mid(folder.size()));
        }
        return File;
    }
    QMessageBox* Box() const { return FWindow->ProblemBox(); }

    // Another project opened, a folder put where the first project's lock
    // file goes, and the first project opened again: its lock cannot be made.
    void ReopenWithAFolderAsItsLock(const QString& Lock) const
    {
        FWindow->Projects()->ProjectAdd()->SetProjectName(u"二つ目"_s);
        FWindow->Projects()->SaveToFile();
        FWindow->FrameProject()->ShowList();
        ShowPage(TFormSerif::spProject);
        DoubleClickListRow(FWindow->FrameProject()->ListBox(), 1);
        ASSERT_TRUE(QDir().mkdir(Lock));
        ShowPage(TFormSerif::spProject);
        DoubleClickListRow(FWindow->FrameProject()->ListBox(), 0);
        QApplication::processEvents();
    }

    // The user's edits, each on the page that makes it.
    // In the window of the fixture unless Window is given.
    TFormSerif* Acting(TFormSerif* Window) const { return Window ? Window : FWindow.data(); }
    void ShowPage(TFormSerif::TSerifPage Page, TFormSerif* Window = nullptr) const
    {
        Acting(Window)->PageButton(Page)->click();
    }
    void TypeIntoLine(Qt::Key Key) const
    {
        ShowPage(TFormSerif::spSerif);
        TSerifSceneMsgListBoxEditor* lines = FWindow->FrameScene()->FrameMsgs()->Lbox();
        ClickListRow(lines, 0);
        QTest::keyClick(lines, Key);
        // The quiet time after the last key, fired rather than waited for.
        QMetaObject::invokeMethod(FWindow->FrameScene()->FrameMsgs()->TimerKeySave, "timeout");
    }
    // The first line chosen and sent with Enter to a simulated host, which
    // places it.
    void SendLine() const
    {
        const TEditSimHost host;
        ShowPage(TFormSerif::spSerif);
        TSerifSceneMsgListBoxEditor* lines = FWindow->FrameScene()->FrameMsgs()->Lbox();
        ClickListRow(lines, 0);
        QTest::keyClick(lines, Qt::Key_Return);
        ASSERT_EQ(host.ObjectCount(), 1) << "placed in the host";
    }
    void ChooseCastLayer(int Row, const QString& Layer, TFormSerif* Window = nullptr) const
    {
        ShowPage(TFormSerif::spChara, Window);
        ClickRow(Acting(Window)->FrameChara()->ListBox(), Row);
        ChooseInGridRow(Acting(Window)->FrameChara()->ListView(), 3, Layer);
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
        // Marked placed as it is sent, the line must stay so for the
        // correction page.
        {"a line sent", Project() + u"Scene.ini"_s, [&] { SendLine(); }, [&] { TypeIntoLine(Qt::Key_Question); },
         {"IsOutput=True"}},
    };
    // A speaker of the cast: only such a line is sent.
    FWindow->Scenes()->Scenes(0)->Msgs()->Msgs(0)->FChara = u"春野"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray before = ReadFile(c.File);
        FDialogs.Messages.clear();
        {
            const TInjectedWriteFailure denied(EACCES, QFileInfo(c.File).path());
            c.First();
            QApplication::processEvents();
            EXPECT_EQ(FDialogs.Messages,
                      QStringList{u"保存できませんでした。\n"_s + Named(c.File) + u"\n書き込む権限がありません"_s});
            EXPECT_EQ(Status(), u"保存できませんでした: "_s + Named(c.File) + u"（書き込む権限がありません）"_s);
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
        EXPECT_EQ(FDialogs.Messages,
                  QStringList{u"保存できませんでした。\n"_s + Named(scenes) + u"\n書き込む権限がありません"_s});
        EXPECT_EQ(Status(), u"保存できませんでした: "_s + Named(scenes) + u"（書き込む権限がありません）"_s);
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

// A project's file is named in the box and the status bar after the
// project, as the project list names it, never by the folder the program
// made for the project (a time stamp): also after the project was renamed
// in the list.
TEST_F(SerifSaves, AProjectsFilesAreNamedAsTheListNamesTheProject)
{
    const QString folder = Project();
    ShowPage(TFormSerif::spProject);
    ClickListRow(FWindow->FrameProject()->ListBox(), 0);
    QTest::mouseClick(FWindow->FrameProject()->tbReName, Qt::LeftButton);
    QLineEdit* edit = FWindow->FrameProject()->ListBox()->EditBox();
    ASSERT_TRUE(edit->isVisible());
    edit->setText(u"夏祭り"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(FWindow->Projects()->Projects(0)->ProjectName(), u"夏祭り"_s);
    FDialogs.Messages.clear();
    {
        const TInjectedWriteFailure denied(EACCES, folder);
        TypeIntoLine(Qt::Key_Exclam);
        QApplication::processEvents();
    }
    const QString named = u"プロジェクト「夏祭り」の「Scene.ini」"_s;
    EXPECT_EQ(FDialogs.Messages, QStringList{u"保存できませんでした。\n"_s + named + u"\n書き込む権限がありません"_s});
    EXPECT_EQ(Status(), u"保存できませんでした: "_s + named + u"（書き込む権限がありません）"_s);
}

// A project whose lock file cannot be made (a folder stands in its place)
// says so in the same words: the lock file and the reason in Japanese, in
// the box (with what the window does meanwhile) and in the status bar.
TEST_F(SerifSaves, ALockFileThatCannotBeMadeIsToldLikeAFailedSave)
{
    const QString first = Project();
    const QString lock = first + u"Serif.lock"_s;
    ReopenWithAFolderAsItsLock(lock);
    ASSERT_EQ(Project(), first);
    EXPECT_FALSE(FWindow->ReadOnly());
    const QString reason = u"その名前のものがファイルではありません（リンク、パイプまたはフォルダ）"_s;
    EXPECT_EQ(Status(), u"保存できませんでした: "_s + Named(lock) + u"（"_s + reason + u"）"_s);
    ASSERT_NE(Box(), nullptr);
    // Nothing was saved yet: the box claims no failed save.
    EXPECT_EQ(Box()->text(), u"このプロジェクトのロックファイルを作れません。\n"_s + lock + u"\n"_s + reason
                                 + u"\n作れるようになるまで、保存も取り込みもせずに待ちます。"_s);
    Box()->hide();

    // Meanwhile an edit is not written: it is owed, marked, and not told
    // again: the box has said it.
    const QString cast = first + u"Charas.ini"_s;
    const QByteArray before = ReadFile(cast);
    ChooseCastLayer(1, u"レイヤー 9"_s);
    ChooseCastLayer(2, u"レイヤー 9"_s);
    QApplication::processEvents();
    EXPECT_EQ(ReadFile(cast), before) << "written without the project's lock";
    EXPECT_TRUE(IsSaveOwed(cast));
    EXPECT_TRUE(FDialogs.Messages.isEmpty()) << qPrintable(FDialogs.Messages.join(u'|'));
    EXPECT_FALSE(Box()->isVisible());
    EXPECT_EQ(Status(), u"保存できませんでした: "_s + Named(lock) + u"（"_s + reason + u"）"_s);
    // Once the lock can be made, the next save takes it and what was owed
    // is written too.
    ASSERT_TRUE(QDir().rmdir(lock));
    TypeSettingsGap(0, u"1"_s);
    QApplication::processEvents();
    EXPECT_TRUE(ReadFile(first + u"Config.ini"_s).contains("SecStart=1"));
    EXPECT_FALSE(IsSaveOwed(cast));
    TSerifCharaList saved;
    saved.SetFilename(cast);
    saved.LoadFromFile();
    ASSERT_EQ(saved.Count(), 3);
    EXPECT_EQ(saved.Items(1)->FLayerSerif, 8);
    EXPECT_EQ(saved.Items(2)->FLayerSerif, 8);
    EXPECT_EQ(Status(), QString());
}

// The project's folder gone while the window waits for its lock file: the
// status bar names the folder and says it is gone, not that a lock file
// could not be made in it.
TEST_F(SerifSaves, AProjectFolderGoneWhileItsLockFileCannotBeMadeIsSaidAsSuch)
{
    const QString first = Project();
    const QString lock = first + u"Serif.lock"_s;
    ReopenWithAFolderAsItsLock(lock);
    ASSERT_EQ(Project(), first);
    ASSERT_TRUE(FWindow->LockRetryTimer()->isActive());

    ASSERT_TRUE(QDir(first).removeRecursively());
    QMetaObject::invokeMethod(FWindow->LockRetryTimer(), "timeout");
    EXPECT_EQ(Status(), u"保存できませんでした: "_s + QFileInfo(lock).absolutePath() + u"（保存先のフォルダが見つかりません）"_s);
}

// ---------------------------------------------------------------------------
// What a failed save leaves owed, and how often the user hears of it.

namespace {

class SerifOwedSaves : public SerifSaves
{
public:
    void AddProject(const QString& Name) const
    {
        FWindow->Projects()->ProjectAdd()->SetProjectName(Name);
        FWindow->Projects()->SaveToFile();
        FWindow->FrameProject()->ShowList();
    }
    void OpenProject(int Index, TFormSerif* Window = nullptr) const
    {
        ShowPage(TFormSerif::spProject, Window);
        DoubleClickListRow(Acting(Window)->FrameProject()->ListBox(), Index);
        QApplication::processEvents();
    }
    int CastLayer(int Row) const { return FWindow->Charas()->Items(Row)->FLayerSerif; }
    // The layer of cast entry Row as saved in File.
    static int SavedLayer(const QString& File, int Row)
    {
        TSerifCharaList saved;
        saved.SetFilename(File);
        saved.LoadFromFile();
        return Row < saved.Count() ? saved.Items(Row)->FLayerSerif : -1;
    }
};

} // namespace

// A change whose save failed is owed to its file: written when the user
// opens another project, or, when it still cannot be written then, kept:
// coming back shows it again, and once the folder can be written it is
// saved. Nothing of it is told again meanwhile.
TEST_F(SerifOwedSaves, AChangeOwedToAProjectIsWrittenWhenTheUserLeavesItOrComesBack)
{
    AddProject(u"二つ目"_s);
    const QString cast = Project() + u"Charas.ini"_s;
    for (const bool writableAtTheSwitch : {true, false}) {
        SCOPED_TRACE(writableAtTheSwitch ? "writable again before the switch" : "still not writable at the switch");
        OpenProject(0);
        ASSERT_EQ(Project() + u"Charas.ini"_s, cast);
        FDialogs.Messages.clear();
        const int layer = writableAtTheSwitch ? 3 : 5;
        auto denied = std::make_unique<TInjectedWriteFailure>(EACCES, Project());
        ChooseCastLayer(1, u"レイヤー %1"_s.arg(layer));
        QApplication::processEvents();
        ASSERT_EQ(FDialogs.Messages.size(), 1);
        ASSERT_NE(SavedLayer(cast, 1), layer - 1);
        if (writableAtTheSwitch)
            denied.reset();

        OpenProject(1);
        ASSERT_NE(Project() + u"Charas.ini"_s, cast);
        QApplication::processEvents();
        EXPECT_EQ(FDialogs.Messages.size(), 1) << "told again at the switch";
        if (writableAtTheSwitch) {
            EXPECT_EQ(SavedLayer(cast, 1), layer - 1) << "not written when the user left the project";
            EXPECT_FALSE(IsSaveOwed(cast));
            EXPECT_EQ(Status(), QString());
            continue;
        }
        EXPECT_NE(SavedLayer(cast, 1), layer - 1);
        EXPECT_TRUE(IsSaveOwed(cast));
        EXPECT_EQ(Status(), u"保存できませんでした: "_s + Named(cast) + u"（書き込む権限がありません）"_s);

        // Back while it still cannot be written: the change is shown, owed.
        OpenProject(0);
        EXPECT_EQ(CastLayer(1), layer - 1) << "the change was dropped";
        EXPECT_TRUE(IsSaveOwed(cast));
        OpenProject(1);
        denied.reset();
        // Back once it can be written: shown and saved.
        OpenProject(0);
        EXPECT_EQ(CastLayer(1), layer - 1);
        EXPECT_EQ(SavedLayer(cast, 1), layer - 1);
        EXPECT_FALSE(IsSaveOwed(cast));
        EXPECT_EQ(Status(), QString());
        QApplication::processEvents();
        EXPECT_EQ(FDialogs.Messages.size(), 1);
    }
}

// A project's file, or the script page's own, whose change is owed; then
// another program writes it. Whatever writes the change next (going to
// another project, the page's next edit once the folder can be written, the
// close) writes nothing over that program's file: the change goes beside it
// as "<file>.not-saved-<date-time>", and one message names the project (or
// the script), the file and that copy in the same folder.
TEST_F(SerifOwedSaves, AnOwedChangeNeverWritesOverAFileAnotherProgramChanged)
{
    AddProject(u"二つ目"_s);
    enum class TThen { OtherProject, NextEdit, Close };
    struct Case
    {
        const char* Name;
        bool Script;
        TThen Then;
    };
    const Case cases[] = {
        {"cast, another project", false, TThen::OtherProject},
        {"cast, the page's next edit", false, TThen::NextEdit},
        {"cast, the close", false, TThen::Close},
        {"script speakers, the page's next edit", true, TThen::NextEdit},
        {"script speakers, the close", true, TThen::Close},
    };
    const QByteArray speakers = ReadFile(ToolFolder() + u"ScenarioChara.ini"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!FWindow) {
            FWindow = new TFormSerif(nullptr);
            ASSERT_TRUE(ShowAndWait(FWindow.data()));
        }
        OpenProject(0);
        const QString project = FWindow->Projects()->Projects(0)->ProjectName();
        const QString file = c.Script ? ToolFolder() + u"ScenarioChara.ini"_s : Project() + u"Charas.ini"_s;
        const QFileInfo info(file);
        const auto keptCopies = [&] {
            return QDir(info.absolutePath()).entryList({info.fileName() + u".not-saved-*"_s}, QDir::Files | QDir::Hidden);
        };
        for (const QString& kept : keptCopies())
            QFile::remove(info.absolutePath() + u'/' + kept);
        FDialogs.Messages.clear();
        {
            const TInjectedWriteFailure denied(EACCES, Home());
            if (c.Script)
                KeyOnScriptCast(0, Qt::Key_Q);
            else
                ChooseCastLayer(1, u"レイヤー 4"_s);
            QApplication::processEvents();
            ASSERT_EQ(FDialogs.Messages.size(), 1);
            ASSERT_TRUE(IsSaveOwed(file));
        }
        const QByteArray others = ReadFile(file) + "\r\n";
        ASSERT_EQ(test_support::OtherProgramWrites(file, others), 0);
        switch (c.Then) {
        case TThen::OtherProject:
            OpenProject(1);
            break;
        case TThen::NextEdit:
            if (c.Script)
                KeyOnScriptCast(0, Qt::Key_W);
            else
                ChooseCastLayer(1, u"レイヤー 5"_s);
            break;
        case TThen::Close:
            FWindow->RequestClose();
            ProcessDeferredDeletes();
            ASSERT_TRUE(FWindow.isNull());
            break;
        }
        QApplication::processEvents();
        EXPECT_EQ(ReadFile(file), others) << "the other program's file was written over";
        const QStringList kept = keptCopies();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_FALSE(IsSaveOwed(file));
        ASSERT_EQ(FDialogs.Messages.size(), 2) << qPrintable(FDialogs.Messages.join(u"|"_s));
        const QString& message = FDialogs.Messages[1];
        const QString subject = c.Script ? u"脚本"_s : u"プロジェクト「"_s + project + u"」"_s;
        EXPECT_TRUE(message.startsWith(subject + u"の「"_s + info.fileName() + u"」は、ほかのプログラムが変更していたため"_s))
            << qPrintable(message);
        EXPECT_TRUE(message.contains(u"同じフォルダに「"_s + kept[0] + u"」"_s)) << qPrintable(message);
        // The next case starts from the script's speakers as the tool left them.
        if (c.Script) {
            ASSERT_EQ(test_support::OtherProgramWrites(file, speakers), 0);
        }
        if (FWindow) {
            FWindow->RequestClose();
            ProcessDeferredDeletes();
        }
    }
}

// A change kept for a project the window has left is written only under
// that project's lock: while another program has the project open, not even
// the tool's end writes it over that program's work.
TEST_F(SerifOwedSaves, AChangeKeptForAProjectIsNeverWrittenWhileAnotherProgramHasItOpen)
{
    AddProject(u"二つ目"_s);
    const QString first = Project();
    const QString cast = first + u"Charas.ini"_s;
    const QByteArray before = ReadFile(cast);
    {
        const TInjectedWriteFailure denied(EACCES, first);
        ChooseCastLayer(1, u"レイヤー 7"_s);
        OpenProject(1);
    }
    ASSERT_TRUE(IsSaveOwed(cast));
    TLockHolder other(first + u"Serif.lock"_s);
    ASSERT_TRUE(other.Held());
    ControlsShutdown();
    ControlsStartup(TControlsDeliverable::Desktop);
    EXPECT_EQ(ReadFile(cast), before) << "written over the project another program has open";
}

// Two windows of the program each left a project with a change they could
// not write (its lock file could not be made), so two copies are kept for
// one file. The window that then holds the project writes both, the older
// first, and its own document read after them: nothing is left owed to be
// written later over what the project holds by then.
TEST_F(SerifOwedSaves, ChangesKeptForAProjectAreWrittenWhenAWindowOfTheProgramHoldsIt)
{
    const QString first = Project();
    const QString cast = first + u"Charas.ini"_s;
    AddProject(u"二つ目"_s);
    OpenProject(1);
    const QString lock = first + u"Serif.lock"_s;
    ASSERT_TRUE(QDir().mkdir(lock));
    QPointer<TFormSerif> second = new TFormSerif(nullptr);
    const auto freeSecond = qScopeGuard([&] { delete second.data(); });
    ASSERT_TRUE(ShowAndWait(second.data()));
    for (TFormSerif* window : {FWindow.data(), second.data()}) {
        OpenProject(0, window);
        ASSERT_EQ(window->SelectFolder(), first);
        ASSERT_FALSE(window->ReadOnly());
    }
    // Each window its own change, in order: the second one's is the newer.
    ChooseCastLayer(1, u"レイヤー 7"_s);
    ChooseCastLayer(2, u"レイヤー 5"_s, second);
    ASSERT_TRUE(IsSaveOwed(cast));
    // Both leave the project: the second window finds the other one's
    // project open and shows it read-only.
    OpenProject(1);
    OpenProject(1, second);
    ASSERT_TRUE(second->ReadOnly());
    ASSERT_TRUE(IsSaveOwed(cast));
    ASSERT_TRUE(QDir().rmdir(lock));

    OpenProject(0);
    ASSERT_TRUE(FWindow->ProjectLock()->IsLocked());
    EXPECT_FALSE(IsSaveOwed(cast)) << "a kept copy waits while the program holds its project";
    EXPECT_EQ(SavedLayer(cast, 2), 4);
    EXPECT_EQ(CastLayer(2), 4);
    // Later the newer content stays, whatever the end writes.
    delete FWindow.data();
    delete second.data();
    ControlsShutdown();
    ControlsStartup(TControlsDeliverable::Desktop);
    EXPECT_EQ(SavedLayer(cast, 2), 4) << "an older copy was written over the newer file";
}

// A window that waited for the project's lock sees another program take it:
// the project turns read-only and what the window could not save meanwhile
// is given up, as its message says, and never written over the other
// program's work later.
TEST_F(SerifOwedSaves, ChangesOfAWindowThatLostItsProjectToAnotherProgramAreNotWrittenOverIt)
{
    const QString first = Project();
    AddProject(u"二つ目"_s);
    OpenProject(1);
    const QString lock = first + u"Serif.lock"_s;
    ASSERT_TRUE(QDir().mkdir(lock));
    OpenProject(0);
    ASSERT_FALSE(FWindow->ReadOnly());
    const QString cast = first + u"Charas.ini"_s;
    const QByteArray before = ReadFile(cast);
    ChooseCastLayer(1, u"レイヤー 9"_s);
    ASSERT_TRUE(IsSaveOwed(cast));

    ASSERT_TRUE(QDir().rmdir(lock));
    auto other = std::make_unique<TLockHolder>(lock);
    ASSERT_TRUE(other->Held());
    ChooseCastLayer(2, u"レイヤー 9"_s); // the save tries the lock again: another program has it
    QApplication::processEvents();
    ASSERT_TRUE(FWindow->ReadOnly());
    ASSERT_NE(Box(), nullptr);
    EXPECT_TRUE(Box()->text().contains(u"読み取り専用になりました。変更は保存されず"_s)) << qPrintable(Box()->text());
    EXPECT_FALSE(IsSaveOwed(cast));
    EXPECT_EQ(Status(), u"読み取り専用（別のウィンドウで使用中）"_s);

    other.reset();
    ControlsShutdown();
    ControlsStartup(TControlsDeliverable::Desktop);
    EXPECT_EQ(ReadFile(cast), before);
}

// A window closed with a change it cannot write says so once, naming the
// file and the reason; the change is not lost: a window opened afterwards
// shows it, and the tool's end writes it once it can.
TEST_F(SerifOwedSaves, AWindowClosedWithAChangeItCannotWriteSaysSoOnceAndTheChangeIsKept)
{
    const QString cast = Project() + u"Charas.ini"_s;
    const QString scenes = Project() + u"Scene.ini"_s;
    const QString scenario = ToolFolder() + u"ScenarioChara.ini"_s;
    const QString castNamed = Named(cast), scenesNamed = Named(scenes);
    {
        const TInjectedWriteFailure denied(EACCES, Home());
        ChooseCastLayer(1, u"レイヤー 4"_s);
        KeyOnScriptCast(0, Qt::Key_Q);
        QApplication::processEvents();
        EXPECT_EQ(FDialogs.Messages.size(), 1);
        FWindow->RequestClose();
        ProcessDeferredDeletes();
        ASSERT_TRUE(FWindow.isNull());
        ASSERT_EQ(FDialogs.Messages.size(), 2);
        // The scenes, saved as the window closes, could not be written either.
        EXPECT_EQ(FDialogs.Messages[1], u"保存できませんでした。\n"_s + castNamed + u"\n"_s + scenario + u"\n"_s
                                             + scenesNamed
                                             + u"\n書き込む権限がありません\n閉じたウィンドウの変更は保存されていません。"_s);
        EXPECT_NE(SavedLayer(cast, 1), 3);

        // A window opened meanwhile shows the change, still owed, and says
        // once that it cannot write it.
        FWindow = new TFormSerif(nullptr);
        ASSERT_TRUE(ShowAndWait(FWindow.data()));
        EXPECT_EQ(FWindow->ScenarioCharas()->GetCharas(0)->FKey, u"Q"_s);
        OpenProject(0);
        EXPECT_EQ(CastLayer(1), 3);
        QApplication::processEvents();
        ASSERT_EQ(FDialogs.Messages.size(), 3);
        EXPECT_EQ(FDialogs.Messages[2],
                  u"保存できませんでした。\n"_s + scenesNamed + u"\n"_s + castNamed + u"\n書き込む権限がありません"_s);
        delete FWindow.data();
    }
    EXPECT_NE(SavedLayer(cast, 1), 3);
    // The tool's end writes what is still owed.
    ControlsShutdown();
    ControlsStartup(TControlsDeliverable::Desktop);
    EXPECT_EQ(SavedLayer(cast, 1), 3);
    EXPECT_TRUE(ReadFile(scenario).contains(u"Name=太郎\r\nKey=Q"_s.toUtf8()));
    EXPECT_EQ(FDialogs.Messages.size(), 3);
}

// One failure, one message: clicks on several pages while the project's
// folder stays unwritable are told once, the first step naming each file it
// touched; the status bar keeps the mark while anything is owed. Once all is
// written, a new failure is told again.
TEST_F(SerifOwedSaves, SavesThatKeepFailingForOneReasonAreToldOnce)
{
    const QString settings = Project() + u"Config.ini"_s;
    const QString scenes = Project() + u"Scene.ini"_s;
    const QString cast = Project() + u"Charas.ini"_s;
    {
        const TInjectedWriteFailure full(ENOSPC, Project());
        // One step, two files: the line break position rebreaks the lines.
        ShowPage(TFormSerif::spConfig);
        ChooseInGridRow(FWindow->FrameConfig()->ListView(), 2, u"3"_s);
        QApplication::processEvents();
        ASSERT_EQ(FDialogs.Messages, QStringList{u"保存できませんでした。\n"_s + Named(settings) + u"\n"_s + Named(scenes)
                                                 + u"\nディスクの空き容量が足りません"_s});
        const QString mark = u"保存できませんでした: "_s;
        EXPECT_TRUE(Status().startsWith(mark)) << qPrintable(Status());
        // More clicks, more files, the same reason.
        ChooseCastLayer(0, u"レイヤー 2"_s);
        PressCastButton(1, FWindow->FrameChara()->tbDown);
        TypeIntoLine(Qt::Key_Exclam);
        TypeSettingsGap(0, u"1"_s);
        QApplication::processEvents();
        EXPECT_EQ(FDialogs.Messages.size(), 1);
        EXPECT_TRUE(Status().startsWith(mark)) << qPrintable(Status());
        EXPECT_TRUE(IsSaveOwed(cast));
    }
    // A save that works shows the disk is back: it pays everything owed,
    // and the mark goes with it.
    TypeSettingsGap(1, u"2"_s);
    EXPECT_FALSE(IsSaveOwed(settings));
    EXPECT_FALSE(IsSaveOwed(cast));
    EXPECT_FALSE(IsSaveOwed(scenes));
    EXPECT_EQ(SavedLayer(cast, 0), 1);
    EXPECT_EQ(Status(), QString());
    ChooseCastLayer(2, u"レイヤー 6"_s);
    TypeIntoLine(Qt::Key_Question);
    EXPECT_EQ(Status(), QString());
    EXPECT_FALSE(IsSaveOwed(scenes));
    EXPECT_TRUE(ReadFile(scenes).contains(u"！？"_s.toUtf8())) << "the lines typed were not saved";
    // Everything written: the same reason once more is new.
    {
        const TInjectedWriteFailure full(ENOSPC, Project());
        TypeWatchDelay(u"4"_s);
        QApplication::processEvents();
        EXPECT_EQ(FDialogs.Messages.size(), 2);
    }
}

// The project list's lock held by another program that does not let it go
// soon: 追加 answers at once (the window never waits for the lock), the
// list waits for the lock from the event loop meanwhile and is saved as
// soon as the other program lets go. One that keeps it: the list waits as
// long, told only by the status bar.
TEST_F(SerifOwedSaves, AProjectListLockAnotherProgramHoldsNeverHoldsTheWindow)
{
    // Only the test fires the retries: no try comes behind its back.
    const TOwedSaveRetryClockHeld heldClock;
    const QString index = HomePath(u"Documents/Quillmar/Serif/SerifProject.Ini"_s);
    ShowPage(TFormSerif::spProject);
    {
        // A try of the index's lock opens its file once: the holder lets go
        // at the next try.
        TLockHolder holder(index + u".lock"_s, 2);
        ASSERT_TRUE(holder.Held());
        QTest::mouseClick(FWindow->FrameProject()->tsAdd, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(FWindow->Projects()->Count(), 2);
        EXPECT_EQ(TSerifProjectList().Count(), 1) << "the save waited for the lock on the window's thread";
        EXPECT_TRUE(IsSaveOwed(index));
        EXPECT_TRUE(FDialogs.Messages.isEmpty());
        EXPECT_TRUE(Status().startsWith(u"保存を待っています: "_s + index)) << qPrintable(Status());

        QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout"); // the next try: the holder ends
        ASSERT_TRUE(holder.WaitUntilGone());
        while (IsSaveOwed(index) && OwedSaveRetryTimer()->isActive())
            QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout");
        EXPECT_EQ(TSerifProjectList().Count(), 2);
        EXPECT_EQ(Status(), QString());
    }
    {
        TLockHolder holder(index + u".lock"_s);
        ASSERT_TRUE(holder.Held());
        QTest::mouseClick(FWindow->FrameProject()->tsAdd, Qt::LeftButton);
        // However long the other program keeps it: only the status bar says
        // the save waits.
        for (int i = 0; i < 100; ++i)
            QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout");
        QApplication::processEvents();
        EXPECT_TRUE(FDialogs.Messages.isEmpty()) << qPrintable(FDialogs.Messages.join(u"|"_s));
        EXPECT_TRUE(Status().startsWith(u"保存を待っています: "_s + index)) << qPrintable(Status());
        EXPECT_EQ(TSerifProjectList().Count(), 2);
    }
    // The next save once the other program has ended writes it.
    QTest::mouseClick(FWindow->FrameProject()->tsAdd, Qt::LeftButton);
    EXPECT_EQ(TSerifProjectList().Count(), 4);
    EXPECT_FALSE(IsSaveOwed(index));
}

// A project added, then the window closed, while another program keeps the
// project list's lock: the close says the list waits, and the project is
// listed once the other program lets go; one that never lets go is named
// as not saved at the tool's end.
TEST_F(SerifOwedSaves, ACloseWhileAnotherProgramKeepsTheProjectListsLockSaysItWaits)
{
    FWindow->RequestClose();
    ProcessDeferredDeletes();
    ASSERT_TRUE(FWindow.isNull());
    TCloseWhileLocked close;
    close.File = HomePath(u"Documents/Quillmar/Serif/SerifProject.Ini"_s);
    close.EditAndClose = [&](int) {
        FWindow = new TFormSerif(nullptr);
        ASSERT_TRUE(ShowAndWait(FWindow.data()));
        ShowPage(TFormSerif::spProject);
        QTest::mouseClick(FWindow->FrameProject()->tsAdd, Qt::LeftButton);
        QApplication::processEvents();
        FWindow->RequestClose();
        ProcessDeferredDeletes();
        ASSERT_TRUE(FWindow.isNull());
    };
    // The fixture's project, and one more for each step.
    close.Saved = [&](int Step) { return TSerifProjectList().Count() >= 2 + Step; };
    close.Check();
}

// ---------------------------------------------------------------------------
// A project made while its folder could not be.

namespace {

class SerifProjectFolders : public SerifOwedSaves
{
public:
    QString DataFolder() const { return HomePath(u"Documents/Quillmar"_s); }
    // The entry of the project list that is not the fixture's project.
    int Added() const
    {
        for (int i = 0; i < FWindow->Projects()->Count(); ++i)
            if (FWindow->Projects()->GetAbsoluteFolderByIndex(i) + u'/' != FFirst)
                return i;
        return -1;
    }
    QString AddedFolder() const { return FWindow->Projects()->GetAbsoluteFolderByIndex(Added()); }
    void PressAdd() const
    {
        ShowPage(TFormSerif::spProject);
        QTest::mouseClick(FWindow->FrameProject()->tsAdd, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The project the list marks.
    QString Marked() const
    {
        TProjectManagerListBox<TSerifProjectItem>* list = FWindow->FrameProject()->ListBox();
        const auto* project = qobject_cast<TSerifProjectItem*>(list->Objects(list->ItemIndex()));
        return project ? ToolFolder() + project->FolderName() + u'/' : QString();
    }
    // A scene added with "+" on the page of lines; true when it was.
    bool AddScene() const
    {
        ShowPage(TFormSerif::spSerif);
        TTabControlEdit* tabs = FWindow->FrameScene()->FrameTabs()->Tabs();
        const int before = FWindow->Scenes()->Count();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tabs->count() - 1).center());
        return FWindow->Scenes()->Count() == before + 1;
    }
    QString FFirst;
};

} // namespace

// 追加 while the data folder cannot be written: the list is not saved (told
// once) and the project is listed with
// its folder owed. Once the folder can be written, the close writes the list
// and makes the folder: the next window lists both projects, and a scene
// added after opening the new one is saved in the new one's folder.
TEST_F(SerifProjectFolders, AProjectAddedWhileTheDataFolderIsReadOnlyGetsItsFolderWhenTheListIsWritten)
{
    FFirst = Project();
    const QByteArray firstScenes = ReadFile(FFirst + u"Scene.ini"_s);
    QString added;
    {
        const TInjectedWriteFailure readOnly(EACCES, DataFolder());
        PressAdd();
        ASSERT_EQ(FWindow->Projects()->Count(), 2);
        added = AddedFolder();
        EXPECT_FALSE(QFileInfo::exists(added));
        EXPECT_EQ(FDialogs.Messages, QStringList{u"保存できませんでした。\n"_s + ToolFolder() + u"SerifProject.Ini\n書き込む権限がありません"_s});
        EXPECT_EQ(TSerifProjectList().Count(), 1);
    }
    FWindow->RequestClose();
    ProcessDeferredDeletes();
    ASSERT_TRUE(FWindow.isNull());
    EXPECT_EQ(FDialogs.Messages.size(), 1) << qPrintable(FDialogs.Messages.join(u'|'));
    EXPECT_TRUE(QFileInfo(added).isDir()) << "the list was written without the project's folder";
    EXPECT_EQ(TSerifProjectList().Count(), 2);

    // After a restart (a new window) both are listed; the new one opens.
    FWindow = new TFormSerif(nullptr);
    ASSERT_TRUE(ShowAndWait(FWindow.data()));
    ASSERT_EQ(FWindow->FrameProject()->ListBox()->Count(), 2);
    ASSERT_EQ(AddedFolder(), added);
    OpenProject(Added());
    EXPECT_EQ(Project(), added + u'/');
    EXPECT_EQ(Marked(), added + u'/');
    ASSERT_TRUE(AddScene());
    EXPECT_TRUE(ReadFile(added + u"/Scene.ini"_s).contains("Name=02"));
    EXPECT_EQ(ReadFile(FFirst + u"Scene.ini"_s), firstScenes) << "the scene went into the other project";
    EXPECT_EQ(FDialogs.Messages.size(), 1) << qPrintable(FDialogs.Messages.join(u'|'));
}

// A project whose folder is still owed is not opened while its folder cannot
// be made: one box says why, the project open stays open and marked, and an
// edit goes into it. Once the folder can be made, opening the project makes
// it (also one deleted by hand below a data folder that is there).
TEST_F(SerifProjectFolders, AProjectIsOpenedWithItsFolderOrNotAtAll)
{
    FFirst = Project();
    const int row = FWindow->FrameProject()->ListBox()->ItemIndex();
    QString added;
    {
        const TInjectedWriteFailure readOnly(EACCES, DataFolder());
        PressAdd();
        added = AddedFolder();
        ASSERT_EQ(FDialogs.Messages.size(), 1);
        OpenProject(Added());
        ASSERT_EQ(FDialogs.Messages.size(), 2);
        EXPECT_EQ(FDialogs.Messages[1], u"このプロジェクトを開けません。\n"_s + added + u"\n書き込む権限がありません"_s);
        EXPECT_EQ(Project(), FFirst);
        EXPECT_EQ(Marked(), FFirst);
        EXPECT_NE(FWindow->FrameProject()->ListBox()->ItemIndex(), row) << "the new project was not inserted above";
    }
    // The project open is the one edited; the save that works pays what is
    // owed, the new project's folder among it.
    ASSERT_TRUE(AddScene());
    EXPECT_TRUE(ReadFile(FFirst + u"Scene.ini"_s).contains("Name=02"));
    EXPECT_TRUE(QFileInfo::exists(added));

    OpenProject(Added());
    EXPECT_EQ(Project(), added + u'/');
    EXPECT_EQ(Marked(), added + u'/');
    EXPECT_TRUE(QFileInfo::exists(added + u"/Scene.ini"_s));
    // A project folder deleted by hand is made again when it is opened.
    ASSERT_TRUE(QDir(FFirst).removeRecursively());
    OpenProject(FWindow->Projects()->IndexOfFolder(QFileInfo(FFirst.chopped(1)).fileName()));
    EXPECT_EQ(Project(), FFirst);
    EXPECT_EQ(Marked(), FFirst);
    ASSERT_TRUE(AddScene());
    EXPECT_TRUE(ReadFile(FFirst + u"Scene.ini"_s).contains("Name=02"));
    EXPECT_EQ(FDialogs.Messages.size(), 2) << qPrintable(FDialogs.Messages.join(u'|'));
}
