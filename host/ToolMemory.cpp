#include "host/ToolMemory.h"

#include "platform/FreeHeap.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <vector>

namespace {

std::vector<TGiveBackMemory>& GiveBacks()
{
    static std::vector<TGiveBackMemory> functions;
    return functions;
}

int GToolWindows = 0;

// The receiver of the give-back that waits for the event loop: freed at the
// shut-down, which drops the call with it (no call into code that may be
// unloaded by then stays in the queue).
QObject* GWaiting = nullptr;

} // namespace

void AddToolMemoryGiveBack(TGiveBackMemory GiveBack)
{
    auto& functions = GiveBacks();
    if (GiveBack && std::find(functions.begin(), functions.end(), GiveBack) == functions.end())
        functions.push_back(GiveBack);
}

void RemoveToolMemoryGiveBack(TGiveBackMemory GiveBack)
{
    auto& functions = GiveBacks();
    functions.erase(std::remove(functions.begin(), functions.end(), GiveBack), functions.end());
}

void GiveBackToolMemory()
{
    for (TGiveBackMemory giveBack : std::vector<TGiveBackMemory>(GiveBacks()))
        giveBack();
    // What the tools gave back, and what their windows freed, is mostly
    // small blocks that the allocator would keep resident.
    platform::ReturnFreeHeapToSystem();
}

void ToolWindowMade()
{
    ++GToolWindows;
}

void ToolWindowFreed()
{
    if (--GToolWindows > 0)
        return;
    GToolWindows = 0;
    if (!QCoreApplication::instance()) {
        GiveBackToolMemory();
        return;
    }
    if (!GWaiting)
        GWaiting = new QObject;
    QMetaObject::invokeMethod(
        GWaiting,
        [] {
            if (GToolWindows == 0)
                GiveBackToolMemory();
        },
        Qt::QueuedConnection);
}

int ToolWindowCount()
{
    return GToolWindows;
}

void ToolMemoryShutdown()
{
    delete GWaiting;
    GWaiting = nullptr;
    // After the tools' own shut-downs freed what they keep.
    platform::ReturnFreeHeapToSystem();
}
