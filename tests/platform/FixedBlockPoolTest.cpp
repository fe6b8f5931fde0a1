// The pool that serves objects made and freed by the ten thousand: blocks
// never overlap, freed blocks serve again, and threads may share a pool.
#include "platform/FixedBlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

extern "C" void __asan_poison_memory_region(void const volatile* Address, std::size_t Size) __attribute__((weak));

namespace {

bool PoolServesItsOwnBlocks()
{
    return &__asan_poison_memory_region == nullptr;
}

} // namespace

TEST(FixedBlockPool, BlocksAreAlignedApartAndServeAgain)
{
    TFixedBlockPool pool(20, 8);
    EXPECT_EQ(pool.BlockSize(), 32u) << "rounded up to operator new's alignment";

    std::vector<void*> blocks;
    for (int i = 0; i < 20; ++i) {
        void* b = pool.Take();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
        std::memset(b, i, pool.BlockSize());
        blocks.push_back(b);
    }
    // No two blocks overlap: every one still holds what was written into it.
    for (int i = 0; i < 20; ++i) {
        const auto* bytes = static_cast<const unsigned char*>(blocks[size_t(i)]);
        EXPECT_TRUE(std::all_of(bytes, bytes + pool.BlockSize(), [i](unsigned char c) { return c == i; })) << i;
    }
    if (!PoolServesItsOwnBlocks())
        GTEST_SKIP() << "under AddressSanitizer the blocks come from the general allocator";
    EXPECT_EQ(pool.SlabCount(), 3u);

    // Freed blocks serve again before any new slab is cut.
    const std::set<void*> given(blocks.begin(), blocks.begin() + 10);
    for (void* b : given)
        pool.Give(b);
    pool.Give(nullptr);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(given.contains(pool.Take()));
    EXPECT_EQ(pool.SlabCount(), 3u);
}

// A slab none of whose blocks is in use goes back to the allocator; a slab
// with one block in use stays, and its free blocks serve first.
TEST(FixedBlockPool, EmptySlabsAreGivenBack)
{
    if (!PoolServesItsOwnBlocks())
        GTEST_SKIP() << "under AddressSanitizer the blocks come from the general allocator";
    TFixedBlockPool pool(20, 8);
    std::vector<void*> blocks;
    for (int i = 0; i < 24; ++i)
        blocks.push_back(pool.Take());
    ASSERT_EQ(pool.SlabCount(), 3u);
    // The first slab entirely, and all but one block of the third.
    for (int i = 0; i < 8; ++i)
        pool.Give(blocks[size_t(i)]);
    for (int i = 16; i < 23; ++i)
        pool.Give(blocks[size_t(i)]);
    pool.FreeEmptySlabs();
    EXPECT_EQ(pool.SlabCount(), 2u);
    const std::set<void*> third(blocks.begin() + 16, blocks.begin() + 23);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(third.contains(pool.Take())) << i;
    EXPECT_EQ(pool.SlabCount(), 2u);
    // Every block given back: nothing stays.
    pool.Take();
    ASSERT_EQ(pool.SlabCount(), 3u);
    pool.FreeEmptySlabs();
    EXPECT_EQ(pool.SlabCount(), 3u) << "every slab has blocks in use";
}

TEST(FixedBlockPool, ThreadsShareAPoolWithoutSharingABlock)
{
    TFixedBlockPool pool(sizeof(std::uint64_t) * 4, 64);
    constexpr int threads = 4;
    constexpr int rounds = 2000;
    std::vector<int> wrong(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&pool, &wrong, t] {
            std::vector<std::uint64_t*> mine;
            for (int r = 0; r < rounds; ++r) {
                auto* b = static_cast<std::uint64_t*>(pool.Take());
                std::fill(b, b + 4, std::uint64_t(t) << 32 | std::uint64_t(r));
                mine.push_back(b);
                // Give back every third block at once, so that blocks pass
                // between the threads through the free list.
                if (r % 3 == 2) {
                    for (std::uint64_t* m : mine) {
                        const std::uint64_t first = m[0];
                        if (first >> 32 != std::uint64_t(t) || !std::all_of(m, m + 4, [first](auto v) { return v == first; }))
                            ++wrong[size_t(t)];
                        pool.Give(m);
                    }
                    mine.clear();
                }
            }
            for (std::uint64_t* m : mine)
                pool.Give(m);
        });
    for (std::thread& w : workers)
        w.join();
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(wrong[size_t(t)], 0) << "thread " << t << " found another thread's writing in its blocks";
}
