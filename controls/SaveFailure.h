#pragma once
// A save that fails is shown where the user acted, not only on the debugger
// output: a message box over the window, or a status line, naming the file
// and the reason in the user's language (the file writer's EFWriteError
// carries both; the debugger output keeps its English message).
// What was to be saved stays in memory, so the next save (or the user's
// retry) writes it.
#include <QString>

#include <exception>
#include <functional>

class QWidget;

// "保存できませんでした。", then the file and the reason on a line each (the
// error's text for an error that does not name them).
QString SaveFailureText(const std::exception& Error);
// The same on one line, for a status line:
// "保存できませんでした: <file>（<reason>）".
QString SaveFailureLine(const std::exception& Error);

// Shows SaveFailureText in a warning box over Window (through the common
// dialog runner, so tests answer it) and writes it, with Where, to the
// debugger output.
void ShowSaveFailure(QWidget* Window, const char* Where, const std::exception& Error);

// Runs Save; when it raises, shows the failure as ShowSaveFailure does and
// answers false. Never raises.
bool SaveOrShowFailure(QWidget* Window, const char* Where, const std::function<void()>& Save);
