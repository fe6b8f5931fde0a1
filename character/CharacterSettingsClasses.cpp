/*
 * Registers each settings class of the character library with the settings class registry. These
 * are the PSD configuration, blink and lip-sync items, costume and animation items, face parts,
 * the two window bounds, element parts and items, and characters with their faces. Each class
 * appears once, and a new settings class of the library needs its own line here.
 */
#include "character/CharacterSettingsClasses.h"

#include "character/CharaFaceList.h"
#include "character/CharaList.h"
#include "character/CharaPSDItem.h"
#include "character/FormChara.h"
#include "character/FormCharaFace.h"
#include "character/ListViewFaceParts.h"
#include "character/PSDElementList.h"
#include "persistence/SettingsClassRegistry.h"

void RegisterCharacterSettingsClasses()
{
    QM_REGISTER_SETTINGS_CLASS(TPSDConfigBase);
    QM_REGISTER_SETTINGS_CLASS(TPSDEyeSyncBlinkItem);
    QM_REGISTER_SETTINGS_CLASS(TPSDLipSyncTalkItem);
    QM_REGISTER_SETTINGS_CLASS(TPSDLipSyncSongItem);
    QM_REGISTER_SETTINGS_CLASS(TCharaPSDDressItem);
    QM_REGISTER_SETTINGS_CLASS(TCharaPSDAnimeItem);
    QM_REGISTER_SETTINGS_CLASS(TCharaPSDItem);
    QM_REGISTER_SETTINGS_CLASS(TListViewFacePart);
    QM_REGISTER_SETTINGS_CLASS(TFormCharaBound);
    QM_REGISTER_SETTINGS_CLASS(TFormCharaFaceBound);
    // PSDElementList.h
    QM_REGISTER_SETTINGS_CLASS(TPSDElementPart);
    QM_REGISTER_SETTINGS_CLASS(TPSDElementItem);
    // CharaList.h, CharaFaceList.h
    QM_REGISTER_SETTINGS_CLASS(TCharaItem);
    QM_REGISTER_SETTINGS_CLASS(TCharaFaceItem);
}
