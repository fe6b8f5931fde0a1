#pragma once
// Helpers of the list-box tests: a shown window that holds the control under
// test beside a second control to leave to, answers to modal questions, and
// a look at the painted colour of a row. The answerer of modal questions
// lives in support/ModalAnswer.h.
#include "controls/ListBox.h"
#include "support/ModalAnswer.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

// A window of 300 x 400 with the list box at the top (300 x 300) and an
// edit line below it to move the focus to.
class TListBoxWindow : public TTestWindow
{
public:
    TListBoxWindow() : TTestWindow({300, 400}, {0, 0, 300, 300}, {0, 320, 300, 30}) {}
};

// The centre of row Index in the list box's viewport.
inline QPoint RowCenter(TListBox* List, int Index)
{
    return List->ItemRect(Index).center();
}

inline void ClickRow(TListBox* List, int Index)
{
    QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier, RowCenter(List, Index));
}

inline void DoubleClickRow(TListBox* List, int Index)
{
    // A double click arrives as press, release, double click, release.
    const QPoint p = RowCenter(List, Index);
    QTest::mousePress(List->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(List->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(List->viewport(), Qt::LeftButton, Qt::NoModifier, p);
}

// The colour painted at the right end of row Index (away from its text).
inline QRgb RowColour(TListBox* List, int Index)
{
    const QImage image = List->viewport()->grab().toImage();
    const QRect r = List->ItemRect(Index);
    return image.pixel(r.right() - 3, r.center().y()) & 0xFFFFFF;
}

// The number of pixels of row Index that differ from the colour at its right end.
inline int InkInRow(TListBox* List, int Index)
{
    const QImage image = List->viewport()->grab().toImage();
    const QRect r = List->ItemRect(Index);
    const QRgb back = image.pixel(r.right() - 3, r.center().y());
    int ink = 0;
    for (int y = r.top() + 1; y < r.bottom(); ++y)
        for (int x = r.left() + 1; x < r.right() - 3; ++x)
            if (image.pixel(x, y) != back)
                ++ink;
    return ink;
}
