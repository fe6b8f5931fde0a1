#pragma once
// The settings classes of the song library.
void RegisterSongSettingsClasses();
