/*
 * Tests the layer tree view over a small generated picture. ShowTree puts the root in at once, and
 * a worker fills each opened node's children through posted messages, so checks of children come
 * after WaitForWorker. Clicks go to the viewport at computed points. A click on a row's text
 * switches that layer's visibility and calls OnTreeClick, while a click on the expand button only
 * opens or closes the node. Thumbnails and the expansion list are checked on their own.
 */
#include "PsdFileTreeViewFixture.h"

#include "controls/ImageList.h"

#include <QMouseEvent>

namespace {

// root list: "body" (a group with two choices), "*hat", "*cap" (hidden),
// "arms" (a group with one layer).
const QList<TLayerNode> Figure = {
    G("body", {L("*smile"), L("*frown", false)}),
    L("*hat"),
    L("*cap", false),
    G("arms", {L("left")}),
};

// Each test gets the Figure picture loaded into FImage and a view bound to it, not yet shown, with
// every OnTreeClick call counted in FClicks.
class TreeViewTest : public PsdFileTreeViewTest
{
protected:
    void SetUp() override
    {
        PsdFileTreeViewTest::SetUp();
        LoadPicture(FImage, Figure);
        FView.resize(300, 500);
        FView.SetPsdImage(&FImage);
        // The callback also checks that the sender is the view itself. The count lets tests tell a
        // switching click (FClicks grows) from an expand click (it stays).
        FView.OnTreeClick = [this](QObject* Sender) {
            EXPECT_EQ(Sender, &FView);
            ++FClicks;
        };
    }

    // Shows the tree and waits until the root's children are there.
    void ShowAndFill()
    {
        FView.show();
        FView.ShowTree();
        WaitForWorker(FView);
    }

    void Click(QTreeWidgetItem* Node, bool OnExpandButton = false)
    {
        ASSERT_NE(Node, nullptr);
        // Scrolled first so that the node's rect lies inside the viewport and the click lands on
        // it rather than outside the shown rows.
        FView.scrollToItem(Node);
        const QRect r = FView.visualItemRect(Node);
        // Half an indentation left of the row's rect is where the branch indicator is drawn. 60
        // pixels into the row falls on the node's text, past its icons.
        const QPoint at = OnExpandButton ? QPoint(r.left() - FView.indentation() / 2, r.center().y())
                                         : QPoint(r.left() + 60, r.center().y());
        QTest::mouseClick(FView.viewport(), Qt::LeftButton, {}, at);
    }

