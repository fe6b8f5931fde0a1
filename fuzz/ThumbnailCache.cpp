// The thumbnail-cache index: the input is the index file of a cache folder
// that holds two thumbnails the cache made, one picture of the user's and one
// other file, beside a folder outside the cache. The cache is opened, each
// entry looked up, a thumbnail added, an entry deleted and the cache cleared.
// Properties: a hit gives a picture; files the cache did not name are never
// deleted, and nothing outside the cache folder changes.
#include "fuzz/support/FuzzSupport.h"

#include "persistence/BitmapCache.h"
#include "persistence/BitmapEx.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace {

QString gRoot;
QString gCache;
QByteArray gPng;

const char* const kCacheNamed[] = {"20240102030405006_0000.png", "20240102030405007_0001.png"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    QImageReader::setAllocationLimit(64);
    gRoot = fuzz::DataFolder() + QStringLiteral("FuzzThumbnails");
    gCache = gRoot + QStringLiteral("/Cache");
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QBuffer buffer(&gPng);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const fuzz::TTreeState before = fuzz::SnapshotOutsideDataFolder();
    fuzz::ResetFolder(gRoot);
    for (const char* name : kCacheNamed)
        fuzz::WriteFile(gCache + u'/' + QLatin1String(name), gPng);
    fuzz::WriteFile(gCache + QStringLiteral("/Holiday.png"), gPng);
    fuzz::WriteFile(gCache + QStringLiteral("/Notes.txt"), "notes");
    fuzz::WriteFile(gRoot + QStringLiteral("/Outside/Other.png"), gPng);
    fuzz::WriteFile(gCache + QStringLiteral("/ListViewCache.ini"), fuzz::Bytes(Data, Size));
    const fuzz::TTreeState outside = fuzz::SnapshotTree(gRoot, {QStringLiteral("Cache")});

    {
        TBitmapCache cache;
        cache.SetCacheFolder(gCache);
        QStringList uids;
        for (int i = 0; i < cache.Count(); ++i)
            uids << cache.Items(i)->FUID;
        try {
            for (int i = 0; i < cache.Count() && i < 8; ++i) {
                const TBitmapCacheItem* item = cache.Items(i);
                QImage image;
                if (cache.GetCache(item->FUID, item->FWidth, item->FHeight, image))
                    fuzz::Require(!image.isNull(), "a cache hit without a picture");
                // GetCache may take entries out: look at the list afresh.
            }
            QImage thumb(4, 3, QImage::Format_ARGB32);
            thumb.fill(Qt::blue);
            const QString uid = uids.isEmpty() ? QStringLiteral("new") : uids.first();
            TBitmapCacheItem* added = cache.AddCache(uid, 4, 3, thumb);
            fuzz::Require(added != nullptr, "a thumbnail was not added");
            QImage image;
            fuzz::Require(cache.GetCache(uid, 4, 3, image) && image.size() == QSize(4, 3),
                          "an added thumbnail is not found");
            for (const QString& u : uids)
                cache.DeleteCacheItem(u, 0, -1);
            fuzz::Require(QFile::exists(gCache + QStringLiteral("/Holiday.png"))
                              && QFile::exists(gCache + QStringLiteral("/Notes.txt")),
                          "deleting entries deleted a file the cache did not name");
            cache.ClearCache();
            fuzz::Require(cache.Count() == 0, "a cleared cache keeps entries");
        } catch (const EInOutError&) {
            // A file that cannot be deleted is reported, not a fault.
        }
        fuzz::Require(QFile::exists(gCache + QStringLiteral("/Holiday.png"))
                          && QFile::exists(gCache + QStringLiteral("/Notes.txt")),
                      "the cache deleted a file it did not name");
    }
    fuzz::RequireSameTree(outside, gRoot, {QStringLiteral("Cache")}, "thumbnail cache");
    fuzz::RequireNothingOutsideDataFolder(before, "thumbnail cache");
    return 0;
}
