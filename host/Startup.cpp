#include "host/Startup.h"

#include "host/Application.h"
#include "host/BootManager.h"
#include "host/HostEdit.h"

void HostStartup()
{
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
    HostEditShutdown();
}
