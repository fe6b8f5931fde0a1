#pragma once
// Start-up and shut-down of the explorer module: the file icons the views
// keep are given back when the last tool window closes and at the
// shut-down. Called after HostStartup; ExplorerShutdown runs before
// HostShutdown.
void ExplorerStartup();
void ExplorerShutdown();
