#pragma once
// The picture of a file's icon as the desktop shows it, from Qt's file-icon
// provider (which stands in for the shell's system image list).
#include <QImage>
#include <QString>

namespace platform {

// Renders the icon of FileName at up to Size x Size pixels (the largest the
// icon offers up to that size), 32 bits per pixel with alpha. With
// FolderOnly the generic folder icon is answered without looking at the disk.
// A file whose icon cannot be found gets the generic file icon; a null image
// when there is no icon at all.
QImage GetFileIconImage(const QString& FileName, bool FolderOnly, int Size);

} // namespace platform
