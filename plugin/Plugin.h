#pragma once
// The plug-in's boundary with the host: the four functions the host finds by
// name (the edit-menu callback and the modules' start-up and shut-down are in
// plugin/PluginRuntime.h).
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
