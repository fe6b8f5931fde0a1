// The lip-sync page: its items per project, the lyric line of the chosen
// track, saving on a grid change, the list commands and the drag's object.
#include "controls/ListViewEditPlugin.h"
#include "controls/OwedSaves.h"
#include "controls/Startup.h"
#include "music/FrameMusicLipSync.h"
#include "music/song/SongData.h"
#include "support/AliasManagerFixture.h"
#include "support/DebugCapture.h"
#include "support/InjectedWriteFailure.h"
#include "support/DragPress.h"
#include "support/SmfBuilder.h"
#include "support/TestDialogRunner.h"
#include "support/TestWindow.h"
#include "LipSyncGridDriver.h"
#include "../controls/ListBoxTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The page, shown, over projects in the temporary data folder's "Music".
class FrameMusicLipSyncTest : public AliasManagerTest
{
protected:
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        ControlsStartup(TControlsDeliverable::Desktop);
        FMusic = HomePath(u"Music/"_s);
        FFrame = std::make_unique<TFrameMusicLipSync>();
        FFrame->resize(400, 480);
        ASSERT_TRUE(ShowAndWait(FFrame.get()));
        FFrame->activateWindow();
    }
    void TearDown() override
    {
        // What a test left owed is not written at the page's end below.
        ForgetOwedSaves();
        FFrame.reset();
        ControlsShutdown();
        AliasManagerTest::TearDown();
    }

public:
    // A project in folder Folder (created) whose music file is Music.
    std::unique_ptr<TMusicProjectItem> Project(const QString& Folder, const QString& Music = u"/songs/曲.mid"_s)
    {
        auto p = std::make_unique<TMusicProjectItem>();
        p->SetFolderName(Folder);
        p->SetMusicFileName(Music);
        EXPECT_TRUE(QDir().mkpath(FMusic + Folder));
        return p;
    }
    QString LipSyncFile(const QString& Folder) const { return FMusic + Folder + u"/LipSync.Ini"_s; }
    TListBoxRTTIEditColor<TMusicLipSyncItem>* Box() const { return FFrame->FFrameList->FListBox; }
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < Box()->Count(); ++i)
            rows << Box()->ItemText(i);
        return rows;
    }
    // The drop-down text the grid shows for the track row.
    QString TrackCell() const
    {
        TListViewRTTI* grid = FFrame->FPaneConfig->ListView();
        TListViewRowItem* row = grid->GetRTTINames(u"TrackIndex"_s);
        const int index = grid->Propertys()->GetValue(u"TrackIndex"_s).toInt();
        return row->Caption() + u'=' + row->Strings()[index];
    }
    // Picks entry Index of the track row's drop-down, as a user would.
    void ChooseTrack(int Index) { ChooseLipSyncTrack(FFrame.get(), Index); }

    QString FMusic;
    TSongData FSong;
    std::unique_ptr<TFrameMusicLipSync> FFrame;
};

} // namespace

TEST_F(FrameMusicLipSyncTest, NewProjectShowsTheDefaultItemOnTrackOne)
{
    auto p = Project(u"p1"_s);
    FFrame->ShowList(FMusic, p.get(), &FSong);
    EXPECT_EQ(Rows(), QStringList{u"新しい同期データ"_s});
    EXPECT_EQ(FFrame->FFrameList->ItemIndex(), 0);
    EXPECT_EQ(TrackCell(), u"トラック=トラック 1"_s);
    // One row only: caption and hint are not in the grid.
    EXPECT_EQ(FFrame->FPaneConfig->ListView()->Items()->Count(), 1);
    EXPECT_EQ(FFrame->FPaneConfig->ListView()->GetRTTINames(u"TrackIndex"_s)->Strings().Count(), 100);
    EXPECT_EQ(FFrame->EditLyric->text(), QString());
    EXPECT_TRUE(FFrame->EditLyric->isReadOnly());
    // Not saved until something changes.
    EXPECT_FALSE(QFile::exists(LipSyncFile(u"p1"_s)));

    // The layout and the list's settings.
    EXPECT_EQ(FFrame->PanelLyric->height(), 41);
    EXPECT_EQ(FFrame->Splitter1->handleWidth(), 6);
    EXPECT_TRUE(FFrame->FFrameList->PanelTool->isHidden());
    EXPECT_TRUE(Box()->MultiSelect());
    EXPECT_EQ(Box()->ItemHeight(), 24);
    EXPECT_EQ(Box()->MinItemCount(), 1);
    TToolBar* bar = FFrame->FFrameList->ToolBar1;
    QStringList buttons;
    for (int i = 0; i < bar->ButtonCount(); ++i)
        buttons << bar->Buttons(i)->Caption() + u'/' + bar->Buttons(i)->Hint();
    EXPECT_EQ(buttons, (QStringList{u"新規/"_s, u"コピー/"_s, u"削除/削除する"_s, u"/"_s, u"上へ/上へ移動"_s,
                                    u"下へ/下へ移動"_s}));
    EXPECT_EQ(bar->ButtonWidth(), 39);
    EXPECT_EQ(bar->ButtonHeight(), 54);
}

