#pragma once
// The sync page over the small song and document of LyricTelopSyncFixture.h,
// shown as the lyric-telop page shows it: previews first, then the lists.
// The reset key empties the document, as the page's handler does.
#include "music/FrameMusicLyricTelopSync.h"

#include "LyricTelopSyncFixture.h"
#include "controls/Startup.h"
#include "music/render/MusicLyricTelopLayout.h"
#include "support/TempHome.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QTest>

#include <memory>

class SyncPageTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ControlsStartup(TControlsDeliverable::Desktop);
        telopsync::BuildSong(FSong);
        telopsync::BuildTelop(FTelop);
        FTelop.SetFilename(HomePath(QStringLiteral("LyricTelopData.Ini")));
        FPage = std::make_unique<TFrameMusicLyricTelopSync>();
        FPage->resize(320, 640);
        FPage->SetLayout(&FLayout);
        FPage->SetLyricTelop(&FTelop);
        FPage->SetSongData(&FSong);
        FPage->OnLyricReset = [this](QObject* Sender) {
            EXPECT_EQ(Sender, FPage.get());
            ++FResets;
            FTelop.Clear();
        };
        ASSERT_TRUE(ShowAndWait(FPage.get()));
        FPage->PreviewShow();
        FPage->ShowLyric();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        FPage.reset();
        ControlsShutdown();
        TempHomeTest::TearDown();
    }

public:
    TMusicLyricTelopGroupItem* Group(int Index) const { return FTelop.Syncs()->GetGroups(Index); }
    // A key on the line list or the group list, as the user types it.
    void KeyOnLines(Qt::Key Key, Qt::KeyboardModifiers Shift = Qt::NoModifier)
    {
        FPage->FFrameLine->LBoxLyric->setFocus();
        QTest::keyClick(FPage->FFrameLine->LBoxLyric, Key, Shift);
    }
    void KeyOnGroups(Qt::Key Key, Qt::KeyboardModifiers Shift = Qt::NoModifier)
    {
        FPage->FFrameWord->FListView->setFocus();
        QTest::keyClick(FPage->FFrameWord->FListView, Key, Shift);
    }
    // A click on row Index of the line list (shown first).
    void ClickLine(int Index)
    {
        FPage->TBarManager()->Activate(0);
        QApplication::processEvents();
        TListBox* box = FPage->FFrameLine->LBoxLyric;
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, box->ItemRect(Index).center());
    }
    // A click on row Index of the group list (shown first).
    void ClickGroup(int Index)
    {
        FPage->TBarManager()->Activate(1);
        QApplication::processEvents();
        TListViewEx* view = FPage->FFrameWord->FListView;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->ItemRect(Index).center());
    }

    TSongData FSong;
    TMusicLyricTelop FTelop;
    TMusicLyricTelopLayout FLayout;
    std::unique_ptr<TFrameMusicLyricTelopSync> FPage;
    int FResets = 0;
};
