#pragma once
// Looking at and opening outside files without ever waiting on them: a
// watched folder can hold anything a program put there (a pipe named like a
// sound file, a socket, a device, a link that points at itself), and opening
// a pipe for reading blocks until someone writes to it. Only regular files
// are opened; everything else is told apart first so callers can skip it.
#include <QString>

namespace platform {

enum class TFileKind {
    Regular,    // a regular file (links followed)
    Missing,    // nothing there (or a link to nothing)
    NotRegular, // a folder, pipe, socket or device
    LinkLoop,   // a link that leads back to itself
    Unreadable, // anything else stat refuses (no permission, a bad name)
};

// What Path is, links followed. Never opens the file.
TFileKind FileKindOf(const QString& Path);

// A descriptor for reading Path, or -1 (errno set) when it is not a regular
// file or cannot be opened. The open itself cannot block: it is non-blocking,
// and what it opened is checked again before it is kept, so a file replaced
// between the look and the open is refused as well. The caller closes it.
int OpenRegularFileForReading(const QString& Path);

// Whether some process holds Path open for writing, where the system can
// tell cheaply (a read lease is refused while a writer has the file open).
// False when it is not held or the system cannot tell (a file of another
// user, a file system without leases).
bool HeldOpenForWriting(const QString& Path);

// Asks the system to put a file's (or a folder's) bytes on the disk; false
// when that failed. A folder is synced after a name in it changed.
bool SyncToDisk(const QString& Path);

} // namespace platform