TEST_F(FrameMusicLipSyncTest, LyricsOfTheItemsTrackFromASecondTrackChunk)
{
    using namespace smf;
    const QByteArray file = Header(1, 2, 480) + Track(Tempo(0, 500000) + EndOfTrack())
                            + Track(Lyric(0, "\xe3\x81\x82") + NoteOn(0, 60, 100) + NoteOff(240, 60)
                                    + Lyric(0, "\xe3\x81\x8b\xe3\x81\x84") + NoteOn(0, 62, 100) + NoteOff(240, 62)
                                    + Lyric(0, "la") + NoteOn(0, 64, 100) + NoteOff(240, 64) + EndOfTrack());
    const QString path = WriteFile(u"songs/s.mid"_s, file);
    ASSERT_TRUE(FSong.LoadFromMusicFile(path));
    auto p = Project(u"p1"_s, path);
    FFrame->ShowList(FMusic, p.get(), &FSong);
    EXPECT_EQ(FFrame->EditLyric->text(), u"あかいla"_s);

    // A track the song does not have: an empty line.
    ChooseTrack(5);
    EXPECT_EQ(FFrame->LipSyncs()->GetLipSyncs(0)->TrackIndex(), 5);
    EXPECT_EQ(FFrame->EditLyric->text(), QString());
    ChooseTrack(1);
    EXPECT_EQ(FFrame->EditLyric->text(), u"あかいla"_s);
}

TEST_F(FrameMusicLipSyncTest, GridChangeSavesTheListAndEachProjectStartsFromItsOwnFile)
{
    auto full = Project(u"full"_s);
    WriteFile(u"Music/full/LipSync.Ini"_s,
              "[0]\r\nCaption=一\r\nTrackIndex=2\r\n[1]\r\nCaption=二\r\nTrackIndex=3\r\n[2]\r\nCaption=三\r\n");
    FFrame->ShowList(FMusic, full.get(), &FSong);
    EXPECT_EQ(Rows(), (QStringList{u"一"_s, u"二"_s, u"三"_s}));
    EXPECT_EQ(TrackCell(), u"トラック=トラック 2"_s);

    // Another line, then a change in the grid: the file holds every item.
    ClickRow(Box(), 1);
    EXPECT_EQ(TrackCell(), u"トラック=トラック 3"_s);
    ChooseTrack(7);
    EXPECT_EQ(ReadFile(LipSyncFile(u"full"_s)),
              u"\uFEFF[0]\r\nTrackIndex=2\r\nCaption=一\r\nHint=\r\n[1]\r\nTrackIndex=7\r\nCaption=二\r\nHint=\r\n"
              "[2]\r\nTrackIndex=1\r\nCaption=三\r\nHint=\r\n"_s.toUtf8());
    EXPECT_EQ(TrackCell(), u"トラック=トラック 7"_s);

    // A project without a file shows the default item, not the items above;
    // its first save writes only its own item.
    auto empty = Project(u"empty"_s);
    FFrame->ShowList(FMusic, empty.get(), &FSong);
    EXPECT_EQ(Rows(), QStringList{u"新しい同期データ"_s});
    EXPECT_EQ(TrackCell(), u"トラック=トラック 1"_s);
    ChooseTrack(0);
    EXPECT_EQ(ReadFile(LipSyncFile(u"empty"_s)),
              u"\uFEFF[0]\r\nTrackIndex=0\r\nCaption=新しい同期データ\r\nHint=\r\n"_s.toUtf8());

    // Back to the first project: its own file again.
    FFrame->ShowList(FMusic, full.get(), &FSong);
    EXPECT_EQ(Rows(), (QStringList{u"一"_s, u"二"_s, u"三"_s}));

    // A folder name that is not one plain name reads and writes nothing.
    WriteFile(u"LipSync.Ini"_s, "[0]\r\nCaption=outside\r\n");
    auto bad = std::make_unique<TMusicProjectItem>();
    bad->SetFolderName(u".."_s);
    FFrame->ShowList(FMusic, bad.get(), &FSong);
    EXPECT_EQ(Rows(), QStringList{u"新しい同期データ"_s});
    ChooseTrack(4);
    EXPECT_EQ(ReadFile(HomePath(u"LipSync.Ini"_s)), "[0]\r\nCaption=outside\r\n");
}

