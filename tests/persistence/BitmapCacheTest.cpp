#include "persistence/BitmapCache.h"
#include "persistence/BitmapEx.h"
#include "persistence/TimeStampName.h"
#include "support/TempHome.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace {

QImage Filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class BitmapCacheTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        Folder = HomePath("Cache");
        ASSERT_TRUE(QDir().mkpath(Folder));
        Cache.SetCacheFolder(Folder);
    }

    QStringList Pngs() const { return QDir(Folder).entryList({"*.png"}, QDir::Files, QDir::Name); }
    QString IndexText() const { return QString::fromUtf8(ReadFile(Folder + "/ListViewCache.ini")); }

    QString Folder;
    TBitmapCache Cache;
};

using BitmapCacheNames = BitmapCacheTest;

} // namespace

// A name is the time stamp and the counter, four digits at least, more
// from 10000 on.
TEST_F(BitmapCacheNames, TheCounterTakesFourDigitsAtLeast)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9, 12));
    const struct { qint32 counter; const char* name; } cases[] = {
        {0, "20240305070809012_0000.png"},
        {7, "20240305070809012_0007.png"},
        {9999, "20240305070809012_9999.png"},
        {10000, "20240305070809012_10000.png"},
        {123456, "20240305070809012_123456.png"},
        {12345678, "20240305070809012_12345678.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CacheFileName(when, c.counter), c.name) << c.counter;
}

// One counter for the whole process, shared by every cache and never reset:
// each name takes the next number, whichever cache or folder it is for.
// The counter is not set back here, so the test holds whatever ran before it.
TEST_F(BitmapCacheNames, CounterNumbersEveryNameOfTheProcess)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9, 12));
    const qint32 first = CacheFileCounter();
    EXPECT_EQ(MakeCacheFileName(when), CacheFileName(when, first));
    EXPECT_EQ(MakeCacheFileName(when), CacheFileName(when, first + 1));
    EXPECT_EQ(CacheFileCounter(), first + 2);

    ASSERT_TRUE(QDir().mkpath(HomePath("One")) && QDir().mkpath(HomePath("Two")));
    static const QDateTime Now(QDate(2024, 5, 6), QTime(7, 8, 9, 123));
    const TCacheFileClock old = SetCacheFileClock([] { return Now; });
    const TBitmapCacheFile one = TBitmapCache::WriteCacheFile(HomePath("One"), 0, Filled(1, 1, qRgb(1, 0, 0)));
    const TBitmapCacheFile two = TBitmapCache::WriteCacheFile(HomePath("Two"), 0, Filled(1, 1, qRgb(1, 0, 0)));
    SetCacheFileClock(old);
    EXPECT_EQ(one.Name, CacheFileName(Now, first + 2));
    EXPECT_EQ(two.Name, CacheFileName(Now, first + 3));
    EXPECT_EQ(CacheFileCounter(), first + 4);
}

TEST_F(BitmapCacheTest, SetCacheFolderTrimsAndChoosesTheDefaultIndexFile)
{
    TBitmapCache cache;
    cache.SetCacheFolder("  " + Folder + "\t ");
    EXPECT_EQ(cache.CacheFolder(), Folder);
    EXPECT_EQ(cache.Filename(), Folder + "/ListViewCache.ini");
    EXPECT_TRUE(cache.HasCacheFolder());

    // A folder that does not exist keeps the index file and the entries, and
    // every operation does nothing.
    cache.SetCacheFolder(HomePath("missing"));
    EXPECT_FALSE(cache.HasCacheFolder());
    EXPECT_EQ(cache.Filename(), Folder + "/ListViewCache.ini");
    EXPECT_EQ(cache.AddCache("A", 1, 1, Filled(1, 1, qRgb(1, 1, 1))), nullptr);
    QImage dest;
    EXPECT_FALSE(cache.GetCache("A", 1, 1, dest));
    EXPECT_FALSE(cache.DeleteCacheItem("A", 1, -1));
    cache.ClearCache();
    EXPECT_FALSE(QFileInfo::exists(HomePath("missing")));
    EXPECT_TRUE(Pngs().isEmpty());
}

