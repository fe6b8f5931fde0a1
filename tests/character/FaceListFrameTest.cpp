// The face page: showing a character's faces, opening a face in the editor,
// naming and saving it on every change, its tool bar, the preview window it
// holds, and the face object a press on a face writes for a drag.
#include "PSDListFrameFixture.h"
#include "character/FrameListViewFace.h"
#include "character/PSDImageAviUtl2_p.h"
#include "support/InjectedWriteFailure.h"
#include "support/TestDialogRunner.h"
#include "support/TestWindow.h"

#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Eyes open and mouth "a" in the file; "+*wink" a hidden eye choice.
const QList<TLayerNode> Alice = {G(u"face"_s, {G(u"eyes"_s, {L(u"*open"_s), L(u"+*wink"_s, false), L(u"*shut"_s, false)}),
                                               G(u"mouth"_s, {L(u"*a"_s), L(u"*i"_s, false)})}),
                                 L(u"body"_s)};

class FaceListFrameTest : public PSDListFrameTest
{
protected:
    void SetUp() override
    {
        PSDListFrameTest::SetUp();
        FPsd = WritePicture(Alice, u"pics/Alice.psd"_s);
        FPicture.LoadFromFile(FPsd);
        ASSERT_EQ(FPicture.LoadError(), QString());
        FFileLayers = FPicture.LayerVisibleString();
        FFaces.SetFilename(GetAppFilePath(u"Face"_s, u"Alice.Ini"_s));
        FFrame = std::make_unique<TFrameListViewFace>();
        FFrame->resize(360, 500);
        FFrame->SetPsdImage(&FPicture);
        ASSERT_TRUE(ShowAndWait(FFrame.get()));
    }
    void TearDown() override
    {
        FFrame.reset();
        PSDListFrameTest::TearDown();
    }

    TCharaFaceItem* AddFace(const QString& Name, const QList<QPair<QString, QString>>& Pairs = {})
    {
        TCharaFaceItem* f = FFaces.AddNew();
        f->SetName(Name);
        for (const auto& [element, part] : Pairs) {
            TListViewFacePart* p = f->Faces()->AddNew();
            p->FElement = element;
            p->FPart = part;
        }
        return f;
    }
    void ShowFaces()
    {
        FFrame->ShowList(FPsd, &FFaces);
        QApplication::processEvents();
    }
    TListViewFace* View() const { return FFrame->FListView; }
    TFaceElementEditPanel* Rows() const { return FFrame->FFrameEdit->PanelElement(); }
    QStringList Captions() const
    {
        QStringList out;
        for (int i = 0; i < View()->Items()->Count(); ++i)
            out << View()->Items()->Item(i)->Caption();
        return out;
    }
    // Opens face Row in the editor as a double-click on its text does.
    void Edit(int Row)
    {
        View()->SetItemIndex(Row);
        ASSERT_TRUE(View()->OnDblClick);
        View()->OnDblClick(View());
    }
    // Chooses entry Index of editor row Row with one key press.
    void Choose(int Row, int Index)
    {
        QComboBox* box = Rows()->Rows(Row)->FComboBox;
        const bool down = Index > 0;
        box->setCurrentIndex(down ? Index - 1 : 1);
        box->setFocus();
        QTest::keyClick(box, down ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(box->currentIndex(), Index);
    }
    QString SavedFile() const { return QString::fromUtf8(ReadFile(FFaces.Filename())); }

    QString FPsd;
    QString FFileLayers;
    TPSDImageAviUtl2 FPicture;
    TCharaFaceList FFaces;
    std::unique_ptr<TFrameListViewFace> FFrame;
};

} // namespace

