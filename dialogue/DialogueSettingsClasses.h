#pragma once
// The settings classes of the dialogue library.
void RegisterDialogueSettingsClasses();