TEST_F(BitmapCacheTest, AddThenGetGivesThePixelsBack)
{
    static const QDateTime Now(QDate(2024, 5, 6), QTime(7, 8, 9, 123));
    const TCacheFileClock old = SetCacheFileClock([] { return Now; });
    const qint32 counter = CacheFileCounter();
    QImage picture = Filled(7, 5, qRgba(10, 20, 30, 128));
    picture.setPixel(3, 2, qRgba(200, 100, 50, 255));
    TBitmapCacheItem* item = Cache.AddCache("/pics/a.png", 64, 64, picture);
    SetCacheFileClock(old);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FUID, "/pics/a.png");
    EXPECT_EQ(item->FWidth, 64);
    EXPECT_EQ(item->FHeight, 64);
    EXPECT_EQ(item->FCacheFileName, QStringLiteral("20240506070809123_%1.png").arg(counter, 4, 10, QChar('0')));
    EXPECT_EQ(item->FCreatedAt, Now);
    EXPECT_EQ(Pngs(), QStringList{item->FCacheFileName});

    QImage back;
    ASSERT_TRUE(Cache.GetCache("/pics/a.png", 64, 64, back));
    ASSERT_EQ(back.size(), QSize(7, 5));
    EXPECT_EQ(back.pixel(3, 2), qRgba(200, 100, 50, 255));
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32).pixel(0, 0), qRgba(10, 20, 30, 128));

    // The index is list text of the five properties, and another cache on
    // the same folder reads it.
    Cache.SaveIndex();
    const QString index = IndexText();
    EXPECT_TRUE(index.contains("[0]\r\nUID=/pics/a.png\r\nWidth=64\r\nHeight=64\r\nCacheFileName=" + item->FCacheFileName
                               + "\r\nCreatedAt="))
        << index.toStdString();
    TBitmapCache other;
    other.SetCacheFolder(Folder);
    ASSERT_EQ(other.Count(), 1);
    EXPECT_EQ(other.IndexOfKey("/pics/a.png", 64, 64), 0);
    EXPECT_TRUE(other.GetCache("/pics/a.png", 64, 64, back));
}

TEST_F(BitmapCacheTest, KeysAreExactAndAddingAKeyAgainReplacesIt)
{
    Cache.AddCache("A", 64, 64, Filled(2, 2, qRgb(1, 0, 0)));
    Cache.AddCache("a", 64, 64, Filled(2, 2, qRgb(2, 0, 0)));
    Cache.AddCache("A", 64, 65, Filled(2, 2, qRgb(3, 0, 0)));
    EXPECT_EQ(Cache.Count(), 3);
    EXPECT_EQ(Cache.IndexOfKey("A", 64, 64), 0);
    EXPECT_EQ(Cache.IndexOfKey("a", 64, 64), 1);
    EXPECT_EQ(Cache.IndexOfKey("A", 64, 65), 2);
    EXPECT_EQ(Cache.IndexOfKey("A", 65, 64), -1);
    EXPECT_FALSE(TBitmapCache::IsSameKey(Cache.Items(0), "A ", 64, 64));

    const QString firstFile = Cache.Items(0)->FCacheFileName;
    Cache.AddCache("A", 64, 64, Filled(2, 2, qRgb(4, 0, 0)));
    EXPECT_EQ(Cache.Count(), 3);
    EXPECT_EQ(Pngs().size(), 3);
    EXPECT_FALSE(Pngs().contains(firstFile));
    // The new entry stands last.
    EXPECT_EQ(Cache.IndexOfKey("A", 64, 64), 2);
    QImage back;
    ASSERT_TRUE(Cache.GetCache("A", 64, 64, back));
    EXPECT_EQ(back.pixel(0, 0), qRgb(4, 0, 0));
}

