#include "desktop/EndSignals.h"

#include "controls/CommonDialogs.h"
#include "host/Application.h"
#include "host/WriteLog.h"
#include "platform/DebugOutput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int GEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int GSignalCount = int(std::size(GEndSignals));

// What the handler may touch: the pipe's ends and, per signal, whether it
// came before.
int GPipe[2] = {-1, -1};
volatile sig_atomic_t GSeen[GSignalCount] = {};
struct sigaction GBefore[GSignalCount];
bool GTaken = false;

// Runs on whatever thread the system chose, between any two instructions:
// only calls that are safe there.
void OnEndSignal(int Signal)
{
    const int savedErrno = errno;
    for (int i = 0; i < GSignalCount; ++i) {
        if (GEndSignals[i] != Signal)
            continue;
        if (GSeen[i]) {
            // The same signal again while the program ends: it ends now, as
            // the signal would have ended it (the signal stays blocked
            // until this handler returns, and then takes the default way).
            struct sigaction plain = {};
            plain.sa_handler = SIG_DFL;
            sigemptyset(&plain.sa_mask);
            sigaction(Signal, &plain, nullptr);
            raise(Signal);
            errno = savedErrno;
            return;
        }
        GSeen[i] = 1;
    }
    const char byte = char(Signal);
    const ssize_t written = write(GPipe[1], &byte, 1);
    (void)written; // a full pipe holds a signal already
    errno = savedErrno;
}

// Writes Text and a line end to standard error. A reader that is gone (a
// closed pipe or socket) fails the write instead of ending the program with
// SIGPIPE in the middle of its end.
void WriteToStandardError(const QString& Text)
{
    const QByteArray bytes = Text.toUtf8() + '\n';
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t before;
    sigset_t pending;
    const bool blocked = pthread_sigmask(SIG_BLOCK, &pipeSignal, &before) == 0;
    const bool pendingBefore = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(STDERR_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    if (!blocked)
        return;
    if (!pendingBefore) {
        const timespec none = {0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &none) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Whether a box shown now could be seen and answered: a screen of a real
// display, not the headless platforms.
bool HasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return QGuiApplication::primaryScreen() != nullptr && platform != QLatin1String("offscreen")
           && platform != QLatin1String("minimal");
}

// The runner of the dialogs while the program ends by a signal: a message
// box's text goes to standard error (where whoever sent the signal may
// read it). With no one to answer (Shown nil) every dialog is answered as
// cancelled; else the dialog is shown by Shown, and waits for the user.
class TStandardErrorRunner : public ICommonDialogRunner
{
public:
    explicit TStandardErrorRunner(ICommonDialogRunner* Shown) : FShown(Shown) {}

    bool ExecuteColor(TColorDialog& Dialog, QWidget* Parent) override
    {
        return FShown && FShown->ExecuteColor(Dialog, Parent);
    }
    bool ExecuteFont(TFontDialog& Dialog, QWidget* Parent) override
    {
        return FShown && FShown->ExecuteFont(Dialog, Parent);
    }
    bool ExecuteOpen(TOpenDialog& Dialog, QWidget* Parent) override
    {
        return FShown && FShown->ExecuteOpen(Dialog, Parent);
    }
    int ShowModal(QDialog& Dialog) override
    {
        if (const auto* box = qobject_cast<QMessageBox*>(&Dialog))
            WriteToStandardError(box->text());
        if (!FShown)
            return QDialog::Rejected;
        const QPointer<QDialog> before = std::exchange(FOpen, &Dialog);
        const int result = FShown->ShowModal(Dialog);
        FOpen = before;
        return result;
    }

    // No one can answer any more (the session went after the signal): no
    // dialog is shown from now on, and the one shown now (by this runner or
    // before the first signal) is answered as cancelled, a box's text
    // written to standard error first.
    void StopShowing()
    {
        FShown = nullptr;
        auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!open)
            return;
        const auto* box = qobject_cast<QMessageBox*>(open);
        if (box && open != FOpen)
            WriteToStandardError(box->text());
        open->reject();
    }

private:
    ICommonDialogRunner* FShown;
    // The dialog this runner shows now.
    QPointer<QDialog> FOpen;
};

} // namespace

TEndSignals::TEndSignals()
{
    if (GTaken || pipe2(GPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        platform::OutputDebugString(QStringLiteral("end signals not taken"));
        return;
    }
    GTaken = true;
    for (volatile sig_atomic_t& seen : GSeen)
        seen = 0;
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { FLoopEnded = true; });
    FNotifier = new QSocketNotifier(GPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] {
        platform::Guarded("end signal", [this] {
            char bytes[16];
            ssize_t n;
            while ((n = read(GPipe[0], bytes, sizeof bytes)) > 0)
                for (ssize_t i = 0; i < n; ++i)
                    Received(bytes[i]);
        });
    });
    struct sigaction handler = {};
    handler.sa_handler = &OnEndSignal;
    sigemptyset(&handler.sa_mask);
    // A system call the signal interrupts goes on: no read or write of the
    // program fails because a signal came.
    handler.sa_flags = SA_RESTART;
    for (int i = 0; i < GSignalCount; ++i)
        sigaction(GEndSignals[i], &handler, &GBefore[i]);
}

TEndSignals::~TEndSignals()
{
    if (!GTaken)
        return;
    for (int i = 0; i < GSignalCount; ++i)
        sigaction(GEndSignals[i], &GBefore[i], nullptr);
    delete FNotifier;
    FNotifier = nullptr;
    close(GPipe[0]);
    close(GPipe[1]);
    GPipe[0] = GPipe[1] = -1;
    GTaken = false;
    if (FTold)
        SetCommonDialogRunner(FBefore);
    delete FTold;
}

void TEndSignals::Received(int Signal)
{
    // From the first signal on, every box of the end is written to standard
    // error too; where no one can answer a box (the session is gone, or
    // there was no display) it is only written there.
    const bool answerable = Signal != SIGHUP && HasDisplay();
    if (!FTold) {
        ICommonDialogRunner& shown = CommonDialogRunner();
        FTold = new TStandardErrorRunner(answerable ? &shown : nullptr);
        FBefore = SetCommonDialogRunner(FTold);
    }
    if (!answerable)
        static_cast<TStandardErrorRunner*>(FTold)->StopShowing();
    if (FSignal != 0)
        return; // the program is ending already
    FSignal = Signal;
    WriteLog(QStringLiteral("Signal %1: the program ends").arg(Signal));
    // After the message loop the end has begun already, and goes on as it
    // is (its message waits for the user).
    if (FLoopEnded)
        return;
    // The road of the main window's close: every window is asked to close
    // and the loop ends.
    if (Application)
        Application->Terminate();
    else
        QCoreApplication::quit();
    // A window that refuses to close must not keep the program alive: the
    // message loop ends all the same. Only that loop: a box the end shows
    // after it runs a loop of its own, which this must not end.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!FLoopEnded)
                QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}
