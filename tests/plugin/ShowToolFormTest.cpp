// The editor window's buttons: each opens its tool window once and brings it
// forward afterwards, a window that closed and freed itself is made anew
// (never shown again, even when the tool registry opened another window of
// the same tool meanwhile), the dialogue window comes back from the tray,
// unknown command ids do nothing, and a window that fails to show is
// destroyed. These tests also run in a build with AddressSanitizer.
#include "PluginFixture.h"

#include "character/CharaList.h"
#include "character/FormChara.h"
#include "character/FormCharaFace.h"
#include "dialogue/FormSerif.h"
#include "explorer/FrameExplorerHist.h"
#include "host/Application.h"
#include "host/BootManager.h"
#include "persistence/AppFolder.h"
#include "plugin/ToolForms.h"
#include "support/FakeMonitors.h"
#include "support/PsdBuilder.h"
#include "support/TestDialogRunner.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <stdexcept>
#include <vector>

namespace {

struct TToolButton
{
    int Id;
    const char* ClassName;
    QString Title;
    QPointer<TForm>* Window;
};

std::vector<TToolButton> ToolButtons()
{
    return {
        {1001, "TFormChara", "Quillmar 立ち絵編集", &GCharaForm},
        {1002, "TFormCharaFace", "Quillmar 表情編集", &GCharaFaceForm},
        {1003, "TFormSerif", "Quillmar セリフ編集", &GSerifForm},
        {1004, "TFormExplorer", "Quillmar Explorer", &GExplorerForm},
        {1005, "TFormMusic", "Quillmar 音楽ツール", &GMusicForm},
    };
}

TEST_F(PluginTest, EachButtonOpensItsToolWindowOnceAndThenBringsItForward)
{
    Register();
    for (const TToolButton& b : ToolButtons()) {
        SCOPED_TRACE(b.ClassName);
        EditorWindow()->Button(b.Id)->click();
        ASSERT_FALSE(b.Window->isNull());
        TForm* form = b.Window->data();
        EXPECT_STREQ(form->metaObject()->className(), b.ClassName);
        EXPECT_EQ(form->windowTitle(), b.Title);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->Owner(), nullptr);
        EXPECT_EQ(form->parentWidget(), nullptr);
        EXPECT_TRUE(Sizeable(form));
        EXPECT_EQ(Application->Title(), b.Title);
        const auto* frame = form->findChild<TFrameExplorerHist*>();
        const bool history = frame && frame->isVisible();
        EXPECT_EQ(history, b.Id == 1004);

        EditorWindow()->Button(b.Id)->click();
        EXPECT_EQ(b.Window->data(), form);
        EXPECT_EQ(WindowsOf(b.ClassName).size(), 1);
    }
    // Opening tool windows asks the host for nothing.
    EXPECT_TRUE(Host->Log.isEmpty());
}

// The data folder is away when the plug-in, loaded anew, opens a tool: the
// question tells a user whose disk is away to open the tool again once it
// is connected. "いいえ" opens no window; with the disk back the tool opens
// at the next click without a question.
TEST_F(PluginTest, ADataFolderThatIsAwayIsAskedAboutAndTheToolOpensOnceItIsBack)
{
    Register();
    const QString root = GetAppFolderRoot();
    ASSERT_FALSE(root.isEmpty());
    const QString away = HomePath(QStringLiteral("away"));
    ASSERT_TRUE(QDir().rename(root, away));
    ClearAppFolderRoot(); // as a new load of the plug-in finds it
    TTestDialogRunner runner;
    runner.OnModal = [](QDialog& Dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&Dialog); box && box->button(QMessageBox::No))
            box->button(QMessageBox::No)->click();
    };
    EditorWindow()->Button(1001)->click();
    EXPECT_TRUE(GCharaForm.isNull());
    EXPECT_EQ(runner.Messages,
              QStringList{QStringLiteral("前回使ったデータフォルダ「%1」が見つかりません。\n"
                                         "ディスクがつながっていないときは「いいえ」を選び、つないでから開き直してください。\n"
                                         "新しいデータフォルダを作って続けますか？")
                              .arg(root)});
    EXPECT_FALSE(QFileInfo::exists(root));

    ASSERT_TRUE(QDir().rename(away, root));
    EditorWindow()->Button(1001)->click();
    ASSERT_FALSE(GCharaForm.isNull());
    EXPECT_TRUE(GCharaForm->isVisible());
    EXPECT_EQ(runner.Messages.size(), 1);
}

TEST_F(PluginTest, AToolWindowClosedAndFreedIsMadeAnew)
{
    Register();
    for (const TToolButton& b : ToolButtons()) {
        SCOPED_TRACE(b.ClassName);
        ASSERT_TRUE(Command(uintptr_t(b.Id)));
        QPointer<TForm> first = b.Window->data();
        ASSERT_TRUE(first);
        first->close();
        ProcessDeferredDeletes();
        ASSERT_TRUE(first.isNull());
        EXPECT_TRUE(b.Window->isNull());

        ASSERT_TRUE(Command(uintptr_t(b.Id)));
        ASSERT_FALSE(b.Window->isNull());
        EXPECT_TRUE(b.Window->data()->isVisible());
        EXPECT_EQ(WindowsOf(b.ClassName).size(), 1);
    }
}

