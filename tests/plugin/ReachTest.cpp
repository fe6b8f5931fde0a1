// Every control of the plug-in's windows within reach and every text
// readable at the windows' first sizes: the editor window, the navigation
// window and each tool window with every page its page bars switch to. The
// ctest entry "reach.scale2" runs these again at screen scale 2.
#include "PluginFixture.h"

#include "host/FormToolBar.h"
#include "platform/Fonts.h"
#include "plugin/ToolForms.h"
#include "support/FakeMonitors.h"
#include "support/OpenedPages.h"
#include "support/ReachCheck.h"

#include <QFontDatabase>
#include <QHash>

using namespace Qt::StringLiterals;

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

// The pages a user sees only with something open: the costume and face
// editors, a dialogue project's lines, a song's pages.
TEST_F(ReachTest, EveryToolWindowWithSomethingOpen)
{
    TFakeMonitors monitors(ThreeMonitorsWithTaskBars());
    Register();
    const QHash<QString, std::pair<int, QPointer<TForm>*>> windows = {
        {u"立ち絵"_s, {1001, &GCharaForm}},
        {u"表情"_s, {1002, &GCharaFaceForm}},
        {u"セリフ"_s, {1003, &GSerifForm}},
        {u"音楽"_s, {1005, &GMusicForm}},
    };
    for (const opened::TOpenedTool& tool : opened::OpenedTools()) {
        const QString name = QString::fromUtf8(tool.Name);
        SCOPED_TRACE(tool.Name);
        ASSERT_TRUE(windows.contains(name));
        const auto [id, window] = windows.value(name);
        ASSERT_TRUE(Command(uintptr_t(id)));
        ASSERT_FALSE(window->isNull());
        QWidget* w = window->data();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        const QString what = tool.Open(w, HomePath(u"files"_s));
        ASSERT_FALSE(what.isEmpty());
        EXPECT_EQ(reach::Unreachable(w, name + u" > "_s + what), QStringList());
        w->close();
        ProcessDeferredDeletes();
    }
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
