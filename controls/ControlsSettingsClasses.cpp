#include "controls/ControlsSettingsClasses.h"

#include "controls/ThumbnailScaleItem.h"
#include "persistence/SettingsClassRegistry.h"

void RegisterControlsSettingsClasses()
{
    QM_REGISTER_SETTINGS_CLASS(ThumbnailScaleItem);
}