TEST_F(FaceListFrameTest, ToolBarButtonsInOrderWithTheirCaptionsHintsAndTags)
{
    struct Row
    {
        QString Caption;
        QString Hint;
        qint64 Tag;
    };
    const QList<Row> expected = {
        {u"追加"_s, QString(), 0},        {u"複製"_s, u"表情データをコピー"_s, 1}, {u"削除"_s, u"表情データを削除"_s, 2},
        {u"更新"_s, u"サムネイル表示更新"_s, 0}, {QString(), QString(), 0},             {u"上へ"_s, u"上へ移動"_s, 3},
        {u"下へ"_s, u"下へ移動"_s, 4},      {u"拡大"_s, u"サムネイル拡大"_s, 0},     {u"縮小"_s, u"サムネイル縮小"_s, 0},
    };
    TToolBar* bar = FFrame->ToolBar1;
    ASSERT_EQ(bar->ButtonCount(), expected.size());
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        SCOPED_TRACE(i);
        TToolButton* b = bar->Buttons(i);
        EXPECT_EQ(b->Style() == TToolButtonStyle::tbsSeparator, i == 4);
        EXPECT_EQ(b->Caption(), expected[i].Caption);
        EXPECT_EQ(b->Hint(), expected[i].Hint);
        EXPECT_EQ(b->Tag(), expected[i].Tag);
        if (b->Style() != TToolButtonStyle::tbsSeparator) {
            EXPECT_GE(b->ImageIndex(), 0);
        }
    }
    // As the bar is drawn, left to right: no separator right after another.
    QList<TToolButton*> drawn;
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (bar->Buttons(i)->isVisible())
            drawn << bar->Buttons(i);
    std::sort(drawn.begin(), drawn.end(), [](const TToolButton* A, const TToolButton* B) {
        return std::pair(A->y(), A->x()) < std::pair(B->y(), B->x());
    });
    for (int i = 1; i < drawn.size(); ++i)
        EXPECT_FALSE(drawn[i - 1]->Style() == TToolButtonStyle::tbsSeparator &&
                     drawn[i]->Style() == TToolButtonStyle::tbsSeparator)
            << "separators side by side at " << drawn[i]->x();
    EXPECT_EQ(bar->ButtonHeight(), 54);
    EXPECT_TRUE(bar->ShowCaptions());
    EXPECT_EQ(bar->Images()->Width(), 32);
    EXPECT_FALSE(FFrame->PanelToolButton->isVisible());
    EXPECT_EQ(FFrame->PanelToolButton->height(), 41);
    EXPECT_EQ(FFrame->PanelMenu->height(), 24);
    EXPECT_EQ(FFrame->btnClose->text(), u"閉じる"_s);
}

TEST_F(FaceListFrameTest, TaggedButtonsRunTheListCommandsAndSave)
{
    AddFace(u"a"_s);
    AddFace(u"b"_s);
    ShowFaces();
    View()->SetItemIndex(1);
    FFrame->tbUp->click();
    EXPECT_EQ(Captions(), (QStringList{u"b"_s, u"a"_s}));
    FFrame->tbDown->click();
    EXPECT_EQ(Captions(), (QStringList{u"a"_s, u"b"_s}));
    FFrame->tbCopy->click();
    EXPECT_EQ(Captions(), (QStringList{u"a"_s, u"b"_s, u"b(コピー)"_s}));
    FFrame->tsAdd->click();
    EXPECT_EQ(FFaces.Count(), 4);
    EXPECT_EQ(FFaces.Faces(2)->Name(), u"新しい表情"_s) << "inserted before the selected face";
    FFrame->tbDelete->click();
    EXPECT_EQ(Captions(), (QStringList{u"a"_s, u"b"_s, u"b(コピー)"_s}));
    EXPECT_TRUE(SavedFile().contains(u"b(コピー)"_s));
    EXPECT_FALSE(SavedFile().contains(u"新しい表情"_s));

    int zoom = -1;
    FFrame->SetOnZoomChange([&](QObject*, int Index) { zoom = Index; });
    FFrame->SetZoomIndex(1);
    EXPECT_EQ(zoom, -1) << "setting the step raises nothing";
    FFrame->tbZoomIn->click();
    EXPECT_EQ(zoom, 2);
    FFrame->tbZoomOut->click();
    EXPECT_EQ(zoom, 1);
}

