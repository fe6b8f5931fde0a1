// One decoded picture per file: opening a character reads its PSD file once,
// in the character window and in the face window, and the window's lists
// (characters, costumes, faces) draw their thumbnails from that picture;
// dragging a costume's picture draws it into a composition of its own,
// leaving the window's picture as it was.
#include "CharaWindowFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QList<TLayerNode> Picture = {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)}),
                                   G(u"mouth"_s, {L(u"*a"_s), L(u"*n"_s, false)}), L(u"body"_s)};

// Waits until every row of View has its thumbnail.
void WaitForThumbnails(TPSDThumbnailListView* View)
{
    SettleThumbnails(View);
    for (int i = 0; i < View->Items()->Count(); ++i)
        EXPECT_TRUE(View->IsThumbReady(i)) << i;
}

TEST_F(CharaWindowTest, OpeningACharacterReadsItsFileOnceInEitherWindow)
{
    const QString a = WritePicture(Picture, u"a.psd"_s);
    ListCharas({a});

    // The character window, its costume page and its face page, every
    // thumbnail drawn (none is in the cache yet).
    qint64 before = TPSDImage::FileOpens();
    TFormChara* chara = Open<TFormChara>();
    ASSERT_EQ(chara->PsdImage()->FileName(), a);
    WaitForThumbnails(chara->FrameList()->FListView);
    WaitForThumbnails(chara->FramePSD()->FListView);
    chara->ToolButton2->click();
    QApplication::processEvents();
    WaitForThumbnails(chara->FrameFace()->FListView);
    EXPECT_EQ(TPSDImage::FileOpens() - before, 1) << "opens of a.psd by the character window";

    // The costume's picture dragged: composed apart, the window's picture
    // neither read again nor drawn again.
    chara->ToolButton1->click();
    QApplication::processEvents();
    chara->FramePSD()->FListView->SetItemIndex(0);
    chara->FramePSD()->tbPSD->SetDown(false);
    chara->FramePSD()->tbWear->SetDown(false);
    chara->FramePSD()->tbPicture->SetDown(true);
    const qint64 shown = chara->PsdImage()->Bitmap().cacheKey();
    const QString own = chara->PsdImage()->LayerVisibleString();
    before = TPSDImage::FileOpens();
    QStringList files;
    chara->FramePSD()->DoDragRequest(files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_FALSE(QImage(files[0]).isNull());
    EXPECT_EQ(TPSDImage::FileOpens(), before);
    EXPECT_EQ(chara->PsdImage()->Bitmap().cacheKey(), shown);
    EXPECT_EQ(chara->PsdImage()->LayerVisibleString(), own);
    Close(chara);

    // The face window, with its face list drawn.
    before = TPSDImage::FileOpens();
    TFormCharaFace* face = Open<TFormCharaFace>();
    ASSERT_EQ(face->PsdImage()->FileName(), a);
    WaitForThumbnails(face->FrameList()->FListView);
    WaitForThumbnails(face->FrameFace()->FListView);
    EXPECT_EQ(TPSDImage::FileOpens() - before, 1) << "opens of a.psd by the face window";
    Close(face);
}

} // namespace
