// Every control of the plug-in's windows within reach and every text
// readable at the windows' first sizes: the editor window, the navigation
// window and each tool window with every page its page bars switch to. The
// ctest entry "reach.scale2" runs these again at screen scale 2.
#include "PluginFixture.h"

#include "character/FormChara.h"
#include "character/FrameListViewCharaPSD.h"
#include "host/FormToolBar.h"
#include "platform/Fonts.h"
#include "plugin/ToolForms.h"
#include "support/FakeMonitors.h"
#include "support/ReachCheck.h"

#include <QFontDatabase>

namespace {

class ReachTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        ASSERT_GE(QFontDatabase::addApplicationFont(platform::JapaneseFontFile), 0)
            << "install fonts-ipafont-gothic (scripts/setup.sh)";
        FOldFont = QApplication::font();
        QFont f = FOldFont;
        f.setFamily(platform::JapaneseFontFamily);
        QApplication::setFont(f);
    }

    void TearDown() override
    {
        QApplication::setFont(FOldFont);
        PluginTest::TearDown();
    }

    QFont FOldFont;
};

TEST_F(ReachTest, EveryToolWindowAndPageAtItsFirstSize)
{
    TFakeMonitors monitors(ThreeMonitorsWithTaskBars());
    ListACharacter();
    Register();
    struct Case { int Id; const char* Name; QPointer<TForm>* Window; };
    const Case cases[] = {
        {1001, "立ち絵", &GCharaForm}, {1002, "表情", &GCharaFaceForm}, {1003, "セリフ", &GSerifForm},
        {1004, "Explorer", &GExplorerForm}, {1005, "音楽", &GMusicForm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Command(uintptr_t(c.Id)));
        ASSERT_FALSE(c.Window->isNull());
        QWidget* w = c.Window->data();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_EQ(reach::Unreachable(w, QString::fromUtf8(c.Name)), QStringList());
        w->close();
        ProcessDeferredDeletes();
    }
}

TEST_F(ReachTest, TheCostumeEditorsPages)
{
    TFakeMonitors monitors(ThreeMonitorsWithTaskBars());
    ListACharacter();
    Register();
    ASSERT_TRUE(Command(1001));
    auto* chara = qobject_cast<TFormChara*>(GCharaForm.data());
    ASSERT_NE(chara, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chara));
    TFrameListViewCharaPSD* costumes = chara->FramePSD();
    // A costume, opened in the editor.
    costumes->tsAdd->click();
    ASSERT_GE(costumes->FListView->Items()->Count(), 1);
    costumes->ViewChange(true);
    ASSERT_TRUE(costumes->PanelEdit->isVisible());
    EXPECT_EQ(reach::Unreachable(chara, QStringLiteral("立ち絵 > 編集")), QStringList());
}

TEST_F(ReachTest, TheEditorAndNavigationWindows)
{
    TFakeMonitors monitors(ThreeMonitorsWithTaskBars());
    Register();
    TEditorWindow* editor = EditorWindow();
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    EXPECT_EQ(reach::Unreachable(editor, QStringLiteral("editor")), QStringList());
    editor->hide();

    ShowToolBarForm();
    TFormToolBar* nav = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TFormToolBar*>(w); f && f->isVisible())
            nav = f;
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(nav));
    EXPECT_EQ(reach::Unreachable(nav, QStringLiteral("navigation")), QStringList());
    // The caption strip fits its window.
    EXPECT_LE(nav->ToolCaptions()->GetRequiredWidth(), nav->width());
}

} // namespace
