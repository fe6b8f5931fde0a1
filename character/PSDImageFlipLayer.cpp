/*
 * Finds a picture's mirror-layer families and switches them by flip mode. ParseFromPSD copies the
 * node tree into a TPSDFlipTree mapped by flat-list index, groups the nodes into families by
 * case-folded base name, drops families with one member, and fills the empty mode slots. ApplyFlip
 * then asks, for each family, through that copy whether any member and every node above it show
 * now, and if so hides all members and shows the one for the mode. Families hold plain pointers to
 * picture nodes and to the flip tree, so they hold only until the picture's nodes are replaced;
 * TPSDImageAviUtl2 clears them before each load.
 */
#include "character/PSDImageFlipLayer.h"

#include "character/psd/PSDImage.h"

#include <QHash>
#include <QSet>

TPSDFlipTreeNode::TPSDFlipTreeNode(TPsdFileTree* ASourceTree, TPSDFlipTreeNode* AParent)
    : FSourceTree(ASourceTree), FParent(AParent), FBaseVisible(ASourceTree && ASourceTree->Visible())
{
}

bool TPSDFlipTreeNode::IsEffectivelyVisibleBase() const
{
    for (const TPSDFlipTreeNode* node = this; node; node = node->FParent)
        if (!node->FBaseVisible)
            return false;
    return true;
}

void TPSDFlipTree::Clear()
{
    // The map is emptied before the copies are freed, so it holds no pointers to freed nodes.
    FNodeMap.clear();
    FRoots.Clear();
}

void TPSDFlipTree::BuildFromPSD(TPSDImage* Image)
{
    Clear();
    if (!Image)
        return;
    // One slot per entry of the flat list, all empty until Copy fills them.
    FNodeMap.assign(size_t(Image->TreeLists().Count()), nullptr);
    Copy(Image->Trees(), nullptr);
}

void TPSDFlipTree::Copy(const TPsdFileTrees& List, TPSDFlipTreeNode* Parent)
{
    for (TPsdFileTree* source : List) {
        auto* node = new TPSDFlipTreeNode(source, Parent);
        (Parent ? Parent->Children() : FRoots).Add(node);
        // Only an index inside the flat list is mapped, and the first node seen with an index
        // keeps the slot.
        const qint32 at = source->ListIndex();
        if (at >= 0 && size_t(at) < FNodeMap.size() && !FNodeMap[size_t(at)])
            FNodeMap[size_t(at)] = node;
        Copy(source->Trees(), node);
    }
}

TPSDFlipTreeNode* TPSDFlipTree::FindNode(const TPsdFileTree* Node) const
{
    if (!Node || Node->ListIndex() < 0 || size_t(Node->ListIndex()) >= FNodeMap.size())
        return nullptr;
    TPSDFlipTreeNode* node = FNodeMap[size_t(Node->ListIndex())];
    // The copy in the slot must point back at Node itself; another node sharing the index gets
    // none.
    return node && node->SourceTree() == Node ? node : nullptr;
}

void TPSDImageFlipLayerItem::SetTree(qint32 Mode, TPsdFileTree* Node)
{
    if (Mode >= 0 && Mode <= 3)
        FTrees[size_t(Mode)] = Node;
}

TPsdFileTree* TPSDImageFlipLayerItem::GetTree(qint32 Mode) const
{
    return Mode >= 0 && Mode <= 3 ? FTrees[size_t(Mode)] : nullptr;
}

int TPSDImageFlipLayerItem::Count() const
{
    int n = 0;
    for (const TPsdFileTree* node : FTrees)
        n += node != nullptr;
    return n;
}

bool TPSDImageFlipLayerItem::HasAnyVisible() const
{
    for (const TPsdFileTree* node : FTrees)
        if (node && node->Visible())
            return true;
    return false;
}

void TPSDImageFlipLayerItem::Normalize()
{
    // Count is taken before this in ParseFromPSD, so copied slots do not count as variants.
    // Example: with only the plain node and ":flipy", slot 1 takes the plain node first, so slot 3
    // then takes the plain node too.
    if (!FTrees[1])
        FTrees[1] = FTrees[0];
    if (!FTrees[2])
        FTrees[2] = FTrees[0];
    if (!FTrees[3])
        FTrees[3] = FTrees[1] ? FTrees[1] : FTrees[2] ? FTrees[2] : FTrees[0];
}

bool TPSDImageFlipLayerItem::IsShownNow(const TPsdFileTree* Node) const
{
    const TPSDFlipTreeNode* flip = FFlipTree->FindNode(Node);
    if (!flip)
        return false;
    // Reads the picture nodes' visibility now, not the visibility remembered at the copy.
    for (; flip; flip = flip->Parent())
        if (!flip->SourceTree() || !flip->SourceTree()->Visible())
            return false;
    return true;
}

