// The sync page: walking the groups with the keys and what the previews
// show then, changing a group's note count or a still line's length,
// moving, the row keys, the track list, and the one delayed save.
#include "LyricTelopSyncPageFixture.h"

#include "persistence/IniValueCodec.h"

#include <QFile>

#include <gtest/gtest.h>

#include <climits>

using namespace Qt::StringLiterals;

TEST_F(SyncPageTest, ShowingThePageSynchronisesWithTheFirstTrackAndShowsTheLineList)
{
    ASSERT_EQ(FPage->cBoxTrack->count(), FSong.Tracks()->Count());
    for (int i = 0; i < FSong.Tracks()->Count(); ++i)
        EXPECT_EQ(FPage->cBoxTrack->itemText(i), FSong.Tracks()->GetTracks(i)->Caption());
    EXPECT_EQ(FPage->cBoxTrack->currentIndex(), 0);
    // Every group took its note.
    EXPECT_EQ(Group(0)->StartSec(), 1.0);
    EXPECT_EQ(Group(1)->StartSec(), 1.5);
    EXPECT_EQ(Group(2)->EndSec(), 3.0);

    EXPECT_EQ(FPage->TBarManager()->ActiveIndex(), 0);
    EXPECT_TRUE(FPage->PanelLine->isVisible());
    EXPECT_FALSE(FPage->PanelWord->isVisible());
    EXPECT_TRUE(FPage->tbNormal->Down());
    EXPECT_EQ(FPage->FFrameLine->LBoxLyric->Count(), 3);
    FPage->tbDetail->click();
    EXPECT_TRUE(FPage->PanelWord->isVisible());
    EXPECT_EQ(FPage->FFrameWord->FListView->Items()->Count(), 3);

    ASSERT_NE(FPage->FormPiano(), nullptr);
    ASSERT_NE(FPage->FormPreview(), nullptr);
    EXPECT_TRUE(FPage->FormPiano()->isVisible());
    EXPECT_TRUE(FPage->FormPreview()->isVisible());
    // Each says which preview it is.
    EXPECT_EQ(FPage->FormPiano()->windowTitle(), u"プレビュー - 同期"_s);
    EXPECT_EQ(FPage->FormPreview()->windowTitle(), u"プレビュー - 歌詞"_s);
    // The picture's time line spans the song.
    EXPECT_EQ(FPage->FormPreview()->TrackBar1->maximum(), int(FSong.LengthSec() * 30));

    // Leaving the page hides both windows; they stay for the next visit.
    QPointer<TFormMusicLyricTelopPreview> piano = FPage->FormPiano();
    QPointer<TFormMusicPreview> preview = FPage->FormPreview();
    FPage->PreviewHide();
    EXPECT_FALSE(piano->isVisible());
    EXPECT_FALSE(preview->isVisible());
    FPage->PreviewShow();
    EXPECT_EQ(FPage->FormPiano(), piano.data());
    EXPECT_EQ(FPage->FormPreview(), preview.data());
    // Closing a window hides it; the page keeps it.
    piano->close();
    preview->close();
    QApplication::processEvents();
    ASSERT_FALSE(piano.isNull());
    ASSERT_FALSE(preview.isNull());
    FPage.reset();
    EXPECT_TRUE(piano.isNull());
    EXPECT_TRUE(preview.isNull());
}

