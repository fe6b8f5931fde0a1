// What the compare costs (a file written whole is replaced only while it
// still holds what this program last read or wrote there), beside the same
// work without it, in one run: the song text save of 30,000 notes; an
// explorer list of 10,000 rows saved through the owed saves' road, as a
// window saves it; and a folder of 10,000 files shown in the explorer's
// normal view with its 10,000-row list file (read, listed, put in, saved).
// "...Compared" is the work as the program does it; "...Plain" the same work
// with no state taken and nothing compared. Each timed part is one call of a
// function of its own (bench_work::...), so that an instruction count can be
// taken of it alone (with the folder's read on Qt's pool, whose lambda the
// compiler folds into its std::function invoker):
//   valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='bench_work::*'
//     --toggle-collect='*TExplorerFolderRead::Start*_M_invoke*'
//     bench_FileCompare --benchmark_filter=BM_FolderShowCompared
//     --benchmark_min_time=0
// The data folder lies in a temporary home.
#include "bench/support/BenchHome.h"
#include "bench/support/BenchMain.h"
#include "bench/support/BenchWidgets.h"
#include "controls/OwedSaves.h"
#include "explorer/ExplorerListView.h"
#include "music/song/SongData.h"
#include "tests/support/SongBuilder.h"

#if __has_include("persistence/FileState.h")
#include "persistence/FileState.h"
#define QM_BENCH_COMPARE 1
#endif

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int kNotes = 30000;
constexpr int kTracks = 16;
constexpr int kRows = 10000;

// While it lives, no state is taken and nothing compared (a tree without
// the compare has nothing to turn off).
class TNoCompare
{
public:
#ifdef QM_BENCH_COMPARE
    TNoCompare() { SetFileComparesOffForBenchmarks(true); }
    ~TNoCompare() { SetFileComparesOffForBenchmarks(false); }
#endif
};

struct TBench
{
    bench::TBenchHome Home;
    QString Folder;
    std::unique_ptr<TExplorerFolderItem> Item;
    TSongData Song;

    TBench()
    {
        Folder = Home.FilePath(QStringLiteral("files"));
        QDir().mkpath(Folder);
        for (int i = 0; i < kRows; ++i) {
            const QByteArray name = QFile::encodeName(Folder + QStringLiteral("/file%1.png").arg(i, 5, 10, QChar(u'0')));
            ::close(::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        }
        Item = std::make_unique<TExplorerFolderItem>();
        Item->FFolderName = Folder + u'/';
        Item->FName = QStringLiteral("files");
        Item->FFileName = QStringLiteral("files.Ini");
        songbuild::BuildSong(Song, kNotes, kTracks);
    }
};

TBench& Bench()
{
    static TBench bench;
    return bench;
}

} // namespace

