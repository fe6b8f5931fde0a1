#pragma once
// Folder scanning: turns a set of dropped paths (files and folders) into the
// list of files whose extension is wanted. Files are taken as given; folders
// are searched to any depth, each folder's own files before those of its
// sub-folders, in the order the file system lists them. Nothing is sorted or
// de-duplicated. Links to folders met inside a folder are not followed, so a
// link back up the tree cannot make the scan loop. No entry is skipped for
// its name: a name that is not UTF-8 is listed decoded from code page 932,
// and RawPathOf (persistence/FolderList.h) gives its bytes on disk.
#include "persistence/TextAutoDetect.h" // EDirectoryNotFoundException

#include <QString>
#include <QStringList>

// True when the extension of FileName (from its last dot on, dot included)
// equals one of Exts, ignoring case. A name without a dot never matches.
bool HasFileExtension(const QString& FileName, const QStringList& Exts);

// Appends to List (not cleared first) every matching file under Paths; a
// null List means nothing is done.
void ScanFilesByExtension(const QStringList& Paths, const QStringList& Exts, QStringList* List);

// One path: an existing folder is scanned; an existing file that matches is
// appended as given; anything else is skipped.
void ScanPath(const QString& Path, const QStringList& Exts, QStringList* List);

// Appends the folder's matching files (a link counts when what it points at
// exists; a dangling one is left out), then scans each sub-folder the same
// way. A folder that cannot be read contributes nothing; a folder that does
// not exist (any more) raises EDirectoryNotFoundException naming it, leaving what
// was appended before in List.
void ScanFolderRecursive(const QString& Folder, const QStringList& Exts, QStringList* List);
