// Every edit the user makes in a list of the character window and the face
// window reaches its file: the edit is made through the window's widgets,
// the window is closed, and a new window on the same data folder shows it.
#include "CharaWindowFixture.h"
#include "CharaWindowInput.h"
#include "character/CharaFaceList.h"
#include "character/FrameCharaPSDAnime.h"
#include "character/FrameCharaPSDAnimePattern.h"
#include "character/FrameCharaPSDLipTalk.h"
#include "support/ListEditCases.h"
#include "support/ModalAnswer.h"
#include "support/TestDialogRunner.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QList<TLayerNode> Picture = {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)}),
                                   G(u"mouth"_s, {L(u"*a"_s), L(u"*n"_s, false)}), L(u"body"_s)};

class CharaListEditsTest;
using TCase = TListEditCase<CharaListEditsTest>;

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

    void Start()
    {
        ListCharas({WritePicture(Picture, u"a.psd"_s), WritePicture(Picture, u"b.psd"_s)});
        OpenChara();
    }
    void OpenChara() { W = Open<TFormChara>(); }
    void OpenFaceWindow() { W = Open<TFormCharaFace>(); }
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

    QPointer<TFormCharaBase> W;
};

const TCase Cases[] = {
    // 衣装: the costume list of the character window.
    {"衣装", "衣装一覧", "new", [](auto& T) { T.Start(); T.TwoThumbs(&CharaListEditsTest::Costumes); },
     [](auto& T) { T.Click(T.Costumes().Add); },
     [](auto& T) {
         T.OpenChara();
         return QString::number(T.W->CharaPSDs()->Count());
     },
     u"3"_s},
    {"衣装", "衣装一覧", "copy", [](auto& T) { T.Start(); T.TwoThumbs(&CharaListEditsTest::Costumes); },
     [](auto& T) {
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
     [](auto& T) {
         T.Start();
         T.CloseWindow();
         T.OpenFaceWindow();
     },
     [](auto& T) { T.Click(T.Faces().Add); }, [](auto& T) { T.OpenFaceWindow(); return T.FaceNames(); },
     u"新しい表情|新しい表情"_s},
    {"表情ウィンドウ", "表情一覧", "rename",
     [](auto& T) {
         T.Start();
         T.CloseWindow();
         T.OpenFaceWindow();
     },
     [](auto& T) {
         T.Choose(T.Faces().View, 0);
         T.Rename(T.Faces().View, u"C"_s);
     },
     [](auto& T) { T.OpenFaceWindow(); return T.FaceNames(); }, u"C"_s},
    // The character list (no new, copy or rename: characters come from
    // their pictures).
    {"キャラクター", "キャラクター一覧", "up", [](auto& T) { T.Start(); },
     [](auto& T) {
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
};

} // namespace

TEST_P(CharaListEditsTest, TheEditIsInTheNextWindow)
{
    const TCase& c = GetParam();
    TTestDialogRunner runner;
    ASSERT_NO_FATAL_FAILURE(c.Prepare(*this));
    const auto before = FilesBelow(GetAppFolderRoot());
    c.Edit(*this);
    QApplication::processEvents();
    EXPECT_TRUE(FilesBelow(GetAppFolderRoot()) != before) << "the edit is saved at once";
    EXPECT_EQ(runner.Messages, QStringList());
    CloseWindow();
    EXPECT_EQ(c.Shown(*this), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CharaListEditsTest, testing::ValuesIn(Cases), ListEditCaseName<CharaListEditsTest>);
