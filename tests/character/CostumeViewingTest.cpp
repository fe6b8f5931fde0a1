// The costume editor's part pages show parts in the preview without
// touching the character picture or the costume: the user clicks the page
// buttons and the parts in the character window, and the preview shows on
// every page what the picture would show with those parts switched on; the
// window's picture (its visibility and its bitmap) and the saved costume stay
// as they were, also when the window is closed in the middle of viewing.
#include "CharaWindowFixture.h"
#include "character/CharaPSDList.h"
#include "character/FramePSDPreview.h"
#include "character/PSDImageAviUtl2_p.h"

#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two elements of "*" parts, a ribbon the file hides and the body.
const QList<TLayerNode> Chara = {L(u"+ribbon"_s, false),
                                 G(u"eyes"_s, {L(u"*open"_s), L(u"*half"_s, false), L(u"*closed"_s, false)}),
                                 G(u"mouth"_s, {L(u"*shut"_s), L(u"*smile"_s, false)}), L(u"body"_s)};

class CostumeViewingTest : public CharaWindowTest
{
protected:
    void SetUp() override
    {
        CharaWindowTest::SetUp();
        Psd = WritePicture(Chara, u"chara.psd"_s);
        // The costume shows the ribbon, mirrored as the host draws it, and is
        // on disk before the window opens.
        TPSDImageAviUtl2 file;
        file.LoadFromFile(Psd);
        ASSERT_EQ(file.LoadError(), QString());
        TPsdFileTree* ribbon = Node(file, u"+ribbon"_s);
        ASSERT_NE(ribbon, nullptr);
        ribbon->SetVisible(true);
        Layers = file.LayerVisibleString();
        TCharaPSDList costumes;
        costumes.SetFileName(CostumeFile());
        TCharaPSDItem* costume = costumes.AddNew();
        costume->SetName(u"ribbon"_s);
        costume->Dress()->FLayerStr = Layers;
        costume->Base()->FInversion = 1;
        costumes.SaveToFile();
        ListCharas({Psd});
    }

    static QString CostumeFile() { return GetAppFilePath(u"Chara"_s, u"chara.Ini"_s); }
    // The costume as the file holds it now: its layers and its name.
    static QStringList Saved()
    {
        TCharaPSDList saved;
        saved.SetFileName(CostumeFile());
        saved.LoadFromFile();
        if (saved.Count() != 1)
            return {u"costumes: %1"_s.arg(saved.Count())};
        return {saved.PSDs(0)->Dress()->LayerStr(), saved.PSDs(0)->Name()};
    }

    // The window with its costume open in the editor and the preview shown.
    TFrameListViewCharaPSD* OpenEditor()
    {
        Window = Open<TFormChara>();
        TFrameListViewCharaPSD* costumes = Window->FramePSD();
        costumes->FListView->SetItemIndex(0);
        costumes->ListClick();
        costumes->ViewChange(true);
        QApplication::processEvents();
        EXPECT_TRUE(costumes->FFormPreview && costumes->FFormPreview->isVisible());
        return costumes;
    }
    TFramePSDPreview* Preview() const { return Window->FramePSD()->FFormPreview->FramePreview(); }
    TFrameCharaPSDEdit* Editor() const { return Window->FramePSD()->FFrameEdit; }

    // A left click on page button Index of the editor's tool bar.
    void ClickPage(int Index)
    {
        TToolButton* button = Editor()->ToolBar1->Buttons(Index);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(Editor()->TBarManager()->ActiveIndex(), Index);
    }
    // Left clicks on element Element and then on its part Part.
    void ClickPart(TFramePSDElementList* ElementList, TFramePSDElementPartsList* Parts, const QString& Element,
                   const QString& Part)
    {
        TPSDElementList* elements = Window->Elements();
        int e = 0;
        while (e < elements->Count() && elements->Items(e)->Name() != Element)
            ++e;
        ASSERT_LT(e, elements->Count()) << Element.toStdString();
        auto* rows = ElementList->FListBox;
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->ItemRect(e).center());
        ASSERT_EQ(Parts->Element(), Element);
        const int i = elements->Items(e)->Parts()->IndexOfName(Part);
        ASSERT_GE(i, 0) << Part.toStdString();
        QTest::mouseClick(Parts->FListBox->viewport(), Qt::LeftButton, {}, Parts->FListBox->ItemRect(i).center());
    }

    // What the preview shows once a redraw it was asked for is done; the
    // test runs the redraw instead of waiting for its timer.
    QImage Shown() const
    {
        TFramePSDPreview* preview = Preview();
        if (preview->Timer()->isActive()) {
            preview->Timer()->stop();
            preview->ShowImage();
        }
        return preview->Picture().copy();
    }
    // What the preview must show: the costume, mirrored by its setting, with
    // Parts (element, part) switched on one after another, composed from a
    // picture of its own.
    QImage Expected(const QList<QStringList>& Parts) const
    {
        TPSDImageAviUtl2 picture;
        picture.LoadFromFile(Psd);
        picture.ShowCostume(Layers, 1);
        for (const QStringList& p : Parts)
            TPictureParts::SetElementPart(picture, p[0], p[1]);
        const QImage& bitmap = picture.Bitmap();
        QImage out(Preview()->Picture().size(), QImage::Format_ARGB32);
        TFramePSDPreview::PaintCheckerboard(out);
        TFramePSDPreview::DrawPlaced(
            out, TFramePSDPreview::PlacementRect(out.width(), out.height(), bitmap.width(), bitmap.height(), 1),
            bitmap);
        return out;
    }

    QString Psd;
    QString Layers;
    TFormChara* Window = nullptr;
};

