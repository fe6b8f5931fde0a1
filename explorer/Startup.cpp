/*
 * Registers the freeing of explorer entry icons as a tool-memory give-back and removes it at
 * shut-down.
 */
#include "explorer/Startup.h"

#include "explorer/ExplorerListView.h"
#include "host/ToolMemory.h"

void ExplorerStartup()
{
    AddToolMemoryGiveBack(&FreeExplorerEntryIcons);
}

void ExplorerShutdown()
{
    RemoveToolMemoryGiveBack(&FreeExplorerEntryIcons);
    // The hook is gone by now, so icons still held are freed directly here.
    FreeExplorerEntryIcons();
}