// The timed parts, one call each.
namespace bench_work {

__attribute__((noinline)) void SaveSong(TSongData& Song, const QString& Path, TReplaceCheck* Check = nullptr)
{
    Song.SaveToFile(Path, Check);
}

__attribute__((noinline)) void SaveList(const TOwedDocument& Document, const QString& File)
{
    if (!SaveOrOweDocument(nullptr, File, Document))
        throw std::runtime_error("not saved");
}

// Until the last row is in: the read on Qt's pool waited for (not spun
// on), then the steps the event loop takes, one pass each.
__attribute__((noinline)) void ShowFolder(TExplorerListViewNormal& View, TExplorerFolderItem* Item)
{
    View.ShowList(Item);
    while (View.Filling()) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

} // namespace bench_work

namespace {

// Rows of every file of the folder, in the reverse of the listing's order:
// a user's order, which the list file keeps whole.
void ReversedRows(TExplorerFileList<TExplorerFileNormalItem>& Rows)
{
    for (int i = 0; i < kRows; ++i) {
        TExplorerFileNormalItem* row = Rows.AddNew();
        row->FFileName = Bench().Folder + QStringLiteral("/file%1.png").arg(kRows - 1 - i, 5, 10, QChar(u'0'));
        row->FName = QStringLiteral("file%1").arg(kRows - 1 - i, 5, 10, QChar(u'0'));
    }
}

// The song saved again and again to a file of its own, under the check a
// window's save of a file written whole makes (it accepts what this program
// read there or last wrote there).
void SongTextSave(benchmark::State& State, bool Compared)
{
    TBench& b = Bench();
    const QString path = b.Home.FilePath(Compared ? QStringLiteral("song-compared.txt") : QStringLiteral("song-plain.txt"));
    b.Song.SaveToFile(path);
#ifdef QM_BENCH_COMPARE
    QByteArray read;
    if (Compared) {
        const TFileReadWatch watch(path);
        TSongData back;
        back.LoadFromFile(path);
        read = watch.State();
        if (read.isEmpty())
            State.SkipWithError("the read was not seen");
    }
#endif
    for (auto _ : State) {
#ifdef QM_BENCH_COMPARE
        if (Compared) {
            TReplaceCheck check(path, [&](const QByteArray& Now) {
                return Now == read || Now == LastWrittenFileState(path) || Now == NoFileState;
            });
            bench_work::SaveSong(b.Song, path, &check);
            if (!check.KeptAs().isEmpty())
                State.SkipWithError("kept beside");
            continue;
        }
#endif
        bench_work::SaveSong(b.Song, path);
    }
    State.SetItemsProcessed(State.iterations() * kNotes);
    State.counters["FileBytes"] = double(QFileInfo(path).size());
}

// The rows of the shown folder's list file, written whole through the owed
// saves as a window writes them after reading them.
void ListSave(benchmark::State& State, bool Compared)
{
    TBench& b = Bench();
    std::unique_ptr<TNoCompare> off = Compared ? nullptr : std::make_unique<TNoCompare>();
    const QString file = b.Home.FilePath(Compared ? QStringLiteral("list-compared.Ini") : QStringLiteral("list-plain.Ini"));
    TExplorerFileList<TExplorerFileNormalItem> rows;
    ReversedRows(rows);
    rows.SetFilename(file);
    rows.SaveToFile();
    TOwedDocument document;
    document.Token = &rows;
    document.Save = [&rows](TReplaceCheck* Check) { rows.SaveToFile(Check); };
    document.WholeFile = true;
    ReadOwedDocument(nullptr, file, document, [&] { rows.LoadFromFile(); });
    if (rows.Count() != kRows)
        State.SkipWithError("rows lost");
    for (auto _ : State)
        bench_work::SaveList(document, file);
    LeaveOwedDocument(&rows);
    State.SetItemsProcessed(State.iterations() * kRows);
    State.counters["FileBytes"] = double(QFileInfo(file).size());
}

// The folder shown in a new view each time, until its last row is in (its
// list file read, the folder listed, the rows put in, the list saved).
void FolderShow(benchmark::State& State, bool Compared)
{
    TBench& b = Bench();
    std::unique_ptr<TNoCompare> off = Compared ? nullptr : std::make_unique<TNoCompare>();
    for (auto _ : State) {
        State.PauseTiming();
        auto view = std::make_unique<TExplorerListViewNormal>();
        view->resize(400, 600);
        State.ResumeTiming();
        bench_work::ShowFolder(*view, b.Item.get());
        State.PauseTiming();
        if (view->Items()->Count() != kRows) {
            State.SkipWithError("not every file was shown");
            break;
        }
        view.reset();
        State.ResumeTiming();
    }
    State.counters["ListFileBytes"] = double(QFileInfo(ExplorerListFilePath(b.Item->FFileName)).size());
}

// The folder's list file holds every row in the user's order (written here
// directly: a show would read on Qt's pool outside the timed work).
void PrepareFolder()
{
    TExplorerFileList<TExplorerFileNormalItem> rows;
    ReversedRows(rows);
    const QString file = ExplorerListFilePath(Bench().Item->FFileName);
    QDir().mkpath(QFileInfo(file).absolutePath());
    rows.SetFilename(file);
    rows.SaveToFile();
}

void BM_SongTextSavePlain(benchmark::State& State) { SongTextSave(State, false); }
void BM_ListSavePlain(benchmark::State& State) { ListSave(State, false); }
void BM_FolderShowPlain(benchmark::State& State) { FolderShow(State, false); }
#ifdef QM_BENCH_COMPARE
void BM_SongTextSaveCompared(benchmark::State& State) { SongTextSave(State, true); }
void BM_ListSaveCompared(benchmark::State& State) { ListSave(State, true); }
void BM_FolderShowCompared(benchmark::State& State) { FolderShow(State, true); }
#endif

} // namespace

BENCHMARK(BM_SongTextSavePlain)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef QM_BENCH_COMPARE
BENCHMARK(BM_SongTextSaveCompared)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
BENCHMARK(BM_ListSavePlain)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef QM_BENCH_COMPARE
BENCHMARK(BM_ListSaveCompared)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
BENCHMARK(BM_FolderShowPlain)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef QM_BENCH_COMPARE
BENCHMARK(BM_FolderShowCompared)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

int main(int argc, char** argv)
{
    // Rows show the desktop's file icons, as in the tool.
    return bench::Run(argc, argv, bench::MakeWidgetApplication, [] {
        FileIconsStartup();
        PrepareFolder();
    });
}
