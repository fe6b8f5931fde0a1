/*
 * Supplies the default tick source from std::chrono::steady_clock and lets an installed source
 * pointer override it. The counter is the clock's raw tick count, and its frequency is the
 * denominator of the clock's period.
 */
#include "platform/TickCounter.h"

#include <chrono>

namespace platform {

namespace {

// The steady clock in nanoseconds stands in for the counter.
class TSteadyTickSource final : public ITickSource
{
public:
    bool QueryPerformanceFrequency(qint64& Freq) override
    {
        using period = std::chrono::steady_clock::period;
        // With a numerator of 1, the denominator is ticks per second: a period of 1/1000000000
        // gives a frequency of 1000000000.
        static_assert(period::num == 1, "a clock period of whole seconds cannot give a frequency");
        Freq = qint64(period::den);
        return Freq > 0;
    }
    bool QueryPerformanceCounter(qint64& Count) override
    {
        Count = qint64(std::chrono::steady_clock::now().time_since_epoch().count());
        return true;
    }
    quint64 GetTickCount64() override
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        // The conversion truncates, so 1999999 ns reads as 1 ms.
        return quint64(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
};

TSteadyTickSource GSteady;
ITickSource* GInstalled = nullptr;

} // namespace

ITickSource& TickSource()
{
    // A null GInstalled means nothing is installed, so every reading goes to the steady clock.
    return GInstalled ? *GInstalled : static_cast<ITickSource&>(GSteady);
}

ITickSource* SetTickSource(ITickSource* Source)
{
    // The previous pointer is handed back so that a caller can restore it when done.
    ITickSource* previous = GInstalled;
    GInstalled = Source;
    return previous;
}

} // namespace platform
