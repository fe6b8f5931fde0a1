#pragma once
// File and folder icons as the desktop shows them, from Qt's file-icon
// provider (which stands in for the shell's system image list). The provider
// is a widget class, so the icons live here rather than with the pictures
// and folders below: start-up hands the file icons to the picture loader.
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

// Renders the icon of FileName at up to Size x Size pixels (the largest the
// icon offers up to that size), 32 bits per pixel with alpha. With
// FolderOnly the generic folder icon is answered without looking at the disk.
// A file whose icon cannot be found gets the generic file icon; a null image
// when there is no icon at all.
QImage GetFileIconImage(const QString& FileName, bool FolderOnly, int Size);

// The system image list of small icons, indexed by platform::ShellIconIndex.
QList<QIcon> ShellSmallImageList();

// Installs GetFileIconImage as the picture loader's file icons; shut-down
// removes it again.
void FileIconsStartup();
void FileIconsShutdown();
