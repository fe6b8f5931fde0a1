// The tool bar keeps every button within reach: buttons as wide as their
// captions, rows that wrap where the bar is too narrow (without changing the
// order), a bar sized to its buttons as high as its rows, and a minimum width
// that holds the widest button.
#include "controls/FillLayout.h"
#include "controls/ToolBar.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ToolBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FWindow = std::make_unique<QWidget>();
        auto* layout = FillLayout(FWindow.get());
        FBar = new TToolBar(FWindow.get());
        FBar->SetButtonWidth(39);
        FBar->SetButtonHeight(54);
        FBar->SetShowCaptions(true);
        FBar->SetAutoSize(true);
        layout->addWidget(FBar);
        layout->addStretch(1);
    }

    TToolButton* Add(const QString& Caption, TToolButtonStyle Style = TToolButtonStyle::tbsButton)
    {
        auto* b = new TToolButton(FBar);
        b->SetStyle(Style);
        if (Style == TToolButtonStyle::tbsSeparator)
            b->SetWidth(8);
        b->SetCaption(Caption);
        b->SetToolBar(FBar, 1 << 24);
        return b;
    }

    void ShowAt(int Width)
    {
        FWindow->resize(Width, 400);
        FWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Every button lies inside the bar.
    void ExpectAllInside() const
    {
        for (int i = 0; i < FBar->ButtonCount(); ++i) {
            const QRect r = FBar->Buttons(i)->geometry();
            EXPECT_TRUE(FBar->rect().contains(r) || r.width() == 0) << i << " at " << r.x() << "," << r.y();
        }
    }

    std::unique_ptr<QWidget> FWindow;
    TToolBar* FBar = nullptr;
};

TEST_F(ToolBarTest, ButtonsAreAsWideAsTheirCaptions)
{
    TToolButton* narrow = Add(QStringLiteral("上へ"));
    TToolButton* wide = Add(QStringLiteral("目パチ・口パクアニメーション"));
    ShowAt(800);
    EXPECT_EQ(narrow->width(), 39);
    EXPECT_GE(wide->width(), wide->fontMetrics().horizontalAdvance(wide->Caption()) + 8);
    EXPECT_EQ(wide->x(), narrow->x() + narrow->width());
}

TEST_F(ToolBarTest, ANarrowBarWrapsIntoRowsInTheButtonsOrder)
{
    struct Case { int width; int rows; };
    const Case cases[] = {{800, 1}, {200, 2}, {78, 3}, {39, 6}};
    for (int i = 0; i < 6; ++i)
        Add(QStringLiteral("b%1").arg(i));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        ShowAt(c.width);
        EXPECT_EQ(FBar->RowCount(), c.rows);
        EXPECT_EQ(FBar->height(), c.rows * 54);
        ExpectAllInside();
        // Reading order: left to right, then down.
        for (int i = 1; i < FBar->ButtonCount(); ++i) {
            const QRect a = FBar->Buttons(i - 1)->geometry();
            const QRect b = FBar->Buttons(i)->geometry();
            EXPECT_TRUE(b.y() > a.y() || (b.y() == a.y() && b.x() >= a.right())) << i;
        }
    }
    // Growing again brings the rows back together.
    ShowAt(800);
    EXPECT_EQ(FBar->RowCount(), 1);
    EXPECT_EQ(FBar->height(), 54);
}

TEST_F(ToolBarTest, ASeparatorThatWouldOpenARowTakesNoRoom)
{
    Add(QStringLiteral("a"));
    Add(QStringLiteral("b"));
    TToolButton* separator = Add(QString(), TToolButtonStyle::tbsSeparator);
    TToolButton* c = Add(QStringLiteral("c"));
    ShowAt(78);
    EXPECT_EQ(FBar->RowCount(), 2);
    EXPECT_EQ(separator->width(), 0);
    EXPECT_EQ(c->pos(), QPoint(0, 54));
}

