#pragma once
// A count of bytes in use, kept from any thread, with the highest it has
// reached since the last reset: what the memory tests and benchmarks hold
// against their bounds. The counts order nothing between threads (relaxed),
// so that they hide no missing order from ThreadSanitizer either.
#include <QtGlobal>

#include <atomic>

class TPsdPeakCount
{
public:
    void Add(qint64 Bytes)
    {
        const qint64 now = FNow.fetch_add(Bytes, std::memory_order_relaxed) + Bytes;
        for (qint64 peak = FPeak.load(std::memory_order_relaxed);
             now > peak && !FPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed);) {
        }
    }
    qint64 Now() const { return FNow.load(std::memory_order_relaxed); }
    qint64 Peak() const { return FPeak.load(std::memory_order_relaxed); }
    // The peak starts again from what is in use now.
    void ResetPeak() { FPeak.store(Now(), std::memory_order_relaxed); }

private:
    std::atomic<qint64> FNow{0};
    std::atomic<qint64> FPeak{0};
};
