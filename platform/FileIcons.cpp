/*
 * Turns a file's icon, or the generic folder icon, from Qt's file-icon provider into an image,
 * falling back to the generic file icon.
 */
#include "platform/FileIcons.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>

namespace platform {

QImage GetFileIconImage(const QString& FileName, bool FolderOnly, int Size)
{
    // Pixmaps need the application's screen connection.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || Size <= 0)
        return QImage();
    QFileIconProvider provider;
    QIcon icon = FolderOnly ? provider.icon(QAbstractFileIconProvider::Folder) : provider.icon(QFileInfo(FileName));
    if (icon.isNull())
        icon = provider.icon(QAbstractFileIconProvider::File);
    if (icon.isNull())
        return QImage();
    // Converted so that the caller always gets 32-bit pixels with alpha, whatever format the
    // pixmap has.
    return icon.pixmap(Size, Size).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace platform
