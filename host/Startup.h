#pragma once
// Start-up and shut-down of the host-bridge module: the global alias
// builder, the application object and the tool registry. Called after
// PersistenceStartup and before the modules above; HostShutdown runs in
// reverse order.
void HostStartup();
void HostShutdown();
