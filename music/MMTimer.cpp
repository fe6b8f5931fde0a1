/*
 * The playback clock. TMMTimerClock reads the performance counter, or the millisecond tick count
 * without one, and turns tick differences into milliseconds. TMMTimer drives a precise QTimer;
 * each timeout measures the span since the previous tick and fires OnTimer. Elapsed time is a
 * running total plus the span since the last resume, and that span is folded into the total on
 * disabling. Both sums are held at the 32-bit maximum instead of wrapping.
 */
#include "music/MMTimer.h"

#include "platform/DebugOutput.h"
#include "platform/TickCounter.h"

#include <QTimer>

#include <limits>

namespace {

constexpr quint32 MaxMs = std::numeric_limits<quint32>::max();

quint32 SaturatedAdd(quint32 A, quint32 B)
{
    // B is compared with the room left above A, so the sum itself never overflows: 4,294,967,290 +
    // 10 finds only 5 free and gives 4,294,967,295.
    return B > MaxMs - A ? MaxMs : A + B;
}

} // namespace

// TMMTimerClock ------------------------------------------------------------------------------

TMMTimerClock::TMMTimerClock()
{
    qint64 freq = 0;
    // A failed query or a frequency of 0 falls back to the tick count, which also keeps TickToMs
    // from ever dividing by 0.
    FUseQPC = platform::QueryPerformanceFrequency(freq) && freq > 0;
    FFreq = FUseQPC ? freq : 0;
}

qint64 TMMTimerClock::NowTick() const
{
    if (FUseQPC) {
        qint64 count = 0;
        if (platform::QueryPerformanceCounter(count))
            return count;
        return 0;
    }
    const quint64 ms = platform::GetTickCount64();
    return ms > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(ms);
}

quint32 TMMTimerClock::TickToMs(qint64 Tick) const
{
    if (FUseQPC) {
        // In 128 bits: a tick difference times 1000 may leave 64 bits.
        const __int128 ms = __int128(Tick) * 1000 / FFreq;
        // A negative difference is reported as the maximum, not as 0. For example, a frequency of
        // 10,000,000 and Tick 25,000,000 give 2,500 ms.
        if (ms < 0 || ms > __int128(MaxMs))
            return MaxMs;
        return quint32(ms);
    }
    if (Tick < 0)
        return 0;
    return Tick > qint64(MaxMs) ? MaxMs : quint32(Tick);
}

// TMMTimer -----------------------------------------------------------------------------------

TMMTimer::TMMTimer(QObject* AOwner)
    : QObject(AOwner), FClock(std::make_unique<TMMTimerClock>()), FTimer(new QTimer(this))
{
    FTimer->setTimerType(Qt::PreciseTimer);
    ApplyInterval();
    connect(FTimer, &QTimer::timeout, this, [this] { TimerTick(); });
}

TMMTimer::~TMMTimer()
{
    // The window timer goes first, so no tick reaches a half-destroyed owner.
    platform::Guarded("playback timer", [this] { FTimer->stop(); });
}

void TMMTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    if (Value) {
        if (!FStarted) {
            FStarted = true;
            // Only the first enable clears the total; later enables resume and keep adding to it.
            FAccumulatedMs = 0;
        }
        FLastResumeTick = FClock->NowTick();
        // FLastTick is reset too, so the first tick after resuming measures from now rather than
        // across the disabled span.
        FLastTick = FLastResumeTick;
        FLastDeltaMs = 0;
        FTimer->start();
    } else {
        if (FStarted)
            FAccumulatedMs = SaturatedAdd(FAccumulatedMs, FClock->TickToMs(FClock->NowTick() - FLastResumeTick));
        FTimer->stop();
        FLastDeltaMs = 0;
    }
}

void TMMTimer::SetInterval(quint32 Value)
{
    FInterval = Value == 0 ? 1 : Value;
    ApplyInterval();
}

void TMMTimer::ApplyInterval()
{
    // QTimer takes an int, so intervals above the int range are held at its maximum.
    FTimer->setInterval(FInterval > quint32(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                           : int(FInterval));
}

void TMMTimer::ResetMeasurement()
{
    FStarted = true;
    FAccumulatedMs = 0;
    FLastResumeTick = FClock->NowTick();
    FLastTick = FLastResumeTick;
    FLastDeltaMs = 0;
}

void TMMTimer::Start()
{
    ResetMeasurement();
}

void TMMTimer::Stop()
{
    SetEnabled(false);
}

quint32 TMMTimer::ElapsedTime() const
{
    if (!FStarted)
        return 0;
    if (!FEnabled)
        return FAccumulatedMs;
    return SaturatedAdd(FAccumulatedMs, FClock->TickToMs(FClock->NowTick() - FLastResumeTick));
}

void TMMTimer::Loaded()
{
    ApplyInterval();
    if (FEnabled)
        FTimer->start();
    else
        FTimer->stop();
}

void TMMTimer::TimerTick()
{
    if (!FEnabled)
        return;
    if (!FStarted)
        ResetMeasurement();
    const qint64 now = FClock->NowTick();
    FLastDeltaMs = FClock->TickToMs(now - FLastTick);
    FLastTick = now;
    DoTimer();
}

void TMMTimer::DoTimer()
{
    if (OnTimer)
        OnTimer(this);
}