TEST_F(BitmapCacheTest, DeleteByKeyOrEverySize)
{
    Cache.AddCache("A", 64, 64, Filled(2, 2, qRgb(1, 0, 0)));
    Cache.AddCache("A", 32, 32, Filled(2, 2, qRgb(1, 0, 0)));
    Cache.AddCache("B", 64, 64, Filled(2, 2, qRgb(1, 0, 0)));
    Cache.AddCache("A", 16, 16, Filled(2, 2, qRgb(1, 0, 0)));

    EXPECT_TRUE(Cache.DeleteCacheItem("A", 64, 64));
    EXPECT_EQ(Cache.Count(), 3);
    EXPECT_EQ(Pngs().size(), 3);
    EXPECT_FALSE(Cache.DeleteCacheItem("A", 64, 64));

    // H = -1: every size of A, whatever W says.
    EXPECT_TRUE(Cache.DeleteCacheItem("A", 0, -1));
    ASSERT_EQ(Cache.Count(), 1);
    EXPECT_EQ(Cache.Items(0)->FUID, "B");
    EXPECT_EQ(Pngs(), QStringList{Cache.Items(0)->FCacheFileName});
    Cache.SaveIndex();
    EXPECT_FALSE(IndexText().contains("UID=A\r\n"));
}

TEST_F(BitmapCacheTest, GetCacheOfAVanishedFileRemovesTheStaleEntries)
{
    TBitmapCacheItem* item = Cache.AddCache("A", 8, 8, Filled(2, 2, qRgb(1, 0, 0)));
    Cache.AddCache("B", 8, 8, Filled(2, 2, qRgb(1, 0, 0)));
    ASSERT_TRUE(QFile::remove(Folder + "/" + item->FCacheFileName));
    QImage dest = Filled(1, 1, qRgb(9, 9, 9));
    EXPECT_FALSE(Cache.GetCache("A", 8, 8, dest));
    EXPECT_EQ(dest.pixel(0, 0), qRgb(9, 9, 9));
    EXPECT_EQ(Cache.IndexOfKey("A", 8, 8), -1);
    Cache.SaveIndex();
    EXPECT_FALSE(IndexText().contains("UID=A\r\n"));
    EXPECT_TRUE(IndexText().contains("UID=B\r\n"));
    EXPECT_FALSE(Cache.GetCache("missing", 8, 8, dest));
}

TEST_F(BitmapCacheTest, AKeyTakenFromTheVanishedEntryItselfStaysValid)
{
    // The key is the entry's own field, which the stale-entry removal frees;
    // the entries below it must still be compared with the key, not with
    // freed memory.
    Cache.AddCache("B", 8, 8, Filled(2, 2, qRgb(1, 0, 0)));
    Cache.AddCache("C", 8, 8, Filled(2, 2, qRgb(1, 0, 0)));
    TBitmapCacheItem* item = Cache.AddCache("A", 8, 8, Filled(2, 2, qRgb(1, 0, 0)));
    ASSERT_TRUE(QFile::remove(Folder + "/" + item->FCacheFileName));
    QImage dest;
    EXPECT_FALSE(Cache.GetCache(item->FUID, item->FWidth, item->FHeight, dest));
    ASSERT_EQ(Cache.Count(), 2);
    EXPECT_EQ(Cache.IndexOfKey("B", 8, 8), 0);
    EXPECT_EQ(Cache.IndexOfKey("C", 8, 8), 1);
}