TEST_F(PluginTest, AWindowOfTheSameToolFromTheRegistryDoesNotReviveAFreedOne)
{
    Register();
    // The button's window closes and frees itself; then the navigation road
    // opens the same tool, which sets the tool's open flag again.
    ASSERT_TRUE(Command(1001));
    QPointer<TForm> fromButton = GCharaForm.data();
    fromButton->close();
    ProcessDeferredDeletes();
    ASSERT_TRUE(fromButton.isNull());
    ASSERT_TRUE(BootManager->RunByID(1));
    TForm* fromRegistry = BootManager->Entries()[0].Instance;
    ASSERT_NE(fromRegistry, nullptr);
    ASSERT_TRUE(CharaOpen);

    // The button makes a window of its own instead of reaching the freed one.
    ASSERT_TRUE(Command(1001));
    ASSERT_FALSE(GCharaForm.isNull());
    EXPECT_NE(GCharaForm.data(), fromRegistry);
    EXPECT_TRUE(GCharaForm->isVisible());
    EXPECT_TRUE(fromRegistry->isVisible());
    EXPECT_EQ(WindowsOf("TFormChara").size(), 2);

    // And the two roads keep their own windows from then on.
    ASSERT_TRUE(BootManager->RunByID(1));
    EXPECT_EQ(BootManager->Entries()[0].Instance, fromRegistry);
    EXPECT_EQ(WindowsOf("TFormChara").size(), 2);
}

// The 立ち絵 and 表情 buttons open the working windows: the listed
// character opens on the costume page and on the face page.
TEST_F(PluginTest, TheCharacterButtonsOpenTheWorkingWindows)
{
    Register();
    const QString file = ListACharacter();

    ASSERT_TRUE(Command(1001));
    auto* chara = qobject_cast<TFormChara*>(GCharaForm.data());
    ASSERT_NE(chara, nullptr);
    EXPECT_TRUE(chara->FrameList()->isVisible());
    EXPECT_TRUE(chara->FramePSD()->isVisible());
    EXPECT_EQ(chara->PsdImage()->FileName(), file);
    EXPECT_EQ(chara->FramePSD()->FListView->Items()->Count(), 1);

    ASSERT_TRUE(Command(1002));
    auto* face = qobject_cast<TFormCharaFace*>(GCharaFaceForm.data());
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->FrameList()->isVisible());
    EXPECT_TRUE(face->FrameFace()->isVisible());
    EXPECT_EQ(face->PsdImage()->FileName(), file);
    EXPECT_EQ(face->FrameFace()->FListView->Items()->Count(), 1);
}

TEST_F(PluginTest, TheDialogueWindowComesBackFromTheTray)
{
    Register();
    ASSERT_TRUE(Command(1003));
    TForm* serif = GSerifForm.data();
    ASSERT_NE(serif, nullptr);
    // The whole window: its eight page buttons, only the project page's
    // shown until a project is opened.
    auto* pages = qobject_cast<TFormSerif*>(serif);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->ToolBar1->ButtonCount(), int(TFormSerif::SerifPageCount));
    EXPECT_TRUE(pages->tbProject->isVisible());
    EXPECT_FALSE(pages->tbSerif->isVisible());
    EXPECT_TRUE(pages->PanelProject->isVisible());
    // In the tray: hidden, still open.
    serif->hide();
    ASSERT_TRUE(SerifOpen);

    ASSERT_TRUE(Command(1003));
    EXPECT_EQ(GSerifForm.data(), serif);
    EXPECT_TRUE(serif->isVisible());
    EXPECT_EQ(WindowsOf("TFormSerif").size(), 1);
}

TEST_F(PluginTest, UninitializeAfterTheDialogueWindowClosedForGoodDoesNothing)
{
    Register();
    ASSERT_TRUE(Command(1003));
    QPointer<TForm> serif = GSerifForm.data();
    qobject_cast<TFormSerif*>(serif.data())->RequestClose();
    ProcessDeferredDeletes();
    ASSERT_TRUE(serif.isNull());
    ASSERT_FALSE(SerifOpen);

    // Another dialogue window, from the registry, is not the plug-in's to
    // close for good.
    ASSERT_TRUE(BootManager->RunByID(3));
    ASSERT_TRUE(SerifOpen);
    CloseSerifForm();
    EXPECT_TRUE(SerifOpen);
    EXPECT_EQ(WindowsOf("TFormSerif").size(), 1);
    UninitializePlugin();
    EXPECT_TRUE(WindowsOf("TFormSerif").isEmpty());
}

TEST_F(PluginTest, UninitializeWithoutADialogueWindowDoesNothingToIt)
{
    Register();
    ASSERT_TRUE(Command(1001));
    CloseSerifForm();
    EXPECT_FALSE(GCharaForm.isNull());
    EXPECT_FALSE(SerifOpen);
    UninitializePlugin();
    EXPECT_FALSE(SerifOpen);
}

