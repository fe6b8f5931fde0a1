#pragma once
// A clock for playback tests: the counter and the millisecond tick count
// answer what the test sets, and move only when the test advances them. It
// is installed for its own lifetime.
#include "platform/TickCounter.h"

class TFakeTickSource : public platform::ITickSource
{
public:
    TFakeTickSource() { FPrevious = platform::SetTickSource(this); }
    ~TFakeTickSource() override { platform::SetTickSource(FPrevious); }
    TFakeTickSource(const TFakeTickSource&) = delete;
    TFakeTickSource& operator=(const TFakeTickSource&) = delete;

    bool QueryPerformanceFrequency(qint64& Value) override
    {
        if (!HasCounter)
            return false;
        Value = Freq;
        return true;
    }
    bool QueryPerformanceCounter(qint64& Value) override
    {
        Value = Counter;
        return HasCounter;
    }
    quint64 GetTickCount64() override { return TickMs; }

    // Moves both sources on by Micro microseconds.
    void AdvanceUs(qint64 Micro)
    {
        Counter += Micro * Freq / 1000000;
        TickMs += quint64(Micro / 1000);
    }
    void AdvanceMs(qint64 Ms) { AdvanceUs(Ms * 1000); }

    bool HasCounter = true;
    qint64 Freq = 10000000; // 100 ns counts
    qint64 Counter = 123456789;
    quint64 TickMs = 5000;

private:
    platform::ITickSource* FPrevious = nullptr;
};
