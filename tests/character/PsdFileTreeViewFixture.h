#pragma once
// Layer tree views over generated character pictures: waiting for the
// worker, finding nodes, and checking that the view shows the picture's
// nodes and nothing else.
#include "CharaPictureFixture.h"
#include "character/PsdFileTreeView.h"
#include "character/PsdFileTreeViewThread.h"
#include "character/psd/PsdFileLayer.h"
#include "support/Watchdog.h"

#include <QFileInfo>
#include <QTest>
#include <QTreeWidgetItemIterator>

class PsdFileTreeViewTest : public CharaPictureTest
{
protected:
    // Handles messages until the view's worker has posted its last one and
    // it was handled, however long a loaded machine takes.
    static void WaitForWorker(TPsdFileTreeView& View)
    {
        ASSERT_TRUE(WaitUntil([&] { return !View.IsThread(); }, -1));
    }

    static QTreeWidgetItem* Find(TPsdFileTreeView& View, const QString& Text)
    {
        for (QTreeWidgetItemIterator it(&View); *it; ++it)
            if ((*it)->text(0) == Text)
                return *it;
        ADD_FAILURE() << "no node " << Text.toStdString();
        return nullptr;
    }

    static int State(const QTreeWidgetItem* Node)
    {
        return Node ? Node->data(0, PsdTreeStateIndexRole).toInt() : -1;
    }

    static QStringList Texts(const QTreeWidgetItem* Node)
    {
        QStringList texts;
        for (int i = 0; Node && i < Node->childCount(); ++i)
            texts << Node->child(i)->text(0);
        return texts;
    }

    // Every view node carries a node of Image's tree, points back from it,
    // shows its name and state, and lists the children of its picture node
    // in order once it has any.
    static void ExpectShowsPicture(TPsdFileTreeView& View, TPSDImage& Image)
    {
        QSet<const TPsdFileTree*> nodes;
        for (const TPsdFileTree* t : Image.TreeLists())
            nodes.insert(t);
        ASSERT_EQ(View.topLevelItemCount(), Image.Trees().Count());
        for (QTreeWidgetItemIterator it(&View); *it; ++it) {
            QTreeWidgetItem* item = *it;
            TPsdFileTree* tree = TPsdFileTreeView::TreeOf(item);
            ASSERT_TRUE(nodes.contains(tree)) << item->text(0).toStdString();
            EXPECT_EQ(tree->Node(), item);
            // The root, the whole picture, shows as the picture's file.
            EXPECT_EQ(item->text(0), tree->Level() < 0 ? QFileInfo(Image.FileName()).completeBaseName()
                                                      : tree->Layer()->Name());
            EXPECT_EQ(State(item), tree->Visible() ? 2 : 1);
            if (item->childCount() > 0) {
                ASSERT_EQ(item->childCount(), tree->Trees().Count());
                for (int i = 0; i < item->childCount(); ++i)
                    EXPECT_EQ(TPsdFileTreeView::TreeOf(item->child(i)), tree->Trees()[i]);
            }
        }
    }
};
