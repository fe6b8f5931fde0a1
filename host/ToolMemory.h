#pragma once
// Memory the tools keep from one use to the next (the pixel blocks of
// pictures, the pages of freed song notes) serves while a tool window is
// open; it is given back when the last tool window has closed, and when the
// tools shut down (the plug-in may be unloaded next, inside a host that runs
// on). The tool windows count themselves (TToolForm); each tool registers
// what gives its kept memory back, so that no tool library needs another.
using TGiveBackMemory = void (*)();

// Adds or removes a function that frees what its tool keeps. Called on the
// application's thread.
void AddToolMemoryGiveBack(TGiveBackMemory GiveBack);
void RemoveToolMemoryGiveBack(TGiveBackMemory GiveBack);

// Runs every registered function, then hands the allocator's free pages
// back to the system (platform/FreeHeap.h).
void GiveBackToolMemory();

// Kept by the tool window base: a window made, a window freed. When the last
// one is freed, GiveBackToolMemory runs once control is back in the event
// loop (after whatever was freed with the window), if no window was opened in
// between.
void ToolWindowMade();
void ToolWindowFreed();
// The tool windows that exist.
int ToolWindowCount();

// Drops a give-back still waiting for the event loop and hands the
// allocator's free pages back to the system: part of the host module's
// shut-down, after the tools' own.
void ToolMemoryShutdown();
