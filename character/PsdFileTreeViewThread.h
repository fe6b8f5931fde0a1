#pragma once
// TPsdFileTreeViewThread: the worker that hands the children of one node of
// a layer tree view to the view, one posted message per child, so that the
// view makes each child's thumbnail in a message of its own and keeps
// answering while a large group fills in. The worker only posts: it touches
// neither the view, nor its nodes, nor the picture's nodes.
#include <QEvent>
#include <QList>
#include <QThread>

class QTreeWidgetItem;
class TPsdFileLayer;
class TPsdFileTree;
class TPsdFileTrees;

// Add a child node (a picture node under a view node), or, without a
// picture node, delete the view node.
constexpr int WM_PSDTREE_ADDNODE = 0x600;
// The worker has posted its last message.
constexpr int WM_PSDTREE_DONE = 0x601;

// The messages as posted events. Each carries the generation of the worker
// that posted it: the view drops messages of a worker it has stopped.
class TPsdTreeAddNodeEvent : public QEvent
{
public:
    static const QEvent::Type EventType;
    TPsdTreeAddNodeEvent(int AGeneration, QTreeWidgetItem* ANode, TPsdFileTree* ATree)
        : QEvent(EventType), Generation(AGeneration), Node(ANode), Tree(ATree)
    {
    }
    const int Generation;
    QTreeWidgetItem* const Node; // wParam
    TPsdFileTree* const Tree;    // lParam
};

class TPsdTreeDoneEvent : public QEvent
{
public:
    static const QEvent::Type EventType;
    explicit TPsdTreeDoneEvent(int AGeneration) : QEvent(EventType), Generation(AGeneration) {}
    const int Generation;
};

class TPsdFileTreeViewThread : public QThread
{
    Q_OBJECT
public:
    // Everything the worker uses is given here, on the user-interface
    // thread: the view that receives the messages, the expanded node, the
    // placeholder to remove first and the picture nodes to add (the node's
    // child list as it stands now).
    TPsdFileTreeViewThread(QObject* AView, int AGeneration, QTreeWidgetItem* ANode, QTreeWidgetItem* APlaceholder,
                           const TPsdFileTrees& ATrees);

    int Generation() const { return FGeneration; }
    // Asks the worker to stop after the message it is posting.
    void Terminate() { requestInterruption(); }

protected:
    void run() override { Execute(); }
    void Execute();

private:
    QObject* const FView;
    const int FGeneration;
    QTreeWidgetItem* const FNode;
    QTreeWidgetItem* const FPlaceholder;
    // Work fields: the child list, the child being posted and its index.
    QList<TPsdFileTree*> FTrees;
    TPsdFileTree* FTree = nullptr;
    int FIndex = 0;
};
