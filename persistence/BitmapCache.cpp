#include "persistence/BitmapCache.h"

#include "persistence/BitmapEx.h"
#include "persistence/TextFile.h"
#include "persistence/TimeStampName.h"
#include "platform/DebugOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>

namespace {

std::atomic<qint32> GCacheFileCounter{0};
std::atomic<TCacheFileClock> GCacheFileClock{nullptr};

QString WithTrailingSeparator(const QString& Folder)
{
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// Names of the form MakeCacheFileName gives: the 17 digits of a time stamp,
// "_", the counter (four digits at least; a sign once it has wrapped) and
// ".png". Only such files are the cache's own to read and delete: an index
// entry, or a folder given by mistake, must never cost the user a picture.
bool IsCacheFileName(const QString& Name)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{17}_-?[0-9]{4,}\\.png$"));
    return form.match(Name).hasMatch();
}

void DeleteFileOrRaise(const QString& Path)
{
    QFile file(Path);
    if (!file.remove())
        throw EInOutError(QStringLiteral("Cannot delete file \"%1\". %2").arg(Path, file.errorString()).toStdString());
}

} // namespace

qint32 CacheFileCounter()
{
    return GCacheFileCounter.load();
}

TCacheFileClock SetCacheFileClock(TCacheFileClock Clock)
{
    return GCacheFileClock.exchange(Clock);
}

QString CacheFileName(const QDateTime& Now, qint32 Counter)
{
    return FormatTimeStampName(Now) + QStringLiteral("_%1.png").arg(Counter, 4, 10, QChar(u'0'));
}

QString MakeCacheFileName(const QDateTime& Now)
{
    return CacheFileName(Now, GCacheFileCounter.fetch_add(1));
}

TBitmapCache::TBitmapCache() = default;

TBitmapCache::~TBitmapCache()
{
    try {
        SaveIndex();
    } catch (const std::exception& E) {
        platform::OutputDebugString(QStringLiteral("TBitmapCache: ") + QString::fromUtf8(E.what()));
    }
}

void TBitmapCache::IndexChanged()
{
    FIndexDirty = true;
    // Without an event loop on this thread the index waits for SaveIndex or
    // the destruction of the cache.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread())
        return;
    if (!FSaveTimer) {
        FSaveTimer = std::make_unique<QTimer>();
        FSaveTimer->setSingleShot(true);
        FSaveTimer->setInterval(IndexSaveDelayMs);
        QObject::connect(FSaveTimer.get(), &QTimer::timeout, [this] {
            try {
                SaveIndex();
            } catch (const std::exception& E) {
                // Still pending: the next change or the end of the cache tries again.
                platform::OutputDebugString(QStringLiteral("TBitmapCache: ") + QString::fromUtf8(E.what()));
            }
        });
    }
    FSaveTimer->start();
}

void TBitmapCache::SaveIndex()
{
    if (FIndexDirty)
        SaveToFile();
}

void TBitmapCache::SaveToFile(TReplaceCheck* Check)
{
    if (FSaveTimer)
        FSaveTimer->stop();
    TRTTIPersistentIniList<TBitmapCacheItem>::SaveToFile(Check);
    FIndexDirty = false;
}

void TBitmapCache::LoadFromFile()
{
    TRTTIPersistentIniList<TBitmapCacheItem>::LoadFromFile();
    ForgetKeyIndex();
    if (FSaveTimer)
        FSaveTimer->stop();
    FIndexDirty = false;
}

void TBitmapCache::RebuildKeyIndex() const
{
    FKeyIndex.clear();
    FKeyIndex.reserve(Count());
    // From the end, so that the first entry of a key is the one kept.
    for (int i = Count() - 1; i >= 0; --i) {
        const TBitmapCacheItem* item = Items(i);
        FKeyIndex[TKey{item->FUID, item->FWidth, item->FHeight}] = i;
    }
    FKeyIndexCount = Count();
}

