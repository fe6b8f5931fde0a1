// Costumes, faces and elements freed while the character window's frames
// show them: a deletion, an open that fails and the next character each
// leave every frame with the new selection or nothing. Also built with
// AddressSanitizer (psd_tree_asan_tests), where a frame that still reaches a
// freed item fails loudly.
#include "CharaWindowFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two elements of two parts each, the second part of each hidden in the file.
const QList<TLayerNode> Picture = {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)}),
                                   G(u"mouth"_s, {L(u"*a"_s), L(u"*n"_s, false)}), L(u"body"_s)};

class FreedItemsTest : public CharaWindowTest
{
protected:
    static void ClickChara(TFormCharaBase* W, int Row)
    {
        W->FrameList()->FListView->SetItemIndex(Row);
        W->FrameList()->FListView->OnClick(W->FrameList()->FListView);
    }
    static TFrameCharaPSDEdit* Editor(TFormChara* W) { return W->FramePSD()->FFrameEdit; }
    // The eye-blink/lip-sync page with the first element's parts listed, and
    // the animation page's pattern list with the costume's animations.
    static void OpenEveryPage(TFormChara* W)
    {
        TFrameCharaPSDEdit* edit = Editor(W);
        W->FramePSD()->ViewChange(true);
        edit->TBarManager()->Activate(1);
        ASSERT_GT(edit->FFrameLipTalk->FFrameParts->FListBox->Count(), 0);
        edit->TBarManager()->Activate(2);
        edit->FFrameAnime->FTBarManager->Activate(1);
        ASSERT_NE(edit->FFrameAnime->FFramePattern->FFrameList->Animes(), nullptr);
        edit->TBarManager()->Activate(0);
    }
    // Nothing of the editor's pages still holds a costume or its parts; each
    // use below would reach a freed one otherwise.
    static void ExpectPagesLetGo(TFormChara* W)
    {
        TFrameCharaPSDEdit* edit = Editor(W);
        TFramePSDElementPartsList* parts = edit->FFrameLipTalk->FFrameParts;
        EXPECT_EQ(parts->Config(), nullptr);
        EXPECT_EQ(parts->FListBox->Count(), 0);
        EXPECT_EQ(edit->FFrameLipTalk->FFrameElement->FListBox->Count(), 0);
        parts->FListBox->SetItemIndex(0);
        EXPECT_EQ(parts->GetSelectPartsName(), QString());
        TFrameCharaPSDAnimePattern* pattern = edit->FFrameAnime->FFramePattern;
        EXPECT_EQ(pattern->FFrameList->Animes(), nullptr);
        EXPECT_EQ(pattern->Anime(), nullptr);
        pattern->FFrameList->ItemNew();
        edit->FFrameAnime->FFrameParts->PopupMenuPopup(nullptr);
    }
};

TEST_F(FreedItemsTest, DeletingTheEditedCostumeShowsTheNewSelectionOrNothing)
{
    ListCharas({WritePicture(Picture, u"a.psd"_s)});
    TFormChara* w = Open<TFormChara>();
    TFrameListViewCharaPSD* frame = w->FramePSD();
    frame->FListView->ItemAdd();
    ASSERT_EQ(w->CharaPSDs()->Count(), 2);
    frame->FListView->SetItemIndex(1);
    frame->ListClick();
    ASSERT_EQ(Editor(w)->Config(), w->CharaPSDs()->PSDs(1));
    OpenEveryPage(w);

    // Costume 2 of 2 deleted: the first one is selected and edited.
    frame->FListView->ItemDelete();
    ASSERT_EQ(w->CharaPSDs()->Count(), 1);
    EXPECT_EQ(frame->FListView->ItemIndex(), 0);
    EXPECT_EQ(Editor(w)->Config(), w->CharaPSDs()->PSDs(0));
    EXPECT_EQ(Editor(w)->FFrameAnime->FFramePattern->FFrameList->Animes(), nullptr);
    frame->ItemRead();
    Editor(w)->View();

    // The last one deleted: nothing is selected and nothing edited.
    frame->FListView->ItemDelete();
    ASSERT_EQ(w->CharaPSDs()->Count(), 0);
    EXPECT_EQ(frame->FListView->ItemIndex(), -1);
    EXPECT_EQ(Editor(w)->Config(), nullptr);
    Editor(w)->View();
    ExpectPagesLetGo(w);
    Close(w);
}

TEST_F(FreedItemsTest, DeletingTheEditedFaceLeavesTheFaceEditorEmpty)
{
    ListCharas({WritePicture(Picture, u"a.psd"_s)});
    TFormChara* w = Open<TFormChara>();
    TFrameListViewFace* frame = w->FrameFace();
    frame->FListView->ItemAdd();
    ASSERT_EQ(w->Faces()->Count(), 2);
    frame->FListView->SetItemIndex(0);
    frame->EditFace();
    ASSERT_EQ(frame->FFrameEdit->Faces(), w->Faces()->Faces(0)->Faces());
    frame->btnClose->click();

    frame->FListView->ItemDelete();
    ASSERT_EQ(w->Faces()->Count(), 1);
    EXPECT_EQ(frame->FFrameEdit->Faces(), nullptr);
    // A change in the editor must not reach the deleted face.
    frame->FFrameEdit->PanelElement()->OnChange(frame->FFrameEdit->PanelElement());
    Close(w);
}

TEST_F(FreedItemsTest, AnOpenThatFailsOrTheNextCharacterLeavesNoFreedItemShown)
{
    const QString a = WritePicture(Picture, u"a.psd"_s);
    const QString b = WritePicture(Picture, u"b.psd"_s);
    ListCharas({a, HomePath(u"missing.psd"_s), b});
    TFormChara* w = Open<TFormChara>();
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        ClickChara(w, 0);
        ASSERT_EQ(w->PsdImage()->FileName(), a);
        ASSERT_GT(w->Elements()->Count(), 0);
        OpenEveryPage(w);

        ClickChara(w, row);
        if (row == 1) {
            // The failed open freed every costume and element.
            EXPECT_EQ(Editor(w)->Config(), nullptr);
            ExpectPagesLetGo(w);
            EXPECT_EQ(w->FrameFace()->FFrameEdit->Faces(), nullptr);
        } else {
            // The next character's first costume, with its own elements.
            ASSERT_EQ(w->PsdImage()->FileName(), b);
            EXPECT_EQ(Editor(w)->Config(), w->CharaPSDs()->PSDs(0));
            EXPECT_EQ(Editor(w)->FFrameAnime->FFramePattern->FFrameList->Animes(), nullptr);
            EXPECT_EQ(Editor(w)->FFrameAnime->FFramePattern->Anime(), nullptr);
            Editor(w)->FFrameAnime->FFramePattern->FFrameList->ItemNew();
            Editor(w)->FFrameAnime->FFrameParts->PopupMenuPopup(nullptr);
            TFramePSDElementPartsList* parts = Editor(w)->FFrameLipTalk->FFrameParts;
            parts->FListBox->SetItemIndex(0);
            EXPECT_NE(parts->GetSelectPartsName(), QString());
            EXPECT_EQ(parts->Config(), Editor(w)->Config());
        }
    }
    Close(w);
}

} // namespace
