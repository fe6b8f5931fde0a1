#pragma once
// Drives the lip-sync page's settings grid as a user does.
#include "controls/ListViewEditPlugin.h"
#include "music/FrameMusicLipSync.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

// Picks entry Index ("トラック <Index>") of the track row's drop-down.
inline void ChooseLipSyncTrack(TFrameMusicLipSync* Page, int Index)
{
    TListViewRTTI* grid = Page->FPaneConfig->ListView();
    grid->SelectClear();
    grid->Items()->Item(0)->SetSelected(true);
    grid->setFocus();
    grid->EditBegin(1);
    QApplication::processEvents();
    auto* box = qobject_cast<QComboBox*>(grid->ComponentEdit());
    ASSERT_NE(box, nullptr);
    if (!box->view()->isVisible())
        box->showPopup();
    QApplication::processEvents();
    box->view()->setCurrentIndex(box->model()->index(Index, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    QApplication::processEvents();
}
