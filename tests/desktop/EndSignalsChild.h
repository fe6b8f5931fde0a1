#pragma once
// The children of the desktop tests that need a program of its own (a
// signal sent to it, a real display): the test program started again with
// this option as its first argument runs the desktop program as such a
// child (EndSignalsTest.cpp) instead of the tests.
inline constexpr const char* EndSignalsChildOption = "--end-signals-child";

// Runs the child argv names after the option; answers its exit code.
int RunEndSignalsChild(int argc, char** argv);
