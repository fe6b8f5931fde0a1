#pragma once
// Mirror layers: details that must not simply be mirrored are drawn as
// variant layers beside the plain one, named with the suffixes ":flipx",
// ":flipy" and ":flipxy". Each family of variants shows the variant of the
// picture's flip mode and hides the others, but only while the family is in
// use (one of its variants shows now).
#include "platform/ObjectList.h"

#include <QString>

#include <array>
#include <vector>

class TPSDImage;
class TPsdFileTree;
class TPsdFileTrees;

// A node of the copy of a picture's node tree; it remembers the picture
// node's visibility at the time of the copy.
class TPSDFlipTreeNode
{
public:
    TPSDFlipTreeNode(TPsdFileTree* ASourceTree, TPSDFlipTreeNode* AParent);

    TPSDFlipTreeNode* Parent() const { return FParent; }
    TPsdFileTree* SourceTree() const { return FSourceTree; }
    TObjectList<TPSDFlipTreeNode>& Children() { return FChildren; }
    const TObjectList<TPSDFlipTreeNode>& Children() const { return FChildren; }
    bool BaseVisible() const { return FBaseVisible; }
    // This node and every node above it were visible when copied.
    bool IsEffectivelyVisibleBase() const;

private:
    TPsdFileTree* FSourceTree;
    TPSDFlipTreeNode* FParent;
    TObjectList<TPSDFlipTreeNode> FChildren;
    bool FBaseVisible;
};

class TPSDFlipTree
{
public:
    TPSDFlipTree() = default;
    TPSDFlipTree(const TPSDFlipTree&) = delete;
    TPSDFlipTree& operator=(const TPSDFlipTree&) = delete;

    void Clear();
    // Copies the picture's node tree (replacing what was copied before).
    void BuildFromPSD(TPSDImage* Image);
    // The copy of a picture node; none for none or a node not copied.
    TPSDFlipTreeNode* FindNode(const TPsdFileTree* Node) const;
    const TObjectList<TPSDFlipTreeNode>& Roots() const { return FRoots; }

private:
    void Copy(const TPsdFileTrees& List, TPSDFlipTreeNode* Parent);

    TObjectList<TPSDFlipTreeNode> FRoots;
    // The copy of each node by its place in the picture's flat list (a
    // picture may have thousands of nodes).
    std::vector<TPSDFlipTreeNode*> FNodeMap;
};

// One family: the node to show for each flip mode 0 to 3.
class TPSDImageFlipLayerItem
{
public:
    explicit TPSDImageFlipLayerItem(const QString& ABaseName) : FBaseName(ABaseName) {}

    const QString& BaseName() const { return FBaseName; }
    // Ignored for a mode outside 0 to 3.
    void SetTree(qint32 Mode, TPsdFileTree* Node);
    // None for a mode outside 0 to 3.
    TPsdFileTree* GetTree(qint32 Mode) const;
    // The number of filled slots.
    int Count() const;
    // Some filled slot's node is visible.
    bool HasAnyVisible() const;
    // Empty slots take the nearest variant: left-right and top-bottom the
    // plain one, both the left-right one, else the top-bottom one, else the
    // plain one.
    void Normalize();
    void SetFlipTree(TPSDFlipTree* Value) { FFlipTree = Value; }
    // When the family is in use, hides every variant and shows the one of
    // Mode, each through the switching rules; nothing for a mode outside 0
    // to 3 or without a flip tree.
    void ApplyFlip(qint32 Mode);

private:
    // Whether Node and every node above it are visible now.
    bool IsShownNow(const TPsdFileTree* Node) const;

    QString FBaseName;
    std::array<TPsdFileTree*, 4> FTrees{};
    TPSDFlipTree* FFlipTree = nullptr;
};

class TPSDImageFlipLayer
{
public:
    TPSDImageFlipLayer() = default;
    TPSDImageFlipLayer(const TPSDImageFlipLayer&) = delete;
    TPSDImageFlipLayer& operator=(const TPSDImageFlipLayer&) = delete;

    // Frees the families and empties the flip tree.
    void Clear();
    // Finds the families of Image's variant layers (base names compared
    // ignoring case, suffixes with case); families of one member are dropped.
    void ParseFromPSD(TPSDImage* Image);
    // Every family shows its variant of Mode. Nothing is composed.
    void ApplyFlip(qint32 Mode);

    const TObjectList<TPSDImageFlipLayerItem>& Items() const { return FItems; }
    const TPSDFlipTree& FlipTree() const { return FFlipTree; }

private:
    void Collect(const TPsdFileTrees& List);

    TObjectList<TPSDImageFlipLayerItem> FItems;
    TPSDFlipTree FFlipTree;
};
