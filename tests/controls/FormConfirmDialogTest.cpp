#include "controls/FormConfirmDialog.h"
#include "support/QtPrinters.h"
#include "ListBoxTestSupport.h"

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
    const QSize size(199, 56);
    const QRect area(0, 0, 1920, 1040); // a task bar below
    const QRect right(1920, 0, 1280, 1024);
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
    const Case cases[] = {
        {"Enter", Qt::Key_Return, mrOk},
        {"Escape", Qt::Key_Escape, mrCancel},
        {"close box", Qt::Key_unknown, mrCancel},
    };
    TFormConfirmDialog dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TModalAnswer answer(c.key);
        EXPECT_EQ(dialog.Execute(QStringLiteral("削除しますか？")), c.answer);
        EXPECT_EQ(answer.Shown(), 1);
        EXPECT_EQ(dialog.PanelCaption()->text(), "削除しますか？");
    }
}

TEST(FormConfirmDialog, ShownNextToThePointerInsideTheScreensWorkArea)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    TFormConfirmDialog dialog;

    // Near the bottom right corner the window ends exactly at the work area's
    // edges, also the first time it is shown.
    QCursor::setPos(area.bottomRight() - QPoint(2, 2));
    {
        TModalAnswer answer(Qt::Key_Escape);
        dialog.Execute(QStringLiteral("?"));
        EXPECT_EQ(answer.Frame().bottomRight(), area.bottomRight());
    }
    QCursor::setPos(area.topLeft() + QPoint(100, 100));
    ASSERT_EQ(QCursor::pos(), area.topLeft() + QPoint(100, 100));
    {
        TModalAnswer answer(Qt::Key_Escape);
        dialog.Execute(QStringLiteral("?"));
        EXPECT_EQ(answer.Frame().topLeft(), area.topLeft() + QPoint(108, 108));
    }
}

} // namespace
