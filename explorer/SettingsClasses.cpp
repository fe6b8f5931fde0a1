/*
 * Makes the three explorer file-item classes known to the settings class registry, so settings
 * text can create them.
 */
#include "explorer/SettingsClasses.h"

#include "explorer/ExplorerFileItem.h"
#include "persistence/SettingsClassRegistry.h"

void RegisterExplorerSettingsClasses()
{
    QM_REGISTER_SETTINGS_CLASS(TExplorerFileItem);
    QM_REGISTER_SETTINGS_CLASS(TExplorerFileSoundItem);
    QM_REGISTER_SETTINGS_CLASS(TExplorerFilePicturelItem);
}
