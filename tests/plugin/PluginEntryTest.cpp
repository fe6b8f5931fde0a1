// The entry points: the answer of InitializePlugin, the host calls of
// RegisterPlugin in order, what a failure inside it leaves, the editor
// window's design, and what UninitializePlugin leaves behind.
#include "PluginFixture.h"

#include "character/FormChara.h"
#include "character/psd/PsdMemory.h"
#include "character/FormCharaFace.h"
#include "dialogue/FormSerif.h"
#include "explorer/ExplorerListView.h"
#include "explorer/FormExplorer.h"
#include "music/FormMusic.h"
#include "music/song/SongData.h"
#include "music/song/SongNoteList.h"
#include "music/song/SongReaderSMF.h"
#include "music/song/SongReaderVSQX.h"
#include "platform/ValueList.h"
#include "host/BootManager.h"
#include "host/FormDebug.h"
#include "host/FormToolBar.h"
#include "host/HostEdit.h"
#include "host/Startup.h"
#include "host/ToolMemory.h"
#include "plugin/ToolForms.h"
#include "support/SmfBuilder.h"

#include <QImage>
#include <QPushButton>

#include <vector>

namespace {

TEST_F(PluginTest, InitializePluginAnswersTrueWithAllBitsSetForAnyVersion)
{
    for (uint32_t version : {0u, 1u, 2003900u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(version);
        EXPECT_EQ(InitializePlugin(version), 0xFFFFFFFFu);
    }
    EXPECT_TRUE(Host->Log.isEmpty());
}

TEST_F(PluginTest, RegisterPluginCallsTheHostInOrder)
{
    EXPECT_FALSE(GAviUtl2Plugin);
    ASSERT_EQ(InitializePlugin(0), 0xFFFFFFFFu);
    RegisterPlugin(Host->Table());

    EXPECT_EQ(Host->Log, QStringList({
                             "set_plugin_information(\"Quillmar 拡張エディタ\")",
                             "register_window_client(\"Quillmar\", window)",
                             "set_plugin_information(\"Quillmar 拡張プラグイン AviUtl2 Beta29\")",
                             "register_edit_menu(\"Quillmar\")",
                             "create_edit_handle()",
                         }));
    EXPECT_EQ(Host->PluginInformation.last(), "Quillmar 拡張プラグイン AviUtl2 Beta29");
    ASSERT_NE(EditorWindow(), nullptr);
    EXPECT_EQ(Host->WindowClient, reinterpret_cast<HostWindowHandle>(EditorWindow()->winId()));
    EXPECT_EQ(Host->EditMenuCallback, &OnMenuClick);
    EXPECT_EQ(EditHandle, Host->Handle());
    EXPECT_TRUE(GAviUtl2Plugin);

    struct TTool
    {
        int ID;
        QString Arg;
        TToolFormClass FormClass;
    };
    const std::vector<TTool> expected = {
        {1, "psd", FormClassOf<TFormChara>},       {2, "face", FormClassOf<TFormCharaFace>},
        {3, "serif", FormClassOf<TFormSerif>},     {4, "explorer", FormClassOf<TFormExplorer>},
        {5, "debug", FormClassOf<TFormDebug>},
    };
    ASSERT_EQ(BootManager->Entries().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(BootManager->Entries()[i].ID, expected[i].ID);
        EXPECT_EQ(BootManager->Entries()[i].Arg, expected[i].Arg);
        EXPECT_EQ(BootManager->Entries()[i].FormClass, expected[i].FormClass);
    }
    // Nothing was opened.
    EXPECT_TRUE(WindowsOf("TFormToolBar").isEmpty());
    EXPECT_TRUE(GCharaForm.isNull());
}

TEST_F(PluginTest, AFailureInsideRegisterPluginKeepsWhatWasDoneAndStaysInside)
{
    // Without the tool registry the tool step fails: the steps before it
    // stand, and the flag was set before any of them.
    HostShutdown();
    RegisterPlugin(Host->Table());
    EXPECT_TRUE(GAviUtl2Plugin);
    EXPECT_EQ(Host->Log.size(), 5);
    EXPECT_EQ(EditHandle, Host->Handle());
    EXPECT_NE(EditorWindow(), nullptr);
}

TEST_F(PluginTest, RegisterPluginWithoutATableSetsOnlyTheFlag)
{
    RegisterPlugin(nullptr);
    EXPECT_TRUE(GAviUtl2Plugin);
    EXPECT_EQ(EditorWindow(), nullptr);
    EXPECT_EQ(EditHandle, nullptr);
    EXPECT_TRUE(BootManager->Entries().empty());
}

TEST_F(PluginTest, EditorWindowHasSixButtonsOnADarkBackground)
{
    Register();
    TEditorWindow* window = EditorWindow();
    EXPECT_EQ(window->windowTitle(), "Quillmar");
    EXPECT_EQ(window->objectName(), "Quillmar");
    // Its own size holds the six buttons (10 to 540 across, 10 to 40 down)
    // with their margin all round.
    EXPECT_EQ(window->geometry(), QRect(0, 0, 550, 50));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->parentWidget(), nullptr);

    struct TButton
    {
        QString Caption;
        int Id;
        int X;
    };
    const std::vector<TButton> expected = {{"立ち絵", 1001, 10},   {"表情", 1002, 100}, {"セリフ", 1003, 190},
                                           {"Explorer", 1004, 280}, {"音楽", 1005, 370}, {"コピー", 1006, 460}};
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].Caption.toStdString());
        EXPECT_EQ(buttons[int(i)]->text(), expected[i].Caption);
        EXPECT_EQ(buttons[int(i)]->property(EditorControlIdProperty).toInt(), expected[i].Id);
        EXPECT_EQ(buttons[int(i)]->geometry(), QRect(expected[i].X, 10, 80, 30));
        EXPECT_EQ(window->Button(expected[i].Id), buttons[int(i)]);
    }

    // The background between the buttons is RGB 36, 36, 36.
    window->resize(560, 50);
    const QImage image = window->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(36, 36, 36));
    EXPECT_EQ(QColor(image.pixel(95, 45)), QColor(36, 36, 36));
}

