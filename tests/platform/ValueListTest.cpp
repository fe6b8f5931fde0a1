// The list of plain values that rows by the ten thousand live in: places that
// stay while values are added, and the pages of freed lists kept for the next
// list, shared by threads.
#include "platform/ValueList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

extern "C" void __asan_poison_memory_region(void const volatile* Address, std::size_t Size) __attribute__((weak));

namespace {

bool PagesAreKept()
{
    return &__asan_poison_memory_region == nullptr;
}

// A value with a field the allocator must free (a string longer than fits
// inline), so that a value destroyed twice or never is found by the
// sanitizers and the counts below.
struct TRow
{
    int Number = -1;
    std::string Text = std::string(40, 'x');
    static inline std::atomic<int> Alive{0};

    TRow() { ++Alive; }
    explicit TRow(int N) : Number(N), Text(std::to_string(N) + std::string(40, '-')) { ++Alive; }
    TRow(const TRow& Other) : Number(Other.Number), Text(Other.Text) { ++Alive; }
    TRow(TRow&& Other) noexcept : Number(Other.Number), Text(std::move(Other.Text)) { ++Alive; }
    TRow& operator=(const TRow&) = default;
    TRow& operator=(TRow&&) noexcept = default;
    ~TRow() { --Alive; }
};

} // namespace

TEST(ValueList, PlacesStayWhileValuesAreAdded)
{
    const int alive = TRow::Alive;
    {
        TValueList<TRow> list;
        std::vector<const TRow*> places;
        // Across several pages.
        for (int i = 0; i < 3 * TValueList<TRow>::PerPage + 5; ++i)
            places.push_back(list.Emplace(i));
        ASSERT_EQ(list.Count(), int(places.size()));
        for (int i = 0; i < list.Count(); ++i) {
            ASSERT_EQ(list.Items(i), places[size_t(i)]) << i;
            ASSERT_EQ(places[size_t(i)]->Number, i);
            ASSERT_EQ(places[size_t(i)]->Text, std::to_string(i) + std::string(40, '-'));
        }
        EXPECT_EQ(list.First()->Number, 0);
        EXPECT_EQ(list.Last()->Number, list.Count() - 1);
        EXPECT_EQ(list.AddNew()->Number, -1) << "a new value";
        EXPECT_EQ(TRow::Alive - alive, list.Count());
    }
    EXPECT_EQ(TRow::Alive, alive) << "every value destroyed once";
}

TEST(ValueList, AnIndexOutsideRaises)
{
    TValueList<TRow> list;
    EXPECT_THROW(list.First(), EArgumentOutOfRangeException);
    const int n = TValueList<TRow>::PerPage + 2;
    for (int i = 0; i < n; ++i)
        list.Emplace(i);
    EXPECT_THROW(list.Items(n), EArgumentOutOfRangeException);
    EXPECT_THROW(list.Items(-1), EArgumentOutOfRangeException);
    EXPECT_EQ(list.Items(n - 1)->Number, n - 1);
}

// A list's pages go, emptied, to the store when it is cleared or freed, up
// to the store's bound; the next list takes them, and FreeKept empties the
// store.
TEST(ValueList, FreedPagesServeTheNextListUpToTheBound)
{
    if (!PagesAreKept())
        GTEST_SKIP() << "under AddressSanitizer every page is freed";
    TValueListPages::FreeKept();
    ASSERT_EQ(TValueListPages::KeptCount(), 0);
    constexpr int PerPage = TValueList<TRow>::PerPage;
    {
        TValueList<TRow> list;
        for (int i = 0; i < 3 * PerPage + 1; ++i)
            list.Emplace(i);
        EXPECT_EQ(TValueListPages::KeptCount(), 0);
        list.Clear();
        EXPECT_EQ(TValueListPages::KeptCount(), 4);
        EXPECT_TRUE(list.IsEmpty());
        list.Emplace(7);
        EXPECT_EQ(TValueListPages::KeptCount(), 3) << "the cleared list takes one back";
    }
    EXPECT_EQ(TValueListPages::KeptCount(), 4);
    {
        TValueList<TRow> next;
        for (int i = 0; i < 2 * PerPage; ++i)
            next.Emplace(i);
        EXPECT_EQ(TValueListPages::KeptCount(), 2);
    }
    {
        TValueList<TRow> big;
        for (int i = 0; i < (TValueListPages::MaxKept + 10) * PerPage; ++i)
            big.AddNew();
    }
    EXPECT_EQ(TValueListPages::KeptCount(), TValueListPages::MaxKept);
    TValueListPages::FreeKept();
    EXPECT_EQ(TValueListPages::KeptCount(), 0);
}

// Lists on several threads at once take and give pages through the one
// store: no page is handed to two lists.
TEST(ValueList, ThreadsShareTheStoreWithoutSharingAPage)
{
    constexpr int Threads = 4, Rounds = 200;
    std::vector<std::thread> threads;
    std::vector<int> wrong(Threads, 0);
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([t, &wrong] {
            for (int round = 0; round < Rounds; ++round) {
                TValueList<TRow> list;
                const int count = (round % 3 + 1) * TValueList<TRow>::PerPage;
                for (int i = 0; i < count; ++i)
                    list.Emplace(t * 1000000 + i);
                for (int i = 0; i < count; ++i)
                    wrong[size_t(t)] += list.Items(i)->Number != t * 1000000 + i;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(Threads, 0));
}
