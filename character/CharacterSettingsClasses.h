#pragma once
// The settings classes of the character library.
void RegisterCharacterSettingsClasses();