    TTestPicture FImage;
    TPsdFileTreeView FView;
    int FClicks = 0;
};

TEST_F(TreeViewTest, ShowTreeShowsTheRootAndTheWorkerFillsItsChildren)
{
    FView.ShowTree();
    ASSERT_EQ(FView.topLevelItemCount(), 1);
    QTreeWidgetItem* root = FView.topLevelItem(0);
    // The root is the whole picture, shown as its file, never by the
    // reader's own name for it.
    EXPECT_EQ(root->text(0), "chara");
    EXPECT_EQ(State(root), 2);
    EXPECT_TRUE(root->isExpanded());
    // Until the worker's messages are handled, the placeholder holds the
    // node open.
    EXPECT_TRUE(FView.IsThread());
    EXPECT_EQ(Texts(root), QStringList({"chara"}));
    // The root's child list is already marked as expanded while its worker runs, before any of its
    // children are added.
    EXPECT_TRUE(FView.Expands().IsExpand(&FImage.Trees()[0]->Trees()));

    WaitForWorker(FView);
    EXPECT_EQ(Texts(root), QStringList({"body", "*hat", "*cap", "arms"}));
    ExpectShowsPicture(FView, FImage);
    EXPECT_EQ(State(Find(FView, "*cap")), 1);
    // Groups show their expansion before their children are added; layers
    // do not.
    EXPECT_EQ(Find(FView, "body")->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(Find(FView, "*hat")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // Each added child got a thumbnail of its own; the root none.
    EXPECT_EQ(FView.ImageLayers()->Count(), 4);
    EXPECT_EQ(Find(FView, "arms")->data(0, PsdTreeImageIndexRole).toInt(), 3);
    EXPECT_FALSE(root->data(0, PsdTreeImageIndexRole).isValid());
    EXPECT_EQ(FView.ImageStates()->Count(), 3);
}

// Body's list is already marked as expanded, so opening it again starts no worker. The Thread
// pointer stays the one that filled body, and no thumbnails are added.
TEST_F(TreeViewTest, ExpandingAgainAfterCollapsingAddsNothing)
{
    ShowAndFill();
    QTreeWidgetItem* body = Find(FView, "body");
    body->setExpanded(true);
    WaitForWorker(FView);
    EXPECT_EQ(Texts(body), QStringList({"*smile", "*frown"}));
    const TPsdFileTreeViewThread* worker = FView.Thread();
    const int images = FView.ImageLayers()->Count();

    body->setExpanded(false);
    body->setExpanded(true);
    EXPECT_FALSE(FView.IsThread());
    EXPECT_EQ(FView.Thread(), worker);
    QCoreApplication::processEvents();
    EXPECT_EQ(Texts(body), QStringList({"*smile", "*frown"}));
    EXPECT_EQ(FView.ImageLayers()->Count(), images);
    ExpectShowsPicture(FView, FImage);
}

// While body's worker runs, opening arms is ignored and leaves arms unmarked. Only after closing
// and reopening arms, once that worker is done, do its children load.
TEST_F(TreeViewTest, ExpandingWhileAWorkerRunsLoadsNothing)
{
    ShowAndFill();
    QTreeWidgetItem* body = Find(FView, "body");
    QTreeWidgetItem* arms = Find(FView, "arms");
    body->setExpanded(true);
    ASSERT_TRUE(FView.IsThread());
    arms->setExpanded(true);
    // No placeholder, no worker of its own, not marked as loaded.
    EXPECT_EQ(arms->childCount(), 0);
    EXPECT_FALSE(FView.Expands().IsExpand(&TPsdFileTreeView::TreeOf(arms)->Trees()));
    WaitForWorker(FView);
    EXPECT_EQ(arms->childCount(), 0);
    EXPECT_EQ(Texts(body), QStringList({"*smile", "*frown"}));

    // Once the worker is done, opening it again loads it.
    arms->setExpanded(false);
    arms->setExpanded(true);
    WaitForWorker(FView);
    EXPECT_EQ(Texts(arms), QStringList({"left"}));
    ExpectShowsPicture(FView, FImage);
}

// The button click opens body without touching visibility or FClicks. Each text click then flips
// Visible and the state between 2 and 1, and counts one.
TEST_F(TreeViewTest, ClickOnTheExpandButtonSwitchesNothingTheNextClickSwitches)
{
    ShowAndFill();
    QTreeWidgetItem* body = Find(FView, "body");
    TPsdFileTree* tree = TPsdFileTreeView::TreeOf(body);
    ASSERT_TRUE(tree->Visible());

    Click(body, true);
    EXPECT_TRUE(body->isExpanded());
    EXPECT_TRUE(tree->Visible());
    EXPECT_EQ(FClicks, 0);
    // The click still selects the node it was on.
    EXPECT_EQ(FView.SelectTree(), tree);
    EXPECT_EQ(FView.SelectTrees(), &tree->Trees());
    EXPECT_EQ(FView.SelectTreeOwner(), nullptr); // a top-level group of the file
    WaitForWorker(FView);

    Click(body);
    EXPECT_FALSE(tree->Visible());
    EXPECT_EQ(State(body), 1);
    EXPECT_EQ(FClicks, 1);
    Click(body);
    EXPECT_TRUE(tree->Visible());
    EXPECT_EQ(State(body), 2);
    EXPECT_EQ(FClicks, 2);

    // Collapsing by the button is no switching click either.
    Click(body, true);
    EXPECT_FALSE(body->isExpanded());
    EXPECT_TRUE(tree->Visible());
    EXPECT_EQ(FClicks, 2);
}

// Showing *frown hides the visible star sibling *smile in the same group. The selection's owner
// becomes that group, body.
TEST_F(TreeViewTest, ClickingAStarLayerHidesItsVisibleStarSiblings)
{
    ShowAndFill();
    Click(Find(FView, "body"), true);
    WaitForWorker(FView);
    QTreeWidgetItem* smile = Find(FView, "*smile");
    QTreeWidgetItem* frown = Find(FView, "*frown");
    ASSERT_EQ(State(smile), 2);
    ASSERT_EQ(State(frown), 1);

    Click(frown);
    EXPECT_EQ(State(frown), 2);
    EXPECT_EQ(State(smile), 1);
    EXPECT_EQ(FClicks, 1);
    EXPECT_EQ(FView.SelectTreeOwner(), TPsdFileTreeView::TreeOf(Find(FView, "body")));
    ExpectShowsPicture(FView, FImage);
}

// The root click only selects. The root stays visible with state 2, and the picture's visibility
// string is unchanged.
TEST_F(TreeViewTest, ClickingTheRootChangesNothing)
{
    ShowAndFill();
    const QString before = FImage.LayerVisibleString();
    QTreeWidgetItem* root = FView.topLevelItem(0);
    Click(root);
    EXPECT_TRUE(TPsdFileTreeView::TreeOf(root)->Visible());
    EXPECT_EQ(State(root), 2);
    EXPECT_EQ(FImage.LayerVisibleString(), before);
    EXPECT_EQ(FView.SelectTree(), FImage.Trees()[0]);
}

// A right click on *hat, and a left click 5 pixels above the viewport's bottom under the last row,
// leave the state, the counter and the selection untouched.
TEST_F(TreeViewTest, OtherButtonsAndEmptyPlacesSwitchNothing)
{
    ShowAndFill();
    QTreeWidgetItem* hat = Find(FView, "*hat");
    const QRect r = FView.visualItemRect(hat);
    QTest::mouseClick(FView.viewport(), Qt::RightButton, {}, QPoint(r.left() + 60, r.center().y()));
    QTest::mouseClick(FView.viewport(), Qt::LeftButton, {}, QPoint(10, FView.viewport()->height() - 5));
    EXPECT_EQ(State(hat), 2);
    EXPECT_EQ(FClicks, 0);
    EXPECT_EQ(FView.SelectTree(), nullptr);
    EXPECT_EQ(FView.SelectTreeOwner(), nullptr);
}

// Thumbnails: a white icon for layers without pixels to show; others fitted
// into the icon's largest centred rectangle of their aspect ratio.
TEST_F(TreeViewTest, LayerIconsAreWhiteWithTheLayerFittedAndCentred)
{
    // A 64 x 64 picture with four raw layers. "none" has bounds but no pixel data. "wide" (16 x 8)
    // and "tall" (4 x 16) are single-colour images placed at 2,2 and 30,30.
    psd::Builder b;
    b.Width = 64;
    b.Height = 64;
    QImage wide(16, 8, QImage::Format_ARGB32);
    wide.fill(qRgb(255, 0, 0));
    QImage tall(4, 16, QImage::Format_ARGB32);
    tall.fill(qRgb(0, 0, 255));
    psd::Layer none;
    none.Top = 0, none.Left = 0, none.Bottom = 4, none.Right = 4;
    none.Blocks = {psd::Luni("none")};
    psd::Layer five = psd::PlaneLayer(QRect(0, 0, 4, 4),
                                      {{0, QByteArray(16, '\0')}, {1, QByteArray(16, '\0')}, {2, QByteArray(16, '\0')},
                                       {65535, QByteArray(16, '\xFF')}, {65534, QByteArray(16, '\xFF')}},
                                      psd::Raw);
    five.Blocks = {psd::Luni("five")};
    psd::Layer w = psd::ImageLayer(wide, 2, 2, psd::Raw);
    w.Blocks = {psd::Luni("wide")};
    psd::Layer t = psd::ImageLayer(tall, 30, 30, psd::Raw);
    t.Blocks = {psd::Luni("tall")};
    // Listed in the builder's order t, w, five, none. The icon lookup goes by name, so that order
    // does not matter here.
    b.Layers = {t, w, five, none};
    FImage.LoadFromFile(WriteFile("icons.psd", b.Build()));
    ASSERT_EQ(FImage.LoadError(), QString());
    ShowAndFill();

    const auto icon = [&](const QString& Name) {
        return FView.ImageLayers()->Image(Find(FView, Name)->data(0, PsdTreeImageIndexRole).toInt());
    };
    // Both layers with nothing to show must give an all-white 32 x 32 icon, checked pixel by
    // pixel.
    for (const char* name : {"*none", "*five"}) {
        SCOPED_TRACE(name);
        const QImage image = icon(QString::fromLatin1(name));
        ASSERT_EQ(image.size(), QSize(32, 32));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
    }
    // 16 x 8 fills the width: rows 8 to 23.
    const QImage red = icon(QStringLiteral("*wide"));
    // 16 x 8 scaled by 2 gives 32 x 16. Centred, it starts at (32 - 16) / 2 = 8, so row 7 is
    // white, rows 8 to 23 are red and row 24 is white again.
    EXPECT_EQ(red.pixel(16, 7), qRgb(255, 255, 255));
    EXPECT_EQ(red.pixel(0, 8), qRgb(255, 0, 0));
    EXPECT_EQ(red.pixel(31, 23), qRgb(255, 0, 0));
    EXPECT_EQ(red.pixel(16, 24), qRgb(255, 255, 255));
    // 4 x 16 fills the height: columns 12 to 19.
    const QImage blue = icon(QStringLiteral("*tall"));
    // 4 x 16 scaled by 2 gives 8 x 32. Centred, it starts at (32 - 8) / 2 = 12, so column 11 is
    // white, columns 12 to 19 are blue and column 20 is white.
    EXPECT_EQ(blue.pixel(11, 16), qRgb(255, 255, 255));
    EXPECT_EQ(blue.pixel(12, 0), qRgb(0, 0, 255));
    EXPECT_EQ(blue.pixel(19, 31), qRgb(0, 0, 255));
    EXPECT_EQ(blue.pixel(20, 16), qRgb(255, 255, 255));
}

// Adding null is ignored and null is never reported as expanded. Adding the same list twice keeps
// one entry, and Clear forgets every list.
TEST(PsdFileTreeViewExpands, HoldsEachListOnceAndNeverNone)
{
    TPsdFileTrees a, b;
    TPsdFileTreeViewExpands expands;
    EXPECT_FALSE(expands.IsExpand(nullptr));
    expands.AddExpand(nullptr);
    expands.AddExpand(&a);
    expands.AddExpand(&a);
    EXPECT_EQ(expands.Count(), 1);
    EXPECT_TRUE(expands.IsExpand(&a));
    EXPECT_FALSE(expands.IsExpand(&b));
    expands.Clear();
    EXPECT_FALSE(expands.IsExpand(&a));
}

} // namespace
