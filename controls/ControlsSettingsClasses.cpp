/*
 * Registers the control kit's three settings classes (form position, form bounds, thumbnail scale)
 * through the settings registry's macro.
 */
#include "controls/ControlsSettingsClasses.h"

#include "controls/RTTIFormPosition.h"
#include "controls/ThumbnailScaleItem.h"
#include "persistence/SettingsClassRegistry.h"

void RegisterControlsSettingsClasses()
{
    QM_REGISTER_SETTINGS_CLASS(TRTTIFormPosition);
    QM_REGISTER_SETTINGS_CLASS(TRTTIFormBounds);
    QM_REGISTER_SETTINGS_CLASS(ThumbnailScaleItem);
}
