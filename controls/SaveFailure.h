#pragma once
// A save that fails is shown where the user acted, not only on the debugger
// output: a message box over the window naming the file and the reason (the
// file writers' error says both: Cannot create file "<path>". <reason>).
// What was to be saved stays in memory, so the next save (or the user's
// retry) writes it.
#include <QString>

#include <exception>
#include <functional>

class QWidget;

// "保存できませんでした。" and the error's text on the next line.
QString SaveFailureText(const std::exception& Error);
// The same on one line, for a status line: "保存できませんでした: <error>".
QString SaveFailureLine(const std::exception& Error);

// Shows SaveFailureText in a warning box over Window (through the common
// dialog runner, so tests answer it) and writes it, with Where, to the
// debugger output.
void ShowSaveFailure(QWidget* Window, const char* Where, const std::exception& Error);

// Runs Save; when it raises, shows the failure as ShowSaveFailure does and
// answers false. Never raises.
bool SaveOrShowFailure(QWidget* Window, const char* Where, const std::function<void()>& Save);