bool TBitmapCache::HasCacheFolder() const
{
    return !FCacheFolder.isEmpty() && QFileInfo(FCacheFolder).isDir();
}

void TBitmapCache::SetCacheFolder(const QString& Folder)
{
    FCacheFolder = TrimControls(Folder);
    if (!HasCacheFolder())
        return;
    // A change still pending belongs to the index file it was made for.
    SaveIndex();
    SetFilename(WithTrailingSeparator(FCacheFolder) + QStringLiteral("ListViewCache.ini"));
    if (QFileInfo::exists(Filename()))
        LoadFromFile();
}

QString TBitmapCache::CacheFilePath(const QString& Name) const
{
    return IsCacheFileName(Name) ? WithTrailingSeparator(FCacheFolder) + Name : QString();
}

namespace {

// Holds the cache's add flag for one add; answers whether it got it.
class TBusyGuard
{
public:
    explicit TBusyGuard(bool& AFlag) : FFlag(AFlag), FOwned(!AFlag) { FFlag = true; }
    ~TBusyGuard()
    {
        if (FOwned)
            FFlag = false;
    }
    bool Owned() const { return FOwned; }

private:
    bool& FFlag;
    bool FOwned;
};

} // namespace

TBitmapCacheItem* TBitmapCache::AddCache(const QString& UID, int W, int H, const QImage& Src)
{
    if (!HasCacheFolder() || FBusy)
        return nullptr;
    TBusyGuard guard(FBusy);
    DeleteCacheItem(UID, W, H);
    return EnterFile(UID, W, H, WriteCacheFile(FCacheFolder, FGeneration, Src));
}

TBitmapCacheFile TBitmapCache::WriteCacheFile(const QString& Folder, quint64 Generation, const QImage& Src)
{
    TBitmapCacheFile file;
    file.Folder = Folder;
    file.Generation = Generation;
    // Names are unique within this process only: another program using the
    // same folder may have taken one. A few tries, each with the next name.
    constexpr int Tries = 16;
    for (int attempt = 1;; ++attempt) {
        const TCacheFileClock clock = GCacheFileClock.load();
        file.CreatedAt = clock ? clock() : QDateTime::currentDateTime();
        file.Name = MakeCacheFileName(file.CreatedAt);
        const QString path = WithTrailingSeparator(Folder) + file.Name;
        try {
            // A cache picture can be made again: it is not waited for on
            // the disk.
            TBitmapEx(Src).SavePngRgba(path, TFileDurability::Cached);
            return file;
        } catch (const EFCreateError&) {
            // A failed create leaves a file there only when it was not ours.
            if (attempt >= Tries || !QFileInfo::exists(path))
                throw;
        }
    }
}

void TBitmapCache::DiscardCacheFile(const TBitmapCacheFile& File)
{
    if (File.IsEmpty() || !IsCacheFileName(File.Name))
        return;
    const QString path = WithTrailingSeparator(File.Folder) + File.Name;
    if (!QFileInfo(path).isFile())
        return;
    try {
        DeleteFileOrRaise(path);
    } catch (const std::exception& E) {
        platform::OutputDebugString(QStringLiteral("TBitmapCache: ") + QString::fromUtf8(E.what()));
    }
}

TBitmapCacheItem* TBitmapCache::AddCacheFile(const QString& UID, int W, int H, const TBitmapCacheFile& File)
{
    if (!HasCacheFolder() || File.Folder != FCacheFolder || File.Generation != FGeneration ||
        !IsCacheFileName(File.Name) || FBusy) {
        DiscardCacheFile(File);
        return nullptr;
    }
    TBusyGuard guard(FBusy);
    // The file is new and has a name of its own: the older entries of the
    // key (and their files) go, the new file stays.
    try {
        DeleteCacheItem(UID, W, H);
    } catch (...) {
        DiscardCacheFile(File);
        throw;
    }
    return EnterFile(UID, W, H, File);
}

