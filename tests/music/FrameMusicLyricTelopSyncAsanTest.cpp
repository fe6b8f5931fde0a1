// After the reset key the sync page's lists and previews must not reach the
// lines and groups the reset freed. This file also runs in music_asan_tests,
// where any such access fails loudly.
#include "LyricTelopSyncPageFixture.h"

#include <gtest/gtest.h>

TEST_F(SyncPageTest, AfterTheResetNoKeyMenuOrClickReachesAFreedLineOrGroup)
{
    ClickLine(0);
    ASSERT_EQ(FPage->FFrameLine->ItemIndex(), 0);
    FPage->FFrameLine->LBoxLyric->SetSelected(1, true);
    KeyOnLines(Qt::Key_F5);
    ASSERT_EQ(FResets, 1);
    ASSERT_EQ(FTelop.Lines()->Count(), 0);

    KeyOnLines(Qt::Key_1);
    KeyOnLines(Qt::Key_Left, Qt::ControlModifier);
    KeyOnLines(Qt::Key_Right, Qt::ShiftModifier);
    KeyOnLines(Qt::Key_Right);

    FPage->FFrameLine->PopupMenuPopup();
    ASSERT_GT(FPage->FFrameLine->FPopupMenu->Count(), 0);
    FPage->FFrameLine->FPopupMenu->Items(0)->trigger();

    ClickLine(0);
    ClickGroup(0);
    KeyOnGroups(Qt::Key_Left, Qt::ControlModifier);
    FPage->FormPiano()->View();
    FPage->FormPreview()->View();
    QApplication::processEvents();
    EXPECT_EQ(FPage->SelectedGroup(), nullptr);
    EXPECT_EQ(FPage->SelectedLine(), nullptr);
    EXPECT_EQ(FPage->FFrameLine->LBoxLyric->Count(), 0);
}
