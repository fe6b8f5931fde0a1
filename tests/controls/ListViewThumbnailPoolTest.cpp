// Thumbnails made on the worker pool: the same cached pictures as a fill on
// the user-interface thread, pictures placed only in the rows that still show
// them whatever happens to the view meanwhile, and the user-interface thread
// free while pictures are being made.
#include "controls/ListViewThumbnail.h"
#include "persistence/BitmapCache.h"
#include "persistence/BitmapEx.h"
#include "support/CachedThumbnailView.h"
#include "support/ThumbnailPoolPause.h"
#include "support/Watchdog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace {

// How long a wait of these tests may last: only a fault comes near it (a
// picture that never comes, a thread that waits for another that waits for
// it), however busy the machine; what the tests see is decided by the events
// they wait for. The watchdog of each test names a hang no earlier.
const int HangMs = TestPatienceMs();

// Counts where pictures are painted and holds paints of the pool back until
// the test lets them go: a paint numbered above Allowed waits (until the
// hang bound at most, so a fault shows as a failure). A paint on the
// user-interface thread is counted, never held: that would hold the test.
struct TPaintGate
{
    std::mutex Lock;
    std::condition_variable Changed;
    int Allowed = INT_MAX;
    int Started = 0;
    std::atomic<int> Waiting{0};
    std::atomic<int> OnUiThread{0};
    std::atomic<int> OnPool{0};

    void Pass()
    {
        if (QThread::currentThread() == qApp->thread()) {
            ++OnUiThread;
            return;
        }
        ++OnPool;
        std::unique_lock<std::mutex> lock(Lock);
        const int number = ++Started;
        ++Waiting;
        Changed.wait_for(lock, std::chrono::milliseconds(HangMs), [&] { return number <= Allowed; });
        --Waiting;
    }
    // Lets Count paints from now on pass (all with INT_MAX).
    void Allow(int Count)
    {
        {
            std::lock_guard<std::mutex> lock(Lock);
            Allowed = Count == INT_MAX ? INT_MAX : Started + Count;
        }
        Changed.notify_all();
    }
};

// The shared view, with the placed picture of a row at hand.
class TPoolView : public TCachedThumbnailView
{
public:
    using TCachedThumbnailView::TCachedThumbnailView;

    // The placed picture of row Index; null when there is none.
    QImage Icon(int Index) const
    {
        const int image = Items()->Item(Index)->ImageIndex();
        return image >= 0 ? LargeIcons()->Image(image) : QImage();
    }
};

// Each picture file one colour of its own, so that a thumbnail tells which
// file it shows.
QRgb ColourOf(int Number)
{
    return qRgb((Number * 37) % 256, 255 - (Number * 11) % 256, (Number * 73) % 256);
}

class ListViewThumbnailPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FWatchdog.emplace(CurrentTestName(), std::chrono::seconds(90));
        ASSERT_TRUE(FDir.isValid());
    }

    // Count square pictures numbered from First, of the colour of their
    // number.
    QStringList MakePictures(int Count, int First = 0)
    {
        QStringList files;
        for (int i = First; i < First + Count; ++i) {
            QImage image(40, 40, QImage::Format_ARGB32);
            image.fill(ColourOf(i));
            const QString path = FDir.filePath(QStringLiteral("p%1.png").arg(i, 3, 10, QChar(u'0')));
            if (!QFileInfo::exists(path)) {
                EXPECT_TRUE(image.save(path));
            }
            files << path;
        }
        return files;
    }

    // A cache over a new folder of the temporary folder.
    std::unique_ptr<TBitmapCache> MakeCache(const QString& Name)
    {
        const QString folder = FDir.filePath(Name);
        QDir().mkpath(folder);
        auto cache = std::make_unique<TBitmapCache>();
        cache->SetCacheFolder(folder);
        return cache;
    }

    // A view going lets the held paints go first: it waits for the running
    // ones, and a test that stopped early must not wait for the hang bound.
    struct TOpenGateFirst
    {
        std::shared_ptr<TPaintGate> Gate;
        void operator()(TPoolView* View) const
        {
            Gate->Allow(INT_MAX);
            delete View;
        }
    };
    using TPoolViewPtr = std::unique_ptr<TPoolView, TOpenGateFirst>;

    TPoolViewPtr MakeView(TBitmapCache& Cache, bool UsePool, int Side = 32, std::function<void()> BeforePaint = {})
    {
        if (!BeforePaint)
            BeforePaint = [gate = FGate] { gate->Pass(); };
        TPoolViewPtr view(new TPoolView(Cache, UsePool, std::move(BeforePaint)), TOpenGateFirst{FGate});
        view->resize(300, 300);
        view->SetThumbnailSize(TViewStyle::vsIcon, Side, Side, true);
        return view;
    }

    static bool WaitDone(const TPoolView& View) { return WaitUntil([&] { return !View.Busy(); }, HangMs); }
    // The walk has visited every row: every picture is placed or its job
    // started.
    static bool Walked(const TPoolView& View) { return View.Thread() && View.Thread()->isFinished(); }

    // Every placed picture shows the file of its row, at the view's size.
    static void ExpectRowsShowTheirFiles(const TPoolView& View, const QStringList& Files, int First, int Side)
    {
        ASSERT_EQ(View.Items()->Count(), Files.size());
        for (int i = 0; i < Files.size(); ++i) {
            const QImage icon = View.Icon(i);
            ASSERT_FALSE(icon.isNull()) << "row " << i;
            EXPECT_EQ(icon.size(), QSize(Side, Side)) << "row " << i;
            const int number = QFileInfo(Files[i]).baseName().mid(1).toInt();
            ASSERT_GE(number, First);
            EXPECT_EQ(icon.pixel(Side / 2, Side / 2), ColourOf(number)) << "row " << i;
        }
    }

    // The PNG files of the cache folder are exactly those its index names.
    static void ExpectNoStrayCacheFiles(TBitmapCache& Cache)
    {
        Cache.SaveIndex();
        QSet<QString> named;
        for (int i = 0; i < Cache.Count(); ++i)
            named.insert(Cache.Items(i)->FCacheFileName);
        const QStringList files = QDir(Cache.CacheFolder()).entryList({QStringLiteral("*.png")}, QDir::Files);
        EXPECT_EQ(QSet<QString>(files.begin(), files.end()), named);
    }

    std::optional<TWatchdog> FWatchdog;
    QTemporaryDir FDir;
    std::shared_ptr<TPaintGate> FGate = std::make_shared<TPaintGate>();
};

} // namespace

TEST_F(ListViewThumbnailPoolTest, PoolFillCachesTheSamePicturesAsAFillOnTheUserInterfaceThread)
{
    const QStringList files = MakePictures(20);
    auto sequentialCache = MakeCache(QStringLiteral("sequential"));
    auto poolCache = MakeCache(QStringLiteral("pool"));
    auto sequential = MakeView(*sequentialCache, false);
    auto pool = MakeView(*poolCache, true);
    sequential->Fill(files);
    ASSERT_TRUE(WaitDone(*sequential));
    const int uiPaints = FGate->OnUiThread;
    pool->Fill(files);
    ASSERT_TRUE(WaitDone(*pool));

    EXPECT_EQ(uiPaints, 20);
    EXPECT_EQ(FGate->OnUiThread, uiPaints) << "the pool view painted on the user-interface thread";
    EXPECT_EQ(FGate->OnPool, 20);
    for (int i = 0; i < files.size(); ++i) {
        const int a = sequentialCache->IndexOfKey(files[i], 32, 32);
        const int b = poolCache->IndexOfKey(files[i], 32, 32);
        ASSERT_GE(a, 0) << i;
        ASSERT_GE(b, 0) << i;
        QFile fa(QDir(sequentialCache->CacheFolder()).filePath(sequentialCache->Items(a)->FCacheFileName));
        QFile fb(QDir(poolCache->CacheFolder()).filePath(poolCache->Items(b)->FCacheFileName));
        ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly)) << i;
        EXPECT_EQ(fa.readAll(), fb.readAll()) << "cached PNG of " << i;
        EXPECT_EQ(pool->Icon(i), sequential->Icon(i)) << "placed picture of " << i;
    }
    ExpectRowsShowTheirFiles(*pool, files, 0, 32);
    ExpectNoStrayCacheFiles(*poolCache);

    // The index written holds every picture; a second fill takes them all
    // from the cache.
    TBitmapCache reloaded;
    reloaded.SetCacheFolder(poolCache->CacheFolder());
    EXPECT_EQ(reloaded.Count(), 20);
    pool->Fill(files);
    ASSERT_TRUE(WaitDone(*pool));
    EXPECT_EQ(FGate->OnPool, 20);
    ExpectRowsShowTheirFiles(*pool, files, 0, 32);
}

