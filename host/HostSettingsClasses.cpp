#include "host/HostSettingsClasses.h"

#include "host/AliasFilters.h"
#include "persistence/SettingsClassRegistry.h"

void RegisterHostSettingsClasses()
{
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerPositionItem);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerFilterItem);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerFilterPsd);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerFilterEyeSyncBlink);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerFilterLipSyncTalk);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerFilterLipSyncSong);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerFilterFace);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerFilterPSDAnime);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerFilterPianoRoll);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerFilterLyricTelop);
}