TEST_F(SyncPageTest, ArrowKeysWalkTheGroupsAndThePreviewsFollow)
{
    // Left on the first group changes nothing.
    KeyOnLines(Qt::Key_Left);
    EXPECT_EQ(FPage->WordIndex(), 0);
    EXPECT_EQ(FPage->SelectedGroup(), nullptr);

    KeyOnLines(Qt::Key_Right);
    EXPECT_EQ(FPage->WordIndex(), 1);
    EXPECT_EQ(FPage->SelectedGroup(), Group(1));
    EXPECT_EQ(FPage->FormPiano()->SelectGroup(), Group(1));
    // The picture at the group's start, the piano roll a second before it.
    EXPECT_EQ(FPage->FormPreview()->PositionMs(), 1500u);
    EXPECT_EQ(FLayout.TickPosition(), FLayout.SecToTick(0.5));

    KeyOnGroups(Qt::Key_Right);
    EXPECT_EQ(FPage->WordIndex(), 2);
    EXPECT_EQ(FPage->FormPiano()->SelectGroup(), Group(2));
    EXPECT_EQ(FPage->FormPreview()->PositionMs(), 2000u);
    EXPECT_EQ(FLayout.TickPosition(), FLayout.SecToTick(1.0));
    // Right on the last group changes nothing.
    KeyOnGroups(Qt::Key_Right);
    EXPECT_EQ(FPage->WordIndex(), 2);
    EXPECT_EQ(FPage->SelectedGroup(), Group(2));

    KeyOnLines(Qt::Key_Left);
    KeyOnLines(Qt::Key_Left);
    EXPECT_EQ(FPage->WordIndex(), 0);
    EXPECT_EQ(FPage->SelectedGroup(), Group(0));
    // Less than a second in: the piano roll stops at the song's start.
    EXPECT_EQ(FLayout.TickPosition(), 0);
    EXPECT_EQ(FPage->FormPreview()->PositionMs(), 1000u);
    // Walking saves nothing.
    EXPECT_FALSE(FPage->TimerDelay->isActive());
}

TEST_F(SyncPageTest, ClicksChooseALineOrAGroup)
{
    ClickLine(2);
    EXPECT_EQ(FPage->SelectedLine(), FTelop.Lines()->GetLines(2));
    EXPECT_EQ(FPage->SelectedGroup(), Group(2));
    EXPECT_EQ(FPage->WordIndex(), 2);
    EXPECT_EQ(FPage->FormPiano()->SelectGroup(), Group(2));

    // A group chosen in the group list forgets the line.
    ClickGroup(1);
    EXPECT_EQ(FPage->SelectedLine(), nullptr);
    EXPECT_EQ(FPage->SelectedGroup(), Group(1));
    EXPECT_EQ(FPage->WordIndex(), 1);
    EXPECT_EQ(FPage->FormPreview()->PositionMs(), 1500u);
}

