#pragma once
// What becomes of a document that could not be read, and how the user hears
// of it.
#include <QString>
#include <QStringList>

#include <functional>

// Moves a document that could not be read out of its name, so that the next
// save cannot write over it: it is moved in its folder to
// "<FileName>.unreadable-<yyyyMMdd-HHmmss>" ("-2", "-3", ... added while that
// is taken: never a name that stands, however many were kept that second;
// shortened to fit) by KeepBeside (persistence/RenameNoReplace.h), as every
// copy kept beside a file, and kept there for the user. Returns the new
// path; empty when nothing (or a folder) stands at FileName or it could not
// be moved. When something
// stands there and cannot be moved, every later save to FileName is refused
// (SaveOverUnreadableRefused) until that file is gone: keeping aside never
// gives up silently. Either way the user is told (ReportFileProblem), with
// Reason (why the file could not be read; a default names the file) first;
// that a file cannot be moved is told once, however many saves try again.
// Every loader that goes on with an empty document after a failed read calls
// it before anything can be saved.
QString KeepUnreadableFile(const QString& FileName, const QString& Reason = QString());

// Whether a save to FileName must be refused because a file that could not
// be read stands there and could not be kept aside (see above).
bool SaveOverUnreadableRefused(const QString& FileName);
// For tests: forgets the files refused so far, as a fresh process would.
void ForgetRefusedFilesForTests();

// Problems with the user's files that the user must hear of, found where no
// window may be there to show them (a list read in a constructor, at start).
// Each text names the file, in Japanese. They are collected until a window
// takes them (controls/FileProblemNotice shows them over the tool window).
void ReportFileProblem(const QString& Text);
// The problems reported since the last call, oldest first; a long run of
// them ends with one line saying how many more there were.
QStringList TakeFileProblems();
// Called after every report, on the reporting thread (nil: none). A window
// kit sets one that shows the problems once its event loop runs.
void SetFileProblemNotice(std::function<void()> Notice);
