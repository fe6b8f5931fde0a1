#include "persistence/Startup.h"

#include "persistence/AppFolder.h"

void PersistenceStartup()
{
    // Nothing to start: the data-folder root is set by whoever loads the
    // module, and drag support belongs to the controls.
}

void PersistenceShutdown()
{
    // The data-folder root lives only as long as the module is loaded.
    ClearAppFolderRoot();
}