TEST_F(PluginTest, UninitializePluginLeavesNothingOfThePluginBehind)
{
    Register();
    ASSERT_TRUE(Command(1003));
    ASSERT_TRUE(Command(1001));
    ASSERT_TRUE(Host->ClickEditMenu());
    ASSERT_TRUE(BootManager->RunByID(4));
    QPointer<QWidget> serif = GSerifForm.data();
    QPointer<QWidget> chara = GCharaForm.data();
    QPointer<QWidget> editor = EditorWindow();
    ASSERT_TRUE(serif && chara && editor);
    ASSERT_TRUE(SerifOpen);

    Host->Log.clear();
    UninitializePlugin();
    // The dialogue window was closed for good (its close handler ran), the
    // others were freed with the rest of the plug-in.
    EXPECT_FALSE(SerifOpen);
    EXPECT_TRUE(serif.isNull());
    EXPECT_TRUE(chara.isNull());
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(WindowsOf("TFormToolBar").isEmpty());
    EXPECT_TRUE(WindowsOf("TFormExplorer").isEmpty());
    EXPECT_EQ(EditHandle, nullptr);
    EXPECT_EQ(BootManager, nullptr);
    EXPECT_TRUE(Host->Log.isEmpty());
    // The flag is never cleared.
    EXPECT_TRUE(GAviUtl2Plugin);

    // A host that starts the plug-in again finds it working.
    EXPECT_EQ(InitializePlugin(1), 0xFFFFFFFFu);
    ASSERT_NE(BootManager, nullptr);
    RegisterPlugin(Host->Table());
    EXPECT_EQ(BootManager->Entries().size(), 5u);
}

namespace {

// Makes every tool keep memory for its next use, as a tool window's work
// does: pixel blocks of pictures, the pages of a freed song's notes, the SMF
// reader's working memory, file icons.
void KeepMemoryInEveryTool(const TempHomeTest& Test)
{
    psdmem::NewImage(2000, 2000);
    {
        TSongNoteList song;
        for (int i = 0; i < 1000; ++i)
            song.AppendNote(0, 60, 100, i, i + 0.5, QString());
    }
    {
        TSongData song;
        TSongReaderSMF().LoadFromFile(Test.WriteFile(QStringLiteral("song.mid"), smf::Song(4, 1000, 2)), &song);
        TSongData vsqx;
        TSongReaderVSQX().LoadFromFile(
            Test.WriteFile(QStringLiteral("song.vsqx"),
                           "<vsq4><vsTrack><vsPart><note><t>0</t><dur>480</dur><n>60</n></note></vsPart></vsTrack></vsq4>"),
            &vsqx);
    }
    ExplorerEntryIcon(Test.Home(), 256);
    QCoreApplication::processEvents();
    ASSERT_GT(psdmem::KeptBytes(), 0);
    ASSERT_GE(TValueListPages::KeptCount(), 1000 / TSongNoteList::PerPage);
    ASSERT_GT(TSongReaderSMF::KeptBytes(), 0);
    ASSERT_GT(TSongReaderVSQX::KeptBytes(), 0);
    ASSERT_GT(ExplorerEntryIconBytes(), 0);
}

void ExpectNoToolKeepsMemory()
{
    EXPECT_EQ(psdmem::KeptBytes(), 0);
    EXPECT_EQ(TValueListPages::KeptCount(), 0);
    EXPECT_EQ(TSongReaderSMF::KeptBytes(), 0);
    EXPECT_EQ(TSongReaderVSQX::KeptBytes(), 0);
    EXPECT_EQ(ExplorerEntryIconBytes(), 0);
}

} // namespace

