/*
 * Tests TFormConfirmDialog, a fixed-size confirmation dialog shown next to the mouse pointer.
 * ConfirmDialogPosition is first checked on its own, as a function of pointer, dialog size and
 * work area. The dialog's design, its keyboard answers and its placement on screen are then
 * checked through Execute. TModalAnswer answers the modal dialog with a key and records how often
 * it was shown and its frame. TFakeMonitors supplies the screen layout for the placement test.
 */
#include "controls/FormConfirmDialog.h"
#include "support/QtPrinters.h"
#include "ListBoxTestSupport.h"
#include "support/FakeMonitors.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

TEST(ConfirmDialogPosition, EightPixelsFromThePointerKeptInsideTheWorkArea)
{
    struct Case
    {
        const char* name;
        QPoint pointer;
        QRect workArea;
        QPoint expected;
    };
    // The dialog's designed size, which FormAsDesigned also checks.
    const QSize size(199, 56);
    const QRect area(0, 0, 1920, 1040); // a task bar below
    const QRect right(1920, 0, 1280, 1024);
    // Each expected corner is pointer + 8, pulled back when the right or bottom edge would pass
    // the work area's. For example, pointer x 1714 gives 1714 + 8 + 199 = 1921 > 1920, so x
    // becomes 1920 - 199 = 1721. In the last case, -20 + 8 + 199 = 187 passes the area's right
    // edge at 0, which gives -199.
    const Case cases[] = {
        {"middle", {900, 500}, area, {908, 508}},
        {"left and top edges move nothing", {0, 0}, area, {8, 8}},
        {"exactly fits at the right", {1920 - 199 - 8, 100}, area, {1920 - 199, 108}},
        {"one pixel past the right", {1920 - 199 - 7, 100}, area, {1920 - 199, 108}},
        {"near the bottom of the work area", {300, 1030}, area, {308, 1040 - 56}},
        {"bottom right corner", {1915, 1035}, area, {1920 - 199, 1040 - 56}},
        {"second monitor, right edge", {3190, 10}, right, {3200 - 199, 18}},
        {"work area not at the origin", {-20, 260}, QRect(-1280, 200, 1280, 680), {-199, 268}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConfirmDialogPosition(c.pointer, size, c.workArea), c.expected);
    }
}

TEST(FormConfirmDialog, FormAsDesigned)
{
    TFormConfirmDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "確認");
    EXPECT_EQ(dialog.size(), QSize(199, 56));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialog.btnOk()->text(), "OK");
    EXPECT_EQ(dialog.btnCancel()->text(), "キャンセル");
    EXPECT_EQ(dialog.PanelCaption()->height(), 35);
    // The buttons share the width, half each.
    EXPECT_EQ(dialog.btnOk()->geometry(), QRect(0, 0, 99, 21));
    // The 199 pixels are split 99 + 99, with a gap of one pixel at x 99.
    EXPECT_EQ(dialog.btnCancel()->geometry(), QRect(100, 0, 99, 21));
}

TEST(FormConfirmDialog, EnterAnswersOkEscapeAndTheCloseBoxCancel)
{
    struct Case
    {
        const char* name;
        int key;
        int answer;
    };
    // Key_unknown is the case labelled close box; like Escape, it must answer mrCancel.
    const Case cases[] = {
        {"Enter", Qt::Key_Return, mrOk},
        {"Escape", Qt::Key_Escape, mrCancel},
        {"close box", Qt::Key_unknown, mrCancel},
    };
    // One dialog is reused for every case, so each Execute must show it again and set the caption
    // again.
    TFormConfirmDialog dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created before Execute so that it can answer with c.key; each case must show the dialog
        // exactly once.
        TModalAnswer answer(c.key);
        EXPECT_EQ(dialog.Execute(QStringLiteral("削除しますか？")), c.answer);
        EXPECT_EQ(answer.Shown(), 1);
        EXPECT_EQ(dialog.PanelCaption()->text(), "削除しますか？");
    }
}

TEST(FormConfirmDialog, ShownNextToThePointerInsideTheWorkAreaOfItsMonitor)
{
    // Work areas: 0 x 0..1919, y 40..1079 (bar at the top); 1 x 1980..3199,
    // y 0..1023 (bar at the left); 2 x -1280..-1, y 200..879 (bar at the bottom).
    TFakeMonitors fake(ThreeMonitorsWithTaskBars());
    const QRect area0 = fake.FList[0].WorkArea;
    const QRect area1 = fake.FList[1].WorkArea;
    const QRect area2 = fake.FList[2].WorkArea;
    struct Case
    {
        const char* name;
        QPoint pointer;
        QRect area;    // the work area the window must keep to
        bool atRight;  // ends at its right edge (else starts 8 right of the pointer)
        bool atBottom; // ends at its bottom edge (else starts 8 below the pointer)
    };
    // A pointer inside a task bar still gets the window at pointer + 8, for example (1933, 18) in
    // monitor 1's left bar. A pointer below every monitor keeps to the work area of the nearest
    // monitor.
    const Case cases[] = {
        {"middle of monitor 0", {900, 500}, area0, false, false},
        {"right edge of monitor 0, monitor 1 beside it", {1915, 300}, area0, true, false},
        {"bottom of monitor 1", {2500, 1020}, area1, false, true},
        {"bottom right of monitor 2, above its bar", {-5, 870}, area2, true, true},
        {"in the left bar of monitor 1: nothing moved", {1925, 10}, area1, false, false},
        {"in the top bar of monitor 0: nothing moved", {500, 10}, area0, false, false},
        {"below every monitor: the nearest one's work area", {100, 1200}, area0, false, true},
    };
    TFormConfirmDialog dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QCursor::setPos(c.pointer);
        // The pointer must really be at this point; otherwise the frame would be checked against
        // the wrong place.
        ASSERT_EQ(QCursor::pos(), c.pointer);
        TModalAnswer answer(Qt::Key_Escape);
        dialog.Execute(QStringLiteral("?"));
        ASSERT_EQ(answer.Shown(), 1);
        // right() and bottom() are inclusive on both rectangles, so equality means the window ends
        // exactly on the work area's last column or row.
        const QRect frame = answer.Frame();
        if (c.atRight) {
            EXPECT_EQ(frame.right(), c.area.right());
        } else {
            EXPECT_EQ(frame.left(), c.pointer.x() + 8);
        }
        if (c.atBottom) {
            EXPECT_EQ(frame.bottom(), c.area.bottom());
        } else {
            EXPECT_EQ(frame.top(), c.pointer.y() + 8);
        }
    }
}

} // namespace
