#pragma once
// The settings classes of the music library.
void RegisterMusicSettingsClasses();
