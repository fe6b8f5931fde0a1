#include "music/MusicProject.h"

#include "persistence/RegularFileRead.h"
#include "persistence/TextFile.h"
#include "platform/DebugOutput.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>

QString TMusicProjectItem::MusicIniFile() const
{
    const qsizetype nameStart = std::max(FMusicFileName.lastIndexOf(u'/'), FMusicFileName.lastIndexOf(u'\\')) + 1;
    const qsizetype dot = FMusicFileName.lastIndexOf(u'.');
    const QString stem = dot >= nameStart ? FMusicFileName.left(dot) : FMusicFileName;
    return stem + QStringLiteral(".ini");
}

QStringList MusicProjectCopiedFiles()
{
    return {QStringLiteral("LipSync.Ini"), QStringLiteral("AliasSync.Ini"), QStringLiteral("LyricTelopData.Ini")};
}

QString MusicProjectPageFile(const QString& ProjectFolder, const TMusicProjectItem* Project, const QString& FileName)
{
    if (!Project || ProjectFolder.isEmpty() || !IsPlainFolderName(Project->FolderName()))
        return QString();
    QString folder = ProjectFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + Project->FolderName() + u'/' + FileName;
}

TMusicProjectList::TMusicProjectList(const QString& MusicFolder)
    : TProjectManager<TMusicProjectItem>(MusicFolder, MusicProjectFileName())
{
}

namespace {

// Copies one file over any file of that name in the target folder (created
// when missing). Raises on a file that exists but cannot be read or written.
void CopyProjectFile(const QString& SourceFolder, const QString& TargetFolder, const QString& Name)
{
    const QString source = SourceFolder + u'/' + Name;
    if (platform::FileKindOf(source) == platform::TFileKind::Missing)
        return;
    // A pipe or a device named like a project file is refused, never read.
    const QByteArray bytes = ReadRegularFileBytes(source, NoFileSizeBound);
    if (!ProjectFolderExists(TargetFolder))
        CreateProjectFolder(TargetFolder);
    SaveBytesToFile(bytes, TargetFolder + u'/' + Name);
}

} // namespace

bool TMusicProjectList::ProjectCopy(int IndexTo, int IndexFrom)
{
    try {
        TProjectManager<TMusicProjectItem>::ProjectCopy(IndexTo, IndexFrom);
        // Empty for a folder name that is not one plain name: nothing leaves
        // the music folder.
        const QString source = GetAbsoluteFolderByIndex(IndexFrom);
        const QString target = GetAbsoluteFolderByIndex(IndexTo);
        if (source.isEmpty() || target.isEmpty() || !ProjectFolderExists(source))
            return true;
        for (const QString& name : MusicProjectCopiedFiles()) {
            try {
                CopyProjectFile(source, target, name);
            } catch (const std::exception& e) {
                // Part of a project is no copy of it: the caller takes the
                // copy away again.
                platform::OutputDebugString(QStringLiteral("project file not copied: %1: %2")
                                                .arg(name, QString::fromLocal8Bit(e.what())));
                return false;
            }
        }
    } catch (const std::exception& e) {
        platform::OutputDebugString(QStringLiteral("project not copied: %1").arg(QString::fromLocal8Bit(e.what())));
        return false;
    } catch (...) {
        platform::OutputDebugString(QStringLiteral("project not copied"));
        return false;
    }
    return true;
}
