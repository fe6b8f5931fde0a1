#pragma once
// The settings classes of the control kit.
void RegisterControlsSettingsClasses();
