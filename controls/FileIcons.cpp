/*
 * Turns Qt's file-icon provider into images and icon lists for the rest of the program. At
 * start-up it registers GetFileIconImage with the picture loader through SetFileIconSource, and at
 * shut-down it clears it.
 */
#include "controls/FileIcons.h"

#include "persistence/BitmapEx.h"
#include "platform/ShellFolders.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>

QImage GetFileIconImage(const QString& FileName, bool FolderOnly, int Size)
{
    // Pixmaps need the application's screen connection.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || Size <= 0)
        return QImage();
    QFileIconProvider provider;
    // With FolderOnly no file info is built, so the disk is not touched.
    QIcon icon = FolderOnly ? provider.icon(QAbstractFileIconProvider::Folder) : provider.icon(QFileInfo(FileName));
    if (icon.isNull())
        icon = provider.icon(QAbstractFileIconProvider::File);
    if (icon.isNull())
        return QImage();
    return icon.pixmap(Size, Size).toImage().convertToFormat(QImage::Format_ARGB32);
}

QList<QIcon> ShellSmallImageList()
{
    using namespace platform;
    QFileIconProvider provider;
    const QIcon folder = provider.icon(QFileIconProvider::Folder);
    // The list has room for indexes up to iiDesktop; any of them not set below holds a null icon.
    QList<QIcon> list(iiDesktop + 1);
    list[iiFolder] = folder;
    list[iiFolderOpen] = folder;
    list[iiDrive] = provider.icon(QFileIconProvider::Drive);
    list[iiHome] = folder;
    list[iiDesktop] = provider.icon(QFileIconProvider::Desktop);
    return list;
}

void FileIconsStartup()
{
    SetFileIconSource(GetFileIconImage);
}

void FileIconsShutdown()
{
    SetFileIconSource(nullptr);
}