TEST_F(FaceListFrameTest, ShowListGivesThePicturesOwnElementsAndANewFaceToAnEmptyList)
{
    // An element file that differs from the picture is not what the editor
    // lists.
    FPicture.Elements()->Items(0)->SetCaption(u"目"_s);
    ShowFaces();
    EXPECT_EQ(FFrame->FFrameEdit->Elements(), FPicture.Elements());
    EXPECT_EQ(FFrame->Faces(), &FFaces);
    ASSERT_EQ(FFaces.Count(), 1);
    EXPECT_EQ(FFaces.Faces(0)->Name(), u"新しい表情"_s);
    EXPECT_EQ(Captions(), QStringList{u"新しい表情"_s});
    EXPECT_FALSE(QFile::exists(FFaces.Filename())) << "not saved until a change";
    EXPECT_TRUE(FFrame->PanelView->isVisible());
    EXPECT_FALSE(FFrame->PanelEdit->isVisible());
    EXPECT_FALSE(View()->horizontalScrollBar()->isVisible());

    // A list with faces is shown as it is.
    TCharaFaceList other;
    other.AddNew()->SetName(u"x"_s);
    FFrame->ShowList(FPsd, &other);
    EXPECT_EQ(other.Count(), 1);
    EXPECT_EQ(Captions(), QStringList{u"x"_s});
}

TEST_F(FaceListFrameTest, EditFaceStartsFromTheFilesVisibilityAndAppliesThePairs)
{
    AddFace(u"plain"_s);
    AddFace(u"shut"_s, {{u"eyes"_s, u"*shut"_s}});
    ShowFaces();
    // The shared picture shows something else before.
    TPictureParts::SetElementPart(FPicture, u"mouth"_s, u"*i"_s);
    Edit(1);
    EXPECT_TRUE(FFrame->PanelEdit->isVisible());
    EXPECT_FALSE(FFrame->PanelView->isVisible());
    ASSERT_TRUE(FFrame->FFormPreview);
    EXPECT_TRUE(FFrame->FFormPreview->isVisible());
    EXPECT_EQ(FFrame->FFormPreview->PsdImage(), &FPicture);
    TPSDImageAviUtl2 expected;
    expected.LoadFromFile(FPsd);
    TPictureParts::SetElementPart(expected, u"eyes"_s, u"*shut"_s);
    EXPECT_EQ(FPicture.LayerVisibleString(), expected.LayerVisibleString());
    EXPECT_EQ(FFrame->FFrameEdit->Faces(), FFaces.Faces(1)->Faces());
    ASSERT_EQ(Rows()->RowCount(), 2);
    EXPECT_EQ(Rows()->Rows(0)->FComboBox->currentText(), u"shut"_s);
    EXPECT_EQ(Rows()->Rows(1)->FComboBox->currentText(), u"(なし)"_s);

    // 閉じる returns to list mode and hides the preview.
    QTest::mouseClick(FFrame->btnClose, Qt::LeftButton);
    EXPECT_FALSE(FFrame->PanelEdit->isVisible());
    EXPECT_TRUE(FFrame->PanelView->isVisible());
    EXPECT_FALSE(FFrame->FFormPreview->isVisible());
    EXPECT_EQ(FPicture.LayerVisibleString(), expected.LayerVisibleString()) << "list mode keeps the last state";
}

TEST_F(FaceListFrameTest, AChangeNamesTheFaceAfterItsSwitchedOnLayersAndSavesAtOnce)
{
    AddFace(u"first"_s);
    AddFace(u"新しい表情"_s);
    ShowFaces();
    Edit(1);
    const QString keyBefore = View()->CacheKey(1);

    Choose(0, 2); // "+*wink", hidden in the file
    EXPECT_EQ(FFaces.Faces(1)->Name(), u"wink"_s);
    EXPECT_EQ(Captions(), (QStringList{u"first"_s, u"wink"_s}));
    const QString saved = SavedFile();
    EXPECT_TRUE(saved.contains(u"Name=wink"_s)) << saved.toStdString();
    EXPECT_TRUE(saved.contains(u"+*wink"_s));
    EXPECT_NE(View()->CacheKey(1), keyBefore);

    Choose(1, 2); // mouth "*i", hidden in the file too
    EXPECT_EQ(FFaces.Faces(1)->Name(), u"wink i"_s) << "in tree order";

    // Back to parts the file shows: no part to be named after, and the face
    // is the plain new face again, shown and saved as such.
    Choose(0, 1);
    Choose(1, 0);
    EXPECT_EQ(FFaces.Faces(1)->Name(), u"新しい表情"_s);
    EXPECT_EQ(Captions(), (QStringList{u"first"_s, u"新しい表情"_s}));
    EXPECT_TRUE(SavedFile().contains(u"Name=新しい表情\r\n"_s));
    EXPECT_EQ(FPicture.LayerVisibleString(), FFileLayers);
}

