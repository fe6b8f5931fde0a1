#include "platform/ValueList.h"

#include <mutex>

// AddressSanitizer's run-time, when the program has it (also where this file
// was built without it): then every page goes back to the allocator it
// watches.
extern "C" void __asan_poison_memory_region(void const volatile* Address, std::size_t Size) __attribute__((weak));

namespace {

struct TKeptPages
{
    TKeptPages() { Pages.reserve(TValueListPages::MaxKept); }

    std::mutex Lock;
    // Room for every page that may be kept, so that keeping one never
    // allocates.
    std::vector<void*> Pages;
};

// Lives as long as the process, so that a list freed during the exit of the
// process still finds it.
TKeptPages& Kept()
{
    static auto* kept = new TKeptPages;
    return *kept;
}

bool KeepsPages()
{
    return &__asan_poison_memory_region == nullptr;
}

} // namespace

void* TValueListPages::Take()
{
    {
        TKeptPages& kept = Kept();
        const std::lock_guard lock(kept.Lock);
        if (!kept.Pages.empty()) {
            void* page = kept.Pages.back();
            kept.Pages.pop_back();
            return page;
        }
    }
    return ::operator new(ValueListPageBytes);
}

void TValueListPages::Give(void* Page) noexcept
{
    if (!Page)
        return;
    if (KeepsPages()) {
        TKeptPages& kept = Kept();
        const std::lock_guard lock(kept.Lock);
        if (kept.Pages.size() < std::size_t(MaxKept)) {
            kept.Pages.push_back(Page);
            return;
        }
    }
    ::operator delete(Page);
}

void TValueListPages::FreeKept()
{
    TKeptPages& kept = Kept();
    const std::lock_guard lock(kept.Lock);
    for (void* page : kept.Pages)
        ::operator delete(page);
    kept.Pages.clear();
}

int TValueListPages::KeptCount()
{
    TKeptPages& kept = Kept();
    const std::lock_guard lock(kept.Lock);
    return int(kept.Pages.size());
}
