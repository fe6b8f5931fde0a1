/*
 * Saves the focused object's alias, unescaped, into the alias folder, and does nothing when no
 * object is focused.
 */
#include "plugin/CopyAlias.h"

#include "explorer/AliasFolderText.h"
#include "host/HostEdit.h"
#include "host/ScriptText.h"

void CopyFocusedObjectAlias()
{
    const ObjectHandle object = GetFocusObject();
    if (!object)
        return;
    SaveObjectTextToAliasFolder(UnescapeScriptText(GetObjectAlias(object)));
}