// A track chosen while the disk is full: the page says which file and why,
// the choice stays on screen and in the list, and the next change, once
// there is room, saves both.
TEST_F(FrameMusicLipSyncTest, AGridChangeThatCannotBeSavedIsShownAndTheNextSaveWritesIt)
{
    auto project = Project(u"locked"_s);
    FFrame->ShowList(FMusic, project.get(), &FSong);
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure full(ENOSPC, FMusic);
        ChooseTrack(6);
    }
    EXPECT_EQ(runner.Messages,
              QStringList{u"保存できませんでした。\n"_s + LipSyncFile(u"locked"_s) + u"\nディスクの空き容量が足りません"_s});
    EXPECT_EQ(TrackCell(), u"トラック=トラック 6"_s);
    EXPECT_FALSE(QFileInfo::exists(LipSyncFile(u"locked"_s)));

    FFrame->FFrameList->tbCopyClick();
    EXPECT_EQ(runner.Messages.size(), 1);
    TMusicLipSyncList saved;
    saved.SetFilename(LipSyncFile(u"locked"_s));
    saved.LoadFromFile();
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_EQ(saved.GetLipSyncs(0)->TrackIndex(), 6);
}

// A copy made while the disk is full: the page says which file and why,
// the copy stays in the list, owed to its file, and the tool's end writes
// it once there is room.
TEST_F(FrameMusicLipSyncTest, ACopyThatCannotBeSavedIsShownAndStaysOwed)
{
    auto project = Project(u"locked"_s);
    FFrame->ShowList(FMusic, project.get(), &FSong);
    const QString file = LipSyncFile(u"locked"_s);
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure full(ENOSPC, FMusic);
        QTest::mouseClick(FFrame->FFrameList->tbCopy, Qt::LeftButton);
        QApplication::processEvents();
    }
    EXPECT_EQ(runner.Messages, QStringList{u"保存できませんでした。\n"_s + file + u"\nディスクの空き容量が足りません"_s});
    EXPECT_EQ(FFrame->LipSyncs()->Count(), 2);
    EXPECT_TRUE(IsSaveOwed(file));
    FinishOwedSaves();
    TMusicLipSyncList saved;
    saved.SetFilename(file);
    saved.LoadFromFile();
    EXPECT_EQ(saved.Count(), 2);
}

TEST_F(FrameMusicLipSyncTest, ListCommandsKeepAtLeastOneItem)
{
    auto p = Project(u"p1"_s);
    FFrame->ShowList(FMusic, p.get(), &FSong);
    FFrame->FFrameList->tnNewClick();
    EXPECT_EQ(Rows(), (QStringList{u"新しい口パク（トーク）"_s, u"新しい同期データ"_s}));
    FFrame->FFrameList->SetItemIndex(1);
    FFrame->FFrameList->tbCopyClick();
    EXPECT_EQ(Rows(), (QStringList{u"新しい口パク（トーク）"_s, u"新しい同期データ"_s, u"新しい同期データ（コピー）"_s}));
    EXPECT_TRUE(QFile::exists(LipSyncFile(u"p1"_s))); // a copy saves

    // Delete two of three, then try the last one.
    Box()->SetSelected(0, true);
    Box()->SetSelected(1, true);
    Box()->SetSelected(2, false);
    {
        TModalAnswer answer(Qt::Key_Return);
        FFrame->FFrameList->tbDeleteClick();
    }
    EXPECT_EQ(Rows(), QStringList{u"新しい同期データ（コピー）"_s});
    // The grid shows the item that is left, never a deleted one.
    EXPECT_EQ(FFrame->FPaneConfig->Config(), FFrame->LipSyncs()->GetLipSyncs(0));
    FFrame->FFrameList->SetItemIndex(0);
    {
        TModalAnswer answer(Qt::Key_Return);
        FFrame->FFrameList->tbDeleteClick();
        EXPECT_EQ(answer.Shown(), 1);
    }
    EXPECT_EQ(Rows(), QStringList{u"新しい同期データ（コピー）"_s});
    EXPECT_EQ(FFrame->LipSyncs()->Count(), 1);
    TMusicLipSyncList saved;
    saved.SetFilename(LipSyncFile(u"p1"_s));
    saved.LoadFromFile();
    EXPECT_EQ(saved.Count(), 1);

    FFrame->FFrameList->ShowAddItem(saved.GetLipSyncs(0), 0);
    FFrame->FFrameList->ShowAddItem(saved.GetLipSyncs(0), -1);
    EXPECT_EQ(Box()->Count(), 3);
    EXPECT_EQ(Box()->Objects(0), saved.GetLipSyncs(0));
    EXPECT_EQ(Box()->Objects(2), saved.GetLipSyncs(0));
}

