#pragma once
// Real-time playback clock. TMMTimer fires OnTimer from a window timer, but
// measures the time between two ticks with the high-resolution counter, so a
// player that advances by GetTickCnt keeps real time however late or coarse
// the window timer is. ElapsedTime counts only the time spent enabled since
// the last start.
#include <QObject>
#include <QtGlobal>

#include <functional>
#include <memory>

class QTimer;

// Reads the counter (or, without one, the millisecond tick count) and turns
// tick differences into milliseconds.
class TMMTimerClock
{
public:
    // Asks for the counter's frequency; the counter is used when that
    // succeeds with a frequency above 0.
    TMMTimerClock();

    // The counter when it is used, otherwise the millisecond tick count.
    qint64 NowTick() const;
    // Ticks as milliseconds: with the counter Tick x 1000 div the frequency,
    // without it Tick itself (0 when negative). A result above the
    // 32-bit range, or a negative one with the counter, gives 4,294,967,295.
    quint32 TickToMs(qint64 Tick) const;

    bool UseQPC() const { return FUseQPC; }
    qint64 Freq() const { return FFreq; }

private:
    bool FUseQPC = false;
    qint64 FFreq = 0;
};

using TMMTimerEvent = std::function<void(QObject* Sender)>;

class TMMTimer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 DefaultInterval = 15;

    explicit TMMTimer(QObject* AOwner = nullptr);
    // Stops the window timer first.
    ~TMMTimer() override;

    bool Enabled() const { return FEnabled; }
    // Setting the current value does nothing. Enabling resumes (starting
    // first when never started); disabling adds the time since the last
    // resume to the elapsed time and stops the window timer.
    void SetEnabled(bool Value);
    quint32 Interval() const { return FInterval; }
    // Milliseconds between window-timer ticks; 0 is stored as 1.
    void SetInterval(quint32 Value);

    // Resets the elapsed time and the tick measurement; Enabled is kept.
    void Start();
    // Enabled := False.
    void Stop();
    // Milliseconds between the last two ticks (0 right after enabling or
    // starting).
    quint32 GetTickCnt() const { return FLastDeltaMs; }
    // Milliseconds counted while enabled since the last start (0 when never
    // started), at most 4,294,967,295.
    quint32 ElapsedTime() const;

    // What loading the component from a description ends with: Interval and
    // Enabled applied to the window timer again.
    void Loaded();

    // One tick of the window timer: measures the time since the previous
    // tick and fires OnTimer. Only ticks while enabled count.
    void TimerTick();

    TMMTimerEvent OnTimer;

protected:
    virtual void DoTimer();

private:
    void ApplyInterval();
    void ResetMeasurement();

    std::unique_ptr<TMMTimerClock> FClock;
    QTimer* FTimer;
    bool FEnabled = false;
    quint32 FInterval = DefaultInterval;
    bool FStarted = false;
    qint64 FLastTick = 0;
    qint64 FLastResumeTick = 0;
    quint32 FLastDeltaMs = 0;
    quint32 FAccumulatedMs = 0;
};
