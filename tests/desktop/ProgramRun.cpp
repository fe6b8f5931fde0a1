#include "ProgramRun.h"

#include "desktop/Desktop.h"
#include "support/Watchdog.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

// What a test does inside the program's message loop. The program creates
// its own application object, so the test's steps are handed over through a
// routine that Qt runs while that object is built.
std::function<void()> gInLoop;

void PostInLoopSteps()
{
    if (!gInLoop)
        return;
    auto steps = std::move(gInLoop);
    gInLoop = nullptr;
    QMetaObject::invokeMethod(QCoreApplication::instance(), steps, Qt::QueuedConnection);
    // A program whose message loop does not end is stopped, and the test
    // fails: just short of ctest's own time-out, so that a loaded machine
    // still passes. Once the loop has ended, the end may wait for a user to
    // answer its message (a test on a real display answers it).
    auto* bound = new QTimer(QCoreApplication::instance());
    bound->setSingleShot(true);
    QObject::connect(bound, &QTimer::timeout, [] {
        ADD_FAILURE() << "the program did not end with its main window";
        QCoreApplication::exit(99);
    });
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, bound, &QTimer::stop);
    bound->start(std::chrono::milliseconds(TestPatience()));
}

Q_COREAPP_STARTUP_FUNCTION(PostInLoopSteps)

} // namespace

int RunDesktopProgram(const QStringList& Args, std::function<void()> Steps)
{
    // The platform the test environment chose (offscreen, unless a test
    // runs the program on a real display).
    const QByteArray platform = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? QByteArrayLiteral("offscreen")
                                                                                : qgetenv("QT_QPA_PLATFORM");
    QList<QByteArray> bytes = {"Quillmar_Desktop", "-platform", platform};
    for (const QString& a : Args)
        bytes.append(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    gInLoop = std::move(Steps);
    return run(int(bytes.size()), argv.data());
}
