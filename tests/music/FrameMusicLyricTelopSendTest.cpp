// The lyric-telop send sub-page: its layer list, and the one object it
// creates in the host or drags out as the alias file.
#include "music/FrameMusicLyricTelopSend.h"

#include "host/AviUtl2Plugin.h"
#include "music/render/MusicLyricTelop.h"
#include "support/AliasManagerFixture.h"
#include "support/SimHost.h"
#include "support/TestWindow.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class FrameMusicLyricTelopSendTest : public AliasManagerTest
{
protected:
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        FTelop.SetFilename(HomePath(u"Quillmar/Music/p/LyricTelopData.Ini"_s));
        FTelop.LoadFromStrings(nullptr);
        FTelop.Rows()->AddNew();
        // One line whose last group ends at 60 s; the default row shows it
        // 0.2 s longer, and the object lasts one second more.
        FTelop.UpdateFromLyrics({u"うた"_s});
        TMusicLyricTelopGroupItem* last = FTelop.Syncs()->GetGroups(FTelop.Syncs()->Count() - 1);
        last->SetStartSec(59.0);
        last->SetEndSec(60.0);
        FFrame = std::make_unique<TFrameMusicLyricTelopSend>();
        FFrame->ShowSend(FMusicFile, &FTelop);
    }
    void TearDown() override
    {
        GAviUtl2Plugin = false;
        EditHandle = nullptr;
        FFrame.reset();
        AliasManagerTest::TearDown();
    }

public:
    // The object: the base input of the telop's size and length, then the
    // lyric-telop filter naming the music file and the document file.
    QString ExpectedAlias() const
    {
        return Crlf(R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=動画ファイル
再生位置=0.000,33333.300,再生範囲,0
再生速度=100.00
ファイル=歌詞テロップ:1920_1080_61.2_30_1.quillmarbase
トラック=0
ループ再生=0
音声付き=0
YUV=
[0.1]
effect.name=映像再生
X=0.00
Y=0.00
Z=0.00
中心X=0.00
中心Y=0.00
中心Z=0.00
X軸回転=0.00
Y軸回転=0.00
Z軸回転=0.00
拡大率=100.000
縦横比=0.000
透明度=0.00
[0.2]
effect.name=Quillmar LyricTelop
音楽ファイル=%1
歌詞テロップファイル=%2
)")
            .arg(FMusicFile, FTelop.Filename());
    }

    const QString FMusicFile = u"/music/曲 1.wav"_s;
    TMusicLyricTelop FTelop;
    std::unique_ptr<TFrameMusicLyricTelopSend> FFrame;
};

TEST_F(FrameMusicLyricTelopSendTest, PartsAndTheLayerList)
{
    EXPECT_EQ(FFrame->Panel1->text(), u"出力先レイヤー"_s);
    EXPECT_EQ(FFrame->Panel1->height(), 17);
    EXPECT_EQ(FFrame->LBoxLayer->height(), 97);
    EXPECT_EQ(FFrame->Button1->text(), u"指定レイヤーに送信"_s);
    EXPECT_EQ(FFrame->Button1->height(), 25);
    // Shown twice, the list still holds each layer once.
    FFrame->ShowSend(FMusicFile, &FTelop);
    ASSERT_EQ(FFrame->LBoxLayer->Count(), 100);
    EXPECT_EQ(FFrame->LBoxLayer->ItemText(0), u"レイヤー 1"_s);
    EXPECT_EQ(FFrame->LBoxLayer->ItemText(99), u"レイヤー 100"_s);
    EXPECT_EQ(FFrame->LyricTelop(), &FTelop);
    EXPECT_EQ(FFrame->SongFileName(), FMusicFile);
}

TEST_F(FrameMusicLyricTelopSendTest, SendCreatesOneObjectAfterTheCursor)
{
    TSimHost host;
    EditHandle = host.Handle();
    // The page as the plug-in makes it: inside the host from the start.
    GAviUtl2Plugin = true;
    FFrame = std::make_unique<TFrameMusicLyricTelopSend>();
    FFrame->ShowSend(FMusicFile, &FTelop);
    host.CursorFrame = 100;
    ASSERT_TRUE(ShowAndWait(FFrame.get()));
    // A stale object in the builder is not sent along.
    AliasManager->AddBase();
    FFrame->LBoxLayer->SetItemIndex(2);
    ASSERT_EQ(FFrame->LBoxLayer->ItemText(2), u"レイヤー 3"_s);
    QTest::mouseClick(FFrame->Button1, Qt::LeftButton);
    ASSERT_EQ(host.ObjectCount(), 1);
    const TSimHost::TObject* o = host.Object(host.HandleOf(1));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Layer, 2);
    EXPECT_EQ(o->Start, 101);
    EXPECT_EQ(o->End, 101);
    EXPECT_EQ(o->Alias, ExpectedAlias()) << o->Alias.toStdString();

    // Nothing selected: the host chooses the layer.
    FFrame->LBoxLayer->SetItemIndex(-1);
    host.Log.clear();
    QTest::mouseClick(FFrame->Button1, Qt::LeftButton);
    const QStringList creates = host.Log.filter(u"create_object_from_alias"_s);
    ASSERT_EQ(creates.size(), 1);
    EXPECT_TRUE(creates[0].endsWith(u", -1, 101, 101)"_s)) << creates[0].toStdString();
}

TEST_F(FrameMusicLyricTelopSendTest, DraggingOutSavesTheObjectAsTheAliasFile)
{
    TDragShellFile* drag = FFrame->Drag();
    ASSERT_TRUE(drag->OnDragRequest);
    QStringList files{u"stale"_s, u"other"_s};
    drag->OnDragRequest(drag, files);
    ASSERT_EQ(files, QStringList{AliasManager->FileName()});
    EXPECT_TRUE(files[0].endsWith(u"/Temp/Temp.object"_s)) << files[0].toStdString();
    EXPECT_EQ(QString::fromUtf8(SavedBytes()), ExpectedAlias());
    // Without a host nothing is sent, and nothing fails.
    FFrame->LBoxLayer->SetItemIndex(0);
    FFrame->Button1Click();
}

} // namespace
