#pragma once
// Projects as sub-folders of a root folder, plus an index file in the root
// that lists them in the user's order with their display names.
//
// TProjectManager<T> is that index: an item list of project entries that also
// creates, deletes and reconciles the project folders. A folder name read
// from the index file must be one plain path component (not empty, not "."
// or "..", no separator); for an entry whose name is not, the manager drops
// the entry without touching any folder, so nothing outside the root (and
// never the root itself) is deleted or copied. None of the operations saves
// the index file; callers save after a change.
//
// Two programs may keep the same root: the index is a merged list
// (persistence/MergedIniList.h, ListMerge.h) whose entries are known by
// their folder name. A save takes the index's lock file ("<index>.lock"
// beside it), reads the index as it is on the disk now and writes this list
// merged with it. Beyond the merge's own rules, a project lives as long as
// its folder: an entry another program removed from the index is written
// back while its folder is there, and an entry another program added is
// taken only when its folder is there and this list did not delete it. The
// entries of the list in memory stay where they are (windows hold them by
// index): the entries and the order of other programs are written to the
// index and appear at the next load. An index whose entries name one folder
// twice (written by hand, or by an older program) keeps both entries, each
// followed on its own.
//
// A new project whose folder could not be made (the data folder read-only or
// away) is listed all the same, its folder owed: every save of the index
// makes the owed folders first and raises, writing nothing, while one still
// cannot be made, so that the index never lists a project without its
// folder; MakeFolder makes it for its project's first use.
#include "persistence/MergedIniList.h"
#include "persistence/RTTIPersistent.h"
#include "persistence/TimeStampName.h"
#include "persistence/TextAutoDetect.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <type_traits>

// One project: its display name (free text, may repeat) and the name of its
// folder inside the root.
class TProjectInfo : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(QString ProjectName MEMBER FProjectName)
    Q_PROPERTY(QString FolderName MEMBER FFolderName)
public:
    explicit TProjectInfo(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    const QString& ProjectName() const { return FProjectName; }
    void SetProjectName(const QString& Value) { FProjectName = Value; }
    const QString& FolderName() const { return FFolderName; }
    void SetFolderName(const QString& Value) { FFolderName = Value; }

protected:
    QString FProjectName;
    QString FFolderName;
};

// True when Name is one plain path component: not empty, not "." or "..",
// without "/", "\" or NUL.
bool IsPlainFolderName(const QString& Name);

// Deletes Folder with all its contents. The folder is first renamed, in one
// step, to a fresh name beginning with DeletedProjectFolderPrefix in the same
// folder; when that is refused nothing is touched and the answer is false.
// The moved folder is then deleted, files and folders made writable first;
// what resists stays under the moved name (reported to the debugger output),
// never in Folder's place. A link is removed, never followed. True when
// Folder is gone afterwards. Names that are not UTF-8 are reached by their
// bytes (see persistence/FolderList.h).
bool DeleteProjectFolderTree(const QString& Folder);
// Whether DeleteProjectFolderTree deleted Folder in this run of the program
// (a project deleted on purpose, not a folder that is away with its disk).
bool ProjectFolderDeletedHere(const QString& Folder);

// The start of the name of a project folder moved aside for deletion; such
// a folder is never taken for a project.
inline constexpr char DeletedProjectFolderPrefix[] = ".deleted-project-";
bool IsDeletedProjectFolderName(const QString& Name);

// The names of the sub-folders (and links to folders) directly in Folder, by
// name, hidden ones included, leftovers of deletions left out; a name that
// is not UTF-8 as decoded from code page 932. Raises
// EDirectoryNotFoundException when Folder does not exist.
QStringList ListProjectSubFolders(const QString& Folder);

// True when Folder is an existing folder (or a link to one). Folder and Path
// may hold names as shown for names that are not UTF-8.
bool ProjectFolderExists(const QString& Folder);
// True when anything stands at Path (a file, a folder, a link, even a
// dangling one).
bool ProjectPathExists(const QString& Path);
// Creates one folder level; false when it was not created (it exists
// already, or the system refused, or a test's injected write failure covers
// it: persistence/WriteFailure.h).
bool CreateProjectFolder(const QString& Folder);
// Makes a project's Folder when it is missing, with the folders above it
// below the data folder (MakeFolderPath: never the data folder itself while
// it is gone). Raises EFWriteError naming Folder, with the reason in the
// user's language, when it is not there afterwards.
void MakeProjectFolder(const QString& Folder);
// MakeProjectFolder for a project the index file Index lists: the failure
// names Index.
void MakeOwedFolder(const QString& Folder, const QString& Index);

