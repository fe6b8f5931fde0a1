#pragma once
// Start-up of the folder-chooser cell editor (plug-in only): registers the
// id 12 after the dialog editors.
void ListViewEditPluginDialogFolderStartup();
void ListViewEditPluginDialogFolderShutdown();
