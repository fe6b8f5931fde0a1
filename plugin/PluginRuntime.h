#pragma once
// What the plug-in runs besides its four exports: the edit-menu callback the
// host is given, and the start-up and shut-down of the modules the plug-in is
// built from (called by the exports and when the library is loaded and
// unloaded).
#include "host/HostAbi.h"

// The edit-menu entry "Quillmar": opens the navigation window.
void OnMenuClick(EditSection* Edit) noexcept;

// The deliverable's start-up: every module's start-up in dependency order
// (persistence, control kit with the plug-in's cell editors, host bridge,
// character module). Runs when the library is loaded, and again from
// InitializePlugin after an earlier UninitializePlugin. Does nothing while
// the modules run.
void ExtensionStartup();
// Frees the plug-in's windows (tool windows opened from the editor window or
// the edit menu, the editor window), shuts the modules down in reverse order
// and frees the Qt application object if the plug-in made it.
void ExtensionShutdown();
