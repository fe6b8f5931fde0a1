#include "persistence/ProjectManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

bool IsPlainFolderName(const QString& Name)
{
    if (Name.isEmpty() || Name == u"." || Name == u"..")
        return false;
    return !Name.contains(u'/') && !Name.contains(u'\\') && !Name.contains(QChar(u'\0'));
}

bool ProjectFolderExists(const QString& Folder)
{
    return !Folder.isEmpty() && QFileInfo(Folder).isDir();
}

bool ProjectPathExists(const QString& Path)
{
    const QFileInfo info(Path);
    return info.exists() || info.isSymLink();
}

void CreateProjectFolder(const QString& Folder)
{
    QDir().mkdir(Folder);
}

namespace {

void MakeWritable(const QString& Path, bool Folder)
{
    QFileDevice::Permissions p = QFile::permissions(Path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (Folder)
        p |= QFileDevice::ExeOwner;
    QFile::setPermissions(Path, p);
}

void RemoveEntry(const QString& Path)
{
    const QFileInfo info(Path);
    if (info.isDir() && !info.isSymLink()) {
        MakeWritable(Path, true);
        QDirIterator it(Path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QStringList entries;
        while (it.hasNext())
            entries.append(it.next());
        for (const QString& entry : entries)
            RemoveEntry(entry);
        QDir().rmdir(Path);
        return;
    }
    if (!QFile::remove(Path) && !info.isSymLink()) {
        MakeWritable(Path, false);
        QFile::remove(Path);
    }
}

} // namespace

bool DeleteProjectFolderTree(const QString& Folder)
{
    if (Folder.isEmpty())
        return false;
    const QFileInfo info(Folder);
    if (info.isSymLink()) {
        QFile::remove(Folder); // the link, not what it points to
        return !ProjectPathExists(Folder);
    }
    if (!info.isDir())
        return true; // no folder to delete
    RemoveEntry(Folder);
    return !ProjectPathExists(Folder);
}

QStringList ListProjectSubFolders(const QString& Folder)
{
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
        throw EDirectoryNotFoundException("Could not find a part of the path '" + Folder.toStdString() + "'.");
    return QDir(Folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
