/*
 * Defines the two posted event types and the worker that copies a node's child list and posts it
 * to the view, one add-node event per child.
 */
#include "character/PsdFileTreeViewThread.h"

#include "character/psd/PsdFileTree.h"

#include <QCoreApplication>

// Both types are offsets from QEvent::User, so they lie within the user event range.
const QEvent::Type TPsdTreeAddNodeEvent::EventType = QEvent::Type(QEvent::User + WM_PSDTREE_ADDNODE);
const QEvent::Type TPsdTreeDoneEvent::EventType = QEvent::Type(QEvent::User + WM_PSDTREE_DONE);

TPsdFileTreeViewThread::TPsdFileTreeViewThread(QObject* AView, int AGeneration, QTreeWidgetItem* ANode,
                                               QTreeWidgetItem* APlaceholder, const TPsdFileTrees& ATrees)
    : FView(AView), FGeneration(AGeneration), FNode(ANode), FPlaceholder(APlaceholder)
{
    for (TPsdFileTree* tree : ATrees)
        FTrees.append(tree);
}

void TPsdFileTreeViewThread::Execute()
{
    // The view outlives the worker (it waits for it before it goes); events
    // still queued when it goes are dropped with it.
    QObject* view = FView;
    // The placeholder's removal is posted first, so it goes before the first child arrives.
    QCoreApplication::postEvent(view, new TPsdTreeAddNodeEvent(FGeneration, FPlaceholder, nullptr));
    // Interruption is checked before each post; the done event is posted even after one.
    for (FIndex = 0; FIndex < FTrees.size() && !isInterruptionRequested(); ++FIndex) {
        FTree = FTrees[FIndex];
        QCoreApplication::postEvent(view, new TPsdTreeAddNodeEvent(FGeneration, FNode, FTree));
    }
    QCoreApplication::postEvent(view, new TPsdTreeDoneEvent(FGeneration));
}
