// The load and unload code of the plug-in library: the modules start when
// the host loads the library, before it calls anything. They stop at
// UninitializePlugin; should a host unload the library without that call,
// they stop here.
#include "plugin/Plugin.h"

namespace {

__attribute__((constructor)) void ExtensionLoad()
{
    try {
        ExtensionStartup();
    } catch (...) {
        // InitializePlugin tries again and answers 0 if it fails there too.
    }
}

__attribute__((destructor)) void ExtensionUnload()
{
    try {
        ExtensionShutdown();
    } catch (...) {
    }
}

} // namespace
