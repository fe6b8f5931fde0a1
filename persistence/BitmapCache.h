#pragma once
// The thumbnail cache: each thumbnail drawn is kept as a small PNG file in a
// cache folder, and an index file (an item list) says which PNG belongs to
// which picture at which size. A thumbnail's key is the caller's identifier
// (compared exactly) with the width and height it was made for; a caller that
// knows its source changed deletes the key first.
#include "persistence/FileErrors.h"
#include "persistence/RTTIPersistentIniList.h"

#include <QDateTime>
#include <QImage>
#include <QString>

class TBitmapEx;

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
// "yyyymmddhhnnsszzz_%.4d.png" for the local time Now and the next counter
// value; the counter goes up by one.
QString MakeCacheFileName(const QDateTime& Now);

class TBitmapCache : public TRTTIPersistentIniList<TBitmapCacheItem>
{
public:
    TBitmapCache() = default;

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
    static bool IsSameKey(const TBitmapCacheItem* Item, const QString& UID, int W, int H);
    int IndexOfKey(const QString& UID, int W, int H) const;
    // True when the cached PNG of the key was put into Dest. A PNG that has
    // gone, or an entry naming a file the cache did not make, takes its
    // entries out of the index.
    bool GetCache(const QString& UID, int W, int H, QImage& Dest);
    // Removes the entries of the key and their PNG files; H == -1 removes
    // every size of UID. True when anything was removed.
    bool DeleteCacheItem(const QString& UID, int W, int H);
    // Deletes every PNG file of the cache folder that the cache named (its
    // time-stamp form, named by an entry or not), the index file and all
    // entries. Other files, pictures of the user's among them, stay.
    void ClearCache();

private:
    // The path of a cache file named in the index; empty when the name is
    // not of the form the cache gives its files, so that no entry reaches
    // another file of the folder or anything outside it.
    QString CacheFilePath(const QString& Name) const;

    QString FCacheFolder;
    bool FBusy = false;
};
