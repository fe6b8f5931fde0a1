/*
 * Loads a character picture, keeps its elements and mirror families in step with its node tree,
 * and switches parts on in visibility views. LoadFromFile clears both derived lists, loads, marks
 * the bitmap stale, puts "*" in front of layer names for the virtual star when the file has no "*"
 * layer, and only then derives elements and families, because both are read from the final names.
 * PartView works on its own copy of a view's flag list, indexed by each node's ListIndex.
 * SearchElement finds the element group by trimmed name under three widening visibility modes, and
 * SelectPart or SelectPartPath finds the part below it and switches it on through ShowNode.
 */
#include "character/PSDImageAviUtl2.h"

#include "persistence/TextFile.h"

TPSDImageAviUtl2::TPSDImageAviUtl2(QObject* parent)
    : TPSDImageAviUtl2Filter(parent), FElements(std::make_unique<TPSDElementList>()),
      FFlip(std::make_unique<TPSDImageFlipLayer>())
{
}

TPSDImageAviUtl2::~TPSDImageAviUtl2() = default;

void TPSDImageAviUtl2::LoadFromFile(const QString& AFileName)
{
    // The families and elements refer to the nodes of the file before, which
    // the load frees, also when it fails.
    FFlip->Clear();
    FElements->Clear();
    TPSDImage::LoadFromFile(AFileName);
    FRendered = false;
    // The virtual star has to come before ParseFromPSD: elements are derived from "*" nodes, so a
    // file without any would give none.
    if (!HasStarLayer())
        ApplyVirtualStar();
    // ParseFromPSD appends, so the list is emptied again right before it.
    FElements->Clear();
    FElements->ParseFromPSD(this);
    FFlip->ParseFromPSD(this);
}

void TPSDImageAviUtl2::Clear()
{
    FFlip->Clear();
    FElements->Clear();
    TPSDImage::Clear();
}

bool TPSDImageAviUtl2::HasStarLayer()
{
    return HasStarLayerInTrees(Trees());
}

bool TPSDImageAviUtl2::HasStarLayerInTrees(const TPsdFileTrees& List)
{
    for (const TPsdFileTree* node : List) {
        if (node->Layer() && node->Layer()->Name().startsWith(u'*'))
            return true;
        if (HasStarLayerInTrees(node->Trees()))
            return true;
    }
    return false;
}

void TPSDImageAviUtl2::ApplyVirtualStar()
{
    ApplyVirtualStarToTrees(Trees());
}

void TPSDImageAviUtl2::ApplyVirtualStarToTrees(const TPsdFileTrees& List)
{
    // Every node of the list counts, with or without a layer. Example: group A with layers b and c
    // beside it gives two childless nodes, so b and c become "*b" and "*c" and A keeps its name;
    // one childless node alone is left unchanged.
    int childless = 0;
    for (const TPsdFileTree* node : List)
        childless += !node->IsChildren();
    if (childless >= 2)
        for (TPsdFileTree* node : List)
            if (!node->IsChildren() && node->Layer() && !node->Layer()->Name().startsWith(u'*'))
                RenameLayer(*node->Layer(), QStringLiteral("*") + node->Layer()->Name());
    for (const TPsdFileTree* node : List)
        ApplyVirtualStarToTrees(node->Trees());
}

void TPSDImageAviUtl2::ApplyFlip(qint32 Mode)
{
    SetFlipMode(Mode);
    FFlip->ApplyFlip(Mode);
}

void TPSDImageAviUtl2::ShowCostume(const QString& Layers, qint32 Flip)
{
    SetLayerVisibleString(Layers);
    SetFlipMode(Flip);
}

QString TPSDImageAviUtl2::CostumeLayerString()
{
    // The flip mode is saved before the read and restored after it, so the display keeps its flip
    // whatever reading the string does to it.
    const qint32 shown = FlipMode();
    const QString layers = LayerVisibleString();
    SetFlipMode(shown);
    return layers;
}

TPSDImageView TPSDImageAviUtl2::CostumeView(const QString& Layers, qint32 Flip) const
{
    TPSDImageView view = LayerStringView(View(), Layers);
    view.FlipMode = Flip;
    return view;
}