// A face added (追加) and made while the disk is full: the first save that
// fails is shown over the page, naming the face file and the reason in
// Japanese, and the next one failing alike is not shown again; the face
// stays, and the next save once there is room keeps it.
TEST_F(FaceListFrameTest, FacesThatCannotBeSavedAreShownAndTheNextSaveKeepsThem)
{
    AddFace(u"first"_s);
    ShowFaces();
    View()->SetItemIndex(0);
    const QString shown = u"保存できませんでした。\n"_s + FFaces.Filename() + u"\nディスクの空き容量が足りません"_s;
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure full(ENOSPC, GetAppFolderRoot());
        QTest::mouseClick(FFrame->tsAdd, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(runner.Messages, QStringList{shown});
        Edit(0);
        Choose(0, 2); // "+*wink"
        QApplication::processEvents();
        EXPECT_EQ(runner.Messages, QStringList{shown});
    }
    EXPECT_EQ(Captions(), (QStringList{u"wink"_s, u"first"_s}));
    EXPECT_FALSE(QFile::exists(FFaces.Filename()));

    Choose(1, 2); // mouth "*i"
    QApplication::processEvents();
    EXPECT_EQ(runner.Messages.size(), 1);
    const QString saved = SavedFile();
    EXPECT_TRUE(saved.contains(u"Name=wink i"_s)) << saved.toStdString();
    EXPECT_TRUE(saved.contains(u"Name=first"_s)) << saved.toStdString();
}

TEST_F(FaceListFrameTest, APressWritesTheFaceObjectOfThePressedFace)
{
    AddFace(u"plain"_s);
    AddFace(u"shut"_s, {{u"eyes"_s, u"*shut"_s}, {u"mouth"_s, u"*i"_s}});
    ShowFaces();
    ASSERT_TRUE(FFrame->FDrag->OnDragRequest);

    // No selection: nothing offered, nothing written.
    View()->SetItemIndex(-1);
    QStringList files{u"stale"_s};
    FFrame->DoDragRequest(files);
    EXPECT_EQ(files, QStringList{u"stale"_s});
    EXPECT_FALSE(QFile::exists(TempObject()));

    // Whatever an earlier drag left there is replaced.
    WriteFile(TempObject().mid(Home().size() + 1), "old");
    View()->SetItemIndex(0);
    // A press on a face not selected yet offers that face, also when no
    // drag follows.
    PressRow(View(), 1);
    EXPECT_EQ(View()->ItemIndex(), 1);
    EXPECT_EQ(ReadFile(TempObject()), Crlf(R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=表情設定@Quillmar_Script
表情=[0]\nElement=eyes\nPart=*shut\n[1]\nElement=mouth\nPart=*i\n
)"));

    files.clear();
    View()->SetItemIndex(0);
    FFrame->FDrag->OnDragRequest(FFrame->FDrag, files);
    EXPECT_EQ(files, QStringList{TempObject()});
    EXPECT_EQ(ReadFile(TempObject()), Crlf(R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=表情設定@Quillmar_Script
表情=
)"));
}

TEST_F(FaceListFrameTest, ThePreviewWindowIsMadeAnewWhenClosedAndFreedWithTheFrame)
{
    AddFace(u"a"_s);
    ShowFaces();
    Edit(0);
    QPointer<TFormPSDPreview> first = FFrame->FFormPreview.data();
    ASSERT_TRUE(first);
    first->close();
    ProcessDeferredDeletes();
    EXPECT_TRUE(first.isNull());
    // Closing the editor with the window gone is fine; editing again makes
    // a new window that shows the shared picture.
    FFrame->ViewChange(false);
    Edit(0);
    QPointer<TFormPSDPreview> second = FFrame->FFormPreview.data();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->PsdImage(), &FPicture);

    FFrame.reset();
    EXPECT_TRUE(second.isNull()) << "freed with the frame";
    ProcessDeferredDeletes();
}
