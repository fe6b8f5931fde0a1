#include "controls/ListViewEditPluginDialogFolder.h"

#include "controls/ListViewEditPlugin.h"
#include "controls/ListViewEditPluginPending.h"

void ListViewEditPluginDialogFolderStartup()
{
    if (!GEditPluginList)
        return;
    // The folder chooser class takes this place as it is added.
    GEditIdFolderDlg2 = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginPending>());
}

void ListViewEditPluginDialogFolderShutdown()
{
}
