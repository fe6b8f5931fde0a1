// Every edit the user makes in a list of the character window and the face
// window reaches its file: the edit is made through the window's widgets,
// the window is closed, and a new window on the same data folder shows it.
#include "CharaWindowFixture.h"
#include "CharaWindowInput.h"
#include "SettingsGridInput.h"
#include "character/CharaFaceList.h"
#include "character/FrameCharaPSDAnime.h"
#include "character/FrameCharaPSDAnimePattern.h"
#include "character/FrameCharaPSDLipTalk.h"
#include "controls/ListViewEditPlugin.h"
#include "controls/ListViewEditPluginDialog.h"
#include "controls/ListViewEditPluginLib.h"
#include "support/ListEditCases.h"
#include "support/ModalAnswer.h"
#include "support/TestDialogRunner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Both characters are written from this picture. The eyes and mouth groups each have a visible
// first part and a hidden second one, and body is a plain layer.
const QList<TLayerNode> Picture = {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)}),
                                   G(u"mouth"_s, {L(u"*a"_s), L(u"*n"_s, false)}), L(u"body"_s)};

// Declared ahead because TCase names the fixture before the class body exists.
class CharaListEditsTest;
using TCase = TListEditCase<CharaListEditsTest>;

// Each case prepares the window, makes one edit, and then reads the result back from a freshly
// opened window. TEST_P at the end runs this order and checks the saved files in between.
class CharaListEditsTest : public CharaWindowTest, public testing::WithParamInterface<TCase>
{
public:
    // The buttons and the view of a thumbnail list (costumes, faces).
    struct TThumbs
    {
        TToolButton* Add;
        TToolButton* Copy;
        TToolButton* Delete;
        TToolButton* Up;
        TToolButton* Down;
        TPSDThumbnailListView* View;
    };

    // FStartedEditors is true only when no editor list existed yet, that is, when this fixture
    // starts the editors. Only then are the dialog editors started here and the editor library
    // shut down in TearDown.
    void SetUp() override
    {
        CharaWindowTest::SetUp();
        // The grids' value editors, as the tool's start-up makes them.
        FStartedEditors = !GEditPluginList;
        ListViewEditPluginLibStartup();
        if (FStartedEditors)
            ListViewEditPluginDialogStartup();
    }
    // The base tear-down runs first, then the editors this test started are shut down.
    void TearDown() override
    {
        CharaWindowTest::TearDown();
        if (FStartedEditors)
            ListViewEditPluginLibShutdown();
    }

    // Two characters, a.psd and b.psd, listed in that order, with the character window opened on
    // them.
    void Start()
    {
        ListCharas({WritePicture(Picture, u"a.psd"_s), WritePicture(Picture, u"b.psd"_s)});
        OpenChara();
    }
    // The picture file Name, beside the listed ones.
    QString NewPicture(const QString& Name) { return WritePicture(Picture, Name); }
    void OpenChara() { W = Open<TFormChara>(); }
    void OpenFaceWindow() { W = Open<TFormCharaFace>(); }
    // The two characters, shown in the face window rather than the
    // character window.
    void StartInFaceWindow()
    {
        Start();
        CloseWindow();
        OpenFaceWindow();
    }
    // Valid only while W holds a character window. The face window is a different class.
    TFormChara* Chara() const { return static_cast<TFormChara*>(W.data()); }
    void CloseWindow() { Close(W); }

