// One decoded picture per file: opening a character reads its PSD file once,
// in the character window and in the face window, and the window's lists
// (characters, costumes, faces) draw their thumbnails from that picture;
// dragging a costume's picture draws it into a composition of its own,
// leaving the window's picture as it was. A picture dropped on the window is
// read once for its check and the character the drop opens.
#include "CharaWindowFixture.h"
#include "support/FileDrop.h"
#include "support/ProcessReads.h"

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

// A PSD file dropped on the character window, as its first character: the
// drop's check that it can be read and the character the drop opens read
// its bytes once between them (what the process reads, counted by the
// system, stays within one and a half times the file, the list and
// settings files the drop writes and reads included), and the character
// shows the file.
TEST_F(CharaWindowTest, ADroppedPictureIsReadOnceForItsCheckAndTheCharacterItOpens)
{
    // Layers of a few megabytes, so that a second read shows far above the
    // small files around the drop.
    psd::Builder b;
    b.Width = 1024;
    b.Height = 512;
    int counter = 0;
    b.Layers = PictureLayers(Picture, counter);
    QImage body(1024, 512, QImage::Format_ARGB32);
    body.fill(QColor(90, 140, 200, 255));
    b.Layers.prepend(psd::ImageLayer(body, 0, 0, psd::Raw, 8, "body"));
    const QString a = WriteFile(u"drop/a.psd"_s, b.Build());
    const qint64 size = QFileInfo(a).size();
    ASSERT_GT(size, 2 << 20);
    ListCharas({});
    TFormChara* chara = Open<TFormChara>();
    ASSERT_EQ(chara->Charas()->Count(), 0);

    const qint64 opens = TPSDImage::FileOpens();
    const qint64 before = ProcessReadBytes();
    if (before < 0)
        GTEST_SKIP() << "the system does not count the bytes read here";
    ASSERT_TRUE(DropFilesOn(chara, {a}));
    WaitForThumbnails(chara->FrameList()->FListView);
    WaitForThumbnails(chara->FramePSD()->FListView);
    const qint64 read = ProcessReadBytes() - before;

    ASSERT_EQ(chara->Charas()->Count(), 1);
    EXPECT_EQ(chara->PsdImage()->FileName(), a);
    EXPECT_EQ(chara->PsdImage()->LoadError(), QString());
    EXPECT_EQ(chara->PsdImage()->Width(), 1024);
    EXPECT_GT(chara->PsdImage()->Elements()->Count(), 0);
    EXPECT_EQ(Status(chara->FrameList()), QString());
    EXPECT_EQ(TPSDImage::FileOpens() - opens, 1) << "opens of a.psd";
    EXPECT_LE(read, size * 3 / 2) << "bytes read for a file of " << size;
    EXPECT_GE(read, size * 9 / 10) << "the file was not read";
}

} // namespace
