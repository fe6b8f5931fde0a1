// The dialogue window killed while it takes voice files: a program with the
// window (the tests' window program) watches a folder into which pairs keep
// arriving and is killed (SIGKILL) at a random moment, again and again; each
// new program opens the project, which puts right what the last one left.
// At the end every pair must be a line of the saved scene or still whole in
// the watched folder: never lost, never two lines.
//
//   bench_DialogueKills [kills=100] [seed=1]
//
// Prints kills, pairs, lost, twice, in both (a line and still in its folder),
// stray temporary files; answers 1 when a pair was lost or taken twice.
#include "bench/support/BenchHome.h"
#include "dialogue/SerifSceneList.h"
#include "support/WavBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <random>

namespace {

QByteArray ReadAll(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& Path, const QByteArray& Bytes)
{
    QFile file(Path);
    if (file.open(QIODevice::WriteOnly))
        file.write(Bytes);
}

QByteArray PairText(int Id)
{
    return "春野＞台詞" + QByteArray::number(Id);
}

// A short voice file whose samples carry the pair's number.
QByteArray PairWav(int Id)
{
    QByteArray samples = QByteArray::number(Id).repeated(400).left(1600);
    return wav::File({wav::Fmt(1, 1, 8000, 8), wav::Chunk("data", samples)});
}

bool WaitFor(const std::function<bool()>& Condition, int Milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!Condition()) {
        if (timer.elapsed() > Milliseconds)
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int kills = argc > 1 ? std::atoi(argv[1]) : 100;
    const unsigned seed = argc > 2 ? unsigned(std::atoi(argv[2])) : 1u;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::TBenchHome home;
    const QString out = home.FilePath(QStringLiteral("out"));
    const QString control = home.FilePath(QStringLiteral("control"));
    QDir().mkpath(out);
    QDir().mkpath(control);
    std::mt19937 random(seed);
    const auto between = [&](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(random); };

    int pairs = 0;
    int round = 0;
    const auto start = [&](QProcess& Program, const QStringList& Extra) {
        const QString ready = control + QStringLiteral("/ready%1").arg(round++);
        Program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Program.start(QStringLiteral(SERIF_WINDOW_CHILD), QStringList{out, ready} + Extra);
        return Program.waitForStarted(10000) && WaitFor([&] { return QFileInfo::exists(ready); }, 30000);
    };

    for (int kill = 0; kill < kills; ++kill) {
        QProcess program;
        if (!start(program, {})) {
            std::fprintf(stderr, "the window program did not come up (round %d)\n", kill);
            return 2;
        }
        // Pairs arrive in bursts while the window settles and takes them;
        // the kill comes at any moment of that.
        const int killAt = between(0, 2500);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < killAt) {
            const int id = pairs++;
            const QString base = out + QStringLiteral("/%1").arg(id);
            WriteAll(base + QStringLiteral(".txt"), PairText(id));
            WriteAll(base + QStringLiteral(".wav"), PairWav(id));
            QThread::msleep(unsigned(between(0, 900)));
        }
        program.kill();
        program.waitForFinished(10000);
    }

    // A last program opens the project (putting right the last kill) and
    // closes normally.
    {
        QProcess program;
        const QString stop = control + QStringLiteral("/stop");
        if (!start(program, {stop, control + QStringLiteral("/result")}))
            return 2;
        WriteAll(stop, QByteArray());
        program.waitForFinished(30000);
    }

    // The project is the one folder below the home with a scene file.
    QString project;
    for (QDirIterator it(home.Path(), {QStringLiteral("Scene.ini")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        project = QFileInfo(it.next()).absolutePath() + u'/';
    TSerifSceneList scenes;
    scenes.SetFilename(project + QStringLiteral("Scene.ini"));
    scenes.LoadFromFile();
    QHash<QByteArray, int> lines;
    for (const TSerifSceneItem* scene : scenes)
        for (const TSerifSceneMsgItem* line : *scene->Msgs()) {
            const QByteArray text = ReadAll(project + line->FFileNameText);
            if (!ReadAll(project + line->FFileNameWave).isEmpty())
                ++lines[text];
        }
    int lost = 0, twice = 0, both = 0;
    for (int id = 0; id < pairs; ++id) {
        const int n = lines.value(PairText(id));
        const QString base = out + QStringLiteral("/%1").arg(id);
        const bool whole = ReadAll(base + QStringLiteral(".txt")) == PairText(id)
                           && ReadAll(base + QStringLiteral(".wav")) == PairWav(id);
        if (n == 0 && !whole)
            ++lost;
        if (n > 1)
            ++twice;
        if (n == 1 && whole)
            ++both;
    }
    int stray = 0;
    for (const QString& name : QDir(project).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(QStringLiteral(".taking-")) || name.startsWith(QStringLiteral(".copy-"))
            || name.contains(QStringLiteral(".save-"))) {
            ++stray;
            std::printf("stray: %s\n", qPrintable(name));
        }
    std::printf("kills %d, pairs %d, lost %d, twice %d, a line and still in its folder %d, stray temporary files %d\n",
                kills, pairs, lost, twice, both, stray);
    return lost == 0 && twice == 0 ? 0 : 1;
}
