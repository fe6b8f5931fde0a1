#pragma once
// Drives the lip-sync page's settings grid as a user does.
#include "controls/ListViewEditPlugin.h"
#include "music/FrameMusicLipSync.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

// Picks choice Index of row Row's drop-down in a settings grid, as a user
// does.
inline void ChooseGridRowChoice(TListViewRTTI* Grid, int Row, int Index)
{
    Grid->SelectClear();
    Grid->Items()->Item(Row)->SetSelected(true);
    Grid->setFocus();
    Grid->EditBegin(1);
    QApplication::processEvents();
    auto* box = qobject_cast<QComboBox*>(Grid->ComponentEdit());
    ASSERT_NE(box, nullptr);
    if (!box->view()->isVisible())
        box->showPopup();
    QApplication::processEvents();
    box->view()->setCurrentIndex(box->model()->index(Index, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    QApplication::processEvents();
}

// Picks entry Index ("トラック <Index>") of the track row's drop-down.
inline void ChooseLipSyncTrack(TFrameMusicLipSync* Page, int Index)
{
    ChooseGridRowChoice(Page->FPaneConfig->ListView(), 0, Index);
}
