#pragma once
// The settings classes of the explorer library.
void RegisterExplorerSettingsClasses();
