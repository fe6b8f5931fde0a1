#include "platform/FixedBlockPool.h"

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
