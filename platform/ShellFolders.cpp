/*
 * Maps the shell's folder namespace onto the file system. An item list is a list of path pieces:
 * the empty list is the desktop, the desktop's children are one-piece absolute paths ("/" and
 * home), and any other folder's children are bare names. Combined appends a child to its parent,
 * ShellPathOf joins the pieces back into a path, and the display name, attributes and icon index
 * are all derived from that path or the list's length.
 */
#include "platform/ShellFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace platform {

namespace {

// INCLUDEHIDDEN adds System as well as Hidden, so dot-files and special entries are listed too.
QDir::Filters FiltersOf(quint32 Flags)
{
    QDir::Filters f = QDir::NoDotAndDotDot;
    if (Flags & SHCONTF_FOLDERS)
        f |= QDir::Dirs;
    if (Flags & SHCONTF_NONFOLDERS)
        f |= QDir::Files;
    if (Flags & SHCONTF_INCLUDEHIDDEN)
        f |= QDir::Hidden | QDir::System;
    return f;
}

} // namespace

TItemIdList TItemIdList::Combined(const TItemIdList& Child) const
{
    // For example, {"/"} combined with {"usr"} gives {"/", "usr"}.
    QStringList ids = FIds;
    ids += Child.FIds;
    return TItemIdList(ids);
}

TItemIdList ShellDesktop()
{
    return TItemIdList();
}

QString ShellPathOf(const TItemIdList& Full)
{
    if (Full.IsEmpty())
        return QString();
    // A slash is added only when the path lacks one: {"/", "usr", "lib"} joins to "/usr/lib", not
    // "//usr/lib".
    QString path = Full.Ids().constFirst();
    for (qsizetype i = 1; i < Full.Ids().size(); ++i) {
        if (!path.endsWith(u'/'))
            path += u'/';
        path += Full.Ids().at(i);
    }
    return path;
}

bool ShellEnumObjects(const TItemIdList& Folder, quint32 Flags, QList<TItemIdList>& Children)
{
    if (Folder.IsEmpty()) {
        // The desktop holds the root of the file system and the home folder.
        Children.clear();
        Children.append(TItemIdList(QStringList{QStringLiteral("/")}));
        const QString home = QDir::homePath();
        // Home is left out when it is "/", which would be a duplicate, or when it is not a folder.
        if (home != QStringLiteral("/") && QFileInfo(home).isDir())
            Children.append(TItemIdList(QStringList{home}));
        return true;
    }
    const QString path = ShellPathOf(Folder);
    const QFileInfo info(path);
    // This returns before Children is cleared, so a failing call leaves the caller's list intact.
    if (!info.isDir() || !info.isReadable())
        return false;
    QDir dir(path);
    const QStringList names = dir.entryList(FiltersOf(Flags), QDir::Name | QDir::IgnoreCase);
    Children.clear();
    for (const QString& name : names)
        Children.append(TItemIdList(QStringList{name}));
    return true;
}

QString ShellDisplayName(const TItemIdList& Full)
{
    if (Full.IsEmpty())
        return QStringLiteral("Desktop");
    const QString path = ShellPathOf(Full);
    // The fileName of "/" is empty, so the root is named by its path.
    if (path == QStringLiteral("/"))
        return path;
    return QFileInfo(path).fileName();
}

quint32 ShellAttributes(const TItemIdList& Full, quint32 Query)
{
    quint32 result = 0;
    if (Query & SFGAO_HASSUBFOLDER) {
        const QString path = Full.IsEmpty() ? QString() : ShellPathOf(Full);
        // The desktop always reports sub-folders; any other folder has them if one directory entry
        // exists, hidden ones counted.
        bool has = Full.IsEmpty();
        if (!has && QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            has = it.hasNext();
        }
        if (has)
            result |= SFGAO_HASSUBFOLDER;
    }
    return result;
}

int ShellIconIndex(const TItemIdList& Full, quint32 Flags)
{
    if (Full.IsEmpty())
        return iiDesktop;
    // A one-piece list is a desktop child: "/" gets the drive icon, anything else the home icon.
    if (Full.Ids().size() == 1) {
        if (Full.Ids().constFirst() == QStringLiteral("/"))
            return iiDrive;
        return iiHome;
    }
    return (Flags & SHGFI_OPENICON) ? iiFolderOpen : iiFolder;
}

} // namespace platform
