#include "modules/Modules.h"

#include "character/Startup.h"
#include "controls/OwedSaves.h"
#include "explorer/Startup.h"
#include "host/Startup.h"
#include "music/Startup.h"
#include "persistence/Startup.h"

#include <iterator>

namespace {

struct TModule
{
    void (*Startup)(TControlsDeliverable Deliverable);
    void (*Shutdown)();
};

const TModule Modules[] = {
    {[](TControlsDeliverable) { PersistenceStartup(); }, PersistenceShutdown},
    {ControlsStartup, ControlsShutdown},
    // Its shut-down frees the windows the tool registry opened.
    {[](TControlsDeliverable) { HostStartup(); }, HostShutdown},
    {[](TControlsDeliverable) { CharacterStartup(); }, CharacterShutdown},
    {[](TControlsDeliverable) { MusicStartup(); }, MusicShutdown},
    {[](TControlsDeliverable) { ExplorerStartup(); }, ExplorerShutdown},
};

} // namespace

void ModulesStartup(TControlsDeliverable Deliverable)
{
    for (const TModule& module : Modules)
        module.Startup(Deliverable);
}

void ModulesShutdown()
{
    // The windows still open end their lives before any module frees them:
    // what they owe is written, or named in the end's one message.
    BeginOwedSavesEnd();
    for (auto it = std::rbegin(Modules); it != std::rend(Modules); ++it)
        it->Shutdown();
}
