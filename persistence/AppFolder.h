#pragma once
// The per-user data folder. SetAppFolderRoot chooses and creates it once per
// call; GetAppSubFolder answers (and creates) a folder below it. Paths use "/"
// and end with "/"; a sub-folder name may nest levels with "/" (a "\" is taken
// as a separator too, so "PSD\Cache" and "PSD/Cache" are one folder). A name
// with a "." or ".." level, or a NUL, is refused: the root is answered and no
// folder is created, so nothing outside the data folder is ever made.
#include <QString>

void SetAppFolderRoot(const QString& FolderName);
// Fixes the root at the data folder of both deliverables, "Quillmar".
void FixAppFolderRoot();
QString GetAppSubFolder(const QString& SubFolderName);

// The full path of a file in a sub-folder of the data folder (the sub-folder
// created as GetAppSubFolder does). Empty while no root is fixed, so that a
// caller never ends up with a bare name in the working directory; the file
// writers refuse an empty path.
QString GetAppFilePath(const QString& SubFolderName, const QString& FileName);

// The root as it stands: empty, or an absolute folder path ending with "/".
QString GetAppFolderRoot();
// Forgets the root (module shut-down).
void ClearAppFolderRoot();
