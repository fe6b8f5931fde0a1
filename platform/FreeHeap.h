#pragma once
// Memory the process freed is kept by the allocator for its own next
// requests: a song's notes, lyrics and rows are many small blocks, and one
// block still in use above them keeps the whole heap below it resident.
// Called where the tools have just given back what they kept (no tool window
// open, or the shut-down), not after every free: the next requests fault the
// pages in again.
namespace platform {

// Hands the free pages of the allocator's heaps back to the system (the
// memory stays the process's to allocate). Does nothing where the allocator
// offers no such call.
void ReturnFreeHeapToSystem();

} // namespace platform