TPSDImageView TPSDImageAviUtl2::PartView(TPSDImageView View, const QString& ElementName,
                                         const QString& PartName) const
{
    // Visible is indexed by ListIndex, so a view whose flag count differs from the flat list's is
    // returned unchanged.
    if (View.Visible.size() != FTreeLists.Count())
        return View;
    // The first mode that finds the element with the part ends the search; the wider modes are
    // then not tried.
    for (int mode = 0; mode <= 2; ++mode)
        if (SearchElement(FTrees, ElementName, PartName, mode, View.Visible))
            break;
    return View;
}

TPSDImageView TPSDImageAviUtl2::PartIndexView(TPSDImageView View, qint32 Index) const
{
    QString element, part;
    // When no part carries Index, both names stay empty, and SearchElement switches nothing for
    // empty names.
    FElements->IndexToElementPartName(Index, element, part);
    return PartView(std::move(View), element, part);
}

void TPSDImageAviUtl2::ShowNode(TPsdFileTree* Node, QList<bool>& Visible)
{
    TPsdFileTree::SwitchVisible(
        Node, true, [&](const TPsdFileTree* N) { return Visible.value(N->ListIndex()); },
        [&](TPsdFileTree* N, bool Shown) {
            // Flags outside Visible read as hidden and are never written.
            if (N->ListIndex() >= 0 && N->ListIndex() < Visible.size())
                Visible[N->ListIndex()] = Shown;
        });
}

bool TPSDImageAviUtl2::SearchElement(const TPsdFileTrees& List, const QString& ElementName,
                                     const QString& PartName, int Mode, QList<bool>& Visible)
{
    const QString element = TrimControls(ElementName);
    if (element.isEmpty() || PartName.isEmpty())
        return false;
    for (const TPsdFileTree* node : List) {
        const TPsdFileLayer* layer = node->Layer();
        if (!layer)
            continue;
        // A skipped node's contents are skipped too, because the recursion below is not reached.
        if (!Visible.value(node->ListIndex()) && (Mode == 0 || (Mode == 1 && layer->Name().startsWith(u'*'))))
            continue;
        // An element that matches but lacks the part does not end the search: its contents and
        // later siblings are still searched.
        if (TrimControls(layer->Name()) == element && SelectPart(node->Trees(), PartName, Visible))
            return true;
        if (SearchElement(node->Trees(), ElementName, PartName, Mode, Visible))
            return true;
    }
    return false;
}

bool TPSDImageAviUtl2::SelectPart(const TPsdFileTrees& List, const QString& PartName, QList<bool>& Visible)
{
    const QString part = TrimControls(PartName);
    if (part.isEmpty())
        return false;
    // A name with "/" is matched as a path, one component per level below the element, e.g.
    // "open/a" finds layer "a" in group "open".
    if (part.contains(u'/'))
        return SelectPartPath(List, part.split(u'/'), 0, Visible);
    // The first layer in depth-first order whose trimmed name matches is taken; a node without a
    // layer is skipped together with its contents.
    for (TPsdFileTree* node : List) {
        if (!node->Layer())
            continue;
        // The matched layer and every node between it and the element are
        // switched on, the deepest first.
        if (TrimControls(node->Layer()->Name()).compare(part, Qt::CaseInsensitive) == 0
            || SelectPart(node->Trees(), part, Visible)) {
            ShowNode(node, Visible);
            return true;
        }
    }
    return false;
}

bool TPSDImageAviUtl2::SelectPartPath(const TPsdFileTrees& List, const QStringList& Path, int At,
                                      QList<bool>& Visible)
{
    const QString component = TrimControls(Path[At]);
    for (TPsdFileTree* node : List) {
        // A same-named later sibling is still tried when the path fails deeper below an earlier
        // one.
        if (!node->Layer() || TrimControls(node->Layer()->Name()).compare(component, Qt::CaseInsensitive) != 0)
            continue;
        if (At == Path.size() - 1) {
            // Only the node of the last component is passed to ShowNode.
            ShowNode(node, Visible);
            return true;
        }
        if (SelectPartPath(node->Trees(), Path, At + 1, Visible))
            return true;
    }
    return false;
}
