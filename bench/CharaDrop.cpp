// Character window drop: a PSD file dropped on the window while its
// character list is empty, until the character it becomes is open (its
// picture read, its pages shown) and its row's thumbnail is drawn. Beside
// the time, what the drop read: "read/file" is the bytes the process read
// meanwhile (rchar of /proc/self/io, every read call of every thread) per
// byte of the file. The drop checks that the file can be read and opens the
// character it becomes from that one read, so the figure stays near 1 (the
// list and settings files around the drop add a little); a second read of
// the file would make it about 2. The goal is at most 1.5. The file is the
// 2000 x 800, 7-layer PSD the picture benchmarks share. Each drop goes to a
// new window over an empty data folder; the window runs offscreen.
#include "bench/PsdBenchFiles.h"
#include "bench/support/BenchHome.h"
#include "bench/support/BenchMain.h"
#include "bench/support/BenchWidgets.h"
#include "character/CharaPSDListView.h"
#include "character/FormChara.h"
#include "character/FrameListViewChara.h"
#include "character/Startup.h"
#include "controls/Startup.h"
#include "host/Startup.h"
#include "persistence/AppFolder.h"
#include "support/ProcessReads.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <memory>

namespace {

struct TBenchWindow
{
    bench::TBenchHome Home;
    QString Big;
    std::unique_ptr<TFormChara> Window;

    TBenchWindow()
    {
        HostStartup();
        ControlsStartup(TControlsDeliverable::Desktop);
        CharacterStartup();
        QDir().mkpath(Home.FilePath(QStringLiteral("psd")));
        psdbench::Folder() = Home.FilePath(QStringLiteral("psd"));
        Big = psdbench::File(QStringLiteral("wide.psd"), psdbench::Wide);
    }

    // A new window over a data folder without characters or thumbnails.
    void OpenEmpty()
    {
        Window.reset();
        for (const char* folder : {"PSD", "CharaPSD", "Chara", "Face", "Element"})
            QDir(GetAppSubFolder(QString::fromLatin1(folder))).removeRecursively();
        Window = std::make_unique<TFormChara>(nullptr);
        Window->show();
        Settle();
    }

    static void Settle()
    {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(2);
        }
    }

    // The file dropped, then events handled until the character is open
    // and its row's thumbnail drawn; false when that takes ten seconds.
    __attribute__((noinline)) bool Drop()
    {
        Window->DropReceived(nullptr, Window.get(), {Big});
        TCharaPSDListView* list = Window->FrameList()->FListView;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            if (Window->PsdImage()->FileName() == Big && list->Items()->Count() == 1 && list->IsThumbReady(0))
                return true;
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return false;
    }
};

std::unique_ptr<TBenchWindow>& Window()
{
    static std::unique_ptr<TBenchWindow> window;
    return window;
}

void BM_CharaDropOnEmptyList(benchmark::State& state)
{
    if (!Window())
        Window() = std::make_unique<TBenchWindow>();
    TBenchWindow& b = *Window();
    const qint64 size = QFileInfo(b.Big).size();
    qint64 read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.OpenEmpty();
        const qint64 before = ProcessReadBytes();
        state.ResumeTiming();
        const bool dropped = b.Drop();
        state.PauseTiming();
        read += ProcessReadBytes() - before;
        state.ResumeTiming();
        if (!dropped) {
            state.SkipWithError("the dropped character is not open");
            break;
        }
    }
    state.counters["file MB"] = double(size) / (1 << 20);
    state.counters["read/file"] =
        benchmark::Counter(double(read) / double(size), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CharaDropOnEmptyList)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::Run(argc, argv, bench::MakeWidgetApplication, FileIconsStartup, [] {
        if (!Window())
            return;
        Window()->Window.reset();
        CharacterShutdown();
        ControlsShutdown();
        HostShutdown();
        Window().reset();
    });
}