// A cached PNG that holds no picture (emptied or cut off by a power loss
// after the index was written, or overwritten) is a miss: its entry and
// file go, so that the caller makes the picture again and enters it anew.
TEST_F(BitmapCacheTest, AnUnreadablePngIsAMissThatLeavesTheIndex)
{
    const QByteArray whole = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Filled(64, 64, qRgb(1, 2, 3)).save(&buffer, "PNG");
        return bytes;
    }();
    const struct
    {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {{"empty", {}}, {"cut off", whole.left(whole.size() / 2)}, {"garbage", "garbage"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Cache.AddCache("B", 8, 8, Filled(2, 2, qRgb(4, 5, 6)));
        TBitmapCacheItem* item = Cache.AddCache("A", 8, 8, Filled(2, 2, qRgb(1, 0, 0)));
        const QString name = item->FCacheFileName;
        QFile file(Folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.Bytes);
        file.close();
        QImage dest = Filled(1, 1, qRgb(9, 9, 9));
        EXPECT_FALSE(Cache.GetCache("A", 8, 8, dest));
        EXPECT_EQ(dest.pixel(0, 0), qRgb(9, 9, 9));
        EXPECT_EQ(Cache.IndexOfKey("A", 8, 8), -1);
        EXPECT_FALSE(QFile::exists(Folder + "/" + name));
        EXPECT_GE(Cache.IndexOfKey("B", 8, 8), 0);
        // Made again, it is a hit.
        ASSERT_NE(Cache.AddCache("A", 8, 8, Filled(2, 2, qRgb(7, 0, 0))), nullptr);
        ASSERT_TRUE(Cache.GetCache("A", 8, 8, dest));
        EXPECT_EQ(dest.pixel(0, 0), qRgb(7, 0, 0));
        Cache.ClearCache();
    }
}

// Another program using the same cache folder numbers its files from 0 as
// well: a name it took is neither overwritten nor removed, the next name is
// taken instead. The cache's clock stands still, so the names the next
// writes choose are known.
TEST_F(BitmapCacheTest, ANameAnotherProgramTookIsLeftAlone)
{
    static const QDateTime Now(QDate(2024, 5, 6), QTime(7, 8, 9, 123));
    const TCacheFileClock old = SetCacheFileClock([] { return Now; });
    const qint32 counter = CacheFileCounter();
    const auto nameAt = [](qint32 Counter) {
        return FormatTimeStampName(Now) + QStringLiteral("_%1.png").arg(Counter, 4, 10, QChar(u'0'));
    };
    // The names of the next three writes are taken.
    QStringList theirs;
    for (qint32 i = 0; i < 3; ++i) {
        const QString name = nameAt(counter + i);
        const int fd = ::open(QFile::encodeName(Folder + "/" + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "theirs", 6), 6);
        ::close(fd);
        theirs << name;
    }
    TBitmapCacheItem* item = Cache.AddCache("A", 8, 8, Filled(2, 2, qRgb(1, 2, 3)));
    SetCacheFileClock(old);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FCacheFileName, nameAt(counter + 3));
    EXPECT_EQ(item->FCreatedAt, Now);
    QImage back;
    ASSERT_TRUE(Cache.GetCache("A", 8, 8, back));
    EXPECT_EQ(back.pixel(0, 0), qRgb(1, 2, 3));
    for (const QString& name : theirs)
        ASSERT_EQ(ReadFile(Folder + "/" + name), QByteArray("theirs")) << name.toStdString();
    EXPECT_EQ(Pngs().size(), theirs.size() + 1);
}

// Clearing deletes the cache's own PNG files, an orphan the index lost
// included, and the index; any other file of the folder (a picture of the
// user's in a folder given by mistake) stays.
TEST_F(BitmapCacheTest, ClearCacheDeletesOnlyItsOwnPngFilesAndTheIndex)
{
    Cache.AddCache("A", 8, 8, Filled(2, 2, qRgb(1, 0, 0)));
    WriteFile("Cache/20200101000000000_0042.png", "an orphan of the cache");
    WriteFile("Cache/20200101000000000_12345.png", "an orphan past 9999");
    WriteFile("Cache/stray.png", "not the cache's");
    WriteFile("Cache/UPPER.PNG", "upper case");
    WriteFile("Cache/2020010100000000_0042.png", "16 digits");
    WriteFile("Cache/20200101000000000_042.png", "three-digit counter");
    WriteFile("Cache/notes.txt", "keep");
    WriteFile("Cache/sub/deep.png", "keep");
    Cache.ClearCache();
    EXPECT_EQ(Cache.Count(), 0);
    QStringList left = Pngs();
    left.sort();
    EXPECT_EQ(left, (QStringList{"20200101000000000_042.png", "2020010100000000_0042.png", "UPPER.PNG", "stray.png"}));
    EXPECT_FALSE(QFile::exists(Folder + "/ListViewCache.ini"));
    EXPECT_TRUE(QFile::exists(Folder + "/notes.txt"));
    EXPECT_TRUE(QFile::exists(Folder + "/sub/deep.png"));
}

