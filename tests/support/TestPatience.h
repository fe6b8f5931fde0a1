#pragma once
// How long a test may wait for what it expects from a thread, a timer or a
// child before it calls it a fault itself. Under ctest a test's own
// time-out is the one guard against a hang, and a loaded machine may take
// any time short of it: so a test never gives up before TestPatience, just
// short of that time-out, where it can still name what hung and end before
// ctest ends it.
#include <algorithm>
#include <chrono>

// The time ctest gives a test, in seconds (tests/CMakeLists.txt reads it
// from here for the test programs' ctest entries).
inline constexpr int TestTimeoutSeconds = 120;

inline std::chrono::seconds TestPatience()
{
    return std::chrono::seconds(TestTimeoutSeconds - std::max(10, TestTimeoutSeconds / 10));
}

// The same in milliseconds, the bound of a wait for an event a test expects.
inline int TestPatienceMs()
{
    return int(std::chrono::milliseconds(TestPatience()).count());
}