TEST_F(SyncPageTest, CtrlArrowsChangeTheNoteCountOfAGroupChosenInTheGroupList)
{
    // Without a chosen group nothing happens.
    KeyOnGroups(Qt::Key_Left, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Group(i)->SyncScale(), 1);
    EXPECT_FALSE(FPage->TimerDelay->isActive());

    ClickGroup(0);
    for (int expected : {0, -1, -2}) {
        // A stale span that only a new synchronisation corrects.
        Group(2)->SetStartSec(99);
        KeyOnGroups(Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(Group(0)->SyncScale(), expected);
        EXPECT_NE(Group(2)->StartSec(), 99) << "not synchronised at " << expected;
        EXPECT_TRUE(FPage->TimerDelay->isActive());
    }
    KeyOnGroups(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Group(0)->SyncScale(), -1);

    // The count saturates at the ends of its range.
    Group(0)->SetSyncScale(INT_MIN);
    KeyOnGroups(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(Group(0)->SyncScale(), INT_MIN);
    Group(0)->SetSyncScale(INT_MAX);
    KeyOnGroups(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Group(0)->SyncScale(), INT_MAX);
}

TEST_F(SyncPageTest, CtrlArrowsOnAChosenLineChangeTheLengthOfAStillLineOrTheNoteCount)
{
    TMusicLyricTelopItem* still = FTelop.Lines()->GetLines(0);
    ClickLine(0);
    still->SetTrackIndex(-1);
    Group(0)->SetStartSec(0.1);
    Group(0)->SetEndSec(0.15);
    KeyOnLines(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_NEAR(still->Len(), 0.1, 1e-12);
    EXPECT_EQ(Group(0)->SyncScale(), 1);
    KeyOnLines(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_NEAR(still->Len(), 0.2, 1e-12);
    EXPECT_EQ(Group(0)->StartSec(), 0.1);
    EXPECT_TRUE(FPage->TimerDelay->isActive());

    // A line on a track: the group's note count.
    ClickLine(1);
    KeyOnLines(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Group(1)->SyncScale(), 2);
    // Group 1 took two notes and left none for group 2.
    EXPECT_EQ(Group(1)->EndSec(), 3.0);
}

TEST_F(SyncPageTest, ShiftArrowsMoveALineOrTheCharactersOfAGroup)
{
    ClickLine(1);
    const double start = Group(1)->StartSec();
    KeyOnLines(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_GT(Group(1)->StartSec(), start);
    EXPECT_TRUE(FPage->TimerDelay->isActive());
    // The previews followed the moved group.
    EXPECT_NEAR(double(FPage->FormPreview()->PositionMs()), Group(1)->StartSec() * 1000, 1.0);

    // Without a line: the group's characters move by a second, the group's
    // own span stays; a character without length takes one second.
    ClickGroup(0);
    TMusicLyricTelopWordItem* word = Group(0)->Lyrics()->First();
    word->SetStartSec(0.5);
    word->SetEndSec(0.5);
    const double groupStart = Group(0)->StartSec();
    KeyOnGroups(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(word->StartSec(), 1.5);
    EXPECT_EQ(word->EndSec(), 2.5);
    EXPECT_EQ(Group(0)->StartSec(), groupStart);
    KeyOnGroups(Qt::Key_Left, Qt::ShiftModifier);
    KeyOnGroups(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(word->StartSec(), 0.0);
    EXPECT_EQ(word->EndSec(), 1.0);

    // The group list shows the values after a move.
    ClickLine(2);
    KeyOnLines(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(FPage->FFrameWord->FListView->Cells(2, 2), FormatIniFloat(Group(2)->StartSec()));
}

TEST_F(SyncPageTest, RowKeysSetTheRowOfTheCurrentLineOnly)
{
    for (TMusicLyricTelopItem* l : *FTelop.Lines())
        l->SetMakedBitmap(true);
    // No current line: nothing changes.
    ASSERT_EQ(FPage->FFrameLine->ItemIndex(), -1);
    KeyOnLines(Qt::Key_3);
    for (const TMusicLyricTelopItem* l : *FTelop.Lines()) {
        EXPECT_EQ(l->Row(), 0);
        EXPECT_TRUE(l->MakedBitmap());
    }
    EXPECT_FALSE(FPage->TimerDelay->isActive());

    FPage->FFrameLine->SetItemIndex(1);
    const struct
    {
        Qt::Key Key;
        int Row;
    } cases[] = {{Qt::Key_3, 2}, {Qt::Key_1, 0}, {Qt::Key_5, 4}, {Qt::Key_6, 4}};
    for (const auto& c : cases) {
        KeyOnLines(c.Key);
        EXPECT_EQ(FTelop.Lines()->GetLines(1)->Row(), c.Row);
        EXPECT_FALSE(FTelop.Lines()->GetLines(1)->MakedBitmap());
        EXPECT_EQ(FPage->FFrameLine->ItemIndex(), 1);
    }
    EXPECT_TRUE(FTelop.Lines()->GetLines(0)->MakedBitmap());
    EXPECT_EQ(FTelop.Lines()->GetLines(0)->Row(), 0);
    EXPECT_TRUE(FPage->TimerDelay->isActive());
}

TEST_F(SyncPageTest, ABurstOfCommandsIsSavedOnceWhenTheDelayRunsOut)
{
    const QString file = FTelop.Filename();
    EXPECT_EQ(FPage->TimerDelay->interval(), 1000);
    EXPECT_FALSE(FPage->TimerDelay->isActive());
    ClickGroup(0);
    KeyOnGroups(Qt::Key_Right, Qt::ControlModifier);
    KeyOnGroups(Qt::Key_Right);
    KeyOnGroups(Qt::Key_Right, Qt::ShiftModifier);
    FPage->FFrameLine->SetItemIndex(0);
    KeyOnLines(Qt::Key_2);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(FPage->TimerDelay->isActive());

    FPage->TimerDelayTimer();
    EXPECT_FALSE(FPage->TimerDelay->isActive());
    ASSERT_TRUE(QFile::exists(file));
    TMusicLyricTelop saved;
    saved.SetFilename(file);
    ASSERT_TRUE(saved.LoadFromFile());
    EXPECT_EQ(saved.Lines()->GetLines(0)->Row(), 1);
    EXPECT_EQ(saved.Lines()->GetLines(0)->Groups()->First()->SyncScale(), 2);
    // Nothing else is pending: the delay timer is the only thing that saves,
    // and it stays stopped through the events that are waiting.
    ASSERT_TRUE(QFile::remove(file));
    QApplication::processEvents();
    EXPECT_FALSE(FPage->TimerDelay->isActive());
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(SyncPageTest, ChoosingATrackSynchronisesWithItsNotes)
{
    // A second track with one note of its own.
    FSong.Notes()->AddNoteOn(7, 70, 100, 4.0);
    FSong.Notes()->AddNoteOff(7, 70, 5.0);
    FSong.RebuildTracks();
    FPage->ShowLyric();
    ASSERT_EQ(FPage->cBoxTrack->count(), 2);
    const int other = FSong.Tracks()->IndexOfTrack(7);
    ASSERT_GE(other, 0);
    FPage->cBoxTrack->setCurrentIndex(other);
    FPage->cBoxTrackChange();
    EXPECT_EQ(Group(0)->StartSec(), 4.0);
    EXPECT_EQ(Group(0)->EndSec(), 5.0);
    EXPECT_FALSE(Group(1)->Synced());
    EXPECT_TRUE(FPage->TimerDelay->isActive());

    // Without a song the track list stays empty and nothing is timed.
    FPage->SetSongData(nullptr);
    Group(0)->SetStartSec(42);
    FPage->ShowLyric();
    EXPECT_EQ(FPage->cBoxTrack->count(), 0);
    EXPECT_EQ(Group(0)->StartSec(), 42);
}

TEST_F(SyncPageTest, ShowingThePageAgainForgetsTheChosenGroup)
{
    ClickLine(1);
    ASSERT_NE(FPage->SelectedGroup(), nullptr);
    ASSERT_NE(FPage->WordIndex(), 0);
    ASSERT_NE(FPage->FormPiano()->SelectGroup(), nullptr);
    FPage->ShowLyric();
    EXPECT_EQ(FPage->SelectedGroup(), nullptr);
    EXPECT_EQ(FPage->SelectedLine(), nullptr);
    EXPECT_EQ(FPage->FormPiano()->SelectGroup(), nullptr);
    EXPECT_EQ(FPage->WordIndex(), 0);
}

TEST_F(SyncPageTest, TheResetKeyEmptiesTheDocumentAndBothLists)
{
    ClickLine(1);
    KeyOnLines(Qt::Key_F5);
    EXPECT_EQ(FResets, 1);
    EXPECT_EQ(FTelop.Lines()->Count(), 0);
    EXPECT_EQ(FPage->WordIndex(), 0);
    EXPECT_EQ(FPage->SelectedGroup(), nullptr);
    EXPECT_EQ(FPage->SelectedLine(), nullptr);
    EXPECT_EQ(FPage->FormPiano()->SelectGroup(), nullptr);
    EXPECT_EQ(FPage->FFrameLine->LBoxLyric->Count(), 0);
    EXPECT_EQ(FPage->FFrameWord->FListView->Items()->Count(), 0);

    // The next visit rebuilds the lines from the lyric text.
    FTelop.UpdateFromLyrics({u"か"_s, u"き"_s});
    FPage->PreviewShow();
    FPage->ShowLyric();
    EXPECT_EQ(FPage->FFrameLine->LBoxLyric->Count(), 2);
    EXPECT_EQ(FPage->FormPiano()->SelectGroup(), nullptr);
    EXPECT_EQ(Group(0)->StartSec(), 1.0);
}
