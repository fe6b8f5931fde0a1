#pragma once
// The thumbnail cache: each thumbnail drawn is kept as a small PNG file in a
// cache folder, and an index file (an item list) says which PNG belongs to
// which picture at which size. A thumbnail's key is the caller's identifier
// (compared exactly) with the width and height it was made for; a caller that
// knows its source changed deletes the key first.
#include "persistence/FileErrors.h"
#include "persistence/RTTIPersistentIniList.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>

#include <memory>

class QTimer;
class TBitmapEx;

// A thumbnail PNG written into a cache folder and not yet in its index.
struct TBitmapCacheFile
{
    QString Folder;
    QString Name;
    QDateTime CreatedAt;
    // The cache's generation the picture was made for (see ClearCache).
    quint64 Generation = 0;
    bool IsEmpty() const { return Name.isEmpty(); }
};

class TBitmapCacheItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(QString UID MEMBER FUID)
    Q_PROPERTY(int Width MEMBER FWidth)
    Q_PROPERTY(int Height MEMBER FHeight)
    Q_PROPERTY(QString CacheFileName MEMBER FCacheFileName)
    Q_PROPERTY(QDateTime CreatedAt MEMBER FCreatedAt)
public:
    explicit TBitmapCacheItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    QString FUID;
    qint32 FWidth = 0;
    qint32 FHeight = 0;
    QString FCacheFileName;
    QDateTime FCreatedAt;
};

// The counter that numbers cache file names: one for the whole process,
// shared by every cache, from 0 at start; it is never reset.
qint32 CacheFileCounter();
// "yyyymmddhhnnsszzz_%.4d.png" for the local time Now and Counter.
QString CacheFileName(const QDateTime& Now, qint32 Counter);
// CacheFileName for Now and the next counter value; the counter goes up by
// one.
QString MakeCacheFileName(const QDateTime& Now);
// The clock whose time names new cache files (the local time when null, as
// at start); tests set a fixed one. Answers the clock it replaces.
using TCacheFileClock = QDateTime (*)();
TCacheFileClock SetCacheFileClock(TCacheFileClock Clock);

// The index file is not rewritten after every change: a change schedules one
// save after a short quiet time (on the user-interface thread's event loop),
// so a fill of many pictures writes the index once; SaveIndex writes a
// pending change at once, and the cache writes it when it is destroyed, so
// nothing added is lost when the program ends before the quiet time is over.
// Entries are changed through the cache's own operations.
class TBitmapCache : public TRTTIPersistentIniList<TBitmapCacheItem>
{
public:
    // The quiet time after the last change before the index is written.
    static constexpr int IndexSaveDelayMs = 500;
    // The single-shot timer of the quiet time, made at the first change on
    // the user-interface thread (none before, nor on other threads); tests
    // fire it instead of waiting.
    QTimer* IndexSaveTimer() const { return FSaveTimer.get(); }

    TBitmapCache();
    // Writes a pending index change; a failure goes to the debugger output.
    ~TBitmapCache() override;

    // True when a cache folder is set and exists; every operation below does
    // nothing (answers false or none) otherwise.
    bool HasCacheFolder() const;
    // Stores Folder trimmed. When the folder exists, the index file becomes
    // "ListViewCache.ini" in it, loaded when it exists.
    void SetCacheFolder(const QString& Folder);
    const QString& CacheFolder() const { return FCacheFolder; }

    // Stores Src as the PNG of the key, replacing an older one; answers the
    // new entry, or none when there is no cache folder or an add is already
    // under way.
    TBitmapCacheItem* AddCache(const QString& UID, int W, int H, const QImage& Src);
    // The two halves of AddCache, for pictures made on other threads: the
    // file is written anywhere (it touches no cache, only the process-wide
    // name counter), then entered on the thread that owns the cache. Folder
    // must exist; Generation is the cache's Generation() when the picture
    // was asked for, read on the cache's thread. The file is created new:
    // a file of the chosen name that is already there (another program
    // sharing the folder may have made it) is left alone and the next name
    // is tried. Raises like AddCache.
    static TBitmapCacheFile WriteCacheFile(const QString& Folder, quint64 Generation, const QImage& Src);
    // Enters File as the PNG of the key, replacing older entries; answers
    // the new entry. A file written for another folder or before the last
    // ClearCache, or one that cannot be entered now (no cache folder, an add
    // under way), is deleted and none is answered.
    TBitmapCacheItem* AddCacheFile(const QString& UID, int W, int H, const TBitmapCacheFile& File);
    // Goes up with every ClearCache: pictures asked for before a clear are
    // not entered after it.
    quint64 Generation() const { return FGeneration; }
    // Deletes a written file that is not to be entered; a failure goes to
    // the debugger output.
    static void DiscardCacheFile(const TBitmapCacheFile& File);
    static bool IsSameKey(const TBitmapCacheItem* Item, const QString& UID, int W, int H);
    int IndexOfKey(const QString& UID, int W, int H) const;
    // True when the cached PNG of the key was put into Dest. A PNG that has
    // gone or cannot be read (empty or cut off, as a power loss may leave
    // it), or an entry naming a file the cache did not make, takes its
    // entries (and a file of the cache's own) out of the index, so that the
    // caller makes the picture again.
    bool GetCache(const QString& UID, int W, int H, QImage& Dest);
    // Removes the entries of the key and their PNG files; H == -1 removes
    // every size of UID. True when anything was removed.
    bool DeleteCacheItem(const QString& UID, int W, int H);
    // Deletes every PNG file of the cache folder that the cache named (its
    // time-stamp form, named by an entry or not), the index file and all
    // entries. Other files, pictures of the user's among them, stay. Starts
    // a new generation.
    void ClearCache();

    // True while a change of the entries has not been written to the index.
    bool IndexSavePending() const { return FIndexDirty; }
    // Writes the index now when a change is pending. Raises like SaveToFile.
    void SaveIndex();
    // Writes the whole index at once (and so ends a pending change).
    void SaveToFile(TReplaceCheck* Check = nullptr) override;
    // Replaces the entries by those of the index file; a pending change is
    // dropped, the file's entries stand.
    void LoadFromFile() override;

private:
    struct TKey
    {
        QString UID;
        int W;
        int H;
        bool operator==(const TKey&) const = default;
        friend size_t qHash(const TKey& Key, size_t Seed) { return qHashMulti(Seed, Key.UID, Key.W, Key.H); }
    };

    // Enters a written file (FBusy held by the caller).
    TBitmapCacheItem* EnterFile(const QString& UID, int W, int H, const TBitmapCacheFile& File);
    // Marks the index as changed and (re)starts the quiet time.
    void IndexChanged();
    // The first entry of each key, for lookups whose cost does not grow with
    // the cache; rebuilt when the entries changed under it.
    void RebuildKeyIndex() const;
    void ForgetKeyIndex() const { FKeyIndexCount = -1; }

    // The path of a cache file named in the index; empty when the name is
    // not of the form the cache gives its files, so that no entry reaches
    // another file of the folder or anything outside it.
    QString CacheFilePath(const QString& Name) const;

    QString FCacheFolder;
    bool FBusy = false;
    quint64 FGeneration = 0;

    bool FIndexDirty = false;
    std::unique_ptr<QTimer> FSaveTimer;
    mutable QHash<TKey, int> FKeyIndex;
    // The entry count the key index was built for; -1 when it must be rebuilt.
    mutable int FKeyIndexCount = -1;
};