template <class T>
class TProjectManager : public TMergedIniList<T>
{
    static_assert(std::is_base_of_v<TProjectInfo, T>, "project entries are TProjectInfo");

public:
    // Stores the root folder (with a final "/") and the index file name
    // relative to it, and loads the index file (a missing file gives an empty
    // list). The root is not created here. An empty root stays empty: the
    // manager then has neither index file nor project folders. A save
    // (TMergedIniList::SaveToFile) raises EFCreateError when the index
    // cannot be written or its lock cannot be had (nothing is written then).
    TProjectManager(const QString& ProjectFolder, const QString& ProjectFile)
        : FProjectFolder(ProjectFolder), FProjectFile(ProjectFile)
    {
        if (!FProjectFolder.isEmpty() && !FProjectFolder.endsWith(u'/'))
            FProjectFolder += u'/';
        if (!FProjectFolder.isEmpty()) {
            this->SetFilename(FProjectFolder + FProjectFile);
            this->LoadFromFile();
        }
    }

    // No root: neither index file nor project folders (a copy made by
    // AssignWithBase takes them).
    TProjectManager() = default;

    // Takes Source's entries, root, index file and merge base: a copy whose
    // next save merges as Source's would (a change still owed to the index
    // is kept in such a copy when its window lets go of the list).
    void AssignWithBase(const TProjectManager& Source)
    {
        TMergedIniList<T>::AssignWithBase(Source);
        FProjectFolder = Source.FProjectFolder;
        FProjectFile = Source.FProjectFile;
        FRemovedFolders = Source.FRemovedFolders;
        FOwedFolders = Source.FOwedFolders;
    }

    // Makes the owed folders of the listed projects, then saves the index
    // merged as TMergedIniList does. While an owed folder cannot be made
    // nothing is written: EFWriteError names the index, with the folder's
    // reason.
    void SaveToFile(TReplaceCheck* = nullptr) override
    {
        if (!this->Filename().isEmpty())
            for (auto it = FOwedFolders.begin(); it != FOwedFolders.end();) {
                if (IndexOfFolder(*it) >= 0)
                    MakeOwedFolder(FProjectFolder + *it, this->Filename());
                it = FOwedFolders.erase(it);
            }
        TMergedIniList<T>::SaveToFile();
    }

    // Makes the folder of entry Index when it is missing (MakeProjectFolder:
    // raises when it cannot be made); nothing for an entry without a usable
    // folder name. An index out of range raises
    // EArgumentOutOfRangeException.
    void MakeFolder(int Index)
    {
        const QString folder = GetAbsoluteFolderByIndex(Index);
        if (folder.isEmpty())
            return;
        MakeProjectFolder(folder);
        FOwedFolders.remove(this->Items(Index)->FolderName());
    }

    // Whether the folder of the project in folder Name is still to be made.
    bool IsFolderOwed(const QString& Name) const { return FOwedFolders.contains(Name); }

    const QString& ProjectFolder() const { return FProjectFolder; }
    const QString& ProjectFile() const { return FProjectFile; }

    T* GetProjects(int Index) const { return this->Items(Index); }
    T* Projects(int Index) const { return GetProjects(Index); }

    // The index of the first entry whose FolderName is Folder (exactly), or -1.
    int IndexOfFolder(const QString& Folder) const
    {
        for (int i = 0; i < this->Count(); ++i)
            if (this->Items(i)->FolderName() == Folder)
                return i;
        return -1;
    }

    // Creates a new project folder and appends an entry for it.
    T* ProjectAdd()
    {
        const QString name = NewFolder();
        T* item = this->AddNew();
        item->SetFolderName(name);
        return item;
    }

    // As ProjectAdd, the entry inserted at Index (Count appends). An index
    // out of range raises EArgumentOutOfRangeException and creates nothing.
    T* ProjectInsert(int Index)
    {
        if (Index < 0 || Index > this->Count())
            throw EArgumentOutOfRangeException();
        const QString name = NewFolder();
        T* item = this->InsertNew(Index);
        item->SetFolderName(name);
        return item;
    }

