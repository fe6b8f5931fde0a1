// Explorer list speed: showing a folder of 10,000 files in the normal view
// and in the picture view, on its first show (no list file yet) and on a
// later show (its list file present), and the watch's report of 100 new
// files added to the shown 10,000. The data folder lies in a temporary home.
#include "bench/support/BenchHome.h"
#include "bench/support/BenchMain.h"
#include "bench/support/BenchWidgets.h"
#include "explorer/ExplorerListView.h"
#include "explorer/ExplorerListViewPicture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int FileCount = 10000;
constexpr int AddedCount = 100;

struct TBenchFolder
{
    QTemporaryDir Home;
    QString Folder;

    TBenchFolder()
    {
        bench::UseTemporaryHome(Home);
        Folder = Home.filePath(QStringLiteral("files"));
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

// A folder entry of the bench folder with a list file of the given name.
std::unique_ptr<TExplorerFolderItem> Entry(const QString& ListFile)
{
    auto item = std::make_unique<TExplorerFolderItem>();
    item->FFolderName = Bench().Folder + u'/';
    item->FName = QStringLiteral("files");
    item->FFileName = ListFile;
    return item;
}

template <class V>
void ShowOnce(benchmark::State& State, const QString& ListFile, bool KeepListFile)
{
    const auto item = Entry(ListFile);
    if (KeepListFile) {
        // The first show writes the list file that the timed shows read.
        V view;
        view.ShowList(item.get());
    }
    for (auto _ : State) {
        State.PauseTiming();
        if (!KeepListFile)
            QFile::remove(ExplorerListFilePath(ListFile));
        auto view = std::make_unique<V>();
        view->resize(400, 600);
        State.ResumeTiming();
        view->ShowList(item.get());
        State.PauseTiming();
        if (view->Items()->Count() != FileCount)
            State.SkipWithError("not every file was shown");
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
        view->Watch()->Stop();
        State.ResumeTiming();
        view->WatchFileAdd(added);
        State.PauseTiming();
        if (view->Items()->Count() != FileCount + AddedCount)
            State.SkipWithError("not every file was added");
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
BENCHMARK(BM_WatchAdd100To10000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Non-picture rows show the desktop's file icons, as in the tool.
    return bench::Run(argc, argv, bench::MakeWidgetApplication, [] {
        FileIconsStartup();
        Bench();
    });
}