// What the tools keep for their next use while a tool window is open goes
// back when the user closes the last tool window in the host: the tools
// registered their give-backs when the plug-in started.
TEST_F(PluginTest, TheLastToolWindowClosedGivesTheToolsKeptMemoryBack)
{
    Register();
    ASSERT_TRUE(Command(1001));
    QPointer<TForm> chara = GCharaForm.data();
    ASSERT_TRUE(chara);
    ASSERT_NO_FATAL_FAILURE(KeepMemoryInEveryTool(*this));

    chara->close();
    ProcessDeferredDeletes();
    ASSERT_TRUE(chara.isNull());
    ASSERT_EQ(ToolWindowCount(), 0);
    QCoreApplication::processEvents();
    ExpectNoToolKeepsMemory();
}

// The same is given back when the host unloads the plug-in with a tool
// window still open: none of it stays in the host's process.
TEST_F(PluginTest, UninitializePluginGivesTheToolsKeptMemoryBack)
{
    Register();
    ASSERT_TRUE(BootManager->RunByID(1));
    ASSERT_NO_FATAL_FAILURE(KeepMemoryInEveryTool(*this));

    UninitializePlugin();
    ExpectNoToolKeepsMemory();
}

// Windows freed by the unload without their close handlers leave no open
// flag behind, whichever road opened them; a dialogue window opened after a
// new start is a new window, not one back from the tray.
TEST_F(PluginTest, UninitializePluginClearsTheOpenFlagOfEveryFreedWindow)
{
    Register();
    for (int id = 1; id <= 4; ++id)
        ASSERT_TRUE(BootManager->RunByID(id)) << id;
    ASSERT_TRUE(Command(1005));
    ASSERT_TRUE(Host->ClickEditMenu());
    struct Flag { const char* name; const bool& open; };
    const Flag flags[] = {{"ToolBarOpen", ToolBarOpen}, {"CharaOpen", CharaOpen},
                          {"CharaFaceOpen", CharaFaceOpen}, {"SerifOpen", SerifOpen},
                          {"ExplorerOpen", ExplorerOpen}, {"MusicOpen", MusicOpen}};
    for (const Flag& f : flags)
        ASSERT_TRUE(f.open) << f.name;

    UninitializePlugin();
    for (const Flag& f : flags)
        EXPECT_FALSE(f.open) << f.name;

    Register();
    ASSERT_TRUE(BootManager->RunByID(3));
    EXPECT_TRUE(SerifOpen);
    EXPECT_EQ(WindowsOf("TFormSerif").size(), 1);
}

TEST_F(PluginTest, EditMenuOpensTheNavigationWindowOnlyWithASection)
{
    Register();
    Host->NoSection = true;
    ASSERT_TRUE(Host->ClickEditMenu());
    EXPECT_TRUE(WindowsOf("TFormToolBar").isEmpty());
    EXPECT_TRUE(GToolBarForm.isNull());

    Host->NoSection = false;
    ASSERT_TRUE(Host->ClickEditMenu());
    ASSERT_FALSE(GToolBarForm.isNull());
    TForm* bar = GToolBarForm.data();
    EXPECT_STREQ(bar->metaObject()->className(), "TFormToolBar");
    EXPECT_TRUE(bar->isVisible());
    // Its own show handler names it; the border is sizeable although the
    // window is designed with a fixed one.
    EXPECT_EQ(bar->windowTitle(), "Quillmar");
    EXPECT_TRUE(Sizeable(bar));

    ASSERT_TRUE(Host->ClickEditMenu());
    EXPECT_EQ(GToolBarForm.data(), bar);
    EXPECT_EQ(WindowsOf("TFormToolBar").size(), 1);
    // The menu asks the host for nothing.
    EXPECT_EQ(Host->Log, QStringList({"edit_menu_click", "edit_menu_click", "edit_menu_click"}));
}

} // namespace
