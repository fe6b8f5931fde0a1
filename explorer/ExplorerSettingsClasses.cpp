/*
 * Registers eight explorer classes with the settings class registry through its macro, one per
 * class in the listed order: the window bounds, the file item and its sound, picture, normal and
 * alias kinds, the folder item and the history item.
 */
#include "explorer/ExplorerSettingsClasses.h"

#include "explorer/ExplorerFileItem.h"
#include "explorer/ExplorerFolderList.h"
#include "explorer/ExplorerHist.h"
#include "explorer/FormExplorer.h"
#include "persistence/SettingsClassRegistry.h"

void RegisterExplorerSettingsClasses()
{
    QM_REGISTER_SETTINGS_CLASS(TFormExplorerBound);
    QM_REGISTER_SETTINGS_CLASS(TExplorerFileItem);
    QM_REGISTER_SETTINGS_CLASS(TExplorerFileSoundItem);
    QM_REGISTER_SETTINGS_CLASS(TExplorerFilePicturelItem);
    QM_REGISTER_SETTINGS_CLASS(TExplorerFileNormalItem);
    QM_REGISTER_SETTINGS_CLASS(TExplorerFileAliasItem);
    QM_REGISTER_SETTINGS_CLASS(TExplorerFolderItem);
    QM_REGISTER_SETTINGS_CLASS(TExplorerHistItem);
}
