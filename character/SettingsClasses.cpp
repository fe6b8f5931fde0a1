/*
 * Registers the bound settings classes of the character forms with the settings class registry.
 */
#include "character/SettingsClasses.h"

#include "character/FormChara.h"
#include "character/FormCharaFace.h"
#include "persistence/SettingsClassRegistry.h"

void RegisterCharacterSettingsClasses()
{
    QM_REGISTER_SETTINGS_CLASS(TFormCharaBound);
    QM_REGISTER_SETTINGS_CLASS(TFormCharaFaceBound);
}
