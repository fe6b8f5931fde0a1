#include "controls/Startup.h"

#include "controls/DragAgent.h"
#include "controls/FileIcons.h"
#include "controls/FileProblemNotice.h"
#include "controls/OwedSaves.h"
#include "controls/ListViewEditPluginDialog.h"
#include "controls/ListViewEditPluginDialogFolder.h"
#include "controls/ListViewEditPluginLib.h"
#include "controls/Translations.h"
#include "platform/Fonts.h"

namespace {
bool GFolderEditorStarted = false;
}

void ControlsStartup(TControlsDeliverable Deliverable)
{
    // Drag support for the loading thread and the "PNG" clipboard format.
    DragAgentStartup();
    FileIconsStartup();
    // Before any window exists, so that every caption finds a Japanese font.
    platform::SubstituteWindowsFonts();
    // The plug-in may have no application object yet: it installs them
    // again once it has made one.
    InstallJapaneseTranslations();
    InstallFileProblemNotice();
    // The desktop program ends when the user makes no new data folder.
    SetAppFolderQuestionEndsProgram(Deliverable == TControlsDeliverable::Desktop);
    ListViewEditPluginLibStartup();
    ListViewEditPluginDialogStartup();
    GFolderEditorStarted = Deliverable == TControlsDeliverable::Plugin;
    if (GFolderEditorStarted)
        ListViewEditPluginDialogFolderStartup();
}

void ControlsShutdown()
{
    // The tool ends: what the windows could not save is tried once more.
    FinishOwedSaves();
    if (GFolderEditorStarted)
        ListViewEditPluginDialogFolderShutdown();
    GFolderEditorStarted = false;
    ListViewEditPluginDialogShutdown();
    ListViewEditPluginLibShutdown();
    UninstallFileProblemNotice();
    SetAppFolderQuestionEndsProgram(false);
    FileIconsShutdown();
    DragAgentShutdown();
}
