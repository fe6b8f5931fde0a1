/*
 * Keeps the explorer's folder index, where each shown folder is found by its exact path with a
 * trailing "/" and gets a list-file name made from the local time. FolderItemOf finds or appends
 * entries. NewListFileName picks a name that no entry of this list, no entry of the index being
 * merged, and no file in the data folder already uses. PrepareMerge runs before a merged save and
 * renames an entry only when the saved index gives its list-file name to another folder.
 */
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
    // With no data-folder root the result is empty, and NewListFileName then checks no files on
    // disk.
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
    // A found entry with a plain list-file name is returned as it is. One with any other stored
    // name keeps its folder and caption but gets a fresh name below.
    if (item && IsPlainFolderName(item->FFileName))
        return item;
    const QString name = NewListFileName();
    if (!item) {
        item = AddNew();
        item->FFolderName = folder;
        item->FName = ExplorerLastPathPart(folder);
    }
    item->FFileName = name;
    return item;
}

void TExplorerFolderList::PrepareMerge(TListMergeRules&, const TRTTIPersistentIniList<TExplorerFolderItem>& Disk)
{
    QList<bool> changed; // asked at the first clash: most saves meet none
    for (int i = 0; i < Count(); ++i) {
        TExplorerFolderItem* item = Items(i);
        bool listedThere = false, clash = false;
        for (const TExplorerFolderItem* there : Disk) {
            if (there->FFolderName == item->FFolderName)
                listedThere = true;
            else if (there->FFileName.compare(item->FFileName, Qt::CaseInsensitive) == 0)
                clash = true;
        }
        // Only a clash counts. If Disk also lists this same folder, the entry is left alone.
        if (!clash || listedThere)
            continue;
        // ChangedSinceRead is asked at most once per call. An index past its end counts as
        // changed.
        if (changed.isEmpty())
            changed = ChangedSinceRead();
        // A folder as it was read, which another program removed before it
        // gave the name away, is not written again: renamed, it would be.
        if (changed.value(i, true))
            item->FFileName = NewListFileName(&Disk);
    }
}

QString TExplorerFolderList::NewListFileName(const TRTTIPersistentIniList<TExplorerFolderItem>* Others) const
{
    const QString folder = ExplorerDataFolder();
    const auto usedIn = [](const TRTTIPersistentIniList<TExplorerFolderItem>& List, const QString& Name) {
        for (const TExplorerFolderItem* item : List)
            if (item->FFileName.compare(Name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const auto taken = [&](const QString& Stamp) {
        const QString name = Stamp + ListFileExtension;
        // Names compare case-insensitively, so "X.Ini" and "x.ini" count as one name.
        if (usedIn(*this, name) || (Others && usedIn(*Others, name)))
            return true;
        // When no data folder is set, only the two lists are checked.
        return !folder.isEmpty() && QFileInfo::exists(folder + name);
    };
    return NextFreeTimeStampName(QDateTime::currentDateTime(), taken) + ListFileExtension;
}
