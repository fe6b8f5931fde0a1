// The load and unload code of the plug-in library. The modules start when
// the host loads the library, before it calls anything, and stop at
// UninitializePlugin.
#include "plugin/PluginRuntime.h"
#include "plugin/QtApplication.h"

#include <QCoreApplication>

namespace {

// Runs before the constructors of the globals in the libraries linked after
// this file: what the start-up reads at this point must be a constant (a
// QString global would still be empty here).
__attribute__((constructor)) void ExtensionLoad()
{
    try {
        ExtensionStartup();
    } catch (...) {
        // InitializePlugin tries again and answers 0 if it fails there too.
    }
}

// A host that unloads the library without calling UninitializePlugin, while
// its own application object lives, gets the same shut-down here, so that no
// window of the library's code outlives it. Otherwise this runs as the
// process ends (or with no Qt left to tear down): Qt's own global state may
// be gone by then, so nothing is freed and the process's end takes it all.
__attribute__((destructor)) void ExtensionUnload()
{
    if (!QCoreApplication::instance() || OwnsQtApplication())
        return;
    try {
        ExtensionShutdown();
    } catch (...) {
    }
}

} // namespace
