#pragma once
// The character pages' settings grids, driven by their rows' captions.
#include "support/GridInput.h"

// The shown row captioned Caption, -1 (a failure) when there is none.
inline int GridRowCaptioned(TListViewRTTI* Grid, const QString& Caption)
{
    for (int i = 0; i < Grid->Items()->Count(); ++i)
        if (Grid->GetRowSetting(1, i)->Caption() == Caption)
            return i;
    ADD_FAILURE() << "no shown row " << Caption.toStdString();
    return -1;
}

// Opens the value editor of the shown row captioned Caption.
inline QWidget* OpenGridRow(TListViewRTTI* Grid, const QString& Caption)
{
    const int row = GridRowCaptioned(Grid, Caption);
    return row < 0 ? nullptr : OpenGridRow(Grid, row);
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
    const int row = GridRowCaptioned(Grid, Caption);
    ASSERT_GE(row, 0);
    TypeIntoGridRow(Grid, row, Text);
}
