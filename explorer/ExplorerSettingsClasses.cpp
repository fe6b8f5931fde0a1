#include "explorer/ExplorerSettingsClasses.h"

#include "explorer/FormExplorer.h"
#include "persistence/SettingsClassRegistry.h"

void RegisterExplorerSettingsClasses()
{
    QM_REGISTER_SETTINGS_CLASS(TFormExplorerBound);
}
