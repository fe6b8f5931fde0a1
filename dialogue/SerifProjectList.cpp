/*
 * Keeps the dialogue project list over the data sub-folder "Serif" and carries a project's files
 * along when an entry is copied. ProjectCopy lets the base copy the entry, then copies three of
 * the project's files one by one with CopyProjectFile. CopyProjectFile reads the source as a
 * regular file and writes it into the target folder, answering false instead of raising when a
 * step fails.
 */
#include "dialogue/SerifProjectList.h"

#include "persistence/AppFolder.h"
#include "persistence/RegularFileRead.h"
#include "persistence/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Joins Folder and Name with exactly one slash: "a/" and "x" give "a/x", and so do "a" and "x".
QString InFolder(const QString& Folder, const QString& Name)
{
    return Folder.endsWith(u'/') ? Folder + Name : Folder + u'/' + Name;
}

} // namespace

TSerifProjectList::TSerifProjectList()
    : TProjectManager<TSerifProjectItem>(GetAppSubFolder(QStringLiteral("Serif")), QStringLiteral("SerifProject.Ini"))
{
}

TSerifProjectItem* TSerifProjectList::ProjectAdd()
{
    return TProjectManager<TSerifProjectItem>::ProjectAdd();
}

bool TSerifProjectList::ProjectCopy(int IndexTo, int IndexFrom)
{
    // The base's answer is kept, but the files are copied whatever it was; a file that fails to
    // copy does not change the answer.
    const bool result = TProjectManager<TSerifProjectItem>::ProjectCopy(IndexTo, IndexFrom);
    const QString target = GetAbsoluteFolderByIndex(IndexTo);
    const QString source = GetAbsoluteFolderByIndex(IndexFrom);
    for (const char* name : {"Charas.ini", "Watchers.ini", "Config.ini"})
        CopyProjectFile(target, source, QString::fromLatin1(name));
    return result;
}

bool CopyProjectFile(const QString& TargetFolder, const QString& SourceFolder, const QString& Name)
{
    // A missing source folder ends here, before the target folder is created.
    if (TargetFolder.isEmpty() || SourceFolder.isEmpty() || Name.isEmpty() || !QFileInfo(SourceFolder).isDir())
        return false;
    if (!MakeFolderPath(TargetFolder))
        return false;
    // Read and write failures arrive as std::runtime_error and become false; the target is left as
    // the write left it.
    try {
        // A pipe or device named like a project file is refused, never read.
        SaveBytesToFile(ReadRegularFileBytes(InFolder(SourceFolder, Name), NoFileSizeBound), InFolder(TargetFolder, Name));
    } catch (const std::runtime_error&) {
        return false;
    }
    return true;
}
