/*
 * Registers the dialogue library's item classes with the settings class registry, one macro use
 * per class, from one function that keeps no state of its own.
 */
#include "dialogue/DialogueSettingsClasses.h"

#include "dialogue/FrameSerifAlias.h"
#include "dialogue/SerifAnalyzer.h"
#include "dialogue/SerifAnalyzerCharaList.h"
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifConfigItem.h"
#include "dialogue/SerifProjectList.h"
#include "dialogue/SerifScenarioCharaList.h"
#include "dialogue/SerifScenarioMsgList.h"
#include "dialogue/SerifSceneList.h"
#include "dialogue/SerifSceneMsgList.h"
#include "dialogue/SerifWatcherList.h"
#include "persistence/SettingsClassRegistry.h"

void RegisterDialogueSettingsClasses()
{
    // The macro names each type, so its header must be included above; a new item class needs both
    // its include and a line here.
    QM_REGISTER_SETTINGS_CLASS(TSerifProjectItem);
    QM_REGISTER_SETTINGS_CLASS(TSerifSceneMsgItem);
    QM_REGISTER_SETTINGS_CLASS(TSerifSceneItem);
    QM_REGISTER_SETTINGS_CLASS(TSerifConfigItem);
    QM_REGISTER_SETTINGS_CLASS(TSerifCharaItem);
    QM_REGISTER_SETTINGS_CLASS(TSerifAnalyzerCharaItem);
    QM_REGISTER_SETTINGS_CLASS(TSerifWatcherItem);
    QM_REGISTER_SETTINGS_CLASS(TSerifAnalyzerFileItem);
    // FrameSerifAlias.h, SerifScenarioCharaList.h, SerifScenarioMsgList.h
    QM_REGISTER_SETTINGS_CLASS(TSerifAliasItem);
    QM_REGISTER_SETTINGS_CLASS(TSerifScenarioCharaItem);
    QM_REGISTER_SETTINGS_CLASS(TSerifScenarioMsgItem);
}
