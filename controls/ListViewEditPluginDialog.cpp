#include "controls/ListViewEditPluginDialog.h"

#include "controls/ListViewEditPlugin.h"
#include "controls/ListViewEditPluginPending.h"

void ListViewEditPluginDialogStartup()
{
    if (!GEditPluginList)
        return;
    // The dialog editor classes take these places as they are added.
    GEditIdColorDialog = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginPending>());
    GEditIdFontDialog = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginPending>());
    GEditIdOpenFileDialog = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginPending>());
    GEditIdOpenFolderDialog = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginPending>());
}

void ListViewEditPluginDialogShutdown()
{
    // The registry frees the editors; nothing of this module's own to free.
}
