#pragma once
// The child of the lyric kill test: the test program started again with
// this option as its first argument runs the desktop program as that child
// (LyricBeatKillTest.cpp) instead of the tests.
inline constexpr const char* LyricBeatChildOption = "--lyric-beat-child";

// Runs the child; answers its exit code (it is killed before it ends).
int RunLyricBeatChild();
