// The grey guidance line over an empty pane: shown while the pane says it is
// empty, over a scroll area's viewport, following the pane's size, and never
// taking the mouse.
#include "controls/GuideText.h"
#include "controls/ListBox.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

TEST(GuideText, ShownWhileThePaneIsEmptyAndLetsTheMouseThrough)
{
    QWidget window;
    window.resize(300, 200);
    auto* list = new TListBox(&window);
    list->setGeometry(0, 0, 300, 200);
    auto* guide = new TGuideText(list, QStringLiteral("ファイルをドロップしてください"), [list] { return list->Count() == 0; });
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(guide->parentWidget(), list->viewport());
    EXPECT_EQ(guide->geometry(), list->viewport()->rect());
    EXPECT_TRUE(guide->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(guide->IsShowing());

    list->AddItem(QStringLiteral("a"));
    EXPECT_FALSE(guide->IsShowing());
    list->ClearItems();
    EXPECT_TRUE(guide->IsShowing());

    list->setGeometry(0, 0, 200, 120);
    QApplication::processEvents();
    EXPECT_EQ(guide->geometry(), list->viewport()->rect());

    // A plain pane without a test shows its guide always.
    auto* pane = new QWidget(&window);
    pane->resize(80, 40);
    pane->show();
    const TGuideText always(pane, QStringLiteral("x"));
    EXPECT_EQ(always.parentWidget(), pane);
    EXPECT_TRUE(always.IsShowing());
}
