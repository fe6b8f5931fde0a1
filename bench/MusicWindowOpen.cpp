// Music window speed: a double click on the project of a big song (30,000
// notes with lyrics on 16 tracks, ten tempo changes) until the lip-sync page
// is shown, the first time (the song file is read and its song text file
// written) and later (read from the song text file). The window runs
// offscreen; the data folder lies in a temporary home.
#include "bench/support/BenchHome.h"
#include "controls/Startup.h"
#include "host/Startup.h"
#include "music/FormMusic.h"
#include "music/FrameMusicLipSync.h"
#include "music/FrameMusicProject.h"
#include "tests/support/SmfBuilder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace {

constexpr int kTracks = 16;
constexpr int kNotesPerTrack = 1875; // 30,000 notes

struct TBenchWindow
{
    QTemporaryDir Home;
    QString Song;
    QString SongText;
    std::unique_ptr<TFormMusic> Window;

    TBenchWindow()
    {
        bench::UseTemporaryHome(Home);
        HostStartup();
        ControlsStartup(TControlsDeliverable::Desktop);
        QDir().mkpath(Home.filePath(QStringLiteral("songs")));
        Song = Home.filePath(QStringLiteral("songs/big.mid"));
        SongText = Home.filePath(QStringLiteral("songs/big.ini"));
        QFile file(Song);
        if (file.open(QIODevice::WriteOnly))
            file.write(smf::Song(kTracks, kNotesPerTrack, 10));
        file.close();

        Window = std::make_unique<TFormMusic>(nullptr);
        Window->show();
        QApplication::processEvents();
        // The song dropped from the file manager becomes the first project.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(Song)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Window.get(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Window.get(), &drop);
        QApplication::processEvents();
    }

    // Back to the project page, as a user goes to open another project.
    void ShowProjects()
    {
        Window->tbProject->click();
        QApplication::processEvents();
    }

    // A double click on the first project, as the mouse sends it, and the
    // events that follow it handled; true when the lip-sync page shows.
    bool OpenFirstProject()
    {
        QWidget* view = Window->FrameProject()->FListBox->viewport();
        const QPoint p = Window->FrameProject()->FListBox->ItemRect(0).center();
        const QPointF global = view->mapToGlobal(QPointF(p));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, QPointF(p), global, Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &event);
        }
        QApplication::processEvents();
        return Window->FrameLipSync()->isVisible();
    }
};

TBenchWindow& Bench()
{
    static TBenchWindow window;
    return window;
}

void BM_MusicWindowOpenFirst(benchmark::State& state)
{
    TBenchWindow& b = Bench();
    for (auto _ : state) {
        state.PauseTiming();
        b.ShowProjects();
        QFile::remove(b.SongText);
        state.ResumeTiming();
        if (!b.OpenFirstProject())
            state.SkipWithError("the lip-sync page is not shown");
    }
}
BENCHMARK(BM_MusicWindowOpenFirst)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MusicWindowOpenLater(benchmark::State& state)
{
    TBenchWindow& b = Bench();
    b.ShowProjects();
    b.OpenFirstProject(); // writes the song text file
    for (auto _ : state) {
        state.PauseTiming();
        b.ShowProjects();
        state.ResumeTiming();
        if (!b.OpenFirstProject() || !QFile::exists(b.SongText))
            state.SkipWithError("the lip-sync page is not shown");
    }
}
BENCHMARK(BM_MusicWindowOpenLater)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Bench().Window.reset();
    ControlsShutdown();
    HostShutdown();
    return 0;
}
