#pragma once
// Start-up of the built-in cell editors: creates the editor registry and
// registers the ids 0 to 7. Its shut-down frees the registry (entries and
// live editors with it) and runs after the other editor modules' shut-down.
void ListViewEditPluginLibStartup();
void ListViewEditPluginLibShutdown();
