#include "character/ListViewFaceParts.h"

QString TListViewFaceParts::FacePartsText() const
{
    // Writing the list text changes nothing in the list.
    return const_cast<TListViewFaceParts*>(this)->SerializeToText();
}

std::unique_ptr<IAliasFaceParts> NewAliasFaceParts()
{
    return std::make_unique<TListViewFaceParts>();
}
