#pragma once
// What the one file writer (persistence/TextFile.h) says when a write fails:
// beside its message (Cannot create file "<path>". <reason>, for the
// debugger output) the path and the reason in the user's language apart,
// for the message the user sees (controls/SaveFailure).
#include "persistence/FileErrors.h"

#include <QString>

#include <string>

class EFWriteError : public EFCreateError
{
public:
    EFWriteError(const std::string& Message, const QString& FileName, const QString& UserReason)
        : EFCreateError(Message), FFileName(FileName), FUserReason(UserReason)
    {
    }

    const QString& FileName() const { return FFileName; }
    const QString& UserReason() const { return FUserReason; }

private:
    QString FFileName;
    QString FUserReason;
};

// Why a write failed, in the user's language: our own words for every
// system error a write meets (no space, no permission, a read-only disk, a
// folder not found, a name too long, ...), else generic words with the
// error's number; never the system's own text, which speaks the system's
// language.
QString WriteFailureReason(int SystemError);
// The cause of SystemError for a file to be made in Folder: for Folder
// missing (ENOENT) below a folder that is there but refuses to have it made
// (the permission or a read-only disk: EACCES, EROFS), that refusal; else
// SystemError.
int MissingFolderCause(const QString& Folder, int SystemError);
// The generic words for a failure the system told only as text (that text
// stays in the error's message, for the debugger output).
QString WriteFailureReason(const QString& SystemText);
// Why a lock file could not be made or opened: a link, a pipe or a folder in
// its place (never followed nor opened) in words of our own, else as
// WriteFailureReason.
QString LockFileFailureReason(int SystemError);

// The debugger's words for a failed write of FileName:
// Cannot create file "<FileName>". <Reason>
std::string WriteErrorMessage(const QString& FileName, const QString& Reason);
// Raises EFWriteError for a write the system refused with SystemError (an
// errno value), and for one refused with the words of UserReason.
[[noreturn]] void RaiseWriteError(const QString& FileName, int SystemError);
[[noreturn]] void RaiseWriteError(const QString& FileName, const QString& Reason, const QString& UserReason);

// For tests: while SystemError is not 0, every write of a file below Folder
// through SaveBytesToFile, and every keeping aside of an unreadable file
// there (persistence/UnreadableFile.h), fails with that system error before
// anything is written or moved, as when the system refuses it (root ignores
// a folder's missing write permission). 0 ends it.
void SetWriteFailureForTests(int SystemError, const QString& Folder);
// The failure SetWriteFailureForTests asked for at FileName, or 0.
int InjectedWriteFailure(const QString& FileName);
