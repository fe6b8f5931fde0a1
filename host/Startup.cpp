#include "host/Startup.h"

#include "host/AliasManager.h"

void HostStartup()
{
    // Fixes the data-folder root before any tool window exists.
    if (!AliasManager)
        AliasManager = new TAliasManager();
}

void HostShutdown()
{
    delete AliasManager;
    AliasManager = nullptr;
}
