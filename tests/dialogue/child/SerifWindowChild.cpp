// A dialogue window in a program of its own, for tests and benchmarks that
// need a second program on the same project or one to kill: it opens the
// first project of the data folder (HOME and the XDG folders as it
// inherited them), watches the folder it is given and takes what arrives
// there until it is killed or the stop file appears.
//
//   serif_window_child <watched folder> <ready file> [<stop file> <result file>]
//
// The ready file is written once the watch has begun (files written after
// it are seen as new). At the stop file the window closes for good and the
// result file gets "readonly=0|1", "lines=<lines of the shown scene>" and
// "watch=<the status bar's watch text>", one a line.
#include "controls/Startup.h"
#include "dialogue/FormSerif.h"
#include "host/Startup.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

class TChildSerif : public TFormSerif
{
public:
    using TFormSerif::TFormSerif;
    int Batches = 0;

protected:
    void WatcherDetectedFiles(QObject* Sender, QStringList& Files, int& ErrLine) override
    {
        ++Batches;
        TFormSerif::WatcherDetectedFiles(Sender, Files, ErrLine);
    }
};

void WriteText(const QString& Path, const QByteArray& Text)
{
    QFile file(Path);
    if (file.open(QIODevice::WriteOnly))
        file.write(Text);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3 && argc != 5)
        return 2;
    const QString watched = QFile::decodeName(argv[1]);
    const QString ready = QFile::decodeName(argv[2]);
    const QString stop = argc == 5 ? QFile::decodeName(argv[3]) : QString();
    const QString result = argc == 5 ? QFile::decodeName(argv[4]) : QString();

    ControlsStartup(TControlsDeliverable::Desktop);
    HostStartup();
    auto* window = new TChildSerif(nullptr);
    window->show();
    window->ProjectOpen(nullptr, 0);
    // As the watch page does: the folder is saved with the project, where the
    // next opening looks for what a killed take left in it.
    if (window->Watchers()->Count() > 0 && !window->ReadOnly()) {
        window->Watchers()->GetWatchers(0)->FFolder = watched;
        window->Watchers()->SaveToFile();
    }
    window->WatchStateChange(nullptr, TSerifWatchState::swsWatch);

    QTimer poll;
    bool said = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A read-only window never watches: it is ready at once.
        if (!said && (window->Batches > 0 || window->ReadOnly())) {
            said = true;
            WriteText(ready, "ready\n");
        }
        if (stop.isEmpty() || !QFileInfo::exists(stop))
            return;
        poll.stop();
        const int lines = window->Scenes()->Count() > 0 ? window->Scenes()->Scenes(0)->Msgs()->Count() : -1;
        const QByteArray text = "readonly=" + QByteArray::number(window->ReadOnly() ? 1 : 0) + "\nlines="
                                + QByteArray::number(lines) + "\nwatch="
                                + window->FrameMonitor()->WatchText().toUtf8() + "\n";
        window->RequestClose();
        WriteText(result, text);
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });
    poll.start(20);
    const int code = app.exec();
    HostShutdown();
    ControlsShutdown();
    return code;
}