TEST_F(ToolBarTest, TwoSeparatorsSideBySideShowOneGroove)
{
    TToolButton* a = Add(QStringLiteral("a"));
    TToolButton* first = Add(QString(), TToolButtonStyle::tbsSeparator);
    TToolButton* second = Add(QString(), TToolButtonStyle::tbsSeparator);
    TToolButton* b = Add(QStringLiteral("b"));
    ShowAt(800);
    EXPECT_EQ(first->geometry(), QRect(a->width(), 0, 8, 54));
    EXPECT_EQ(second->width(), 0);
    EXPECT_EQ(b->x(), first->x() + 8);
    EXPECT_EQ(FBar->sizeHint().width(), a->width() + 8 + b->width());
}

TEST_F(ToolBarTest, ALayoutGivesTheBarAtLeastItsWidestButton)
{
    Add(QStringLiteral("上へ"));
    TToolButton* wide = Add(QStringLiteral("目パチ・口パクアニメーション"));
    EXPECT_EQ(FBar->minimumSizeHint().width(), wide->fontMetrics().horizontalAdvance(wide->Caption()) + 8);
    ShowAt(20);
    EXPECT_GE(FBar->width(), FBar->minimumSizeHint().width());
}

TEST_F(ToolBarTest, ButtonsPlacedByPositionKeepTheirOrderWhenRowsWrap)
{
    for (int i = 0; i < 4; ++i)
        Add(QStringLiteral("b%1").arg(i));
    ShowAt(100);
    ASSERT_GT(FBar->RowCount(), 1);
    // A left position inside the second button (one row, unwrapped) puts the
    // new button before it, whatever row that button now shows in.
    auto* inserted = new TToolButton(FBar);
    inserted->SetCaption(QStringLiteral("new"));
    inserted->SetToolBar(FBar, 40);
    EXPECT_EQ(inserted->Index(), 1);
    // Right of every button: the end.
    auto* last = new TToolButton(FBar);
    last->SetCaption(QStringLiteral("end"));
    last->SetToolBar(FBar, 5 * 39 + 1);
    EXPECT_EQ(last->Index(), 5);
}

TEST(HoldToolBarPanel, APanelGrowsWithItsBarsRows)
{
    QWidget window;
    auto* layout = NoMargins(new QVBoxLayout(&window));
    auto* panel = new QWidget(&window);
    HoldToolBarPanel(panel, 40);
    auto* panelLayout = NoMargins(new QVBoxLayout(panel));
    auto* bar = new TToolBar(panel);
    bar->SetButtonWidth(39);
    bar->SetButtonHeight(54);
    bar->SetAutoSize(true);
    panelLayout->addWidget(bar);
    layout->addWidget(panel);
    layout->addStretch(1);
    for (int i = 0; i < 4; ++i)
        (new TToolButton(bar))->SetToolBar(bar, 1 << 24);
    window.resize(100, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(bar->RowCount(), 2);
    EXPECT_EQ(panel->height(), 108);
    EXPECT_TRUE(panel->rect().contains(bar->geometry()));
}

// A layout short of room squeezes the rest, never the bar's panel below the
// bar's rows: the panel's own minimum would let it cut the captions off.
TEST(HoldToolBarPanel, APanelInATightLayoutKeepsItsBarsRows)
{
    QWidget window;
    auto* layout = NoMargins(new QVBoxLayout(&window));
    auto* panel = new QWidget(&window);
    HoldToolBarPanel(panel, 40);
    auto* panelLayout = NoMargins(new QVBoxLayout(panel));
    auto* bar = new TToolBar(panel);
    bar->SetButtonWidth(39);
    bar->SetButtonHeight(54);
    bar->SetShowCaptions(true);
    bar->SetAutoSize(true);
    panelLayout->addWidget(bar);
    layout->addWidget(panel);
    auto* below = new QWidget(&window);
    below->setMinimumHeight(300);
    layout->addWidget(below, 1);
    for (const char* caption : {"読込", "書込"}) {
        auto* b = new TToolButton(bar);
        b->SetCaption(QString::fromUtf8(caption));
        b->SetToolBar(bar, 1 << 24);
    }
    window.resize(200, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(panel->height(), 54);
    EXPECT_TRUE(panel->rect().contains(bar->geometry()));
    // A click where the user sees the caption lands on the button.
    TToolButton* read = bar->Buttons(0);
    const QPoint caption(read->width() / 2, read->height() - 6);
    EXPECT_EQ(window.childAt(read->mapTo(&window, caption)), read);
}

} // namespace
