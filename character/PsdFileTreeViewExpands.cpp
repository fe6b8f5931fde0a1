/*
 * Keeps child lists in a QList of pointers, compared by address, holding no nulls or duplicates.
 */
#include "character/PsdFileTreeViewExpands.h"

bool TPsdFileTreeViewExpands::IsExpand(const TPsdFileTrees* List) const
{
    return List && FItems.contains(List);
}

void TPsdFileTreeViewExpands::AddExpand(const TPsdFileTrees* List)
{
    if (List && !FItems.contains(List))
        FItems.append(List);
}
