#include "plugin/Plugin.h"
#include "plugin/PluginRuntime.h"

#include "character/FormChara.h"
#include "character/FormCharaFace.h"
#include "controls/OwedSaves.h"
#include "dialogue/FormSerif.h"
#include "explorer/FormExplorer.h"
#include "host/AviUtl2Plugin.h"
#include "host/FormToolBar.h"
#include "host/BootManager.h"
#include "host/FormDebug.h"
#include "host/HostEdit.h"
#include "host/WriteLog.h"
#include "modules/Modules.h"
#include "music/FormMusic.h"
#include "plugin/EditorWindow.h"
#include "plugin/QtApplication.h"
#include "plugin/ToolForms.h"

#include <QCoreApplication>

#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <utility>

namespace {

bool GModulesStarted = false;

// The tools of the plug-in, in the order they are registered. The music
// window has no entry: the editor window's 音楽 button opens it directly.
const TToolRow PluginTools[] = {
    {1, "PSD", FormClassOf<TFormChara>},
    {2, "Face", FormClassOf<TFormCharaFace>},
    {3, "Serif", FormClassOf<TFormSerif>},
    {4, "Explorer", FormClassOf<TFormExplorer>},
    {5, "Debug", FormClassOf<TFormDebug>},
};

QString CurrentExceptionMessage()
{
    try {
        throw;
    } catch (const std::exception& E) {
        return QString::fromUtf8(E.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

// The handlers of the exports: a log line that cannot be made (no memory)
// is dropped rather than thrown at the host.
void LogException(const char* Where) noexcept
{
    try {
        WriteLog(QLatin1String(Where) + QStringLiteral(" exception: ") + CurrentExceptionMessage());
    } catch (...) {
    }
}

// A host that ends its process without UninitializePlugin never lets the
// windows end: what they owe is written here as the process ends, quietly
// (no event loop is left to show a box in, and nothing may block).
// Registered again after every failed save: the exit handlers run in the
// reverse order of their registration, each object's destruction among
// them, so the last registration runs before everything the saves have used
// so far goes, and it alone writes. After an unload it finds the modules
// stopped and does nothing (the library's handlers run as it is unloaded).
bool GWrittenAtExit = false;

void WriteOwedAtExit()
{
    if (!GModulesStarted || std::exchange(GWrittenAtExit, true))
        return;
    try {
        WriteOwedSavesQuietly();
    } catch (...) {
    }
}

} // namespace

uint32_t InitializePlugin(uint32_t Version) noexcept
{
    try {
        WriteLog(QStringLiteral("InitializePlugin start"));
        ExtensionStartup();
        WriteLogDetail(QStringLiteral("Version=") + QString::number(Version));
        const uint32_t result = 0xFFFFFFFFu;
        WriteLog(QStringLiteral("InitializePlugin ok"));
        return result;
    } catch (...) {
        LogException("InitializePlugin");
        return 0;
    }
}

void RegisterPlugin(HostTable* Host) noexcept
{
    // Set before anything that may fail, so it holds whatever fails later.
    GAviUtl2Plugin = true;
    try {
        WriteLog(QStringLiteral("RegisterPlugin start"));
        WriteLogDetail(QStringLiteral("GAviUtl2Plugin set"));
        if (!Host)
            throw std::invalid_argument("the host gave no function table");
        CreateEditorWindow(Host);
        WriteLog(QStringLiteral("RegisterWindow ok"));
        WriteLogDetail(QStringLiteral("HostRef assigned"));
        Host->set_plugin_information(u"Quillmar 拡張プラグイン AviUtl2 Beta29");
        WriteLog(QStringLiteral("SetPluginInformation ok"));
        Host->register_edit_menu(u"Quillmar", &OnMenuClick);
        WriteLog(QStringLiteral("RegisterEditMenu ok"));
        EditHandle = Host->create_edit_handle();
        WriteLog(QStringLiteral("CreateEditHandle ok"));
        if (!BootManager)
            throw std::logic_error("the tool registry does not exist");
        for (const TToolRow& tool : PluginTools) {
            const QString arg = QString::fromLatin1(tool.Arg);
            WriteLog(QStringLiteral("RegisterTool %1 start").arg(arg));
            BootManager->RegisterTool(tool.ID, arg, tool.FormClass);
            WriteLog(QStringLiteral("RegisterTool %1 ok").arg(arg));
        }
        WriteLog(QStringLiteral("RegisterPlugin ok"));
    } catch (...) {
        LogException("RegisterPlugin");
    }
    SetOwedSavesStepHook([] { std::atexit(&WriteOwedAtExit); });
}

void UninitializePlugin() noexcept
{
    try {
        WriteLog(QStringLiteral("UninitializePlugin start"));
        // Every window ends together: what they cannot write is named in
        // one message before the library goes.
        BeginOwedSavesEnd();
        CloseSerifForm();
        WriteLog(QStringLiteral("UninitializePlugin ok"));
    } catch (...) {
        LogException("UninitializePlugin");
    }
    // The host may unload the library next: no window, object or timer of
    // its code may stay behind in the host's process.
    try {
        ExtensionShutdown();
    } catch (...) {
        LogException("UninitializePlugin");
    }
}

void InitializeLogger(void* Logger) noexcept
{
    (void)Logger;
}

void OnMenuClick(EditSection* Edit) noexcept
{
    try {
        WriteLog(QStringLiteral("OnMenuClick start"));
        if (!Edit) {
            WriteLog(QStringLiteral("Edit is nil"));
            WriteLog(QStringLiteral("OnMenuClick ok"));
            return;
        }
        WriteLogDetail(QStringLiteral("Edit assigned"));
        ShowToolBarForm();
        WriteLog(QStringLiteral("OnMenuClick ok"));
    } catch (...) {
        LogException("OnMenuClick");
    }
}

void ExtensionStartup()
{
    if (GModulesStarted)
        return;
    ModulesStartup(TControlsDeliverable::Plugin);
    GModulesStarted = true;
}

void ExtensionShutdown()
{
    // The windows end their lives (their owed saves written, or named in
    // the end's one message) before any of them is freed.
    BeginOwedSavesEnd();
    // Windows that closed and freed themselves go first, then those still
    // open.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FreeToolForms();
    FreeEditorWindow();
    if (GModulesStarted) {
        GModulesStarted = false;
        // Frees the windows the tool registry opened too.
        ModulesShutdown();
    }
    // The windows freed above did not run their close handlers, so their
    // open flags would still say open: a tool started again would take its
    // new window for one coming back from hiding.
    for (bool* open : {&ToolBarOpen, &CharaOpen, &CharaFaceOpen, &SerifOpen, &ExplorerOpen, &MusicOpen})
        *open = false;
    FreeOwnQtApplication();
}
