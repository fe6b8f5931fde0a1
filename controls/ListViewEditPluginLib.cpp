#include "controls/ListViewEditPluginLib.h"

#include "controls/ListViewEditPlugin.h"
#include "controls/ListViewEditPluginPending.h"

void ListViewEditPluginLibStartup()
{
    if (GEditPluginList)
        return;
    GEditPluginList = new TListViewEditPluginList();
    // The built-in editor classes take these places as they are added; the
    // order fixes the ids.
    GEditIdEdit = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginPending>());
    GEditIdReadOnly = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginPending>());
    GEditIdEdit2 = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginPending>());
    GEditIdBool = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginPending>());
    GEditIdComboBoxStr = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginPending>());
    GEditIdComboBox = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginPending>());
    GEditIdComboBoxObject = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginPending>());
    GEditIdComboBoxColor = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginPending>());
}

void ListViewEditPluginLibShutdown()
{
    delete GEditPluginList;
    GEditPluginList = nullptr;
    for (int* id : {&GEditIdEdit, &GEditIdReadOnly, &GEditIdEdit2, &GEditIdBool, &GEditIdComboBoxStr,
                    &GEditIdComboBox, &GEditIdComboBoxObject, &GEditIdComboBoxColor, &GEditIdColorDialog,
                    &GEditIdFontDialog, &GEditIdOpenFileDialog, &GEditIdOpenFolderDialog, &GEditIdFolderDlg2})
        *id = -1;
}
