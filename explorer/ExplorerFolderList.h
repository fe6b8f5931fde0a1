#pragma once
// The explorer's folder index: every folder the file pane has shown, each
// with the name of its list file. The list files and the index "Folders.ini"
// lie side by side in the data folder's "Explorer" folder.
#include "persistence/RTTIPersistent.h"
#include "persistence/MergedIniList.h"

#include <QString>

class TExplorerFolderItem : public TRTTIPersistentIni
{
    Q_OBJECT
    // The folder, with a trailing "/".
    Q_PROPERTY(QString FolderName MEMBER FFolderName)
    // The last part of the folder path.
    Q_PROPERTY(QString Name MEMBER FName)
    // The folder's list file: "yyyymmddhhnnsszzz" + ".Ini".
    Q_PROPERTY(QString FileName MEMBER FFileName)
public:
    explicit TExplorerFolderItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    QString FFolderName;
    QString FName;
    QString FFileName;
};

// The "Explorer" folder of the data folder, where the index and the list
// files lie (ending with "/"; empty when no data folder is set).
QString ExplorerDataFolder();
// Path with one trailing "/" (an empty path stays empty).
QString ExplorerWithTrailingDelimiter(const QString& Path);
// The full path of a folder's list file, or an empty text when the stored
// name is not one plain file name (such a name is never read, written or
// deleted).
QString ExplorerListFilePath(const QString& FileName);

// Saved merged with what another program saved, an entry known by its
// folder (persistence/MergedIniList.h).
class TExplorerFolderList : public TMergedIniList<TExplorerFolderItem>
{
public:
    // The first entry whose FolderName equals FolderName exactly; -1 when none.
    int IndexOfFolderName(const QString& FolderName) const;
    // The entry at Index; an index out of range raises the list's range error.
    TExplorerFolderItem* Folders(int Index) const { return Items(Index); }

    // The entry of a folder about to be shown (a trailing "/" added): found
    // by IndexOfFolderName, or appended with a new list-file name. A new name
    // is the local time "yyyymmddhhnnsszzz" + ".Ini", or the next free
    // millisecond after it, so two folders never share a list file. An entry
    // whose list-file name is not one plain file name gets a new one the same
    // way. Does not save: the caller saves the index when the entry is new or
    // got a new name.
    TExplorerFolderItem* FolderItemOf(const QString& FolderName);

protected:
    QString MergeKey(const TExplorerFolderItem* Item) const override { return Item->FFolderName; }
    // A folder new (or changed) here whose list-file name another program
    // gave to another folder meanwhile (both named one in the same
    // millisecond) gets a new name, so that two folders never share a list
    // file. A folder as it was read that the other program removed keeps its
    // name: the merge drops it, and a save with nothing changed leaves the
    // index as it found it.
    void PrepareMerge(TListMergeRules& Rules, const TRTTIPersistentIniList<TExplorerFolderItem>& Disk) override;

private:
    // A name neither this list, nor Others when given, nor a file uses.
    QString NewListFileName(const TRTTIPersistentIniList<TExplorerFolderItem>* Others = nullptr) const;
};
