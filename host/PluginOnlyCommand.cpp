/*
 * GAviUtl2Plugin decides two things for a toolbar button or a push button: whether it is enabled,
 * and whether PluginOnlyNote is added to its hint.
 */
#include "host/PluginOnlyCommand.h"

#include "controls/ToolBar.h"
#include "host/AviUtl2Plugin.h"

#include <QAbstractButton>

void OfferInPluginOnly(TToolButton* Button, const QString& Hint)
{
    // A null button is skipped.
    if (!Button)
        return;
    Button->SetHint(GAviUtl2Plugin ? Hint : Hint + PluginOnlyNote);
    // A toolbar button shows its hint only once this is set.
    Button->SetShowHint(true);
    Button->setEnabled(GAviUtl2Plugin);
}

void OfferInPluginOnly(QAbstractButton* Button, const QString& Hint)
{
    if (!Button)
        return;
    Button->setToolTip(GAviUtl2Plugin ? Hint : Hint + PluginOnlyNote);
    Button->setEnabled(GAviUtl2Plugin);
}
