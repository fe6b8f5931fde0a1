/*
 * Registers four song classes (the song info, tempo item, note item properties and track item)
 * with the settings class registry, one macro each.
 */
#include "music/song/SongSettingsClasses.h"

#include "music/song/SongData.h"
#include "persistence/SettingsClassRegistry.h"

void RegisterSongSettingsClasses()
{
    QM_REGISTER_SETTINGS_CLASS(TSongInfo);
    QM_REGISTER_SETTINGS_CLASS(TSongTempoItem);
    QM_REGISTER_SETTINGS_CLASS(TSongNoteItemProperties);
    QM_REGISTER_SETTINGS_CLASS(TSongTrackItem);
}
