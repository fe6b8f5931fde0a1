#pragma once
// The desktop program ended from outside: SIGTERM (a kill, a shut-down
// without a session manager), SIGHUP (the session that started it gone) and
// SIGINT (Ctrl+C) end it the way closing its main window does - every window
// closes, what the windows owe is written, and what still cannot be written
// is named in the end's one message - instead of killing it where it stands.
//
// The signal's handler only writes the signal's number to a pipe; the event
// loop reads it and ends the program. From the first signal on, the text of
// every box the end shows is written to standard error as well. Where the
// program has a display and its session goes on (SIGTERM, SIGINT), the
// end's message is also a box over the screen that stays until the user
// answers it; when it has no display (run headless) or the session is gone
// (SIGHUP), no one could answer a box: its text goes to standard error only
// and the box is answered as cancelled (one already shown too), so the end
// never waits. The same signal again while the program ends ends it at once
// (Ctrl+C pressed twice); another signal does not cut the end short (a
// session's end sends SIGTERM and SIGHUP together).
#include <QObject>

class ICommonDialogRunner;
class QSocketNotifier;

class TEndSignals : public QObject
{
public:
    // Takes the three signals for the program's message loop; one at a time.
    TEndSignals();
    // Gives the signals back to the handlers they had before.
    ~TEndSignals() override;
    TEndSignals(const TEndSignals&) = delete;
    TEndSignals& operator=(const TEndSignals&) = delete;

    // The signal that ended the program; 0 while none did.
    int Signal() const { return FSignal; }

private:
    void Received(int Signal);

    QSocketNotifier* FNotifier = nullptr;
    int FSignal = 0;
    // The program's message loop has ended: what a signal does then is only
    // where the end's boxes go.
    bool FLoopEnded = false;
    // The runner that writes the end's boxes to standard error (and shows
    // them while someone can answer), and the runner it replaced.
    ICommonDialogRunner* FTold = nullptr;
    ICommonDialogRunner* FBefore = nullptr;
};
