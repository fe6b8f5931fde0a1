// Thumbnail view speed: filling an icon-style thumbnail view with 1,000
// pictures whose thumbnails come from the picture files (cold cache: each is
// decoded, fitted and stored as a PNG in the cache) or from the cache (warm
// cache: each is read back from its PNG). The wall time of a fill is mostly
// the worker's pacing (at least 15 ms per picture, which keeps the list
// usable); the counter ui_ms_per_picture is the user-interface thread's own
// work per picture.
#include "controls/ListViewThumbnail.h"
#include "persistence/BitmapCache.h"
#include "persistence/BitmapEx.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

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

// The explorer's way: the cached thumbnail when there is one, else the
// picture fitted into the bitmap and stored in the cache.
class TBenchThumbnailView : public TListViewThumbnail
{
public:
    explicit TBenchThumbnailView(TBitmapCache& ACache) : FCache(ACache) {}

    QStringList Files;
    qint64 UiNanoseconds = 0;

protected:
    void DoGetDisplayBitmap(int Index, TBitmapEx* Bitmap) override
    {
        QElapsedTimer t;
        t.start();
        const QString file = Files.value(Index);
        const int w = Bitmap->Width();
        const int h = Bitmap->Height();
        QImage cached;
        if (FCache.GetCache(file, w, h, cached)) {
            *Bitmap = TBitmapEx(cached);
        } else {
            Bitmap->fill(Qt::white);
            FLoader.LoadToBitmap(file, *Bitmap);
            FCache.AddCache(file, w, h, *Bitmap);
        }
        UiNanoseconds += t.nsecsElapsed();
    }

private:
    TBitmapCache& FCache;
    TImageLoader FLoader;
};

// Fills a new view with every picture and runs the event loop until the
// worker has drawn them all; answers the user-interface time per picture.
double FillOnce(TBitmapCache& Cache)
{
    TBenchThumbnailView view(Cache);
    view.Files = Pictures().Files;
    view.SetThumbnailSize(TViewStyle::vsIcon, ThumbnailSize, ThumbnailSize, true);
    view.BeginFill(-1);
    for (const QString& f : view.Files)
        view.AddFile(f);
    view.EndFill();
    while (view.Thread() && !view.Thread()->isFinished())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
    return view.UiNanoseconds / 1e6 / PictureCount;
}

void BM_ThumbnailFillColdCache(benchmark::State& state)
{
    TBitmapCache cache;
    cache.SetCacheFolder(Pictures().CacheFolder);
    double ui = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cache.ClearCache();
        state.ResumeTiming();
        ui = FillOnce(cache);
    }
    state.counters["ui_ms_per_picture"] = ui;
    state.counters["cached"] = cache.Count();
}

void BM_ThumbnailFillWarmCache(benchmark::State& state)
{
    TBitmapCache cache;
    cache.SetCacheFolder(Pictures().CacheFolder);
    if (cache.Count() < PictureCount)
        FillOnce(cache);
    double ui = 0;
    for (auto _ : state)
        ui = FillOnce(cache);
    state.counters["ui_ms_per_picture"] = ui;
    state.counters["cached"] = cache.Count();
}

} // namespace

BENCHMARK(BM_ThumbnailFillColdCache)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThumbnailFillWarmCache)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
