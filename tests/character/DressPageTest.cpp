// The costume layer page: tree clicks store the picture's whole layer
// setting in the costume, View only refreshes the marks, and the right
// button only asks to cancel.
#include "PsdFileTreeViewFixture.h"

#include "character/FrameCharaPSDDress.h"

namespace {

class DressPageTest : public PsdFileTreeViewTest
{
protected:
    void SetUp() override
    {
        PsdFileTreeViewTest::SetUp();
        LoadPicture(Image, {G("body", {L("*smile"), L("*frown", false)}), L("*hat"), L("*cap", false)});
        Page.resize(300, 500);
        Page.SetPsdImage(&Image);
        Page.OnChange = [this](QObject* Sender) {
            EXPECT_EQ(Sender, &Page);
            Events << QStringLiteral("change");
        };
        Page.OnEditCancel = [this](QObject* Sender) {
            EXPECT_EQ(Sender, &Page);
            Events << QStringLiteral("cancel");
        };
    }
    void Show()
    {
        Page.show();
        Page.ShowDress(&Costume);
        WaitForWorker(*Page.FTreeView);
    }
    void Click(const QString& Text, Qt::MouseButton Button = Qt::LeftButton)
    {
        QTreeWidgetItem* node = Find(*Page.FTreeView, Text);
        ASSERT_NE(node, nullptr);
        Page.FTreeView->scrollToItem(node);
        const QRect r = Page.FTreeView->visualItemRect(node);
        QTest::mouseClick(Page.FTreeView->viewport(), Button, {}, QPoint(r.left() + 60, r.center().y()));
    }

    TTestPicture Image;
    TCharaPSDItem Costume;
    TFrameCharaPSDDress Page;
    QStringList Events;
};

TEST_F(DressPageTest, EachClickStoresTheWholeStringWithTheFlipMode)
{
    const QString unflipped = Image.LayerVisibleString();
    Image.TreeLists().SetFlipMode(1);
    const QString flipped = Image.LayerVisibleString();
    ASSERT_NE(unflipped.at(0), flipped.at(0));
    Show();
    EXPECT_EQ(Page.PsdImage(), &Image);
    EXPECT_EQ(Page.FTreeView->PsdImage(), &Image);
    // The tree's top node is the whole picture, named as its file is.
    ASSERT_EQ(Page.FTreeView->topLevelItemCount(), 1);
    EXPECT_EQ(Page.FTreeView->topLevelItem(0)->text(0), QStringLiteral("chara"));
    EXPECT_EQ(Page.Config(), &Costume);
    EXPECT_TRUE(Events.isEmpty());

    Click(QStringLiteral("*cap"));
    EXPECT_TRUE(Shows(Image, QStringLiteral("*cap")));
    EXPECT_EQ(Costume.Dress()->FLayerStr, Image.LayerVisibleString());
    EXPECT_EQ(Costume.Dress()->FLayerStr.at(0), flipped.at(0));
    EXPECT_EQ(Events, QStringList({"change"}));

    Click(QStringLiteral("*hat"));
    EXPECT_EQ(Costume.Dress()->FLayerStr, Image.LayerVisibleString());
    EXPECT_EQ(Events, QStringList({"change", "change"}));

    // Reading the string back gives the clicked visibility.
    TTestPicture back;
    LoadPicture(back, {G("body", {L("*smile"), L("*frown", false)}), L("*hat"), L("*cap", false)});
    back.SetLayerVisibleString(Costume.Dress()->FLayerStr);
    EXPECT_EQ(Shown(back), Shown(Image));
}

TEST_F(DressPageTest, ViewRefreshesTheMarksWithoutBuildingAnew)
{
    Show();
    QTreeWidgetItem* cap = Find(*Page.FTreeView, QStringLiteral("*cap"));
    ASSERT_EQ(State(cap), 1);
    const int thumbnails = Page.FTreeView->ImageLayers()->Count();

    Node(Image, QStringLiteral("*cap"))->SetVisible(true);
    Page.View();
    EXPECT_EQ(Find(*Page.FTreeView, QStringLiteral("*cap")), cap) << "the same node, not a new tree";
    EXPECT_EQ(State(cap), 2);
    EXPECT_EQ(Page.FTreeView->ImageLayers()->Count(), thumbnails);
    EXPECT_TRUE(Events.isEmpty());
    EXPECT_EQ(Costume.Dress()->FLayerStr, QString()) << "View stores nothing";
}

TEST_F(DressPageTest, RightButtonAsksToCancelAndChangesNothing)
{
    Show();
    const QString before = Image.LayerVisibleString();
    Click(QStringLiteral("*cap"), Qt::RightButton);
    EXPECT_EQ(Events, QStringList({"cancel"}));
    EXPECT_EQ(Image.LayerVisibleString(), before);
    EXPECT_EQ(Costume.Dress()->FLayerStr, QString());

    // The hidden tool bar carries its three grouped check buttons.
    EXPECT_TRUE(Page.ToolBar1->isHidden());
    ASSERT_EQ(Page.ToolBar1->ButtonCount(), 3);
    QStringList captions;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Page.ToolBar1->Buttons(i)->Grouped());
        EXPECT_EQ(Page.ToolBar1->Buttons(i)->Style(), TToolButtonStyle::tbsCheck);
        captions << Page.ToolBar1->Buttons(i)->Caption();
    }
    EXPECT_EQ(captions, QStringList({"立ち絵", "服装", "画像"}));
}

// A costume shown while the page is hidden (a character switch with the
// editor closed) makes no tree and no layer thumbnail until the page is shown;
// the tree then shows the picture's visibility as it is by then. A picture
// reloaded before that leaves nothing to build.
TEST_F(DressPageTest, AHiddenPageBuildsItsTreeWhenShown)
{
    Page.show();
    Page.ShowDress(&Costume);
    WaitForWorker(*Page.FTreeView);
    Page.hide();

    Page.ShowDress(&Costume);
    EXPECT_EQ(Page.FTreeView->topLevelItemCount(), 0);
    EXPECT_EQ(Page.FTreeView->ImageLayers()->Count(), 0);
    EXPECT_FALSE(Page.FTreeView->IsThread());
    Node(Image, QStringLiteral("*cap"))->SetVisible(true);
    Page.View();
    EXPECT_EQ(Page.FTreeView->topLevelItemCount(), 0);

    Page.show();
    WaitForWorker(*Page.FTreeView);
    ExpectShowsPicture(*Page.FTreeView, Image);
    EXPECT_EQ(State(Find(*Page.FTreeView, QStringLiteral("*cap"))), 2);
    EXPECT_GT(Page.FTreeView->ImageLayers()->Count(), 0);

    Page.hide();
    Page.ShowDress(&Costume);
    LoadPicture(Image, {L("*other")});
    Page.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Page.FTreeView->topLevelItemCount(), 0);
    EXPECT_TRUE(Events.isEmpty());
}

TEST_F(DressPageTest, ClicksWithoutACostumeStoreNothing)
{
    Page.show();
    Page.ShowDress(nullptr);
    WaitForWorker(*Page.FTreeView);
    Click(QStringLiteral("*cap"));
    EXPECT_TRUE(Shows(Image, QStringLiteral("*cap"))) << "the tree still switches the layer";
    EXPECT_TRUE(Events.isEmpty());
}

} // namespace
