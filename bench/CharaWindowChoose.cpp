// Character window speed: a click on a character in the list until the
// thumbnail of its first costume is drawn. The character's picture is the
// 2000 x 800, 7-layer PSD the picture benchmarks share; the other character
// (shown when the window opens) has a small picture. "First": the first
// choice in the process (one run, before the others). "Cold": a new window
// with an empty thumbnail cache, the big character chosen for the first time.
// "Later": the same window switching back to the big character after the
// small one was shown (its thumbnail cached). The window runs offscreen; the
// data folder lies in a temporary home.
#include "bench/PsdBenchFiles.h"
#include "bench/support/BenchHome.h"
#include "bench/support/BenchMain.h"
#include "bench/support/BenchWidgets.h"
#include "character/CharaList.h"
#include "character/CharaListView.h"
#include "character/CharaPSDList.h"
#include "character/FormChara.h"
#include "character/FrameListViewChara.h"
#include "character/FrameListViewCharaPSD.h"
#include "character/Startup.h"
#include "controls/Startup.h"
#include "host/Startup.h"
#include "persistence/AppFolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <memory>

namespace {

// Counts the paints of a widget.
class TPaintCount : public QObject
{
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Paints;
        return QObject::eventFilter(Watched, Event);
    }
};

psd::Builder Small()
{
    psd::Builder b;
    b.Width = 200;
    b.Height = 100;
    b.Channels = 4;
    b.Layers = {psd::ImageLayer(psdbench::Art(QSize(200, 100), QColor(90, 140, 200), false, 1), 0, 0, psd::PackBits,
                                8, "body")};
    return b;
}

struct TBenchWindow
{
    bench::TBenchHome Home;
    QString Big;
    QString Little;
    std::unique_ptr<TFormChara> Window;
    TPaintCount Paints;

    TBenchWindow()
    {
        HostStartup();
        ControlsStartup(TControlsDeliverable::Desktop);
        CharacterStartup();
        QDir().mkpath(Home.FilePath(QStringLiteral("psd")));
        psdbench::Folder() = Home.FilePath(QStringLiteral("psd"));
        Little = psdbench::File(QStringLiteral("little.psd"), Small);
        Big = psdbench::File(QStringLiteral("wide.psd"), psdbench::Wide);

        // The small character first (the window opens it), then the big one
        // with one costume.
        TCharaList charas;
        charas.SetFilename(GetAppFilePath(QStringLiteral("PSD"), QStringLiteral("PSDList.Ini")));
        for (const QString& file : {Little, Big}) {
            TCharaItem* c = charas.AddNew();
            c->SetFileName(file);
            c->SetName(c->BaseName());
            TCharaPSDList costumes;
            costumes.SetFileName(c->CostumeFilePath());
            costumes.AddNew()->SetName(QStringLiteral("普段着"));
            costumes.SaveToFile();
        }
        charas.SaveToFile();
    }

    // A new window, shown with the small character, over an empty cache.
    void OpenCold()
    {
        Window.reset();
        for (const char* folder : {"PSD/Cache", "CharaPSD/Cache"})
            QDir(GetAppSubFolder(QString::fromLatin1(folder))).removeRecursively();
        Window = std::make_unique<TFormChara>(nullptr);
        Window->show();
        Window->FramePSD()->FListView->viewport()->installEventFilter(&Paints);
        Settle();
    }

    // Until no event is left and no thumbnail pass runs.
    __attribute__((noinline)) static void Settle()
    {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(2);
        }
    }

    // A click on character Row, then events handled until the first costume's
    // thumbnail is drawn: its row is marked drawn and the list was painted
    // after the click (every paint draws the rows' pictures); false when that
    // takes ten seconds.
    __attribute__((noinline)) bool Choose(int Row)
    {
        TCharaPSDListView* list = Window->FrameList()->FListView;
        TCharaListView* costumes = Window->FramePSD()->FListView;
        const int before = Paints.Paints;
        list->SetItemIndex(Row);
        list->OnClick(list);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            if (costumes->IsThumbReady(0) && Paints.Paints > before)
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

TBenchWindow& Bench()
{
    if (!Window())
        Window() = std::make_unique<TBenchWindow>();
    return *Window();
}

void ChooseCold(benchmark::State& state)
{
    TBenchWindow& b = Bench();
    for (auto _ : state) {
        state.PauseTiming();
        b.OpenCold();
        state.ResumeTiming();
        if (!b.Choose(1))
            state.SkipWithError("the costume thumbnail is not drawn");
    }
}

void BM_CharaChooseFirst(benchmark::State& state)
{
    ChooseCold(state);
}
BENCHMARK(BM_CharaChooseFirst)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CharaChooseCold(benchmark::State& state)
{
    ChooseCold(state);
}
BENCHMARK(BM_CharaChooseCold)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CharaChooseLater(benchmark::State& state)
{
    TBenchWindow& b = Bench();
    b.OpenCold();
    b.Choose(1);
    for (auto _ : state) {
        state.PauseTiming();
        if (!b.Choose(0)) {
            state.SkipWithError("the small character's thumbnail is not drawn");
            break; // no timing may be resumed after a failure
        }
        b.Settle();
        state.ResumeTiming();
        if (!b.Choose(1))
            state.SkipWithError("the costume thumbnail is not drawn");
    }
}
BENCHMARK(BM_CharaChooseLater)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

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
