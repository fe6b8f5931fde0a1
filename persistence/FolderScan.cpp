/*
 * Turns dropped paths into the files whose extension is wanted. ScanPath stats each path and
 * either appends a matching file or descends into a folder. The descent carries the shown path and
 * its bytes on disk side by side, so folders whose names are not UTF-8 are entered too.
 */
#include "persistence/FolderScan.h"

#include "persistence/FolderList.h"

#include <QFileInfo>

#include <sys/stat.h>

bool HasFileExtension(const QString& FileName, const QStringList& Exts)
{
    // Only the last name counts, so a dot in a folder name never makes an extension: "/a.d/readme"
    // has none.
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
    TFolderEntry entry;
    // A path that is missing is skipped quietly; only a folder that vanishes during the descent
    // throws.
    if (!StatFolderEntry(Path, entry))
        return;
    if (entry.IsDir)
        ScanFolderRecursive(Path, Exts, List);
    else if (!entry.IsDangling && HasFileExtension(Path, Exts))
        List->append(Path);
}

namespace {

// Folder is the path as shown, RawFolder its bytes on disk: sub-folders are
// entered by their bytes, so a folder whose name is not UTF-8 is scanned too.
void ScanListedFolder(const QString& Folder, const QByteArray& RawFolder, const QStringList& Exts, QStringList* List)
{
    struct stat st {};
    if (stat(RawFolder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw EDirectoryNotFoundException("Could not find a part of the path '" + Folder.toStdString() + "'.");
    const QList<TFolderEntry> entries = ListRawFolderEntries(RawFolder);
    // A link whose target is gone lists as a file but cannot be opened.
    for (const TFolderEntry& entry : entries)
        if (!entry.IsDir && !entry.IsDangling && HasFileExtension(entry.Name, Exts))
            List->append(entry.Path(Folder));
    // Sub-folders come after a folder's own files, and links are not entered, so a link pointing
    // up the tree cannot loop.
    for (const TFolderEntry& entry : entries)
        if (entry.IsDir && !entry.IsLink)
            ScanListedFolder(entry.Path(Folder), (RawFolder.endsWith('/') ? RawFolder : RawFolder + '/') + entry.RawName,
                             Exts, List);
}

} // namespace

void ScanFolderRecursive(const QString& Folder, const QStringList& Exts, QStringList* List)
{
    if (!List)
        return;
    QString base = Folder;
    // Keeping one character leaves "/" itself intact, while "/a//" becomes "/a".
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    ScanListedFolder(base, RawPathOf(base), Exts, List);
}