TEST_F(CostumeViewingTest, EveryPageShowsWhatItShowedAndThePictureAndTheCostumeStay)
{
    TFrameListViewCharaPSD* costumes = OpenEditor();
    TPSDImageAviUtl2* picture = Window->PsdImage();
    ASSERT_EQ(picture->LayerVisibleString(picture->View()), Layers);
    const TPSDImageView own = picture->View();
    const qint64 bitmap = picture->Bitmap().cacheKey();
    const QStringList saved = Saved();
    ASSERT_EQ(saved, QStringList({Layers, u"ribbon"_s}));

    const QImage costume = Shown();
    ASSERT_FALSE(costume.isNull());
    ASSERT_EQ(costume, Expected({}));
    TFrameCharaPSDLipTalk* lipTalk = Editor()->FFrameLipTalk;
    TFrameCharaPSDAnimeParts* picker = Editor()->FFrameAnime->FFrameParts;
    const QStringList closed = {u"eyes"_s, u"*closed"_s};
    const QStringList smile = {u"mouth"_s, u"*smile"_s};
    struct TStep
    {
        const char* What;
        std::function<void()> Do;
        QList<QStringList> Parts; // shown on top of the costume
    };
    const TStep steps[] = {
        {"目パチ・口パク shows the costume", [&] { ClickPage(1); }, {}},
        {"a part clicked there", [&] { ClickPart(lipTalk->FFrameElement, lipTalk->FFrameParts, closed[0], closed[1]); },
         {closed}},
        {"アニメーション goes on showing it", [&] { ClickPage(2); }, {closed}},
        {"a part clicked in the part picker adds to it",
         [&] { ClickPart(picker->FFrameElement, picker->FFrameParts, smile[0], smile[1]); },
         {closed, smile}},
        {"設定 shows the costume again", [&] { ClickPage(3); }, {}},
        {"目パチ・口パク starts from the costume again", [&] { ClickPage(1); }, {}},
        {"a state stepped to on the eye strip",
         [&] {
             // The closed eyes are assigned, the open ones clicked, and the
             // strip steps to the closed state again.
             ClickPart(lipTalk->FFrameElement, lipTalk->FFrameParts, closed[0], closed[1]);
             lipTalk->MenuEye1->trigger();
             ClickPart(lipTalk->FFrameElement, lipTalk->FFrameParts, u"eyes"_s, u"*open"_s);
             lipTalk->FFrameTestEye->SetIndex(2);
             lipTalk->FFrameTestEye->SetIndex(0);
         },
         {closed}},
        {"服装 shows the costume again", [&] { ClickPage(0); }, {}},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.What);
        s.Do();
        EXPECT_EQ(Shown(), Expected(s.Parts));
        EXPECT_EQ(Shown() == costume, s.Parts.isEmpty());
        EXPECT_EQ(picture->View(), own) << "the picture's visibility is the costume's";
        EXPECT_EQ(picture->Bitmap().cacheKey(), bitmap) << "the picture's bitmap was not drawn again";
        EXPECT_EQ(Window->CharaPSDs()->PSDs(0)->Dress()->LayerStr(), Layers);
        const QStringList now = Saved();
        EXPECT_EQ(now.value(0), Layers) << "the saved costume keeps its layers";
        EXPECT_EQ(now.value(1), u"ribbon"_s);
    }
    EXPECT_NE(Window->CharaPSDs()->PSDs(0)->EyeSyncBlink()->FEye1, 0) << "the assignment was made";
    EXPECT_EQ(costumes->FFormPreview->PsdImage(), picture);
}

TEST_F(CostumeViewingTest, ClosingTheWindowWhileViewingKeepsTheCostume)
{
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        OpenEditor();
        ClickPage(page);
        TFramePSDElementList* elements = page == 1 ? Editor()->FFrameLipTalk->FFrameElement
                                                   : Editor()->FFrameAnime->FFrameParts->FFrameElement;
        TFramePSDElementPartsList* parts = page == 1 ? Editor()->FFrameLipTalk->FFrameParts
                                                     : Editor()->FFrameAnime->FFrameParts->FFrameParts;
        ASSERT_NO_FATAL_FAILURE(ClickPart(elements, parts, u"eyes"_s, u"*closed"_s));
        ASSERT_EQ(Shown(), Expected({{u"eyes"_s, u"*closed"_s}}));
        Close(Window);
        EXPECT_EQ(Saved(), QStringList({Layers, u"ribbon"_s}));

        // Opened again, the costume shows as it was saved.
        OpenEditor();
        EXPECT_EQ(Window->PsdImage()->LayerVisibleString(Window->PsdImage()->View()), Layers);
        EXPECT_EQ(Shown(), Expected({}));
        Close(Window);
    }
}

} // namespace