// Entries naming files of the folder that the cache did not make are
// misses: they leave the index, and the files are neither read nor deleted.
TEST_F(BitmapCacheTest, EntriesNamingOtherFilesOfTheFolderAreMisses)
{
    Filled(2, 2, qRgb(1, 2, 3)).save(Folder + "/Holiday.png");
    WriteFile("Cache/notes.txt", "keep");
    const QStringList names = {"Holiday.png", "notes.txt", "ListViewCache.ini", "Holiday.png"};
    QStringList lines;
    for (int i = 0; i < names.size(); ++i)
        lines << QStringLiteral("[%1]").arg(i) << QStringLiteral("UID=K%1").arg(i) << "Width=8" << "Height=8"
              << "CacheFileName=" + names[i];
    WriteFile("Cache/ListViewCache.ini", lines.join("\r\n").toUtf8());
    TBitmapCache cache;
    cache.SetCacheFolder(Folder);
    ASSERT_EQ(cache.Count(), names.size());
    for (const char* key : {"K0", "K1", "K2"}) {
        SCOPED_TRACE(key);
        QImage dest;
        EXPECT_FALSE(cache.GetCache(key, 8, 8, dest));
        EXPECT_TRUE(dest.isNull());
        EXPECT_EQ(cache.IndexOfKey(key, 8, 8), -1);
    }
    EXPECT_TRUE(cache.DeleteCacheItem("K3", 8, -1));
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_TRUE(QFile::exists(Folder + "/Holiday.png"));
    EXPECT_TRUE(QFile::exists(Folder + "/notes.txt"));
    EXPECT_TRUE(QFile::exists(Folder + "/ListViewCache.ini"));
}

// Names in the index come from a file: one that is not a plain file name
// never reaches outside the cache folder, neither to read nor to delete.
TEST_F(BitmapCacheTest, IndexNamesOutsideTheFolderAreNeverUsed)
{
    const QString victim = WriteFile("victim.png", "precious");
    Filled(2, 2, qRgb(1, 2, 3)).save(victim);
    const QStringList names = {"../victim.png", victim, "..", "sub\\..\\..\\victim.png", ""};
    QStringList lines;
    for (int i = 0; i < names.size(); ++i)
        lines << QStringLiteral("[%1]").arg(i) << QStringLiteral("UID=K%1").arg(i) << "Width=8" << "Height=8"
              << "CacheFileName=" + names[i];
    WriteFile("Cache/ListViewCache.ini", lines.join("\r\n").toUtf8());
    TBitmapCache cache;
    cache.SetCacheFolder(Folder);
    ASSERT_EQ(cache.Count(), names.size());

    QImage dest;
    EXPECT_FALSE(cache.GetCache("K0", 8, 8, dest));
    EXPECT_TRUE(dest.isNull());
    EXPECT_EQ(cache.IndexOfKey("K0", 8, 8), -1);
    EXPECT_TRUE(cache.DeleteCacheItem("K1", 8, -1));
    EXPECT_TRUE(cache.DeleteCacheItem("K2", 8, 8));
    EXPECT_TRUE(cache.DeleteCacheItem("K3", 8, 8));
    // A new add of a key with a bad name only removes the entry.
    EXPECT_NE(cache.AddCache("K4", 8, 8, Filled(1, 1, qRgb(0, 0, 0))), nullptr);
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_TRUE(QFile::exists(victim));
    EXPECT_TRUE(QFile::exists(Folder + "/../victim.png"));
}

TEST_F(BitmapCacheTest, UnwritablePngRaisesAndKeepsTheEntries)
{
    Cache.AddCache("A", 8, 8, Filled(2, 2, qRgb(1, 0, 0)));
    // A picture that cannot be made into a PNG (no pixels) fails to save.
    EXPECT_THROW(Cache.AddCache("B", 8, 8, QImage()), EFCreateError);
    EXPECT_EQ(Cache.Count(), 1);
    // The busy flag was cleared: the next add works.
    EXPECT_NE(Cache.AddCache("C", 8, 8, Filled(2, 2, qRgb(1, 0, 0))), nullptr);
    EXPECT_EQ(Cache.Count(), 2);
}

