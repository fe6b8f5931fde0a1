// The list of plain values that rows by the ten thousand live in: places that
// stay while values are added, array-like inserts and deletes, and the pages
// of freed lists kept for the next list, shared by threads.
#include "platform/ValueList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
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

std::vector<int> Numbers(const TValueList<TRow>& List)
{
    std::vector<int> numbers;
    for (const TRow* row : List)
        numbers.push_back(row->Number);
    return numbers;
}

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

TEST(ValueList, InsertsDeletesAndExchangesMoveValuesAsAnArray)
{
    const auto make = [](int Count) {
        auto list = std::make_unique<TValueList<TRow>>();
        for (int i = 0; i < Count; ++i)
            list->Emplace(i);
        return list;
    };
    const int n = TValueList<TRow>::PerPage + 2; // the moves cross a page
    std::vector<int> all(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        all[size_t(i)] = i;
    const auto without = [&](int Index) {
        std::vector<int> v = all;
        v.erase(v.begin() + Index);
        return v;
    };
    const auto with = [&](int Index) {
        std::vector<int> v = all;
        v.insert(v.begin() + Index, -1);
        return v;
    };
    const auto swapped = [&](int A, int B) {
        std::vector<int> v = all;
        std::swap(v[size_t(A)], v[size_t(B)]);
        return v;
    };
    const int alive = TRow::Alive;
    const struct {
        const char* what;
        std::function<void(TValueList<TRow>&)> change;
        std::vector<int> numbers;
    } cases[] = {
        {"delete the first", [](auto& l) { l.Delete(0); }, without(0)},
        {"delete one on the first page", [](auto& l) { l.Delete(3); }, without(3)},
        {"delete the last", [n](auto& l) { l.Delete(n - 1); }, without(n - 1)},
        {"insert at the start", [](auto& l) { l.InsertNew(0); }, with(0)},
        {"insert in the middle", [](auto& l) { l.InsertNew(5); }, with(5)},
        {"insert at the end appends", [n](auto& l) { l.InsertNew(n); }, with(n)},
        {"exchange across pages", [n](auto& l) { l.Exchange(1, n - 1); }, swapped(1, n - 1)},
        {"exchange with itself or outside changes nothing",
         [n](auto& l) {
             l.Exchange(2, 2);
             l.Exchange(-1, 2);
             l.Exchange(2, n);
         },
         all},
        {"an index outside raises and changes nothing",
         [n](auto& l) {
             EXPECT_THROW(l.Delete(n), EArgumentOutOfRangeException);
             EXPECT_THROW(l.Delete(-1), EArgumentOutOfRangeException);
             EXPECT_THROW(l.InsertNew(n + 1), EArgumentOutOfRangeException);
             EXPECT_THROW(l.InsertNew(-1), EArgumentOutOfRangeException);
             EXPECT_THROW(l.Items(n), EArgumentOutOfRangeException);
             EXPECT_THROW(l.Items(-1), EArgumentOutOfRangeException);
         },
         all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto list = make(n);
        const std::uint64_t changes = list->ChangeCount();
        c.change(*list);
        EXPECT_EQ(Numbers(*list), c.numbers);
        EXPECT_EQ(list->ChangeCount() != changes, c.numbers != all) << "a change is counted";
        EXPECT_EQ(TRow::Alive - alive, list->Count());
    }
    EXPECT_EQ(TRow::Alive, alive);
    TValueList<TRow> empty;
    EXPECT_THROW(empty.First(), EArgumentOutOfRangeException);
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
