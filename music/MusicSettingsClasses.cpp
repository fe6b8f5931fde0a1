#include "music/MusicSettingsClasses.h"

#include "music/MusicAliasSync.h"
#include "music/MusicProject.h"
#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicPianoRoll.h"
#include "music/song/MusicLipSync.h"
#include "music/song/SongSettingsClasses.h"
#include "persistence/SettingsClassRegistry.h"

void RegisterMusicSettingsClasses()
{
    QM_REGISTER_SETTINGS_CLASS(TMusicPianoRollConfig);
    QM_REGISTER_SETTINGS_CLASS(TMusicPianoRoll);
    QM_REGISTER_SETTINGS_CLASS(TMusicLyricTelop);
    QM_REGISTER_SETTINGS_CLASS(TMusicLipSyncItem);
    RegisterSongSettingsClasses();
    // music/MusicProject.h, music/MusicAliasSync.h
    QM_REGISTER_SETTINGS_CLASS(TMusicProjectItem);
    QM_REGISTER_SETTINGS_CLASS(TMusicAliasSync);
}
