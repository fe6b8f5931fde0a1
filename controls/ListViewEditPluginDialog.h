#pragma once
// Start-up of the dialog cell editors: registers the ids 8 to 11 after the
// built-in editors.
void ListViewEditPluginDialogStartup();
void ListViewEditPluginDialogShutdown();
