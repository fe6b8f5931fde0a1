#pragma once
// A user's hands on a settings grid: a row's value editor opened, an entry
// chosen from its choice list or a value typed and confirmed with Return.
#include "controls/ListViewRTTI.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// Opens the value editor of the shown row captioned Caption.
inline QWidget* OpenGridRow(TListViewRTTI* Grid, const QString& Caption)
{
    for (int i = 0; i < Grid->Items()->Count(); ++i) {
        if (Grid->GetRowSetting(1, i)->Caption() != Caption)
            continue;
        Grid->SelectClear();
        Grid->Items()->Item(i)->SetSelected(true);
        Grid->setFocus();
        Grid->EditBegin(1);
        QApplication::processEvents();
        return Grid->ComponentEdit();
    }
    ADD_FAILURE() << "no shown row " << Caption.toStdString();
    return nullptr;
}

inline void ChooseInGrid(TListViewRTTI* Grid, const QString& Caption, const QString& Entry)
{
    auto* box = qobject_cast<QComboBox*>(OpenGridRow(Grid, Caption));
    ASSERT_NE(box, nullptr) << Caption.toStdString() << " has no choice list";
    const int i = box->findText(Entry);
    ASSERT_GE(i, 0) << Entry.toStdString();
    box->setCurrentIndex(i);
    QApplication::processEvents();
}

inline void TypeInGrid(TListViewRTTI* Grid, const QString& Caption, const QString& Text)
{
    auto* edit = qobject_cast<QLineEdit*>(OpenGridRow(Grid, Caption));
    ASSERT_NE(edit, nullptr) << Caption.toStdString() << " has no text editor";
    edit->setText(Text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
}
