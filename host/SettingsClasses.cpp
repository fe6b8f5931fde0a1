/*
 * Registers the alias list's frame, section and item classes, TAliasControl and the AviUtl2
 * binding classes with the settings class registry.
 */
#include "host/SettingsClasses.h"

#include "host/AliasList.h"
#include "host/AviUtl2RTTIBind.h"
#include "persistence/SettingsClassRegistry.h"

void RegisterHostSettingsClasses()
{
    QM_REGISTER_SETTINGS_CLASS(TAliasFrameItem);
    QM_REGISTER_SETTINGS_CLASS(TAliasSectionItem);
    QM_REGISTER_SETTINGS_CLASS(TALiasItem);
    QM_REGISTER_SETTINGS_CLASS(TAliasControl);
    QM_REGISTER_SETTINGS_CLASS(TAviUtl2RTTIBind);
    QM_REGISTER_SETTINGS_CLASS(TAviUtl2RTTIBindItemFloat);
    QM_REGISTER_SETTINGS_CLASS(TAviUtl2RTTIBindItemStr);
}
