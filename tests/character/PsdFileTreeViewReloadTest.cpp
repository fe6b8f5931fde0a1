// Reloads and rebuilds while the tree view's worker is still posting: no
// message may reach a node that the reload or rebuild freed. Also built with
// AddressSanitizer (psd_tree_asan_tests), where such a use fails loudly.
#include "PsdFileTreeViewFixture.h"

namespace {

class TreeViewReloadTest : public PsdFileTreeViewTest
{
protected:
    void SetUp() override
    {
        PsdFileTreeViewTest::SetUp();
        FFiles = {WritePicture(Crowd(QStringLiteral("a"), 90), QStringLiteral("a.psd")),
                  WritePicture(Crowd(QStringLiteral("b"), 40), QStringLiteral("b.psd"))};
    }
    QStringList FFiles;
};

TEST_F(TreeViewReloadTest, ReloadingAndRebuildingWhileTheWorkerPostsUsesNoStaleMessage)
{
    TTestPicture image;
    TPsdFileTreeView view;
    view.resize(300, 400);
    view.show();
    view.SetPsdImage(&image);
    image.LoadFromFile(FFiles[0]);
    view.ShowTree();
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Some of the worker's messages handled, a different number each
        // round, none in some.
        for (int i = 0; i < round % 5; ++i)
            QCoreApplication::processEvents();
        // Now and then a group is opened, which starts a worker of its own.
        if (round % 3 == 1 && view.topLevelItemCount() > 0 && view.topLevelItem(0)->childCount() > 1) {
            WaitForWorker(view);
            view.topLevelItem(0)->child(0)->setExpanded(true);
        }
        if (round % 4 == 3) {
            // A rebuild of the same picture drops the messages in flight.
            view.ShowTree();
            continue;
        }
        image.LoadFromFile(FFiles[round % 2]);
        // The view forgot the freed nodes as soon as the reload began.
        EXPECT_EQ(view.topLevelItemCount(), 0);
        EXPECT_FALSE(view.IsThread());
        EXPECT_EQ(view.SelectTree(), nullptr);
        view.ShowTree();
    }
    WaitForWorker(view);
    // Messages a stopped worker posted late are never handled.
    QCoreApplication::processEvents();
    ExpectShowsPicture(view, image);
    ASSERT_EQ(view.topLevelItemCount(), 1);
    EXPECT_EQ(view.topLevelItem(0)->childCount(), image.Trees()[0]->Trees().Count());

    // The group opens with exactly its own layers.
    QTreeWidgetItem* group = view.topLevelItem(0)->child(0);
    group->setExpanded(true);
    WaitForWorker(view);
    EXPECT_EQ(group->childCount(), TPsdFileTreeView::TreeOf(group)->Trees().Count());
    ExpectShowsPicture(view, image);
}

TEST_F(TreeViewReloadTest, PictureOrViewGoneWhileTheWorkerPosts)
{
    {
        auto image = std::make_unique<TTestPicture>();
        TPsdFileTreeView view;
        view.SetPsdImage(image.get());
        image->LoadFromFile(FFiles[0]);
        view.ShowTree();
        QCoreApplication::processEvents();
        image.reset();
        EXPECT_EQ(view.PsdImage(), nullptr);
        EXPECT_EQ(view.topLevelItemCount(), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(view.topLevelItemCount(), 0);
        view.ShowTree(); // no picture: nothing
        EXPECT_EQ(view.topLevelItemCount(), 0);
    }
    {
        TTestPicture image;
        auto view = std::make_unique<TPsdFileTreeView>();
        view->SetPsdImage(&image);
        image.LoadFromFile(FFiles[0]);
        view->ShowTree();
        view.reset();
        QCoreApplication::processEvents();
        // The view no longer listens.
        image.LoadFromFile(FFiles[1]);
    }
    {
        // Another picture given to the view: the nodes of the first go.
        TTestPicture first, second;
        TPsdFileTreeView view;
        view.SetPsdImage(&first);
        first.LoadFromFile(FFiles[0]);
        second.LoadFromFile(FFiles[1]);
        view.ShowTree();
        view.SetPsdImage(&second);
        EXPECT_EQ(view.topLevelItemCount(), 0);
        first.LoadFromFile(FFiles[1]); // heard by nobody
        view.ShowTree();
        WaitForWorker(view);
        ExpectShowsPicture(view, second);
    }
}

} // namespace
