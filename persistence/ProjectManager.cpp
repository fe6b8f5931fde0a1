#include "persistence/ProjectManager.h"

#include "persistence/AppFolder.h"
#include "persistence/FolderList.h"
#include "persistence/TextFile.h"
#include "persistence/WriteFailure.h"
#include "platform/DebugOutput.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool IsPlainFolderName(const QString& Name)
{
    if (Name.isEmpty() || Name == u"." || Name == u"..")
        return false;
    return !Name.contains(u'/') && !Name.contains(u'\\') && !Name.contains(QChar(u'\0'));
}

bool ProjectFolderExists(const QString& Folder)
{
    TFolderEntry entry;
    return StatFolderEntry(Folder, entry) && entry.IsDir;
}

bool ProjectPathExists(const QString& Path)
{
    TFolderEntry entry;
    return StatFolderEntry(Path, entry);
}

bool CreateProjectFolder(const QString& Folder)
{
    return InjectedWriteFailure(Folder) == 0 && QDir().mkdir(Folder);
}

void MakeProjectFolder(const QString& Folder)
{
    if (ProjectFolderExists(Folder))
        return;
    if (const int injected = InjectedWriteFailure(Folder))
        RaiseWriteError(Folder, injected);
    errno = 0;
    if (MakeFolderPath(Folder))
        return;
    // The data folder gone: nothing was tried, and the folder is not found.
    RaiseWriteError(Folder, errno != 0 ? errno : ENOENT);
}

void MakeOwedFolder(const QString& Folder, const QString& Index)
{
    try {
        MakeProjectFolder(Folder);
    } catch (const EFWriteError& e) {
        RaiseWriteError(Index, QString::fromStdString(e.what()), e.UserReason());
    }
}

bool IsDeletedProjectFolderName(const QString& Name)
{
    return Name.startsWith(QLatin1String(DeletedProjectFolderPrefix));
}

namespace {

bool RawExists(const QByteArray& Path)
{
    struct stat st {};
    return lstat(Path.constData(), &st) == 0;
}

// Deletes what stands at Path, a folder with everything in it (made
// writable first, so read-only contents go too); a link is removed, never
// followed. What resists stays.
void RemoveRawTree(const QByteArray& Path)
{
    struct stat st {};
    if (lstat(Path.constData(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        unlink(Path.constData());
        return;
    }
    chmod(Path.constData(), (st.st_mode & 07777) | S_IRWXU);
    for (const TFolderEntry& entry : ListRawFolderEntries(Path))
        RemoveRawTree(Path + '/' + entry.RawName);
    rmdir(Path.constData());
}

// Renames Path to a fresh name beginning with the deleted-folder prefix in
// the same folder and answers the new path; empty when the rename is
// refused (then nothing was changed).
QByteArray MoveAside(const QByteArray& Path)
{
    const qsizetype slash = Path.lastIndexOf('/');
    const QByteArray parent = slash < 0 ? QByteArray() : Path.left(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray target = parent + DeletedProjectFolderPrefix
                                  + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        if (renameat2(AT_FDCWD, Path.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return {};
        // A file system without the no-replace rename: a name that is free
        // now is taken (a plain rename would replace an empty folder).
        if (RawExists(target))
            continue;
        return std::rename(Path.constData(), target.constData()) == 0 ? target : QByteArray();
    }
    return {};
}

// The folders DeleteProjectFolderTree deleted (application thread).
QSet<QString>& DeletedFolders()
{
    static QSet<QString> deleted;
    return deleted;
}

} // namespace

bool ProjectFolderDeletedHere(const QString& Folder)
{
    return DeletedFolders().contains(QDir::cleanPath(Folder));
}

bool DeleteProjectFolderTree(const QString& Folder)
{
    if (Folder.isEmpty())
        return false;
    TFolderEntry entry;
    if (!StatFolderEntry(Folder, entry)) {
        DeletedFolders().insert(QDir::cleanPath(Folder));
        return true; // nothing there
    }
    QByteArray path = RawPathOf(Folder);
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (entry.IsLink) {
        unlink(path.constData()); // the link, not what it points to
        if (RawExists(path))
            return false;
        DeletedFolders().insert(QDir::cleanPath(Folder));
        return true;
    }
    if (!entry.IsDir) {
        DeletedFolders().insert(QDir::cleanPath(Folder));
        return true; // no folder to delete
    }
    // Out of the project's place first, in one step: a refused move leaves
    // every file where it was, and nothing half deleted ever stands there.
    const QByteArray moved = MoveAside(path);
    if (moved.isEmpty())
        return false;
    DeletedFolders().insert(QDir::cleanPath(Folder));
    RemoveRawTree(moved);
    if (RawExists(moved))
        platform::OutputDebugString(QStringLiteral("DeleteProjectFolderTree: could not delete all of ")
                                    + QFile::decodeName(moved) + QStringLiteral(" (moved out of ") + Folder
                                    + QStringLiteral("); what remains stays there"));
    return true;
}

QStringList ListProjectSubFolders(const QString& Folder)
{
    bool ok = false;
    const QList<TFolderEntry> entries = ListFolderEntries(Folder, &ok);
    if (!ok && !ProjectFolderExists(Folder))
        throw EDirectoryNotFoundException("Could not find a part of the path '" + Folder.toStdString() + "'.");
    QStringList names;
    for (const TFolderEntry& entry : entries)
        if (entry.IsDir && !IsDeletedProjectFolderName(entry.Name))
            names.append(entry.Name);
    std::sort(names.begin(), names.end());
    return names;
}
