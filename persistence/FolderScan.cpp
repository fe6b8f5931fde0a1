#include "persistence/FolderScan.h"

#include <QDir>
#include <QFileInfo>

bool HasFileExtension(const QString& FileName, const QStringList& Exts)
{
    const QString name = QFileInfo(FileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString ext = name.mid(dot).toLower();
    for (const QString& e : Exts)
        if (e.toLower() == ext)
            return true;
    return false;
}

void ScanFilesByExtension(const QStringList& Paths, const QStringList& Exts, QStringList* List)
{
    if (!List)
        return;
    for (const QString& path : Paths)
        ScanPath(path, Exts, List);
}

void ScanPath(const QString& Path, const QStringList& Exts, QStringList* List)
{
    if (!List || Path.isEmpty())
        return;
    const QFileInfo info(Path);
    if (info.isDir())
        ScanFolderRecursive(Path, Exts, List);
    else if (info.exists() && HasFileExtension(Path, Exts))
        List->append(Path);
}

void ScanFolderRecursive(const QString& Folder, const QStringList& Exts, QStringList* List)
{
    if (!List)
        return;
    if (!QFileInfo(Folder).isDir())
        throw EDirectoryNotFoundException("Could not find a part of the path '" + Folder.toStdString() + "'.");
    QString base = Folder;
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    const QDir dir(base);
    const QDir::Filters any = QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | any, QDir::NoSort)) {
        // A link whose target is gone lists as a file but cannot be opened.
        if (file.isSymLink() && !file.exists())
            continue;
        if (HasFileExtension(file.fileName(), Exts))
            List->append(file.filePath());
    }
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | any, QDir::NoSort)) {
        if (sub.isSymLink())
            continue;
        ScanFolderRecursive(sub.filePath(), Exts, List);
    }
}
