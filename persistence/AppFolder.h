#pragma once
// The per-user data folder. SetAppFolderRoot chooses and creates it once per
// call; GetAppSubFolder answers (and creates) a folder below it. Only
// SetAppFolderRoot ever makes the data folder itself: once it is fixed, a
// data folder that is gone (its disk unmounted) is not made again by
// anything below it, so a save there fails (the folder is not found) and the
// next start still asks about it. Paths use "/"
// and end with "/"; a sub-folder name may nest levels with "/" (a "\" is taken
// as a separator too, so "PSD\Cache" and "PSD/Cache" are one folder). A name
// with a "." or ".." level, or a NUL, is refused: the root is answered and no
// folder is created, so nothing outside the data folder is ever made.
//
// The folder chosen is remembered outside it (DataFolder.ini in the user's
// configuration folder, one "<FolderName>=<path>" line per name). When the
// remembered folder exists it is taken as it is. When it is gone at a later
// start (its disk not mounted) nothing is created silently: the question set
// with SetAppFolderQuestion is asked, and only on yes is a new folder made
// (and remembered); on no, or without a question, the root stays empty and
// AppFolderRefused answers true, and the same folder is not asked about
// again until ClearAppFolderRoot. A first run (nothing remembered) is not
// asked.
#include <QString>

#include <functional>

void SetAppFolderRoot(const QString& FolderName);
// Fixes the root at the data folder of both deliverables, "Quillmar".
void FixAppFolderRoot();
QString GetAppSubFolder(const QString& SubFolderName);

// Makes Folder and the folders above it that are missing, as QDir::mkpath
// does, except that below the data folder it makes nothing while the data
// folder itself is gone. True when Folder is there afterwards.
bool MakeFolderPath(const QString& Folder);

// The full path of a file in a sub-folder of the data folder (the sub-folder
// created as GetAppSubFolder does). Empty while no root is fixed, so that a
// caller never ends up with a bare name in the working directory; the file
// writers refuse an empty path.
QString GetAppFilePath(const QString& SubFolderName, const QString& FileName);

// The root as it stands: empty, or an absolute folder path ending with "/".
QString GetAppFolderRoot();
// Forgets the root (module shut-down).
void ClearAppFolderRoot();

// Asked with the remembered data folder that is gone; true makes a new one.
// Nil: no question (the answer is no).
void SetAppFolderQuestion(std::function<bool(const QString& MissingFolder)> Ask);
// Whether the last SetAppFolderRoot left the root empty because the
// remembered data folder is gone and no new one was to be made.
bool AppFolderRefused();
// The file that remembers the data folder.
QString AppFolderRecordFile();