// What may happen to a view while its pictures are being made: a few are
// placed, the rest wait in the pool when the change comes.
TEST_F(ListViewThumbnailPoolTest, ChangesDuringAFillNeverPlaceAStalePicture)
{
    enum class TChange { Destroy, Refill, Resize, ExchangeRows, FileRewritten };
    const struct
    {
        const char* Name;
        TChange Change;
    } cases[] = {
        {"view destroyed", TChange::Destroy},
        {"filled with other files", TChange::Refill},
        {"thumbnail size changed", TChange::Resize},
        {"first and last rows exchanged", TChange::ExchangeRows},
        {"a waiting file drawn again", TChange::FileRewritten},
    };
    const QStringList first = MakePictures(40);
    const QStringList second = MakePictures(30, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto cache = MakeCache(QString::fromLatin1(c.Name).replace(u' ', u'_'));
        FGate->Allow(4);
        auto view = MakeView(*cache, true);
        view->Fill(first);
        // All 40 jobs started, a few pictures placed, the rest held back.
        ASSERT_TRUE(WaitUntil([&] { return view->LargeIcons()->Count() >= 3 && Walked(*view); }, HangMs));
        ASSERT_TRUE(view->ThumbnailJobsPending());

        QStringList expected = first;
        int firstNumber = 0;
        int side = 32;
        switch (c.Change) {
        case TChange::Destroy:
            // Jobs run and wait in the pool as the view goes.
            FGate->Allow(INT_MAX);
            view.reset();
            QApplication::processEvents();
            break;
        case TChange::Refill:
            // The jobs held back run on: the refill waits for the running
            // ones as it cancels them.
            FGate->Allow(INT_MAX);
            view->Fill(second);
            expected = second;
            firstNumber = 100;
            break;
        case TChange::Resize:
            side = 48;
            view->SetThumbnailSize(TViewStyle::vsIcon, side, side, true);
            break;
        case TChange::ExchangeRows:
            expected.swapItemsAt(0, first.size() - 1);
            view->Files = expected;
            view->Exchange(0, first.size() - 1);
            break;
        case TChange::FileRewritten:
            cache->DeleteCacheItem(first.last(), -1, -1);
            view->ReLoadThumbnail(first.size() - 1);
            break;
        }
        FGate->Allow(INT_MAX);
        if (view) {
            ASSERT_TRUE(WaitDone(*view));
            ExpectRowsShowTheirFiles(*view, expected, firstNumber, side);
        }
        ExpectNoStrayCacheFiles(*cache);
    }
}

// Every paint is held until this thread lets it go: this thread sees one
// held only if it goes on while the picture is being made. A paint made here,
// or a fill that waits here for the pool, would be over (or never end)
// before it could look.
TEST_F(ListViewThumbnailPoolTest, UserInterfaceThreadRunsWhilePicturesAreBeingMade)
{
    const QStringList files = MakePictures(12);
    auto cache = MakeCache(QStringLiteral("cache"));
    auto view = MakeView(*cache, true);
    FGate->Allow(0);
    view->Fill(files);
    const bool looked = WaitUntil([&] { return FGate->Waiting > 0 || FGate->OnUiThread > 0; }, HangMs);
    EXPECT_TRUE(looked && FGate->Waiting > 0) << "the user-interface thread was held while pictures were made";
    FGate->Allow(INT_MAX);
    ASSERT_TRUE(WaitDone(*view));
    EXPECT_EQ(FGate->OnUiThread, 0);
    EXPECT_EQ(FGate->OnPool, files.size());
    ExpectRowsShowTheirFiles(*view, files, 0, 32);
}