// A fill of many pictures writes the index once, after a quiet time, not
// once per picture; a cache that goes before that time writes it then, so no
// entry is lost. The test fires the quiet-time timer itself rather than
// waiting for it.
TEST_F(BitmapCacheTest, TheIndexIsWrittenAfterAQuietTimeOrWhenTheCacheGoes)
{
    const QString indexFile = Folder + "/ListViewCache.ini";
    const auto fireQuietTime = [](const TBitmapCache& Cache) {
        QTimer* timer = Cache.IndexSaveTimer();
        ASSERT_NE(timer, nullptr);
        QMetaObject::invokeMethod(timer, "timeout");
    };
    for (const char* uid : {"A", "B", "C"}) {
        Cache.AddCache(uid, 8, 8, Filled(2, 2, qRgb(1, 0, 0)));
        // Every change starts the quiet time again; nothing is written yet.
        ASSERT_NE(Cache.IndexSaveTimer(), nullptr);
        EXPECT_TRUE(Cache.IndexSaveTimer()->isActive());
        EXPECT_TRUE(Cache.IndexSaveTimer()->isSingleShot());
        EXPECT_EQ(Cache.IndexSaveTimer()->interval(), TBitmapCache::IndexSaveDelayMs);
        EXPECT_TRUE(Cache.IndexSavePending());
        EXPECT_FALSE(QFile::exists(indexFile));
    }
    fireQuietTime(Cache);
    EXPECT_FALSE(Cache.IndexSavePending());
    EXPECT_EQ(IndexText().count("UID="), 3);

    {
        TBitmapCache second;
        second.SetCacheFolder(Folder);
        second.AddCache("D", 8, 8, Filled(2, 2, qRgb(1, 0, 0)));
        second.DeleteCacheItem("A", 8, 8);
        EXPECT_TRUE(second.IndexSavePending());
    }
    const QString index = IndexText();
    EXPECT_TRUE(index.contains("UID=D\r\n")) << index.toStdString();
    EXPECT_FALSE(index.contains("UID=A\r\n")) << index.toStdString();

    // Clearing leaves nothing to write, even when the timer fires late.
    Cache.AddCache("E", 8, 8, Filled(2, 2, qRgb(1, 0, 0)));
    Cache.ClearCache();
    EXPECT_FALSE(Cache.IndexSavePending());
    EXPECT_FALSE(Cache.IndexSaveTimer()->isActive());
    fireQuietTime(Cache);
    EXPECT_FALSE(QFile::exists(indexFile));
}

// An index file may name a key twice: lookups find the first entry, and
// they stay right while entries come and go.
TEST_F(BitmapCacheTest, LookupsFindTheFirstEntryOfAKeyAcrossChanges)
{
    QStringList lines;
    const QStringList uids = {"A", "B", "A", "C"};
    for (int i = 0; i < uids.size(); ++i)
        lines << QStringLiteral("[%1]").arg(i) << "UID=" + uids[i] << "Width=8" << "Height=8"
              << QStringLiteral("CacheFileName=f%1.png").arg(i);
    WriteFile("Cache/ListViewCache.ini", lines.join("\r\n").toUtf8());
    TBitmapCache cache;
    cache.SetCacheFolder(Folder);
    EXPECT_EQ(cache.IndexOfKey("A", 8, 8), 0);
    EXPECT_EQ(cache.IndexOfKey("C", 8, 8), 3);
    EXPECT_EQ(cache.IndexOfKey("A", 8, 9), -1);

    EXPECT_TRUE(cache.DeleteCacheItem("B", 8, 8));
    EXPECT_EQ(cache.IndexOfKey("A", 8, 8), 0);
    EXPECT_EQ(cache.IndexOfKey("C", 8, 8), 2);
    // Both entries of A go with their key; the new one is found after C.
    cache.AddCache("A", 8, 8, Filled(2, 2, qRgb(1, 0, 0)));
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_EQ(cache.IndexOfKey("C", 8, 8), 0);
    EXPECT_EQ(cache.IndexOfKey("A", 8, 8), 1);
    cache.AddCache("D", 8, 8, Filled(2, 2, qRgb(1, 0, 0)));
    EXPECT_EQ(cache.IndexOfKey("D", 8, 8), 2);
    EXPECT_EQ(cache.IndexOfKey("A", 8, 8), 1);
}

