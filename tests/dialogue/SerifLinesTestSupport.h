#pragma once
// Helpers of the tests of the dialogue line lists: a shown window holding one
// control (with a second control below it to leave to), the row geometry of a
// list box, and pixel probes.
#include "controls/ListBox.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

// A 400 x 500 window: the control fills the top 400 x 440, an edit line
// lies below it.
class TLinesWindow : public TTestWindow
{
public:
    TLinesWindow() : TTestWindow({400, 500}, {0, 0, 400, 440}, {0, 460, 400, 30}) {}
};

// The height of one text line in Font, measured the way a reader of the
// screen would: the height of "あ".
inline int LineHeightOf(const QFont& Font)
{
    return QFontMetrics(Font).size(Qt::TextSingleLine, QStringLiteral("あ")).height();
}

inline void ClickListRow(TListBox* List, int Index, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QTest::mouseClick(List->viewport(), Qt::LeftButton, Modifiers, List->ItemRect(Index).center());
}

inline void DoubleClickListRow(TListBox* List, int Index)
{
    const QPoint p = List->ItemRect(Index).center();
    QTest::mousePress(List->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(List->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(List->viewport(), Qt::LeftButton, Qt::NoModifier, p);
}

// The colour painted at a point (in widget coordinates) of the list's
// viewport, whatever the screen's scale.
inline QRgb ListPixel(TListBox* List, QPoint Point)
{
    const QImage image = List->viewport()->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    return image.pixel(QPoint(qRound(Point.x() * scale), qRound(Point.y() * scale))) & 0xFFFFFF;
}
