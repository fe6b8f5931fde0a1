#pragma once
// The group tree of a PSD picture: one node per layer or group under an
// extra root, with the switching rules carried by the names ("!" cannot be
// switched off, "*" is one choice among its "*" siblings), and the flat list
// of all nodes.
#include "platform/ObjectList.h"

#include <QList>
#include <QString>

class TPsdFileLayer;
class TPsdFileTree;

class TPsdFileTrees : public TObjectList<TPsdFileTree>
{
public:
    using TObjectList<TPsdFileTree>::Add;
    TPsdFileTree* Add();
    TPsdFileTree* Trees(int Index) const { return Items(Index); }
    // The index of the node whose layer is Layer, else -1.
    int IndexOfLayer(const TPsdFileLayer* Layer) const;
};

// One node. Not an object of Qt's (nothing connects to it or asks it for
// its class): a picture holds one per layer, thousands of them.
class TPsdFileTree
{
public:
    TPsdFileTree() = default;
    TPsdFileTree(const TPsdFileTree&) = delete;
    TPsdFileTree& operator=(const TPsdFileTree&) = delete;
    // Frees the nodes below without recursing, however deep they nest.
    ~TPsdFileTree();

    TPsdFileTrees& Trees() { return FTrees; }
    const TPsdFileTrees& Trees() const { return FTrees; }
    // The enclosing group, none for a top-level node and the root.
    TPsdFileTree* Parent() const { return FParent; }
    // The enclosing groups, outermost first, the direct parent last (walked
    // up from the node).
    QList<TPsdFileTree*> Owners() const;
    TPsdFileLayer* Layer() const { return FLayer; }
    qint32 Level() const { return FLevel; }
    // The tree view's node that shows this one; the tree never looks at it.
    void* Node() const { return FNode; }
    void SetNode(void* Value) { FNode = Value; }
    bool Visible() const { return FVisible; }
    // Applies the switching rules of the names.
    void SetVisible(bool Value);
    // The same rules over visibility kept elsewhere (a view of the picture):
    // Shown(Node) reads a node's flag, Show(Node, Value) writes it. The
    // node's own flag is neither read nor written.
    template <class TShown, class TShow>
    static void SwitchVisible(TPsdFileTree* Node, bool Value, const TShown& Shown, const TShow& Show);
    // The node's place in the flat list of its picture; -1 before the list
    // is built.
    qint32 ListIndex() const { return FListIndex; }
    bool IsChildren() const { return FTrees.Count() > 0; }
    bool IsAlways() const;
    bool IsMultiSelect() const;
    // The node and every group around it are visible; true for no node.
    static bool IsTreeEffectivelyVisible(const TPsdFileTree* Node);

private:
    friend class TPSDImage;
    friend class TPsdFileTreeExs;
    QString Name() const;

    TPsdFileLayer* FLayer = nullptr;
    TPsdFileTrees FTrees;
    void* FNode = nullptr;
    // Each node refers to its group only, so that building a tree of deep
    // nesting costs one step per node.
    TPsdFileTree* FParent = nullptr;
    qint32 FLevel = 0;
    qint32 FListIndex = -1;
    bool FVisible = false;
};

template <class TShown, class TShow>
void TPsdFileTree::SwitchVisible(TPsdFileTree* Node, bool Value, const TShown& Shown, const TShow& Show)
{
    // Showing a node may show its group, and that group its own: walked up
    // in a loop, however deep the nesting.
    TPsdFileTree* node = Node;
    bool value = Value;
    while (node) {
        if (node->IsMultiSelect()) {
            if (!value && node->IsAlways())
                return;
            Show(node, value);
            // A node deep inside groups shows its group; a node directly
            // inside a top-level group leaves that group as it is.
            if (!node->FParent || !node->FParent->FParent)
                return;
            node = node->FParent;
            value = true;
            continue;
        }
        TPsdFileTree* parent = node->FParent;
        if (!parent) {
            Show(node, value);
            return;
        }
        for (TPsdFileTree* sibling : parent->FTrees)
            if (sibling != node && Shown(sibling) && sibling->FLevel != -1 && !sibling->IsMultiSelect())
                Show(sibling, false);
        if (value)
            Show(node, true);
        node = parent;
        value = true;
    }
}

// Every node of a tree (not owned), each group after its contents and the
// root last.
class TPsdFileTreeExs : public TObjectList<TPsdFileTree>
{
public:
    TPsdFileTreeExs() : TObjectList<TPsdFileTree>(false) {}
    TPsdFileTree* Trees(int Index) const { return Items(Index); }
    qint32 FlipMode() const { return FFlipMode; }
    void SetFlipMode(qint32 Value) { FFlipMode = Value; }

    // The flip mode and the visibility of every node packed into the
    // URL-safe 64-character alphabet: the flip mode, the node count in three
    // 6-bit digits (lowest first), then one character per six nodes in list
    // order, the first node of each six being the bit 32. Empty without
    // nodes.
    QString VisibleString() const;
    // The same text for the flags Visible (one per node, in list order) and
    // the flip mode FlipMode.
    static QString VisibleStringOf(const QList<bool>& Visible, qint32 FlipMode);
    // Reads such a text: a text shorter than five characters or with a
    // character outside the alphabet changes nothing; otherwise the flip mode
    // is taken, and when the count is neither 0 nor more than twice the
    // number of nodes, the first nodes' flags are set directly, without the
    // switching rules. Nodes for which the text holds no character (a count
    // beyond the nodes, or a text cut short) keep their visibility.
    void SetVisibleString(const QString& Value);
    // Reads such a text into the flags Visible (one per node, in list order)
    // and FlipMode by the same rules.
    static void ReadVisibleString(const QString& Value, QList<bool>& Visible, qint32& FlipMode);
    // The visibility flag of every node, in list order.
    QList<bool> VisibleFlags() const;

private:
    qint32 FFlipMode = 0;
};