// A PNG written away from the cache's thread is entered later: it replaces
// the key's older entry and file; a file written for another folder, or one
// that cannot be entered, is deleted rather than left behind.
TEST_F(BitmapCacheTest, FilesWrittenElsewhereAreEnteredOrDeleted)
{
    Cache.AddCache("A", 8, 8, Filled(2, 2, qRgb(1, 0, 0)));
    const QStringList before = Pngs();
    ASSERT_EQ(before.size(), 1);

    const TBitmapCacheFile file = TBitmapCache::WriteCacheFile(Folder, Cache.Generation(), Filled(2, 2, qRgb(0, 9, 0)));
    EXPECT_EQ(Pngs().size(), 2);
    EXPECT_EQ(Cache.Count(), 1) << "a written file is not in the index before it is entered";
    TBitmapCacheItem* item = Cache.AddCacheFile("A", 8, 8, file);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FCacheFileName, file.Name);
    EXPECT_EQ(item->FCreatedAt, file.CreatedAt);
    EXPECT_EQ(Pngs(), QStringList{file.Name}) << "the older file of the key is gone";
    QImage back;
    ASSERT_TRUE(Cache.GetCache("A", 8, 8, back));
    EXPECT_EQ(back.pixel(0, 0), qRgb(0, 9, 0));

    const QString otherFolder = HomePath("Other");
    ASSERT_TRUE(QDir().mkpath(otherFolder));
    const TBitmapCacheFile stray =
        TBitmapCache::WriteCacheFile(otherFolder, Cache.Generation(), Filled(2, 2, qRgb(0, 0, 9)));
    EXPECT_EQ(Cache.AddCacheFile("B", 8, 8, stray), nullptr);
    EXPECT_TRUE(QDir(otherFolder).entryList({"*.png"}, QDir::Files).isEmpty());
    EXPECT_EQ(Cache.IndexOfKey("B", 8, 8), -1);

    TBitmapCache none;
    const TBitmapCacheFile orphan = TBitmapCache::WriteCacheFile(Folder, Cache.Generation(), Filled(2, 2, qRgb(0, 0, 9)));
    EXPECT_EQ(none.AddCacheFile("C", 8, 8, orphan), nullptr);
    EXPECT_EQ(Pngs(), QStringList{file.Name});
}

// A picture a worker made before the cache was cleared is not entered after
// the clear, whether the clear deleted its file (written before) or not
// (written after): no entry names a file that is not there, and no file is
// left that no entry names.
TEST_F(BitmapCacheTest, AClearedCacheEntersNoPictureMadeBeforeTheClear)
{
    const quint64 generation = Cache.Generation();
    const TBitmapCacheFile early = TBitmapCache::WriteCacheFile(Folder, generation, Filled(2, 2, qRgb(0, 9, 0)));
    Cache.ClearCache();
    const TBitmapCacheFile late = TBitmapCache::WriteCacheFile(Folder, generation, Filled(2, 2, qRgb(0, 9, 0)));
    EXPECT_EQ(Cache.AddCacheFile("A", 8, 8, early), nullptr);
    EXPECT_EQ(Cache.AddCacheFile("B", 8, 8, late), nullptr);
    EXPECT_EQ(Cache.Count(), 0);
    EXPECT_EQ(Pngs(), QStringList());
    // A picture asked for after the clear is entered.
    const TBitmapCacheFile fresh = TBitmapCache::WriteCacheFile(Folder, Cache.Generation(), Filled(2, 2, qRgb(0, 9, 0)));
    ASSERT_NE(Cache.AddCacheFile("C", 8, 8, fresh), nullptr);
    EXPECT_EQ(Pngs(), QStringList{fresh.Name});
}
