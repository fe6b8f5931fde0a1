/*
 * Fills a grid row's layer choices; FirstValue 0 stores 0 to 99.
 */
#include "dialogue/SerifGridRows.h"

namespace serifgrid {

void SetLayerChoices(TListViewRowItem* Row, int FirstValue)
{
    TStringObjectList& choices = Row->Strings();
    choices.Clear();
    for (int layer = 1; layer <= 100; ++layer)
        choices.AddObject(QStringLiteral("レイヤー %1").arg(layer), FirstValue + layer - 1);
}

} // namespace serifgrid
