/*
 * Registers the host library's settings classes with the settings class registry, one
 * QM_REGISTER_SETTINGS_CLASS use per class. The list covers the alias manager's position and
 * filter items, its object, audio, input and script items, the alias manager itself, the alias
 * list's frame, section and item classes with TAliasControl, and the AviUtl2 binding classes.
 */
#include "host/HostSettingsClasses.h"

#include "host/AliasFilters.h"
#include "host/AliasManager.h"
#include "host/AliasList.h"
#include "host/AviUtl2RTTIBind.h"
#include "persistence/SettingsClassRegistry.h"

void RegisterHostSettingsClasses()
{
    // The alias manager's item and filter classes come first, with TAliasManager itself registered
    // after them.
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
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerObjectSound);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerObjectPicture);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerNormalAudio);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerScriptSerifInput);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerScriptSerifOutput);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerScriptSong);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerScriptDress);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerScriptFace);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerObjectVideoFile);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerInputBase);
    QM_REGISTER_SETTINGS_CLASS(TAliasManagerObjectPsd);
    // Its constructor fixes the data-folder root.
    QM_REGISTER_SETTINGS_CLASS(TAliasManager);
    // These seven classes, the alias list items and the AviUtl2 bindings, are the same list that
    // host/SettingsClasses.cpp registers.
    QM_REGISTER_SETTINGS_CLASS(TAliasFrameItem);
    QM_REGISTER_SETTINGS_CLASS(TAliasSectionItem);
    QM_REGISTER_SETTINGS_CLASS(TALiasItem);
    QM_REGISTER_SETTINGS_CLASS(TAliasControl);
    QM_REGISTER_SETTINGS_CLASS(TAviUtl2RTTIBind);
    QM_REGISTER_SETTINGS_CLASS(TAviUtl2RTTIBindItemFloat);
    QM_REGISTER_SETTINGS_CLASS(TAviUtl2RTTIBindItemStr);
}
