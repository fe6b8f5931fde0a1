#pragma once
// Whether this process runs as the host's plug-in: false at load, set by the
// plug-in's registration with the host and never cleared. The tools offer
// their host-only commands only while it is true; the desktop program never
// sets it.
extern bool GAviUtl2Plugin;
