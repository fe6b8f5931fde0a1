#include "character/psd/PsdFileTree.h"

#include "character/psd/PsdFileLayer.h"

TPsdFileTree* TPsdFileTrees::Add()
{
    auto* node = new TPsdFileTree;
    Add(node);
    return node;
}

int TPsdFileTrees::IndexOfLayer(const TPsdFileLayer* Layer) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Layer() == Layer)
            return i;
    return -1;
}

QString TPsdFileTree::Name() const
{
    return FLayer ? FLayer->Name() : QString();
}

bool TPsdFileTree::IsAlways() const
{
    return Name().startsWith(QLatin1Char('!'));
}

bool TPsdFileTree::IsMultiSelect() const
{
    return !Name().startsWith(QLatin1Char('*'));
}

void TPsdFileTree::SetVisible(bool Value)
{
    if (IsMultiSelect()) {
        if (!Value && IsAlways())
            return;
        FVisible = Value;
        // A node deep inside groups shows its group; a node directly inside
        // a top-level group leaves that group as it is.
        if (FOwners.size() >= 2)
            FOwners.last()->SetVisible(true);
        return;
    }
    if (FOwners.isEmpty()) {
        FVisible = Value;
        return;
    }
    TPsdFileTree* parent = FOwners.last();
    for (TPsdFileTree* sibling : parent->FTrees)
        if (sibling != this && sibling->FVisible && sibling->FLevel != -1 && !sibling->IsMultiSelect())
            sibling->FVisible = false;
    if (Value)
        FVisible = true;
    parent->SetVisible(true);
}

bool TPsdFileTree::IsTreeEffectivelyVisible(const TPsdFileTree* Node)
{
    if (!Node)
        return true;
    if (!Node->FVisible)
        return false;
    for (const TPsdFileTree* owner : Node->FOwners)
        if (!owner->FVisible)
            return false;
    return true;
}
