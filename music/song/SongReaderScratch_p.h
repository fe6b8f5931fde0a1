#pragma once
// The song readers' working memory, kept for the next song: one scratch per
// reader for the whole process, lent to one load at a time (a second load
// meanwhile gets one of its own), and given back on request. TReaderScratch
// has Release(), which a load calls when it is done with it.
#include <memory>
#include <mutex>

// The process's scratch while this object holds it, or one of its own when
// another load has it.
template <class TReaderScratch>
class TSongScratchLease
{
public:
    TSongScratchLease() : FLock(Mutex(), std::try_to_lock)
    {
        if (!FLock.owns_lock())
            FOwn = std::make_unique<TReaderScratch>();
    }
    ~TSongScratchLease() { Get().Release(); }
    TSongScratchLease(const TSongScratchLease&) = delete;
    TSongScratchLease& operator=(const TSongScratchLease&) = delete;

    TReaderScratch& Get() { return FOwn ? *FOwn : Shared(); }

    // The process's scratch, for FreeKept and KeptBytes: waits for a load
    // that holds it.
    template <typename Work>
    static auto WithShared(Work&& Do)
    {
        const std::lock_guard<std::mutex> lock(Mutex());
        return Do(Shared());
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    // Lives as long as the process (never destroyed, so that a load during
    // the exit of the process still finds it).
    static TReaderScratch& Shared()
    {
        static TReaderScratch* scratch = new TReaderScratch;
        return *scratch;
    }

    std::unique_lock<std::mutex> FLock;
    std::unique_ptr<TReaderScratch> FOwn;
};
