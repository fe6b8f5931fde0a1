#include "explorer/ExplorerSettingsClasses.h"

#include "explorer/ExplorerFileItem.h"
#include "explorer/FormExplorer.h"
#include "persistence/SettingsClassRegistry.h"

void RegisterExplorerSettingsClasses()
{
    QM_REGISTER_SETTINGS_CLASS(TFormExplorerBound);
    QM_REGISTER_SETTINGS_CLASS(TExplorerFileItem);
    QM_REGISTER_SETTINGS_CLASS(TExplorerFileSoundItem);
    QM_REGISTER_SETTINGS_CLASS(TExplorerFilePicturelItem);
}
