#include "host/Startup.h"

#include "host/AliasManager.h"
#include "host/Application.h"
#include "host/BootManager.h"
#include "host/HostEdit.h"
#include "host/ToolMemory.h"

void HostStartup()
{
    // The builder fixes the data-folder root before any tool window exists.
    if (!AliasManager)
        AliasManager = new TAliasManager();
    if (!Application)
        Application = new TApplication();
    if (!BootManager)
        BootManager = new TBootManager(nullptr);
}

void HostShutdown()
{
    delete BootManager;
    BootManager = nullptr;
    // Frees the tool windows it still owns.
    delete Application;
    Application = nullptr;
    delete AliasManager;
    AliasManager = nullptr;
    HostEditShutdown();
    ToolMemoryShutdown();
}
