/*
 * Frees a speaker key across the cast, matching it case-sensitively.
 */
#include "dialogue/SerifScenarioCharaList.h"

void TSerifScenarioCharaList::DeleteValueKey(const QString& AKey)
{
    for (TSerifScenarioCharaItem* chara : *this)
        if (chara->FKey == AKey)
            chara->FKey.clear();
}
