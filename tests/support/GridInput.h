#pragma once
// A user's hands on a settings grid: a row's value editor opened, an entry
// of its drop-down chosen or a value typed and confirmed with Enter.
#include "controls/ListViewRTTI.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// Opens the value editor of row Row, as a click on the row's value does;
// the editor, or null when the row has none.
inline QWidget* OpenGridRow(TListViewRTTI* Grid, int Row)
{
    Grid->SelectClear();
    Grid->Items()->Item(Row)->SetSelected(true);
    Grid->setFocus();
    Grid->EditBegin(1);
    QApplication::processEvents();
    return Grid->ComponentEdit();
}

// Picks entry Index of row Row's drop-down: highlighted and taken with Enter.
inline void ChooseGridRowChoice(TListViewRTTI* Grid, int Row, int Index)
{
    auto* box = qobject_cast<QComboBox*>(OpenGridRow(Grid, Row));
    ASSERT_NE(box, nullptr) << "row " << Row << " has no choice list";
    if (!box->view()->isVisible())
        box->showPopup();
    QApplication::processEvents();
    box->view()->setCurrentIndex(box->model()->index(Index, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    QApplication::processEvents();
}

// Types Text into row Row's text editor and confirms it with Enter.
inline void TypeIntoGridRow(TListViewRTTI* Grid, int Row, const QString& Text)
{
    auto* edit = qobject_cast<QLineEdit*>(OpenGridRow(Grid, Row));
    ASSERT_NE(edit, nullptr) << "row " << Row << " has no text editor";
    edit->setText(Text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
}
