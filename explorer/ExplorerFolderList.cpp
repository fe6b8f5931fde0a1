#include "explorer/ExplorerFolderList.h"

#include "explorer/ExplorerFileItem.h"
#include "persistence/AppFolder.h"
#include "persistence/ProjectManager.h"
#include "persistence/TimeStampName.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

const QString ListFileExtension = QStringLiteral(".Ini");

} // namespace

QString ExplorerDataFolder()
{
    return GetAppFolderRoot().isEmpty() ? QString() : GetAppSubFolder(QStringLiteral("Explorer"));
}

QString ExplorerWithTrailingDelimiter(const QString& Path)
{
    return Path.isEmpty() || Path.endsWith(u'/') ? Path : Path + u'/';
}

QString ExplorerListFilePath(const QString& FileName)
{
    return IsPlainFolderName(FileName) ? GetAppFilePath(QStringLiteral("Explorer"), FileName) : QString();
}

int TExplorerFolderList::IndexOfFolderName(const QString& FolderName) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FFolderName == FolderName)
            return i;
    return -1;
}

TExplorerFolderItem* TExplorerFolderList::FolderItemOf(const QString& FolderName)
{
    const QString folder = ExplorerWithTrailingDelimiter(FolderName);
    const int index = IndexOfFolderName(folder);
    TExplorerFolderItem* item = index >= 0 ? Items(index) : nullptr;
    if (item && IsPlainFolderName(item->FFileName))
        return item;
    const QString name = NewListFileName();
    if (!item) {
        item = AddNew();
        item->FFolderName = folder;
        item->FName = ExplorerLastPathPart(folder);
    }
    item->FFileName = name;
    SaveToFile();
    return item;
}

QString TExplorerFolderList::NewListFileName() const
{
    const QString folder = ExplorerDataFolder();
    const auto taken = [&](const QString& Stamp) {
        const QString name = Stamp + ListFileExtension;
        for (const TExplorerFolderItem* item : *this)
            if (item->FFileName.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return !folder.isEmpty() && QFileInfo::exists(folder + name);
    };
    return NextFreeTimeStampName(QDateTime::currentDateTime(), taken) + ListFileExtension;
}
