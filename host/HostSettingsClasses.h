#pragma once
// The settings classes of the host library.
void RegisterHostSettingsClasses();