TBitmapCacheItem* TBitmapCache::EnterFile(const QString& UID, int W, int H, const TBitmapCacheFile& File)
{
    TBitmapCacheItem* item = AddNew();
    item->FUID = UID;
    item->FWidth = W;
    item->FHeight = H;
    item->FCacheFileName = File.Name;
    item->FCreatedAt = File.CreatedAt;
    if (FKeyIndexCount == Count() - 1) {
        FKeyIndex.insert(TKey{UID, W, H}, Count() - 1);
        FKeyIndexCount = Count();
    }
    IndexChanged();
    return item;
}

bool TBitmapCache::IsSameKey(const TBitmapCacheItem* Item, const QString& UID, int W, int H)
{
    return Item && Item->FUID == UID && Item->FWidth == W && Item->FHeight == H;
}

int TBitmapCache::IndexOfKey(const QString& UID, int W, int H) const
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (FKeyIndexCount != Count())
            RebuildKeyIndex();
        const auto found = FKeyIndex.constFind(TKey{UID, W, H});
        if (found == FKeyIndex.cend())
            return -1;
        if (*found < Count() && IsSameKey(Items(*found), UID, W, H))
            return *found;
        ForgetKeyIndex();
    }
    return -1;
}

bool TBitmapCache::GetCache(const QString& UID, int W, int H, QImage& Dest)
{
    if (!HasCacheFolder())
        return false;
    const int i = IndexOfKey(UID, W, H);
    if (i < 0)
        return false;
    const QString path = CacheFilePath(Items(i)->FCacheFileName);
    // A name the cache did not make is treated like a file that has gone:
    // the entry leaves the index and no other file is read.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        DeleteCacheItem(UID, W, H);
        return false;
    }
    TBitmapEx png;
    try {
        png.LoadFromFile(path);
    } catch (const std::exception& E) {
        platform::OutputDebugString(QStringLiteral("TBitmapCache: ") + QString::fromUtf8(E.what()));
        png = TBitmapEx();
    }
    // A file that holds no picture is no hit, and is not kept: its entry
    // would make the row blank at every later show.
    if (png.isNull()) {
        DeleteCacheItem(UID, W, H);
        return false;
    }
    Dest = png;
    return true;
}

bool TBitmapCache::DeleteCacheItem(const QString& AUID, int W, int H)
{
    if (!HasCacheFolder())
        return false;
    // The key may be a field of an entry that this deletes (a caller passing
    // Items(i)->FUID): compare against a copy that outlives the entries.
    const QString UID = AUID;
    // Every add asks first; a key the cache does not hold costs no walk.
    if (H != -1 && IndexOfKey(UID, W, H) < 0)
        return false;
    bool removed = false;
    for (int i = Count() - 1; i >= 0; --i) {
        TBitmapCacheItem* item = Items(i);
        const bool match = H == -1 ? item->FUID == UID : IsSameKey(item, UID, W, H);
        if (!match)
            continue;
        const QString path = CacheFilePath(item->FCacheFileName);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            DeleteFileOrRaise(path);
        Delete(i);
        ForgetKeyIndex();
        removed = true;
    }
    if (removed)
        IndexChanged();
    return removed;
}

void TBitmapCache::ClearCache()
{
    if (!HasCacheFolder())
        return;
    // First: a picture a worker is making now may be written between the
    // deletes below and its entering, and must not be entered.
    ++FGeneration;
    QDir folder(FCacheFolder);
    const QStringList pngs =
        folder.entryList({QStringLiteral("*.png")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : pngs)
        if (IsCacheFileName(name))
            DeleteFileOrRaise(folder.filePath(name));
    if (!Filename().isEmpty() && QFileInfo::exists(Filename()))
        DeleteFileOrRaise(Filename());
    Clear();
    ForgetKeyIndex();
    if (FSaveTimer)
        FSaveTimer->stop();
    FIndexDirty = false;
}
