#pragma once
// The コピー button: writes the alias text of the object focused in the host,
// unescaped, as a new ".object" file in the data folder's "Alias" folder.
// Nothing when no object is focused or there is no host. A failure to write
// goes on to the caller (the editor window reports it).
void CopyFocusedObjectAlias();