void TPSDImageFlipLayerItem::ApplyFlip(qint32 Mode)
{
    if (Mode < 0 || Mode > 3 || !FFlipTree)
        return;
    bool inUse = false;
    // A family none of whose members shows now, itself or through a hidden group above it, is left
    // as it is.
    for (const TPsdFileTree* node : FTrees)
        inUse = inUse || (node && IsShownNow(node));
    if (!inUse)
        return;
    // All members are hidden before the mode's one is shown, because after Normalize several slots
    // may hold the same node; showing it first would hide it again.
    for (TPsdFileTree* node : FTrees)
        if (node)
            node->SetVisible(false);
    if (TPsdFileTree* shown = FTrees[size_t(Mode)])
        shown->SetVisible(true);
}

void TPSDImageFlipLayer::Clear()
{
    FItems.Clear();
    FFlipTree.Clear();
}

namespace {

struct TFlipSuffix
{
    const char16_t* Text;
    qint32 Mode;
};
// Tested in this order, letter case exact.
constexpr TFlipSuffix FlipSuffixes[] = {{u":flipxy", 3}, {u":flipy", 2}, {u":flipx", 1}};

} // namespace

namespace {

// The name of a node's family: its path without the flip suffix, and the
// flip mode of the suffix (0 for none).
QString FamilyName(const TPsdFileLayer& Layer, qint32& Mode)
{
    // Only the last suffix is removed: "a:flipx:flipy" gives base "a:flipx" and mode 2.
    QString base = Layer.AnmText();
    Mode = 0;
    for (const TFlipSuffix& suffix : FlipSuffixes) {
        const QStringView text(suffix.Text);
        if (base.endsWith(text, Qt::CaseSensitive)) {
            base.chop(text.size());
            Mode = suffix.Mode;
            break;
        }
    }
    return base;
}

// Calls Visit(node) for every node of List and below, each node before its
// contents.
template <class TVisit>
void EachNode(const TPsdFileTrees& List, const TVisit& Visit)
{
    for (TPsdFileTree* node : List) {
        Visit(node);
        EachNode(node->Trees(), Visit);
    }
}

} // namespace

void TPSDImageFlipLayer::Collect(const TPsdFileTrees& List)
{
    // A family needs two modes, so a name no variant carries makes none: only
    // the names of variants are looked for among the nodes (a picture may
    // have thousands of plain layers). Names are compared ignoring case, as
    // their folded forms.
    QSet<QString> variants;
    // First pass: the case-folded bases of all nodes whose name carries a suffix.
    EachNode(List, [&](const TPsdFileTree* Node) {
        qint32 mode = 0;
        if (const TPsdFileLayer* layer = Node->Layer()) {
            const QString base = FamilyName(*layer, mode);
            if (mode != 0)
                variants.insert(base.toCaseFolded());
        }
    });
    if (variants.isEmpty())
        return;
    QHash<QString, TPSDImageFlipLayerItem*> families;
    EachNode(List, [&](TPsdFileTree* Node) {
        const TPsdFileLayer* layer = Node->Layer();
        if (!layer)
            return;
        qint32 mode = 0;
        const QString base = FamilyName(*layer, mode);
        // A plain node joins a family as mode 0 because its folded base matches a variant's; "Eye"
        // and "eye:flipx" share the key "eye".
        const QString key = base.toCaseFolded();
        if (!variants.contains(key))
            return;
        TPSDImageFlipLayerItem*& family = families[key];
        // The family takes the base name, with its case, of its first member in node order.
        if (!family) {
            family = new TPSDImageFlipLayerItem(base);
            FItems.Add(family);
        }
        // A later node with the same base and mode replaces the earlier one in the slot.
        family->SetTree(mode, Node);
    });
}

void TPSDImageFlipLayer::ParseFromPSD(TPSDImage* Image)
{
    Clear();
    if (!Image)
        return;
    // The copy is built before the families so that each can be given it below.
    FFlipTree.BuildFromPSD(Image);
    Collect(Image->Trees());
    // Walked from the end so that deleting does not shift items still to be checked; a family with
    // one filled slot, such as a lone ":flipx" variant, has nothing to switch between.
    for (int i = FItems.Count() - 1; i >= 0; --i)
        if (FItems[i]->Count() <= 1)
            FItems.Delete(i);
    // Normalize fills every slot of each family left, so ApplyFlip finds a node for each mode.
    for (TPSDImageFlipLayerItem* item : FItems) {
        item->Normalize();
        item->SetFlipTree(&FFlipTree);
    }
}

void TPSDImageFlipLayer::ApplyFlip(qint32 Mode)
{
    for (TPSDImageFlipLayerItem* item : FItems)
        item->ApplyFlip(Mode);
}
