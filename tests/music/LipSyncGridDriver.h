#pragma once
// Drives the settings grids of the music pages (the lip-sync page's first)
// as a user does.
#include "controls/ListViewEditPlugin.h"
#include "music/FrameMusicLipSync.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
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

// Types Text into the text editor of row Row of a settings grid and
// confirms it with Enter.
inline void TypeIntoGridRow(TListViewRTTI* Grid, int Row, const QString& Text)
{
    Grid->SelectClear();
    Grid->Items()->Item(Row)->SetSelected(true);
    Grid->setFocus();
    Grid->EditBegin(1);
    QApplication::processEvents();
    auto* edit = qobject_cast<QLineEdit*>(Grid->ComponentEdit());
    ASSERT_NE(edit, nullptr) << "row " << Row << " has no text editor";
    edit->setText(Text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
}

// Picks entry Index ("トラック <Index>") of the track row's drop-down.
inline void ChooseLipSyncTrack(TFrameMusicLipSync* Page, int Index)
{
    ChooseGridRowChoice(Page->FPaneConfig->ListView(), 0, Index);
}
