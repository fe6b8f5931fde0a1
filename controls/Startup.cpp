#include "controls/Startup.h"

#include "controls/ListViewEditPluginDialog.h"
#include "controls/ListViewEditPluginDialogFolder.h"
#include "controls/ListViewEditPluginLib.h"

namespace {
bool GFolderEditorStarted = false;
}

void ControlsStartup(TControlsDeliverable Deliverable)
{
    ListViewEditPluginLibStartup();
    ListViewEditPluginDialogStartup();
    GFolderEditorStarted = Deliverable == TControlsDeliverable::Plugin;
    if (GFolderEditorStarted)
        ListViewEditPluginDialogFolderStartup();
}

void ControlsShutdown()
{
    if (GFolderEditorStarted)
        ListViewEditPluginDialogFolderShutdown();
    GFolderEditorStarted = false;
    ListViewEditPluginDialogShutdown();
    ListViewEditPluginLibShutdown();
}