// Rows the walk has passed, or not reached, when something changes during a
// fill still end with their pictures: a file rewritten (the walk would
// start again at its row), rows exchanged (an unvisited row moved behind the
// walk), files appended, and the pool's jobs cancelled.
TEST_F(ListViewThumbnailPoolTest, EveryRowEndsWithItsPictureWhateverHappensDuringAFill)
{
    enum class TChange { Rewritten, Exchanged, Appended, Cancelled };
    const struct
    {
        const char* Name;
        TChange Change;
        bool UsePool;
    } cases[] = {
        {"last file rewritten", TChange::Rewritten, false},
        {"first and last rows exchanged", TChange::Exchanged, false},
        {"files appended", TChange::Appended, false},
        {"first and last rows exchanged, on the pool", TChange::Exchanged, true},
        {"jobs cancelled", TChange::Cancelled, true},
    };
    // Few rows: the test acts after three, and each row the walk still has
    // to draw is one more hand-over between the threads.
    const QStringList files = MakePictures(10);
    const QStringList more = MakePictures(5, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto cache = MakeCache(QString::fromLatin1(c.Name).replace(u' ', u'_').remove(u','));
        // Until the change, a picture made on this thread takes longer than
        // a pass may: the walk draws one row per pass whatever the machine's
        // load, and the test acts between two passes, with rows behind the
        // walk and rows ahead of it. Then the walk goes at its own pace. On
        // the pool the jobs wait until the pool resumes.
        auto paced = std::make_shared<std::atomic<bool>>(true);
        std::optional<TThumbnailPoolPause> pause;
        if (c.UsePool)
            pause.emplace();
        auto view = MakeView(*cache, c.UsePool, 32, [paced] {
            if (*paced && QThread::currentThread() == qApp->thread())
                QThread::msleep(ThumbnailPassBudgetMs + 4);
        });
        view->Fill(files);
        if (c.UsePool)
            ASSERT_TRUE(WaitUntil([&] { return Walked(*view); }, HangMs));
        else
            ASSERT_TRUE(WaitUntil([&] { return view->LargeIcons()->Count() >= 3; }, HangMs));
        ASSERT_TRUE(view->Busy());

        QStringList expected = files;
        switch (c.Change) {
        case TChange::Rewritten:
            cache->DeleteCacheItem(files.last(), -1, -1);
            view->ReLoadThumbnail(files.size() - 1);
            break;
        case TChange::Exchanged:
            // The rows' source first, then the view, as a list does.
            expected.swapItemsAt(0, files.size() - 1);
            view->Files = expected;
            view->Exchange(0, files.size() - 1);
            break;
        case TChange::Appended:
            expected += more;
            view->Files = expected;
            view->BeginFill(-1);
            for (const QString& f : more)
                view->AddFile(f);
            view->EndFill();
            break;
        case TChange::Cancelled:
            view->CancelThumbnailJobs();
            EXPECT_FALSE(view->ThumbnailJobsPending());
            break;
        }
        *paced = false;
        if (pause)
            pause->Resume();
        ASSERT_TRUE(WaitDone(*view));
        ExpectRowsShowTheirFiles(*view, expected, 0, 32);
        ExpectNoStrayCacheFiles(*cache);
    }
}

// Cancelling while some pictures are being made and others wait in the
// pool: the running ones are waited for and thrown away, the waiting ones
// never run, and every row still ends with its picture.
TEST_F(ListViewThumbnailPoolTest, CancellingMidFillStillDrawsEveryRow)
{
    const QStringList files = MakePictures(40);
    auto cache = MakeCache(QStringLiteral("cache"));
    FGate->Allow(4);
    auto view = MakeView(*cache, true);
    view->Fill(files);
    ASSERT_TRUE(WaitUntil([&] { return view->LargeIcons()->Count() >= 3 && Walked(*view); }, HangMs));
    ASSERT_TRUE(view->ThumbnailJobsPending());
    FGate->Allow(INT_MAX);
    view->CancelThumbnailJobs();
    ASSERT_TRUE(WaitDone(*view));
    ExpectRowsShowTheirFiles(*view, files, 0, 32);
    ExpectNoStrayCacheFiles(*cache);
}
