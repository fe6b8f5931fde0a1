#pragma once
// The second program of the two-program tests: the test program started
// again with this option as its first argument runs the desktop program as
// such a child (TwoDesktopProgramsTest.cpp) instead of the tests.
inline constexpr const char* PlaceChildOption = "--place-child";

// Runs the child argv names after the option ("<left> <top>": where its
// navigation window stores its place); answers its exit code.
int RunPlaceChild(int argc, char** argv);
