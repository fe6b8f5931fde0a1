/*
 * Registers the persistent classes of the music library with the settings class registry through
 * QM_REGISTER_SETTINGS_CLASS: the piano roll and lyric telop documents and their parts, lip-sync
 * items, projects and alias sync.
 */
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
    // The song library's classes are registered through its own function, placed between the
    // document classes and their part classes.
    RegisterSongSettingsClasses();
    // music/render/MusicPianoRoll.h
    QM_REGISTER_SETTINGS_CLASS(TMusicPianoRollBase);
    QM_REGISTER_SETTINGS_CLASS(TMusicPianoRollNoteItemProperties);
    // music/render/MusicLyricTelop*.h
    QM_REGISTER_SETTINGS_CLASS(TMusicLyricTelopBase);
    QM_REGISTER_SETTINGS_CLASS(TMusicLyricTelopItem);
    QM_REGISTER_SETTINGS_CLASS(TMusicLyricTelopGroupItem);
    QM_REGISTER_SETTINGS_CLASS(TMusicLyricTelopWordItem);
    QM_REGISTER_SETTINGS_CLASS(TMusicLyricTelopConfigStyle);
    QM_REGISTER_SETTINGS_CLASS(TMusicLyricTelopConfigRow);
    // music/MusicProject.h, music/MusicAliasSync.h
    QM_REGISTER_SETTINGS_CLASS(TMusicProjectItem);
    QM_REGISTER_SETTINGS_CLASS(TMusicAliasSync);
}