TEST_F(PluginTest, OnlyTheLowWordOfACommandNamesTheButton)
{
    Register();
    const QStringList aliasFolder = QDir(HomePath("Documents/Quillmar/Alias")).entryList(QDir::Files);
    const int windowsBefore = QApplication::topLevelWidgets().size();
    for (uintptr_t wparam : {uintptr_t(0), uintptr_t(1000), uintptr_t(1007), uintptr_t(0xFFFF), uintptr_t(0x10000 + 999),
                             (uintptr_t(2) << 16) | 1007}) {
        SCOPED_TRACE(wparam);
        // Handled (answered 0), without anything happening.
        EXPECT_TRUE(Command(wparam));
    }
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
    EXPECT_EQ(QDir(HomePath("Documents/Quillmar/Alias")).entryList(QDir::Files), aliasFolder);
    EXPECT_TRUE(Host->Log.isEmpty());

    // A notification code in the high word does not hide the id.
    EXPECT_TRUE(Command((uintptr_t(1) << 16) | 1001));
    EXPECT_FALSE(GCharaForm.isNull());
}

// A window whose showing fails after its show handler ran.
class TFailingForm : public TForm
{
public:
    explicit TFailingForm(QObject* AOwner) : TForm(AOwner) { ++Alive; }
    ~TFailingForm() override { --Alive; }
    void setVisible(bool Visible) override
    {
        TForm::setVisible(Visible);
        if (Visible)
            throw std::runtime_error("cannot show");
    }
    static inline int Alive = 0;
    static inline bool Open = false;

protected:
    void FormShow() override { Open = true; }
};

TEST_F(PluginTest, AWindowThatFailsToShowIsDestroyedAndTheFailureGoesOn)
{
    Register();
    // The flag as the failed window found it: no window of the tool open,
    // or one from the tool registry.
    for (bool openBefore : {false, true}) {
        SCOPED_TRACE(openBefore);
        TFailingForm::Open = openBefore;
        QPointer<TForm> window;
        EXPECT_THROW(ShowToolForm(window, FormClassOf<TFailingForm>, "Failing", &TFailingForm::Open),
                     std::runtime_error);
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(TFailingForm::Alive, 0);
        EXPECT_EQ(TFailingForm::Open, openBefore);
    }
}

// Both roads of the plug-in, and the desktop program, give a tool window the
// same title.
TEST_F(PluginTest, TheRegistryGivesAToolWindowTheTitleItsButtonGives)
{
    Register();
    for (const TToolButton& b : ToolButtons()) {
        if (b.Id == 1005)
            continue; // the plug-in's registry holds no music tool
        SCOPED_TRACE(b.ClassName);
        ASSERT_TRUE(BootManager->RunByID(b.Id - 1000));
        ASSERT_NE(BootManager->RunningForm(), nullptr);
        EXPECT_EQ(BootManager->RunningForm()->windowTitle(), b.Title);
    }
}

// Tool windows without a window file open beside the editor window, each
// further one a step down and across, so that none covers the editor
// window's buttons nor hides another; on the right edge of the screen they
// go to the left of it. A window with a window file goes where it was.
TEST_F(PluginTest, FirstShownToolWindowsGoBesideTheEditorWindowCascaded)
{
    TFakeMonitors monitors({{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), true}});
    Register();
    TEditorWindow* editor = EditorWindow();
    editor->setGeometry(100, 100, 560, 50);
    editor->show();

    ASSERT_TRUE(Command(1001));
    ASSERT_TRUE(Command(1002));
    ASSERT_TRUE(Command(1004));
    const QRect chara = GCharaForm->frameGeometry();
    const QRect face = GCharaFaceForm->frameGeometry();
    const QRect explorer = GExplorerForm->frameGeometry();
    for (const QRect& r : {chara, face, explorer}) {
        EXPECT_FALSE(r.intersects(editor->frameGeometry())) << r.x() << "," << r.y();
        EXPECT_TRUE(QRect(0, 0, 1920, 1040).contains(r)) << r.x() << "," << r.y();
    }
    EXPECT_EQ(chara.topLeft(), QPoint(editor->frameGeometry().right() + 9, 100));
    EXPECT_EQ(face.topLeft(), chara.topLeft() + QPoint(EditorCascadeStep, EditorCascadeStep));
    EXPECT_EQ(explorer.topLeft(), chara.topLeft() + 2 * QPoint(EditorCascadeStep, EditorCascadeStep));

    // Near the right edge there is no room on the right: the left side.
    editor->setGeometry(1500, 100, 400, 50);
    ASSERT_TRUE(Command(1003));
    const QRect serif = GSerifForm->frameGeometry();
    EXPECT_FALSE(serif.intersects(editor->frameGeometry())) << serif.x() << "," << serif.y();
    EXPECT_LT(serif.right(), 1500);

    // A window file wins over the first placement.
    GCharaForm->move(300, 400);
    GCharaForm->close();
    ProcessDeferredDeletes();
    ASSERT_TRUE(Command(1001));
    EXPECT_EQ(GCharaForm->frameGeometry().topLeft(), QPoint(300, 400));
}

} // namespace
