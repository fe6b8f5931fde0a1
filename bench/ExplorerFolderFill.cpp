// Explorer list speed: showing a folder of 10,000 files in the normal view
// and in the picture view, on its first show (no list file yet) and on a
// later show (its list file present), and the watch's report of 100 new
// files added to the shown 10,000. A folder of 100,000 files is shown in the
// normal view with the event loop running, timed until its last row is in:
// LongestStallMs is the longest the loop went without a tick of a 2 ms timer
// (the window's freeze), ListFileBytes what the show left in the data folder.
// The data folder lies in a temporary home.
#include "bench/support/BenchHome.h"
#include "bench/support/BenchMain.h"
#include "bench/support/BenchWidgets.h"
#include "explorer/ExplorerListView.h"
#include "explorer/ExplorerListViewPicture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int FileCount = 10000;
constexpr int AddedCount = 100;
constexpr int HugeFileCount = 100000;

struct TBenchFolder
{
    bench::TBenchHome Home;
    QString Folder;

    TBenchFolder()
    {
        Folder = Home.FilePath(QStringLiteral("files"));
        QDir().mkpath(Folder);
        for (int i = 0; i < FileCount; ++i) {
            QFile f(Folder + QStringLiteral("/file%1.png").arg(i, 5, 10, QChar(u'0')));
            f.open(QIODevice::WriteOnly);
        }
    }
};

TBenchFolder& Bench()
{
    static TBenchFolder folder;
    return folder;
}

// A folder of 100,000 empty files, made on first use.
const QString& HugeFolder()
{
    static const QString folder = [] {
        const QString path = Bench().Home.FilePath(QStringLiteral("huge"));
        QDir().mkpath(path);
        for (int i = 0; i < HugeFileCount; ++i) {
            const QByteArray name = (path + QStringLiteral("/file%1.png").arg(i, 6, 10, QChar(u'0'))).toLocal8Bit();
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
        return path;
    }();
    return folder;
}

// A folder entry of the bench folder with a list file of the given name.
std::unique_ptr<TExplorerFolderItem> Entry(const QString& ListFile)
{
    auto item = std::make_unique<TExplorerFolderItem>();
    item->FFolderName = Bench().Folder + u'/';
    item->FName = QStringLiteral("files");
    item->FFileName = ListFile;
    return item;
}

// Runs the event loop until View has put in the last row of its folder: a
// long folder comes in steps between passes of the loop, and a show is only
// over once its rows are all there.
template <class V>
void UntilFilled(V& View)
{
    while (View.Filling())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

template <class V>
void ShowOnce(benchmark::State& State, const QString& ListFile, bool KeepListFile)
{
    const auto item = Entry(ListFile);
    if (KeepListFile) {
        // The first show writes the list file that the timed shows read.
        V view;
        view.ShowList(item.get());
        UntilFilled(view);
    }
    for (auto _ : State) {
        State.PauseTiming();
        if (!KeepListFile)
            QFile::remove(ExplorerListFilePath(ListFile));
        auto view = std::make_unique<V>();
        view->resize(400, 600);
        State.ResumeTiming();
        view->ShowList(item.get());
        UntilFilled(*view);
        State.PauseTiming();
        if (view->Items()->Count() != FileCount) {
            // No timing may resume once the run is marked failed.
            State.SkipWithError("not every file was shown");
            break;
        }
        view.reset();
        State.ResumeTiming();
    }
}

void BM_ShowListNormalFirst(benchmark::State& State)
{
    ShowOnce<TExplorerListViewNormal>(State, QStringLiteral("normal-first.Ini"), false);
}
void BM_ShowListNormalLater(benchmark::State& State)
{
    ShowOnce<TExplorerListViewNormal>(State, QStringLiteral("normal-later.Ini"), true);
}
void BM_ShowListPictureFirst(benchmark::State& State)
{
    ShowOnce<TExplorerListViewPicture>(State, QStringLiteral("picture-first.Ini"), false);
}
void BM_ShowListPictureLater(benchmark::State& State)
{
    ShowOnce<TExplorerListViewPicture>(State, QStringLiteral("picture-later.Ini"), true);
}

// The first show of 100,000 files in the normal view, the event loop
// running, until every row is in.
void BM_ShowListNormal100000First(benchmark::State& State)
{
    auto item = std::make_unique<TExplorerFolderItem>();
    item->FFolderName = HugeFolder() + u'/';
    item->FName = QStringLiteral("huge");
    item->FFileName = QStringLiteral("huge-first.Ini");
    const QString listFile = ExplorerListFilePath(item->FFileName);
    qint64 longest = 0;
    for (auto _ : State) {
        State.PauseTiming();
        QFile::remove(listFile);
        auto view = std::make_unique<TExplorerListViewNormal>();
        view->resize(400, 600);
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(2);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.restart());
        });
        State.ResumeTiming();
        sinceTick.start();
        ticker.start();
        view->ShowList(item.get());
        while (view->Items()->Count() < HugeFileCount)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        longest = std::max(longest, sinceTick.elapsed());
        State.PauseTiming();
        ticker.stop();
        view.reset();
        State.ResumeTiming();
    }
    State.counters["LongestStallMs"] = double(longest);
    State.counters["ListFileBytes"] = double(QFileInfo(listFile).size());
}

// The watch's add handler with 100 new files on a shown folder of 10,000.
void BM_WatchAdd100To10000(benchmark::State& State)
{
    const auto item = Entry(QStringLiteral("watch.Ini"));
    QStringList added;
    for (int i = 0; i < AddedCount; ++i)
        added << Bench().Folder + QStringLiteral("/new%1.png").arg(i);
    for (auto _ : State) {
        State.PauseTiming();
        auto view = std::make_unique<TExplorerListViewNormal>();
        view->resize(400, 600);
        view->ShowList(item.get());
        UntilFilled(*view);
        view->Watch()->Stop();
        State.ResumeTiming();
        view->WatchFileAdd(added);
        State.PauseTiming();
        if (view->Items()->Count() != FileCount + AddedCount) {
            State.SkipWithError("not every file was added");
            break;
        }
        view.reset();
        QFile::remove(ExplorerListFilePath(QStringLiteral("watch.Ini")));
        State.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ShowListNormalFirst)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShowListNormalLater)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShowListPictureFirst)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShowListPictureLater)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShowListNormal100000First)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WatchAdd100To10000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Non-picture rows show the desktop's file icons, as in the tool.
    return bench::Run(argc, argv, bench::MakeWidgetApplication, [] {
        FileIconsStartup();
        Bench();
    });
}
