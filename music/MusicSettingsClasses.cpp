#include "music/MusicSettingsClasses.h"

#include "music/MusicLipSync.h"
#include "music/MusicLyricTelop.h"
#include "music/MusicPianoRoll.h"
#include "music/song/SongSettingsClasses.h"
#include "persistence/SettingsClassRegistry.h"

void RegisterMusicSettingsClasses()
{
    QM_REGISTER_SETTINGS_CLASS(TMusicPianoRollConfig);
    QM_REGISTER_SETTINGS_CLASS(TMusicPianoRoll);
    QM_REGISTER_SETTINGS_CLASS(TMusicLyricTelop);
    QM_REGISTER_SETTINGS_CLASS(TMusicLipSyncItem);
    RegisterSongSettingsClasses();
}
