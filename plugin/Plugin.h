#pragma once
// The plug-in's boundary with the host: the four functions the host finds by
// name, the edit-menu callback, and the start-up and shut-down of the
// modules the plug-in is built from.
//
// The host calls everything here on its user-interface thread: first
// InitializePlugin, then RegisterPlugin with its function table, and
// UninitializePlugin before it unloads the library. No exception leaves any
// of these functions: they are noexcept, and their handlers only log, never
// letting a failure of the log itself out.
#include "host/HostAbi.h"

#include <cstdint>

#define QM_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// Logs the host's version and answers 0xFFFFFFFF (a true with all bits set);
// 0 only when something fails on the way.
QM_PLUGIN_EXPORT uint32_t InitializePlugin(uint32_t Version) noexcept;
// Sets GAviUtl2Plugin, creates and registers the editor window, sets the
// plug-in information, registers the edit-menu entry, keeps the edit handle
// and registers the tools. Nothing calls through Host after it returns.
QM_PLUGIN_EXPORT void RegisterPlugin(HostTable* Host) noexcept;
// Closes the dialogue window for good, then frees every window of the
// plug-in and shuts the modules down, so that the library can be unloaded.
QM_PLUGIN_EXPORT void UninitializePlugin() noexcept;
// The host's logger is not used; the argument is not read.
QM_PLUGIN_EXPORT void InitializeLogger(void* Logger) noexcept;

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
