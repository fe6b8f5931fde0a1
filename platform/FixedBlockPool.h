#pragma once
// TFixedBlockPool: memory for objects of one size that are made and freed by
// the ten thousand (the notes of a song). Blocks are cut from large slabs and
// go back to a free list when freed, so that making or freeing one costs a
// few instructions instead of the general allocator's search through what a
// whole song left behind, and a song's objects lie close together. Slabs are
// kept until FreeEmptySlabs gives back those with no block in use: the
// blocks a freed song leaves serve the next one. Safe to use from several
// threads at once.
//
// In a program with AddressSanitizer every block comes from the general
// allocator, so that a use after free is still found.
#include <cstddef>
#include <mutex>
#include <vector>

class TFixedBlockPool
{
public:
    // Blocks of at least BlockSize bytes, aligned as operator new aligns.
    explicit TFixedBlockPool(std::size_t BlockSize, std::size_t BlocksPerSlab = 512);
    ~TFixedBlockPool();

    TFixedBlockPool(const TFixedBlockPool&) = delete;
    TFixedBlockPool& operator=(const TFixedBlockPool&) = delete;

    // A block of BlockSize bytes; throws std::bad_alloc when no memory is left.
    void* Take();
    // Gives back a block that Take answered (nothing for nullptr).
    void Give(void* Block) noexcept;

    std::size_t BlockSize() const { return FBlockSize; }
    // True in a program with AddressSanitizer: every block is the general
    // allocator's own.
    bool GeneralAllocatorOnly() const { return FGeneralAllocatorOnly; }
    // How many slabs the pool holds.
    std::size_t SlabCount() const;
    // Frees the slabs none of whose blocks is in use.
    void FreeEmptySlabs();

private:
    struct TFreeBlock
    {
        TFreeBlock* Next;
    };

    const std::size_t FBlockSize;
    const std::size_t FBlocksPerSlab;
    const bool FGeneralAllocatorOnly;
    // Songs are loaded on one thread at a time, so the lock is rarely
    // contended; a mutex is fair to every thread that waits for it.
    mutable std::mutex FLock;
    TFreeBlock* FFree = nullptr;
    std::vector<void*> FSlabs;
};

// The pool of blocks of Size bytes that lives as long as the process: objects
// freed during the exit of the process can still give their blocks back.
template <std::size_t Size>
TFixedBlockPool& ProcessBlockPool()
{
    static TFixedBlockPool* pool = new TFixedBlockPool(Size);
    return *pool;
}
