#pragma once
// Start-up and shut-down of the settings-persistence module. Each deliverable
// calls the start-up functions of its modules in dependency order, and the
// shut-down functions in reverse order.
void PersistenceStartup();
void PersistenceShutdown();