    // Deletes the project's folder with its contents and removes the entry.
    // False for a bad index, and when the folder cannot be moved out of its
    // place (the entry and every file stay then). An entry without a usable
    // folder name is only removed.
    bool ProjectDelete(int Index)
    {
        if (Index < 0 || Index >= this->Count())
            return false;
        const QString folder = GetAbsoluteFolderByIndex(Index);
        if (!folder.isEmpty() && !DeleteProjectFolderTree(folder))
            return false;
        FRemovedFolders.insert(this->Items(Index)->FolderName());
        FOwedFolders.remove(this->Items(Index)->FolderName());
        this->Delete(Index);
        return true;
    }

    // Copies the project data of entry IndexFrom into the folder of entry
    // IndexTo. The base copies nothing: it answers true, or false (touching
    // nothing) when either entry has no usable folder. An index out of range
    // raises EArgumentOutOfRangeException.
    virtual bool ProjectCopy(int IndexTo, int IndexFrom)
    {
        return !GetAbsoluteFolderByIndex(IndexTo).isEmpty() && !GetAbsoluteFolderByIndex(IndexFrom).isEmpty();
    }

    // Removes the entries whose folder name is not usable or whose folder is
    // gone (not those whose folder is still owed), then appends an entry (folder and project named alike) for every
    // sub-folder of the root that no entry names. Raises
    // EDirectoryNotFoundException when the root is missing (after the first
    // step). Creates and deletes no folder; does not save.
    void SyncProjectFolders()
    {
        for (int i = this->Count() - 1; i >= 0; --i) {
            const QString folder = GetAbsoluteFolderByIndex(i);
            if (folder.isEmpty() || (!ProjectFolderExists(folder) && !IsFolderOwed(this->Items(i)->FolderName())))
                this->Delete(i);
        }
        const QStringList subs = ListProjectSubFolders(FProjectFolder);
        for (const QString& name : subs) {
            if (!IsPlainFolderName(name) || IndexOfFolder(name) >= 0)
                continue;
            T* item = this->AddNew();
            item->SetFolderName(name);
            item->SetProjectName(name);
        }
    }

    // The root folder followed by the entry's FolderName, without a final
    // "/"; empty when the entry's FolderName is not a plain folder name (or
    // there is no root), so no caller can reach the root itself or a folder
    // outside it. An index out of range raises EArgumentOutOfRangeException.
    QString GetAbsoluteFolderByIndex(int Index) const
    {
        const QString& name = this->Items(Index)->FolderName();
        if (FProjectFolder.isEmpty() || !IsPlainFolderName(name))
            return QString();
        return FProjectFolder + name;
    }

protected:
    QString FProjectFolder;
    QString FProjectFile;

    // Entries are paired by their folder.
    QString MergeKey(const T* Item) const override { return Item->FolderName(); }
    // A project lives as long as its folder: an entry another program
    // removed from the index is written while its folder is there, and
    // another program's entry is taken when its folder is there and it is
    // not one this list deleted.
    void PrepareMerge(TListMergeRules& Rules, const TRTTIPersistentIniList<T>& Disk) override
    {
        Rules.KeepRemovedThere = [this](int Mine) { return HasFolder(this->Items(Mine)->FolderName()); };
        Rules.TakeAddedThere = [this, &Disk](int Entry) {
            const QString& name = Disk.Items(Entry)->FolderName();
            return HasFolder(name) && !FRemovedFolders.contains(name);
        };
    }

private:
    // The folders of the entries this list deleted: never merged back.
    QSet<QString> FRemovedFolders;
    // The folders of new entries that could not be made yet.
    QSet<QString> FOwedFolders;

    bool HasFolder(const QString& Name) const
    {
        return IsPlainFolderName(Name) && ProjectFolderExists(FProjectFolder + Name);
    }

    // Names a new folder by the clock and creates it below the root. A name
    // another program took between the look and the creation is passed over.
    // A folder that cannot be made is owed (made at the index's next save).
    QString NewFolder()
    {
        for (int attempt = 0;; ++attempt) {
            const QString name = NextFreeTimeStampName(QDateTime::currentDateTime(), [this](const QString& n) {
                return IndexOfFolder(n) >= 0 || (!FProjectFolder.isEmpty() && ProjectPathExists(FProjectFolder + n));
            });
            if (FProjectFolder.isEmpty() || CreateProjectFolder(FProjectFolder + name))
                return name;
            if (attempt >= 100 || !ProjectPathExists(FProjectFolder + name)) {
                FOwedFolders.insert(name);
                return name;
            }
        }
    }
};
