#include "host/PluginOnlyCommand.h"

#include "controls/ToolBar.h"
#include "host/AviUtl2Plugin.h"

void OfferInPluginOnly(TToolButton* Button, const QString& Hint)
{
    if (!Button)
        return;
    Button->SetHint(GAviUtl2Plugin ? Hint : Hint + PluginOnlyNote);
    Button->SetShowHint(true);
    Button->setEnabled(GAviUtl2Plugin);
}
