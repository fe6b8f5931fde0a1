#pragma once
// What a user's first load meets: memory the allocator has given back to the
// system, so that every page the load touches anew is faulted in again. The
// "fresh" benchmarks make a new object per iteration and call GiveMemoryBack
// (outside the timed part) before each; MinorFaults counts the page faults
// the timed part costs, a figure that does not depend on the machine's load.
#include <benchmark/benchmark.h>

#include "platform/FreeHeap.h"

#include <sys/resource.h>

namespace bench {

// Returns the free memory of the process's heap to the system, as a fresh
// process has none of it (the program itself does this only once no tool
// window is left, and at its end).
inline void GiveMemoryBack()
{
    platform::ReturnFreeHeapToSystem();
}

// The minor page faults of the process so far.
inline long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Counts the minor faults of the timed parts of a benchmark: Start and Stop
// around each, then Report into the state's counters as faults per iteration.
class TFaultCount
{
public:
    void Start() { FAt = MinorFaults(); }
    void Stop() { FTotal += MinorFaults() - FAt; }
    void Report(benchmark::State& State) const
    {
        State.counters["faults"] = benchmark::Counter(double(FTotal), benchmark::Counter::kAvgIterations);
    }

private:
    long FAt = 0;
    long FTotal = 0;
};

// The fresh iterations of a benchmark: before each the memory is given back
// (untimed); Make makes and loads the new object (timed, its faults
// counted) and answers it as a std::unique_ptr; Check looks at it and the
// object is freed, untimed.
template <class Make, class Check>
void RunFresh(benchmark::State& State, Make&& MakeObject, Check&& CheckObject)
{
    TFaultCount faults;
    for (auto _ : State) {
        State.PauseTiming();
        GiveMemoryBack();
        faults.Start();
        State.ResumeTiming();
        auto object = MakeObject();
        State.PauseTiming();
        faults.Stop();
        CheckObject(*object);
        object.reset();
        State.ResumeTiming();
    }
    faults.Report(State);
}

} // namespace bench
