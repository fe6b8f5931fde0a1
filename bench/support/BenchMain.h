#pragma once
// The one main of the benchmark programs (as the test main is for the tests):
// a Qt application without a display, Google Benchmark's arguments, the
// program's benchmarks. A program that needs nothing more defines no main
// and gets the plain one; a program that needs widgets or set-up defines
// main as a call of Run.
#include <QCoreApplication>

#include <functional>
#include <memory>

namespace bench {

// Creates the program's application; without one a QGuiApplication serves
// (pictures, fonts and files, no widgets).
using TMakeApplication = std::unique_ptr<QCoreApplication> (*)(int& Argc, char** Argv);

// Runs the benchmarks named on the command line (all without a filter) after
// SetUp, under the application Make creates, and TearDown after them while
// the application still lives. Answers 1 for an argument the benchmark
// library does not know, else 0.
int Run(int argc, char** argv, TMakeApplication Make = nullptr, const std::function<void()>& SetUp = {},
        const std::function<void()>& TearDown = {});

} // namespace bench