TEST_F(FrameMusicLipSyncTest, DragOffersTheSongInputObjectOfTheSelectedItem)
{
    auto p = Project(u"p1"_s, u"/songs/曲.vsqx"_s);
    WriteFile(u"Music/p1/LipSync.Ini"_s, "[0]\r\nCaption=a\r\nTrackIndex=2\r\n[1]\r\nCaption=b\r\nTrackIndex=3\r\n");
    FFrame->ShowList(FMusic, p.get(), &FSong);
    TDragShellFile* drag = FFrame->FFrameList->FDrag;
    ASSERT_TRUE(drag->OnDragRequest);
    const QString temp = AliasManager->FileName();

    Box()->SetItemIndex(-1);
    Box()->SetSelected(0, false);
    QStringList files;
    drag->OnDragRequest(drag, files);
    EXPECT_EQ(files, QStringList());
    EXPECT_FALSE(QFile::exists(temp));

    FFrame->FFrameList->SetItemIndex(1);
    drag->OnDragRequest(drag, files);
    EXPECT_EQ(files, QStringList{temp});
    EXPECT_EQ(ReadFile(temp), Crlf(R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=ソング入力@Quillmar_Script
ファイル=/songs/曲.ini
トラック=3
)").toUtf8());

    // The drag asks while the button goes down: a press on the other item
    // offers that item, not the one selected before.
    FFrame->FFrameList->SetItemIndex(1);
    QStringList offered;
    RecordDragOffers(drag, offered);
    PressViewRow(Box(), 0);
    EXPECT_EQ(offered, QStringList{temp});
    EXPECT_TRUE(ReadFile(temp).contains("トラック=2\r\n")) << ReadFile(temp).toStdString();
    EXPECT_EQ(FFrame->FFrameList->ItemIndex(), 0);
}

// A new item and a move made while the disk is full: each is told, with
// the file and the reason, stays on screen and owed to the page's file, and
// the tool's end writes it once there is room.
TEST_F(FrameMusicLipSyncTest, ANewItemOrAMoveThatCannotBeSavedIsToldAndStaysOwed)
{
    const struct
    {
        const char* Edit;
        TToolButton* TFrameListViewMusicLipSync::*Button;
        int Row;
        QStringList Rows;
    } cases[] = {
        {"new", &TFrameListViewMusicLipSync::tnNew, 0, {u"新しい口パク（トーク）"_s, u"a"_s, u"b"_s}},
        {"up", &TFrameListViewMusicLipSync::tbUp, 1, {u"b"_s, u"a"_s}},
        {"down", &TFrameListViewMusicLipSync::tbDown, 0, {u"b"_s, u"a"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Edit);
        ForgetOwedSaves();
        const QString folder = QString::fromLatin1(c.Edit);
        WriteFile(u"Music/"_s + folder + u"/LipSync.Ini"_s, "[0]\r\nCaption=a\r\n[1]\r\nCaption=b\r\n");
        auto project = Project(folder);
        FFrame->ShowList(FMusic, project.get(), &FSong);
        const QString file = LipSyncFile(folder);
        TTestDialogRunner runner;
        {
            const TInjectedWriteFailure full(ENOSPC, FMusic);
            FFrame->FFrameList->SetItemIndex(c.Row);
            QTest::mouseClick(FFrame->FFrameList->*c.Button, Qt::LeftButton);
            QApplication::processEvents();
        }
        EXPECT_EQ(runner.Messages, QStringList{u"保存できませんでした。\n"_s + file + u"\nディスクの空き容量が足りません"_s});
        EXPECT_EQ(Rows(), c.Rows);
        EXPECT_TRUE(IsSaveOwed(file));
        FinishOwedSaves();
        TMusicLipSyncList saved;
        saved.SetFilename(file);
        saved.LoadFromFile();
        QStringList captions;
        for (int i = 0; i < saved.Count(); ++i)
            captions << saved.GetLipSyncs(i)->Caption();
        EXPECT_EQ(captions, c.Rows);
    }
}
