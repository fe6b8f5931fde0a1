#include "persistence/Startup.h"

#include "persistence/AppFolder.h"
#include "persistence/DragAgent.h"

void PersistenceStartup()
{
    // Drag support for the loading thread and the "PNG" clipboard format.
    DragAgentStartup();
}

void PersistenceShutdown()
{
    DragAgentShutdown();
    // The data-folder root lives only as long as the module is loaded.
    ClearAppFolderRoot();
}
