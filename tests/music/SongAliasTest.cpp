// The song-input object over the music tool's lip-sync rows.
#include "music/song/MusicLipSync.h"
#include "support/AliasManagerFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A new row defaults to track 1 with an empty caption. InsertNew(0) puts the second row ahead of
// the first, so the first row moves to index 1. With two rows, index 2 is out of range and throws.
// The text form gives each row a "[n]" section with CRLF line ends.
TEST(MusicLipSync, NewRowsFollowTrackOne)
{
    TMusicLipSyncList list;
    TMusicLipSyncItem* item = list.AddNew();
    EXPECT_EQ(item->TrackIndex(), 1);
    EXPECT_EQ(item->Caption(), QString());
    EXPECT_EQ(list.InsertNew(0)->TrackIndex(), 1);
    EXPECT_EQ(list.GetLipSyncs(1), item);
    EXPECT_THROW(list.GetLipSyncs(2), EArgumentOutOfRangeException);
    EXPECT_EQ(list.SerializeToText(), u"[0]\r\nTrackIndex=1\r\nCaption=\r\nHint=\r\n[1]\r\nTrackIndex=1\r\nCaption=\r\nHint=\r\n"_s);
}

TEST_F(AliasManagerTest, SongInputGoldenFileFromALipSyncRow)
{
    TMusicLipSyncItem row;
    row.SetTrackIndex(4);
    TAliasManagerScriptSong* song = AliasManager->AddSong();
    song->SetFileName(u"C:\\Music\\歌.txt"_s);
    song->SetLipSync(&row);
    song->SetLayer(1);
    song->SetFrameStart(0);
    song->SetFrameEnd(900);
    // SaveToAlias produces the bytes that SavedBytes returns. Crlf turns the raw string's line
    // breaks into CRLF. Layer and frame come from the song's setters, and トラック comes from the
    // row's TrackIndex of 4.
    AliasManager->SaveToAlias();
    EXPECT_EQ(SavedBytes(), Crlf(R"(
[0]
layer=1
frame=0,900
[0.0]
effect.name=ソング入力@Quillmar_Script
ファイル=C:\Music\歌.txt
トラック=4
)").toUtf8());
}