    TThumbs Costumes() const
    {
        TFrameListViewCharaPSD* f = Chara()->FramePSD();
        return {f->tsAdd, f->tbCopy, f->tbDelete, f->tbUp, f->tbDown, f->FListView};
    }
    // The face page of the character window (or the face window's list).
    TThumbs Faces() const
    {
        if (auto* chara = qobject_cast<TFormChara*>(W.data()))
            chara->ToolButton2->click();
        TFrameListViewFace* f = W->FrameFace();
        return {f->tsAdd, f->tbCopy, f->tbDelete, f->tbUp, f->tbDown, f->FListView};
    }
    // processEvents lets queued reactions to the click run before the test's next step.
    static void Click(QWidget* Button)
    {
        QTest::mouseClick(Button, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The button Caption of a tool bar of list commands.
    static void Press(TFrameToolBarAction* Bar, const QString& Caption)
    {
        TToolBar* bar = Bar->ActionToolBar;
        for (int i = 0; i < bar->ButtonCount(); ++i)
            if (bar->Buttons(i)->Caption() == Caption) {
                Click(bar->Buttons(i));
                return;
            }
        ADD_FAILURE() << "no button " << Caption.toStdString();
    }
    static void Choose(TPSDThumbnailListView* View, int Row)
    {
        View->SetItemIndex(Row);
        QApplication::processEvents();
    }
    // F2 on row Row and Text typed over the name.
    static void Rename(QWidget* View, const QString& Text)
    {
        View->setFocus();
        QTest::keyClick(View, Qt::Key_F2);
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : View->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr) << "F2 starts a rename";
        editor->setText(Text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // A list of two entries named A and B.
    void TwoThumbs(TThumbs (CharaListEditsTest::*List)() const)
    {
        TThumbs t = (this->*List)();
        Click(t.Add);
        for (const int row : {0, 1}) {
            Choose(t.View, row);
            Rename(t.View, row == 0 ? u"A"_s : u"B"_s);
        }
    }
    template <class L>
    static QString Names(const L* List)
    {
        QStringList names;
        for (int i = 0; i < List->Count(); ++i)
            names << List->Items(i)->Name();
        return names.join(u'|');
    }
    QString CostumeNames() const { return Names(W->CharaPSDs()); }
    QString FaceNames() const { return Names(W->Faces()); }
    // Only file names are compared, so the data folder's path does not appear in the expected
    // strings.
    QString CharaNames() const
    {
        QStringList names;
        for (int i = 0; i < W->Charas()->Count(); ++i)
            names << QFileInfo(W->Charas()->PSDs(i)->FileName()).fileName();
        return names.join(u'|');
    }

    // The costume editor of the first costume, on page Page (1 the eye-blink
    // and lip-sync page, 2 the animation page).
    TFrameCharaPSDEdit* Editor(int Page)
    {
        TFrameListViewCharaPSD* page = Chara()->FramePSD();
        DoubleClickRowText(page->FListView, 0);
        EXPECT_TRUE(page->PanelEdit->isVisible());
        page->FFrameEdit->TBarManager()->Activate(Page);
        QApplication::processEvents();
        return page->FFrameEdit;
    }
    // Opens sub-page 1 of the animation page, the pattern side, and answers its animation list.
    TFrameCharaPSDAnimeList* Animes()
    {
        TFrameCharaPSDEdit* edit = Editor(2);
        edit->FFrameAnime->FTBarManager->Activate(1);
        QApplication::processEvents();
        return edit->FFrameAnime->FFramePattern->FFrameList;
    }
    // Two animations A and B.
    void TwoAnimes()
    {
        TFrameCharaPSDAnimeList* list = Animes();
        for (const QString& caption : {u"B"_s, u"A"_s}) {
            list->SetItemIndex(0);
            Press(list->FFrameToolBar, u"追加"_s);
            list->SetItemIndex(0);
            Rename(list->FListBox, caption);
        }
    }
    QString AnimeNames() const
    {
        QStringList names;
        const TCharaPSDAnimeList* animes = W->CharaPSDs()->PSDs(0)->Animes();
        for (int i = 0; i < animes->Count(); ++i)
            names << animes->Items(i)->Caption();
        return names.join(u'|');
    }
    TFramePSDElementList* ElementList() { return Editor(1)->FFrameLipTalk->FFrameElement; }
    TFramePSDElementPartsList* PartList() { return Editor(1)->FFrameLipTalk->FFrameParts; }
    QString ElementNames() const
    {
        QStringList names;
        for (int i = 0; i < W->Elements()->Count(); ++i)
            names << W->Elements()->Items(i)->Caption();
        return names.join(u'|');
    }
    QString PartNames() const
    {
        QStringList names;
        const TPSDElementParts* parts = W->Elements()->Items(0)->Parts();
        for (int i = 0; i < parts->Count(); ++i)
            names << parts->Items(i)->Caption();
        return names.join(u'|');
    }

    // The settings grid Grid (0 基本, 1 目パチ, 2 トーク, 3 ソング) of the
    // costume editor's settings page.
    TListViewRTTI* SettingsGrid(int Grid)
    {
        TFrameCharaPSDConfig* page = Editor(3)->FFrameConfig;
        Click(page->ToolBar1->Buttons(Grid));
        const TConfigPanel* panels[] = {page->FPanelBase, page->FPanelEyeBlink, page->FPanelLipTalk,
                                        page->FPanelLipSong};
        return panels[Grid]->ListView();
    }
    // The stored value Name of the first costume's settings object Grid.
    QString Setting(int Grid, const char* Name) const
    {
        const TCharaPSDItem* c = W->CharaPSDs()->PSDs(0);
        const QObject* objects[] = {c->Base(), c->EyeSyncBlink(), c->LipSyncTalk(), c->LipSyncSong()};
        return objects[Grid]->property(Name).toString();
    }
    // The element and part names of part number N, "element/part".
    QString PartName(qint32 N) const
    {
        QString element;
        QString part;
        if (!W->Elements()->IndexToElementPartName(N, element, part))
            return u"?"_s;
        return element + u'/' + part;
    }

    // The part Row of the element shown in the animation page's part picker
    // appended to the element's animation through the part list's menu.
    static void AppendPart(TFrameCharaPSDAnimeParts* Picker, int Row)
    {
        Picker->FFrameParts->FListBox->SetItemIndex(Row);
        emit Picker->FPopupMenu->aboutToShow();
        ASSERT_GT(Picker->FPopupMenu->Count(), 0);
        Picker->FPopupMenu->Items(0)->trigger();
        QApplication::processEvents();
    }
    TFrameCharaPSDAnime* AnimePage() { return Editor(2)->FFrameAnime; }
    // The animation "eyes" whose pattern is both eye parts, shown on the
    // pattern sub-page.
    void PatternOfTwo()
    {
        TFrameCharaPSDAnime* page = AnimePage();
        for (const int row : {0, 1})
            AppendPart(page->FFrameParts, row);
        Click(page->tbPattern);
    }
    // findChild answers the first pattern frame below W. It is null until the animation page has
    // been opened.
    TFrameCharaPSDAnimePattern* PatternPage() const { return W->findChild<TFrameCharaPSDAnimePattern*>(); }
    TFrameCharaPSDAnimePatternList* Pattern() const { return PatternPage()->FFramePattern; }
    // The first animation's pattern, as part names.
    QString PatternNames() const
    {
        QStringList names;
        const TCharaPSDAnimeList* animes = W->CharaPSDs()->PSDs(0)->Animes();
        if (animes->Count() == 0)
            return u"(none)"_s;
        for (const qint32 n : animes->Animes(0)->Patterns())
            names << PartName(n);
        return animes->Animes(0)->Caption() + u": "_s + names.join(u'|');
    }

    // Element Element of the eye-blink and lip-sync page chosen, its part
    // Part selected and the part list's menu entry Entry picked.
    void Assign(int Element, int Part, TMenuItem* TFrameCharaPSDLipTalk::*Entry)
    {
        TFrameCharaPSDLipTalk* page = W->findChild<TFrameCharaPSDLipTalk*>();
        if (!page || !page->isVisible())
            page = Editor(1)->FFrameLipTalk;
        page->FFrameElement->SetItemIndex(Element);
        page->FFrameElement->FListBox->OnClick(page->FFrameElement->FListBox);
        page->FFrameParts->FListBox->SetItemIndex(Part);
        emit page->MenuPop->aboutToShow();
        (page->*Entry)->trigger();
        QApplication::processEvents();
    }

    // The selected face of the face list opened in the face editor, and
    // the editor's row Row set to entry Entry with a key press.
    void ChooseFacePart(int Row, int Entry)
    {
        Choose(Faces().View, 0);
        TFrameListViewFace* f = W->FrameFace();
        ASSERT_NO_FATAL_FAILURE(DoubleClickRowText(f->FListView, 0));
        ASSERT_TRUE(f->PanelEdit->isVisible()) << "a double-click opens the face editor";
        QComboBox* box = f->FFrameEdit->PanelElement()->Rows(Row)->FComboBox;
        box->setCurrentIndex(Entry - 1);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), Entry);
        QApplication::processEvents();
    }
    // Each face as "name: element=part,...".
    QString FaceParts() const
    {
        QStringList faces;
        for (int i = 0; i < W->Faces()->Count(); ++i) {
            QStringList pairs;
            for (const TListViewFacePart* p : *W->Faces()->Items(i)->Faces())
                pairs << p->FElement + u'=' + p->FPart;
            faces << W->Faces()->Items(i)->Name() + u": "_s + pairs.join(u',');
        }
        return faces.join(u'|');
    }
    // The layers the first costume shows, opened in the costume editor.
    QString CostumeLayers()
    {
        Editor(0);
        return Shown(*W->PsdImage()).join(u'|');
    }

    // The width of the first row's crop, 0 for none.
    template <class L>
    static QString Crop(const L* List)
    {
        return QString::number(List->Items(0)->ThumbnailScale());
    }

    // Becomes null once the window is destroyed, so closing and reopening never leaves a dangling
    // window.
    QPointer<TFormCharaBase> W;
    // Answers the dialogs while a case runs.
    TTestDialogRunner* Runner = nullptr;
    bool FStartedEditors = false;
};

// Each case gives the window, the list, the action, then Prepare, Edit, Shown and Expected. Shown
// always reopens a window before reading, so the value it answers comes from the saved files.
const TCase Cases[] = {
    // 衣装: the costume list of the character window.
    {"衣装", "衣装一覧", "new", [](auto& T) { T.Start(); T.TwoThumbs(&CharaListEditsTest::Costumes); },
     [](auto& T) { T.Click(T.Costumes().Add); },
     [](auto& T) {
         // Two costumes after TwoThumbs, plus the one just added, make 3.
         T.OpenChara();
         return QString::number(T.W->CharaPSDs()->Count());
     },
     u"3"_s},
    {"衣装", "衣装一覧", "copy", [](auto& T) { T.Start(); T.TwoThumbs(&CharaListEditsTest::Costumes); },
     [](auto& T) {
         // Costume and face copies get a half-width (コピー) suffix and land directly below the
         // original.
         T.Choose(T.Costumes().View, 0);
         T.Click(T.Costumes().Copy);
     },
     [](auto& T) { T.OpenChara(); return T.CostumeNames(); }, u"A|A(コピー)|B"_s},
    {"衣装", "衣装一覧", "rename", [](auto& T) { T.Start(); T.TwoThumbs(&CharaListEditsTest::Costumes); },
     [](auto& T) {
         T.Choose(T.Costumes().View, 1);
         T.Rename(T.Costumes().View, u"C"_s);
     },
     [](auto& T) { T.OpenChara(); return T.CostumeNames(); }, u"A|C"_s},
    {"衣装", "衣装一覧", "up", [](auto& T) { T.Start(); T.TwoThumbs(&CharaListEditsTest::Costumes); },
     [](auto& T) {
         T.Choose(T.Costumes().View, 1);
         T.Click(T.Costumes().Up);
     },
     [](auto& T) { T.OpenChara(); return T.CostumeNames(); }, u"B|A"_s},
    {"衣装", "衣装一覧", "down", [](auto& T) { T.Start(); T.TwoThumbs(&CharaListEditsTest::Costumes); },
     [](auto& T) {
         T.Choose(T.Costumes().View, 0);
         T.Click(T.Costumes().Down);
     },
     [](auto& T) { T.OpenChara(); return T.CostumeNames(); }, u"B|A"_s},
    {"衣装", "衣装一覧", "delete", [](auto& T) { T.Start(); T.TwoThumbs(&CharaListEditsTest::Costumes); },
     [](auto& T) {
         T.Choose(T.Costumes().View, 0);
         // The answerer lives until the lambda ends, so it presses Return on the delete question
         // the click raises.
         TModalAnswer answer(Qt::Key_Return);
         T.Click(T.Costumes().Delete);
     },
     [](auto& T) { T.OpenChara(); return T.CostumeNames(); }, u"B"_s},
    // 表情: the face list of the character window.
    {"表情", "表情一覧", "new", [](auto& T) { T.Start(); T.TwoThumbs(&CharaListEditsTest::Faces); },
     [](auto& T) { T.Click(T.Faces().Add); }, [](auto& T) { T.OpenChara(); return T.FaceNames(); },
     u"A|新しい表情|B"_s},
    {"表情", "表情一覧", "copy", [](auto& T) { T.Start(); T.TwoThumbs(&CharaListEditsTest::Faces); },
     [](auto& T) {
         T.Choose(T.Faces().View, 0);
         T.Click(T.Faces().Copy);
     },
     [](auto& T) { T.OpenChara(); return T.FaceNames(); }, u"A|A(コピー)|B"_s},
    {"表情", "表情一覧", "rename", [](auto& T) { T.Start(); T.TwoThumbs(&CharaListEditsTest::Faces); },
     [](auto& T) {
         T.Choose(T.Faces().View, 1);
         T.Rename(T.Faces().View, u"C"_s);
     },
     [](auto& T) { T.OpenChara(); return T.FaceNames(); }, u"A|C"_s},
    {"表情", "表情一覧", "up", [](auto& T) { T.Start(); T.TwoThumbs(&CharaListEditsTest::Faces); },
     [](auto& T) {
         T.Choose(T.Faces().View, 1);
         T.Click(T.Faces().Up);
     },
     [](auto& T) { T.OpenChara(); return T.FaceNames(); }, u"B|A"_s},
    {"表情", "表情一覧", "down", [](auto& T) { T.Start(); T.TwoThumbs(&CharaListEditsTest::Faces); },
     [](auto& T) {
         T.Choose(T.Faces().View, 0);
         T.Click(T.Faces().Down);
     },
     [](auto& T) { T.OpenChara(); return T.FaceNames(); }, u"B|A"_s},
    {"表情", "表情一覧", "delete", [](auto& T) { T.Start(); T.TwoThumbs(&CharaListEditsTest::Faces); },
     [](auto& T) {
         T.Choose(T.Faces().View, 0);
         TModalAnswer answer(Qt::Key_Return);
         T.Click(T.Faces().Delete);
     },
     [](auto& T) { T.OpenChara(); return T.FaceNames(); }, u"B"_s},
    // The face window: its face list, the same file.
    {"表情ウィンドウ", "表情一覧", "new",
     [](auto& T) { T.StartInFaceWindow(); },
     [](auto& T) { T.Click(T.Faces().Add); }, [](auto& T) { T.OpenFaceWindow(); return T.FaceNames(); },
     u"新しい表情|新しい表情"_s},
    {"表情ウィンドウ", "表情一覧", "rename",
     [](auto& T) { T.StartInFaceWindow(); },
     [](auto& T) {
         T.Choose(T.Faces().View, 0);
         T.Rename(T.Faces().View, u"C"_s);
     },
     [](auto& T) { T.OpenFaceWindow(); return T.FaceNames(); }, u"C"_s},
    // The character list (no new, copy or rename: characters come from
    // their pictures).
    {"キャラクター", "キャラクター一覧", "up", [](auto& T) { T.Start(); },
     [](auto& T) {
         // The characters have no new, copy or rename, so only order and deletion can change their
         // list.
         T.W->FrameList()->SetItemIndex(1);
         T.Press(T.W->FrameList()->FFrameToolBar, u"上へ"_s);
     },
     [](auto& T) { T.OpenChara(); return T.CharaNames(); }, u"b.psd|a.psd"_s},
    {"キャラクター", "キャラクター一覧", "down", [](auto& T) { T.Start(); },
     [](auto& T) {
         T.W->FrameList()->SetItemIndex(0);
         T.Press(T.W->FrameList()->FFrameToolBar, u"下へ"_s);
     },
     [](auto& T) { T.OpenChara(); return T.CharaNames(); }, u"b.psd|a.psd"_s},
    {"キャラクター", "キャラクター一覧", "delete", [](auto& T) { T.Start(); },
     [](auto& T) {
         T.W->FrameList()->SetItemIndex(0);
         TModalAnswer answer(Qt::Key_Return);
         T.Press(T.W->FrameList()->FFrameToolBar, u"削除"_s);
     },
     [](auto& T) { T.OpenChara(); return T.CharaNames(); }, u"b.psd"_s},
    // The costume editor's animation list.
    {"衣装/アニメ", "アニメーション", "new", [](auto& T) { T.Start(); T.TwoAnimes(); },
     [](auto& T) {
         // template is needed because W's type depends on the generic lambda's parameter T.
         TFrameCharaPSDAnimeList* list = T.W->template findChild<TFrameCharaPSDAnimeList*>();
         list->SetItemIndex(1);
         T.Press(list->FFrameToolBar, u"追加"_s);
     },
     [](auto& T) { T.OpenChara(); return T.AnimeNames(); }, u"A|新規アニメーション|B"_s},
    {"衣装/アニメ", "アニメーション", "copy", [](auto& T) { T.Start(); T.TwoAnimes(); },
     [](auto& T) {
         TFrameCharaPSDAnimeList* list = T.W->template findChild<TFrameCharaPSDAnimeList*>();
         list->SetItemIndex(0);
         T.Press(list->FFrameToolBar, u"複製"_s);
     },
     [](auto& T) { T.OpenChara(); return T.AnimeNames(); }, u"A|A（コピー）|B"_s},
    {"衣装/アニメ", "アニメーション", "rename", [](auto& T) { T.Start(); T.TwoAnimes(); },
     [](auto& T) {
         TFrameCharaPSDAnimeList* list = T.W->template findChild<TFrameCharaPSDAnimeList*>();
         list->SetItemIndex(1);
         T.Rename(list->FListBox, u"C"_s);
     },
     [](auto& T) { T.OpenChara(); return T.AnimeNames(); }, u"A|C"_s},
    {"衣装/アニメ", "アニメーション", "up", [](auto& T) { T.Start(); T.TwoAnimes(); },
     [](auto& T) {
         TFrameCharaPSDAnimeList* list = T.W->template findChild<TFrameCharaPSDAnimeList*>();
         list->SetItemIndex(1);
         T.Press(list->FFrameToolBar, u"上へ"_s);
     },
     [](auto& T) { T.OpenChara(); return T.AnimeNames(); }, u"B|A"_s},
    {"衣装/アニメ", "アニメーション", "down", [](auto& T) { T.Start(); T.TwoAnimes(); },
     [](auto& T) {
         TFrameCharaPSDAnimeList* list = T.W->template findChild<TFrameCharaPSDAnimeList*>();
         list->SetItemIndex(0);
         T.Press(list->FFrameToolBar, u"下へ"_s);
     },
     [](auto& T) { T.OpenChara(); return T.AnimeNames(); }, u"B|A"_s},
    {"衣装/アニメ", "アニメーション", "delete", [](auto& T) { T.Start(); T.TwoAnimes(); },
     [](auto& T) {
         TFrameCharaPSDAnimeList* list = T.W->template findChild<TFrameCharaPSDAnimeList*>();
         list->SetItemIndex(0);
         // Row 0 is made both the current item and a selected item before the delete button is
         // pressed.
         list->FListBox->SetSelected(0, true);
         TModalAnswer answer(Qt::Key_Return);
         T.Press(list->FFrameToolBar, u"削除"_s);
     },
     [](auto& T) { T.OpenChara(); return T.AnimeNames(); }, u"B"_s},
    // The eye-blink and lip-sync page: the elements and their parts (no
    // new, copy or delete: they come from the picture).
    {"衣装/目パチ口パク", "要素", "rename", [](auto& T) { T.Start(); },
     [](auto& T) {
         TFramePSDElementList* list = T.ElementList();
         list->SetItemIndex(1);
         T.Rename(list->FListBox, u"口"_s);
     },
     [](auto& T) { T.OpenChara(); return T.ElementNames(); }, u"eyes|口"_s},
    {"衣装/目パチ口パク", "要素", "up", [](auto& T) { T.Start(); },
     [](auto& T) {
         TFramePSDElementList* list = T.ElementList();
         list->SetItemIndex(1);
         T.Press(list->FFrameToolBar, u"上へ"_s);
     },
     [](auto& T) { T.OpenChara(); return T.ElementNames(); }, u"mouth|eyes"_s},
    {"衣装/目パチ口パク", "要素", "down", [](auto& T) { T.Start(); },
     [](auto& T) {
         TFramePSDElementList* list = T.ElementList();
         list->SetItemIndex(0);
         T.Press(list->FFrameToolBar, u"下へ"_s);
     },
     [](auto& T) { T.OpenChara(); return T.ElementNames(); }, u"mouth|eyes"_s},
    {"衣装/目パチ口パク", "パーツ", "rename", [](auto& T) { T.Start(); },
     [](auto& T) {
         TFramePSDElementPartsList* list = T.PartList();
         list->FListBox->SetItemIndex(1);
         // BeginEdit opens the part list's own edit box directly rather than through F2.
         list->FListBox->BeginEdit(1);
         QLineEdit* editor = list->FListBox->EditBox();
         editor->setText(u"閉"_s);
         QTest::keyClick(editor, Qt::Key_Return);
     },
     [](auto& T) { T.OpenChara(); return T.PartNames(); }, u"*open|閉"_s},
    {"衣装/目パチ口パク", "パーツ", "up", [](auto& T) { T.Start(); },
     [](auto& T) {
         TFramePSDElementPartsList* list = T.PartList();
         list->FListBox->SetItemIndex(1);
         T.Press(list->FFrameToolBar, u"上へ"_s);
     },
     [](auto& T) { T.OpenChara(); return T.PartNames(); }, u"*shut|*open"_s},
    {"衣装/目パチ口パク", "パーツ", "down", [](auto& T) { T.Start(); },
     [](auto& T) {
         TFramePSDElementPartsList* list = T.PartList();
         list->FListBox->SetItemIndex(0);
         T.Press(list->FFrameToolBar, u"下へ"_s);
     },
     [](auto& T) { T.OpenChara(); return T.PartNames(); }, u"*shut|*open"_s},
    {"衣装/目パチ口パク", "パーツ", "reverse", [](auto& T) { T.Start(); },
     [](auto& T) { T.Press(T.PartList()->FFrameToolBar, u"逆順"_s); },
     [](auto& T) { T.OpenChara(); return T.PartNames(); }, u"*shut|*open"_s},
    // The settings page's four grids: a value typed, an entry chosen.
    {"衣装/設定", "基本", "value edit", [](auto& T) { T.Start(); },
     [](auto& T) { TypeInGrid(T.SettingsGrid(0), u"拡大率"_s, u"150"_s); },
     [](auto& T) { T.OpenChara(); return T.Setting(0, "Scale"); }, u"150"_s},
    {"衣装/設定", "基本", "choice", [](auto& T) { T.Start(); },
     [](auto& T) { ChooseInGrid(T.SettingsGrid(0), u"反転"_s, u"左右反転"_s); },
     [](auto& T) { T.OpenChara(); return T.Setting(0, "Inversion"); }, u"1"_s},
    {"衣装/設定", "目パチ", "value edit", [](auto& T) { T.Start(); },
     [](auto& T) { TypeInGrid(T.SettingsGrid(1), u"間隔(秒)"_s, u"7"_s); },
     [](auto& T) { T.OpenChara(); return T.Setting(1, "EyeInterval"); }, u"7"_s},
    {"衣装/設定", "トーク", "choice", [](auto& T) { T.Start(); },
     [](auto& T) { ChooseInGrid(T.SettingsGrid(2), u"参照レイヤー"_s, u"レイヤー 3"_s); },
     [](auto& T) { T.OpenChara(); return T.Setting(2, "Layer"); }, u"2"_s},
    {"衣装/設定", "ソング", "value edit", [](auto& T) { T.Start(); },
     [](auto& T) { TypeInGrid(T.SettingsGrid(3), u"位置"_s, u"5"_s); },
     [](auto& T) { T.OpenChara(); return T.Setting(3, "MouthOffset"); }, u"5"_s},
    {"衣装/設定", "基本", "file chosen", [](auto& T) { T.Start(); },
     [](auto& T) {
         // OpenGridRow answers the row's open editor. Its btnDialog button opens a file dialog
         // that the runner answers with Answer. Answer is cleared afterwards, so no later dialog
         // receives that path.
         QWidget* editor = OpenGridRow(T.SettingsGrid(0), u"ファイル名"_s);
         ASSERT_NE(editor, nullptr);
         auto* choose = editor->findChild<QPushButton*>(u"btnDialog"_s);
         ASSERT_NE(choose, nullptr);
         T.Runner->Answer = u"/pictures/other.psd"_s;
         T.Click(choose);
         T.Runner->Answer.clear();
     },
     [](auto& T) { T.OpenChara(); return T.Setting(0, "PSDFile"); }, u"/pictures/other.psd"_s},
    // The animation page: a part appended to an animation from the part
    // picker, the steps of the selected animation's pattern and its
    // settings grid.
    {"衣装/アニメ", "表情/パーツ", "append", [](auto& T) { T.Start(); },
     [](auto& T) { T.AppendPart(T.AnimePage()->FFrameParts, 1); },
     [](auto& T) { T.OpenChara(); return T.PatternNames(); }, u"eyes: eyes/*shut"_s},
    {"衣装/アニメ", "表情/パーツ", "reverse", [](auto& T) { T.Start(); },
     [](auto& T) { T.Press(T.AnimePage()->FFrameParts->FFrameParts->FFrameToolBar, u"逆順"_s); },
     [](auto& T) { T.OpenChara(); return T.PartNames(); }, u"*shut|*open"_s},
    {"衣装/アニメ", "パターン", "copy", [](auto& T) { T.Start(); T.PatternOfTwo(); },
     [](auto& T) {
         T.Pattern()->SetItemIndex(0);
         T.Click(T.Pattern()->tbCopy);
     },
     [](auto& T) { T.OpenChara(); return T.PatternNames(); }, u"eyes: eyes/*open|eyes/*open|eyes/*shut"_s},
    {"衣装/アニメ", "パターン", "delete", [](auto& T) { T.Start(); T.PatternOfTwo(); },
     [](auto& T) {
         T.Pattern()->SetItemIndex(0);
         T.Click(T.Pattern()->tbDelete);
     },
     [](auto& T) { T.OpenChara(); return T.PatternNames(); }, u"eyes: eyes/*shut"_s},
    {"衣装/アニメ", "パターン", "up", [](auto& T) { T.Start(); T.PatternOfTwo(); },
     [](auto& T) {
         T.Pattern()->SetItemIndex(1);
         T.Click(T.Pattern()->tbUp);
     },
     [](auto& T) { T.OpenChara(); return T.PatternNames(); }, u"eyes: eyes/*shut|eyes/*open"_s},
    {"衣装/アニメ", "パターン", "down", [](auto& T) { T.Start(); T.PatternOfTwo(); },
     [](auto& T) {
         T.Pattern()->SetItemIndex(0);
         T.Click(T.Pattern()->tbDown);
     },
     [](auto& T) { T.OpenChara(); return T.PatternNames(); }, u"eyes: eyes/*shut|eyes/*open"_s},
    {"衣装/アニメ", "パターン/設定", "choice", [](auto& T) { T.Start(); T.PatternOfTwo(); },
     [](auto& T) { ChooseInGrid(T.PatternPage()->FPanelConfig->ListView(), u"種類"_s, u"ランダム"_s); },
     [](auto& T) {
         T.OpenChara();
         // 3 is the index of ランダム in the style list, which is the value stored as StyleInt.
         return QString::number(T.W->CharaPSDs()->PSDs(0)->Animes()->Animes(0)->StyleInt());
     },
     u"3"_s},
    {"衣装/アニメ", "パターン/設定", "value edit", [](auto& T) { T.Start(); T.PatternOfTwo(); },
     [](auto& T) { TypeInGrid(T.PatternPage()->FPanelConfig->ListView(), u"間隔"_s, u"9"_s); },
     [](auto& T) {
         T.OpenChara();
         return QString::number(T.W->CharaPSDs()->PSDs(0)->Animes()->Animes(0)->Interval());
     },
     u"9"_s},
    // The eye-blink and lip-sync page: a part given to a state through the
    // part list's menu, and the states emptied again.
    {"衣装/目パチ口パク", "パーツ/目パチ", "assign", [](auto& T) { T.Start(); },
     [](auto& T) { T.Assign(0, 1, &TFrameCharaPSDLipTalk::MenuEye1); },
     [](auto& T) { T.OpenChara(); return T.PartName(T.Setting(1, "Eye1").toInt()); }, u"eyes/*shut"_s},
    {"衣装/目パチ口パク", "パーツ/トーク", "assign", [](auto& T) { T.Start(); },
     [](auto& T) { T.Assign(1, 0, &TFrameCharaPSDLipTalk::MenuTalk2); },
     [](auto& T) { T.OpenChara(); return T.PartName(T.Setting(2, "Mouth2").toInt()); }, u"mouth/*a"_s},
    {"衣装/目パチ口パク", "パーツ/ソング", "assign", [](auto& T) { T.Start(); },
     [](auto& T) { T.Assign(1, 1, &TFrameCharaPSDLipTalk::MenuSongN); },
     [](auto& T) { T.OpenChara(); return T.PartName(T.Setting(3, "MouthN").toInt()); }, u"mouth/*n"_s},
    {"衣装/目パチ口パク", "パーツ", "reset all",
     [](auto& T) {
         // Eye1 is assigned first, so the reset has a value to clear. The reset sets Eye1 and
         // EyeStyle to 0.
         T.Start();
         T.Assign(0, 1, &TFrameCharaPSDLipTalk::MenuEye1);
     },
     [](auto& T) { T.Assign(0, 1, &TFrameCharaPSDLipTalk::MenuAllReset); },
     [](auto& T) { T.OpenChara(); return T.Setting(1, "Eye1") + u' ' + T.Setting(0, "EyeStyle"); }, u"0 0"_s},
    // The layer page: a layer switched in the costume's layer tree.
    {"衣装/服装", "レイヤー", "switch", [](auto& T) { T.Start(); },
     [](auto& T) { ClickTreeNode(T.Editor(0)->FFrameDress->FTreeView, u"body"_s); },
     [](auto& T) { T.OpenChara(); return T.CostumeLayers(); }, u"mouth/*a|mouth|eyes/*open|eyes"_s},
    // The face editor a face opens in, on the face page and in the face
    // window: a part chosen for an element.
    {"表情", "表情エディタ", "choice",
     [](auto& T) {
         // Calling Faces() in Prepare opens the face page, so the Edit step starts with the face
         // list already showing.
         T.Start();
         T.Faces();
     },
     [](auto& T) { T.ChooseFacePart(0, 2); }, [](auto& T) { T.OpenChara(); return T.FaceParts(); },
     u"shut: eyes=*shut"_s},
    {"表情ウィンドウ", "表情エディタ", "choice",
     [](auto& T) { T.StartInFaceWindow(); },
     [](auto& T) { T.ChooseFacePart(1, 2); }, [](auto& T) { T.OpenFaceWindow(); return T.FaceParts(); },
     u"n: mouth=*n"_s},
    // The face window's face list: the edits the face page's rows above
    // make, in the other window.
    {"表情ウィンドウ", "表情一覧", "copy",
     [](auto& T) {
         T.StartInFaceWindow();
         T.TwoThumbs(&CharaListEditsTest::Faces);
     },
     [](auto& T) {
         T.Choose(T.Faces().View, 0);
         T.Click(T.Faces().Copy);
     },
     [](auto& T) { T.OpenFaceWindow(); return T.FaceNames(); }, u"A|A(コピー)|B"_s},
    {"表情ウィンドウ", "表情一覧", "up",
     [](auto& T) {
         T.StartInFaceWindow();
         T.TwoThumbs(&CharaListEditsTest::Faces);
     },
     [](auto& T) {
         T.Choose(T.Faces().View, 1);
         T.Click(T.Faces().Up);
     },
     [](auto& T) { T.OpenFaceWindow(); return T.FaceNames(); }, u"B|A"_s},
    {"表情ウィンドウ", "表情一覧", "down",
     [](auto& T) {
         T.StartInFaceWindow();
         T.TwoThumbs(&CharaListEditsTest::Faces);
     },
     [](auto& T) {
         T.Choose(T.Faces().View, 0);
         T.Click(T.Faces().Down);
     },
     [](auto& T) { T.OpenFaceWindow(); return T.FaceNames(); }, u"B|A"_s},
    {"表情ウィンドウ", "表情一覧", "delete",
     [](auto& T) {
         T.StartInFaceWindow();
         T.TwoThumbs(&CharaListEditsTest::Faces);
     },
     [](auto& T) {
         T.Choose(T.Faces().View, 0);
         TModalAnswer answer(Qt::Key_Return);
         T.Click(T.Faces().Delete);
     },
     [](auto& T) { T.OpenFaceWindow(); return T.FaceNames(); }, u"B"_s},
    // The face window's character list.
    {"表情ウィンドウ", "キャラクター一覧", "down",
     [](auto& T) { T.StartInFaceWindow(); },
     [](auto& T) {
         T.W->FrameList()->SetItemIndex(0);
         T.Press(T.W->FrameList()->FFrameToolBar, u"下へ"_s);
     },
     [](auto& T) { T.OpenFaceWindow(); return T.CharaNames(); }, u"b.psd|a.psd"_s},
    {"表情ウィンドウ", "キャラクター一覧", "delete",
     [](auto& T) { T.StartInFaceWindow(); },
     [](auto& T) {
         T.W->FrameList()->SetItemIndex(0);
         TModalAnswer answer(Qt::Key_Return);
         T.Press(T.W->FrameList()->FFrameToolBar, u"削除"_s);
     },
     [](auto& T) { T.OpenFaceWindow(); return T.CharaNames(); }, u"b.psd"_s},
    // The thumbnail crop of a costume and of a face: the picture, 16 pixels
    // wide, widened by a wheel step to 5/3 of that.
    {"衣装", "衣装一覧", "crop", [](auto& T) { T.Start(); },
     [](auto& T) { ZoomRowPicture(T.Costumes().View, 0); },
     [](auto& T) { T.OpenChara(); return T.Crop(T.W->CharaPSDs()); }, u"26"_s},
    {"表情", "表情一覧", "crop",
     [](auto& T) {
         T.Start();
         T.Faces();
     },
     [](auto& T) { ZoomRowPicture(T.Faces().View, 0); },
     [](auto& T) { T.OpenChara(); return T.Crop(T.W->Faces()); }, u"26"_s},
    // Pictures chosen with 開く add characters.
    {"キャラクター", "キャラクター一覧", "open", [](auto& T) { T.Start(); },
     [](auto& T) {
         // The runner answers the open dialog with the new picture and is cleared afterwards.
         T.Runner->AnswerFiles = {T.NewPicture(u"c.psd"_s)};
         T.Press(T.W->FrameList()->FFrameToolBar, u"開く"_s);
         T.Runner->AnswerFiles.clear();
     },
     [](auto& T) { T.OpenChara(); return T.CharaNames(); }, u"a.psd|b.psd|c.psd"_s},
    // A picture dropped on the character list adds a character.
    {"キャラクター", "キャラクター一覧", "drop", [](auto& T) { T.Start(); },
     [](auto& T) { DropFiles(T.W, {T.NewPicture(u"c.psd"_s)}); },
     [](auto& T) { T.OpenChara(); return T.CharaNames(); }, u"a.psd|b.psd|c.psd"_s},
    // The animation page's part picker: its element list.
    {"衣装/アニメ", "表情/要素", "up", [](auto& T) { T.Start(); },
     [](auto& T) {
         TFramePSDElementList* list = T.AnimePage()->FFrameParts->FFrameElement;
         list->SetItemIndex(1);
         T.Press(list->FFrameToolBar, u"上へ"_s);
     },
     [](auto& T) { T.OpenChara(); return T.ElementNames(); }, u"mouth|eyes"_s},
};

} // namespace

// Snapshots the files under the data folder before the edit and requires them to differ right
// after it. This proves the edit is written at once rather than on close. Messages must stay
// empty, so no message box may appear during the edit.
TEST_P(CharaListEditsTest, TheEditIsInTheNextWindow)
{
    const TCase& c = GetParam();
    TTestDialogRunner runner;
    Runner = &runner;
    // Prepare stops the test on a fatal failure, because an edit on a half-built window would test
    // nothing.
    ASSERT_NO_FATAL_FAILURE(c.Prepare(*this));
    const auto before = FilesBelow(GetAppFolderRoot());
    c.Edit(*this);
    QApplication::processEvents();
    EXPECT_TRUE(FilesBelow(GetAppFolderRoot()) != before) << "the edit is saved at once";
    EXPECT_EQ(runner.Messages, QStringList());
    // Closing first means Shown can only see what the closed window wrote.
    CloseWindow();
    EXPECT_EQ(c.Shown(*this), c.Expected);
}

// Each row of Cases becomes one test, named by ListEditCaseName.
INSTANTIATE_TEST_SUITE_P(Table, CharaListEditsTest, testing::ValuesIn(Cases), ListEditCaseName<CharaListEditsTest>);
