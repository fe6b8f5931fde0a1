#pragma once
// A save that fails is shown where the user acted, not only on the debugger
// output: a message box over the window, or a status line, naming the file
// and the reason in the user's language (the file writer's EFWriteError
// carries both; the debugger output keeps its English message).
// What was to be saved stays in memory, so the next save (or the user's
// retry) writes it.
#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>


// The reason of a failed save in the user's words: the file writer's, else
// words of our own (never the exception's English text, which goes to the
// debugger output).
QString SaveFailureReason(const std::exception& Error);

// "保存できませんでした。", then the file and the reason on a line each (only
// the reason for an error that does not name the file).
QString SaveFailureText(const std::exception& Error);
// The same on one line, for a status line:
// "保存できませんでした: <file>（<reason>）".
QString SaveFailureLine(const std::exception& Error);

// The title of a box over Window: the title of its window, else the
// program's name, "Quillmar" (never the program file's name).
QString BoxTitle(const QWidget* Window);
// The one maker of the message boxes the user sees: a box of Icon, Text and
// Buttons titled BoxTitle(Window), over Window (over the active window,
// titled "Quillmar", when nil). The caller owns it (it is Window's child).
QMessageBox* NewMessageBox(QWidget* Window, QMessageBox::Icon Icon, const QString& Text,
                           QMessageBox::StandardButtons Buttons = QMessageBox::Ok);
// A warning box of the maker with Text and Ok, for a window that keeps it
// open beside its work (not modal) and shows it again.
QMessageBox* NewWarningBox(QWidget* Window, const QString& Text = QString());
// Shows a box of the maker modally through the common dialog runner (so
// tests answer it) and answers the button clicked (NoButton without an
// application of widgets to show it in). It holds every window while it is
// open, so it goes over a window the user sees: Window while it is shown,
// else the active window, else another window of the program on screen.
QMessageBox::StandardButton ShowMessageBox(QWidget* Window, QMessageBox::Icon Icon, const QString& Text,
                                           QMessageBox::StandardButtons Buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton Default = QMessageBox::NoButton);
// Shows Text in a warning box titled BoxTitle over Window (the active window
// when nil), through the common dialog runner, so tests answer it; nothing
// without an event loop to show it in (a save at shut-down).
void ShowWarningBox(QWidget* Window, const QString& Text);

// Shows SaveFailureText in a warning box over Window (through the common
// dialog runner, so tests answer it) and writes it, with Where, to the
// debugger output.
void ShowSaveFailure(QWidget* Window, const char* Where, const std::exception& Error);

// Runs Save; when it raises, shows the failure as ShowSaveFailure does and
// answers false. Never raises.
bool SaveOrShowFailure(QWidget* Window, const char* Where, const std::function<void()>& Save);
