// Thumbnail view speed: filling an icon-style thumbnail view with 1,000
// pictures whose thumbnails come from the picture files (cold cache: each is
// decoded, fitted and stored as a PNG in the cache) or from the cache (warm
// cache: each is read back from its PNG). Each fill ends with the cache index
// written, as the quiet-time save would write it. The wall time is the whole
// fill as the user waits for it (goals: cold under 2 s on 8 cores, warm under
// 1 s); the counter ui_ms_per_picture is the user-interface thread's own CPU
// time per picture, which must stay small (the cold pictures are made on the
// worker pool, the thread only places them) and must not grow with the
// entries the cache already holds (the cold fill runs over an empty cache
// and over one of 10,000 other entries). The cold fill with pool:0 makes
// every picture on the user-interface thread, for comparison.
#include "bench/support/BenchMain.h"
#include "bench/support/BenchWidgets.h"
#include "controls/ListViewThumbnail.h"
#include "persistence/BitmapCache.h"
#include "persistence/BitmapEx.h"
#include "persistence/TextFile.h"
#include "support/CachedThumbnailView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <memory>

namespace {

constexpr int PictureCount = 1000;
constexpr int ThumbnailSize = 96;

struct TPictureFolder
{
    QTemporaryDir Dir;
    QStringList Files;
    QString CacheFolder;

    TPictureFolder()
    {
        for (int i = 0; i < PictureCount; ++i) {
            QImage image(320, 240, QImage::Format_RGB32);
            QPainter painter(&image);
            QLinearGradient gradient(0, 0, 320, 240);
            gradient.setColorAt(0, QColor::fromHsv(i % 360, 200, 230));
            gradient.setColorAt(1, QColor::fromHsv((i * 7) % 360, 120, 90));
            painter.fillRect(image.rect(), gradient);
            painter.end();
            const QString path = Dir.filePath(QStringLiteral("picture%1.png").arg(i, 4, 10, QChar(u'0')));
            image.save(path);
            Files << path;
        }
        CacheFolder = Dir.filePath(QStringLiteral("Cache"));
        QDir().mkpath(CacheFolder);
    }
};

TPictureFolder& Pictures()
{
    static TPictureFolder folder;
    return folder;
}

// The CPU time of the calling thread, in nanoseconds.
qint64 ThreadCpuNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Fills a new view with every picture and runs the event loop until every
// picture is placed, then writes the index; answers the user-interface
// thread's CPU time per picture.
double FillOnce(TBitmapCache& Cache, bool UsePool = true)
{
    const qint64 cpu = ThreadCpuNanoseconds();
    TCachedThumbnailView view(Cache, UsePool);
    view.SetThumbnailSize(TViewStyle::vsIcon, ThumbnailSize, ThumbnailSize, true);
    view.Fill(Pictures().Files);
    // The loop sleeps until an event comes; the timer makes sure it looks at
    // the end of the pacing thread now and then.
    QTimer tick;
    tick.start(1);
    while (view.Busy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    Cache.SaveIndex();
    return (ThreadCpuNanoseconds() - cpu) / 1e6 / PictureCount;
}

// An index of Count entries of other pictures (their PNG files are never
// read: no key of the fill matches them).
void WriteIndexOfOtherPictures(const QString& CacheFolder, int Count)
{
    QStringList lines;
    for (int i = 0; i < Count; ++i)
        lines << QStringLiteral("[%1]").arg(i) << QStringLiteral("UID=/elsewhere/other%1.png").arg(i)
              << QStringLiteral("Width=96") << QStringLiteral("Height=96")
              << QStringLiteral("CacheFileName=20240101000000000_%1.png").arg(i, 4, 10, QChar(u'0'))
              << QStringLiteral("CreatedAt=2024-01-01T00:00:00.000");
    SaveStringsUtf8Bom(lines, QDir(CacheFolder).filePath(QStringLiteral("ListViewCache.ini")));
}

void BM_ThumbnailFillColdCache(benchmark::State& state)
{
    TBitmapCache cache;
    cache.SetCacheFolder(Pictures().CacheFolder);
    double ui = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cache.ClearCache();
        if (state.range(0) > 0) {
            WriteIndexOfOtherPictures(Pictures().CacheFolder, int(state.range(0)));
            cache.LoadFromFile();
        }
        state.ResumeTiming();
        ui = FillOnce(cache, state.range(1) != 0);
    }
    state.counters["ui_ms_per_picture"] = ui;
    state.counters["cached"] = cache.Count();
}

void BM_ThumbnailFillWarmCache(benchmark::State& state)
{
    TBitmapCache cache;
    cache.SetCacheFolder(Pictures().CacheFolder);
    if (cache.Count() != PictureCount) {
        cache.ClearCache();
        FillOnce(cache);
    }
    double ui = 0;
    for (auto _ : state)
        ui = FillOnce(cache);
    state.counters["ui_ms_per_picture"] = ui;
    state.counters["cached"] = cache.Count();
}

} // namespace

BENCHMARK(BM_ThumbnailFillColdCache)
    ->ArgNames({"other_entries", "pool"})
    ->Args({0, 1})
    ->Args({10000, 1})
    ->Args({0, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ThumbnailFillWarmCache)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return bench::Run(argc, argv, bench::MakeWidgetApplication, FileIconsStartup);
}
