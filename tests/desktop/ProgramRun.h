#pragma once
// Runs the desktop program the way its main does, inside the test's process
// (or a test's child), with the test's steps inside its message loop.
#include <QStringList>

#include <functional>

// Runs the program with the arguments after the program name, the platform
// option of Qt first (the platform QT_QPA_PLATFORM names, offscreen unless
// a test chose a real display), and Steps inside its message loop once it runs;
// answers run's exit code. A program that does not end within a long bound
// after the steps is stopped, and the test fails.
int RunDesktopProgram(const QStringList& Args, std::function<void()> Steps);
