#include "persistence/Startup.h"

#include "persistence/AppFolder.h"

void PersistenceStartup()
{
}

void PersistenceShutdown()
{
    // The data-folder root lives only as long as the module is loaded.
    ClearAppFolderRoot();
}
