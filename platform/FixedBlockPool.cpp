#include "platform/FixedBlockPool.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <new>

// AddressSanitizer's run-time, when the program has it (also where this file
// was built without it): then blocks must come from the allocator it watches.
extern "C" void __asan_poison_memory_region(void const volatile* Address, std::size_t Size) __attribute__((weak));

namespace {

std::size_t RoundedBlockSize(std::size_t Size)
{
    constexpr std::size_t align = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    if (Size < sizeof(void*))
        Size = sizeof(void*);
    return (Size + align - 1) / align * align;
}

} // namespace

TFixedBlockPool::TFixedBlockPool(std::size_t BlockSize, std::size_t BlocksPerSlab)
    : FBlockSize(RoundedBlockSize(BlockSize)), FBlocksPerSlab(BlocksPerSlab ? BlocksPerSlab : 1),
      FGeneralAllocatorOnly(&__asan_poison_memory_region != nullptr)
{
}

TFixedBlockPool::~TFixedBlockPool()
{
    for (void* slab : FSlabs)
        ::operator delete(slab);
}

void* TFixedBlockPool::Take()
{
    if (FGeneralAllocatorOnly)
        return ::operator new(FBlockSize);
    std::lock_guard lock(FLock);
    if (!FFree) {
        FSlabs.reserve(FSlabs.size() + 1);
        auto* slab = static_cast<std::byte*>(::operator new(FBlockSize * FBlocksPerSlab));
        FSlabs.push_back(slab);
        // Linked from the end, so that blocks are handed out in address order.
        for (std::size_t i = FBlocksPerSlab; i-- > 0;) {
            auto* block = reinterpret_cast<TFreeBlock*>(slab + i * FBlockSize);
            block->Next = FFree;
            FFree = block;
        }
    }
    TFreeBlock* block = FFree;
    FFree = block->Next;
    return block;
}

void TFixedBlockPool::Give(void* Block) noexcept
{
    if (!Block)
        return;
    if (FGeneralAllocatorOnly) {
        ::operator delete(Block);
        return;
    }
    auto* block = static_cast<TFreeBlock*>(Block);
    std::lock_guard lock(FLock);
    block->Next = FFree;
    FFree = block;
}

std::size_t TFixedBlockPool::SlabCount() const
{
    std::lock_guard lock(FLock);
    return FSlabs.size();
}

void TFixedBlockPool::FreeEmptySlabs()
{
    std::lock_guard lock(FLock);
    if (FSlabs.empty())
        return;
    std::sort(FSlabs.begin(), FSlabs.end(), std::less<>());
    // The free blocks of each slab, counted by the slab they lie in.
    std::vector<std::size_t> freeBlocks(FSlabs.size(), 0);
    const auto slabOf = [&](const TFreeBlock* Block) {
        const auto after = std::upper_bound(FSlabs.begin(), FSlabs.end(), static_cast<const void*>(Block),
                                            std::less<>());
        return std::size_t(after - FSlabs.begin()) - 1;
    };
    for (const TFreeBlock* block = FFree; block; block = block->Next)
        ++freeBlocks[slabOf(block)];
    std::vector<bool> empty(FSlabs.size());
    bool any = false;
    for (std::size_t i = 0; i < FSlabs.size(); ++i)
        any |= empty[i] = freeBlocks[i] == FBlocksPerSlab;
    if (!any)
        return;
    // The free list without the blocks of the slabs that go, in its order.
    TFreeBlock** link = &FFree;
    for (TFreeBlock* block = FFree; block; block = block->Next)
        if (!empty[slabOf(block)]) {
            *link = block;
            link = &block->Next;
        }
    *link = nullptr;
    std::vector<void*> kept;
    for (std::size_t i = 0; i < FSlabs.size(); ++i)
        if (empty[i])
            ::operator delete(FSlabs[i]);
        else
            kept.push_back(FSlabs[i]);
    FSlabs = std::move(kept);
}
