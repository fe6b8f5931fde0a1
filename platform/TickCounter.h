#pragma once
// The two time sources of real-time playback: a high-resolution counter with
// its frequency (counts per second), and a 64-bit millisecond tick count.
// Both are monotonic. The default source reads the system's steady clock;
// tests install a source of their own to decide exactly what each reading
// answers.
#include <QtGlobal>

namespace platform {

class ITickSource
{
public:
    virtual ~ITickSource() = default;
    // False (Freq untouched) when the machine has no usable counter.
    virtual bool QueryPerformanceFrequency(qint64& Freq) = 0;
    // False (Count untouched) when the counter cannot be read.
    virtual bool QueryPerformanceCounter(qint64& Count) = 0;
    // Milliseconds since an arbitrary fixed start.
    virtual quint64 GetTickCount64() = 0;
};

// The source every reading goes to: the one installed last, or the default.
ITickSource& TickSource();
// Installs Source (not owned) and returns the one it replaces (null for the
// default); null restores the default.
ITickSource* SetTickSource(ITickSource* Source);

inline bool QueryPerformanceFrequency(qint64& Freq) { return TickSource().QueryPerformanceFrequency(Freq); }
inline bool QueryPerformanceCounter(qint64& Count) { return TickSource().QueryPerformanceCounter(Count); }
inline quint64 GetTickCount64() { return TickSource().GetTickCount64(); }

} // namespace platform
