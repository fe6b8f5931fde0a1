#pragma once
// The desktop program ended from outside: SIGTERM (a kill, a shut-down
// without a session manager), SIGHUP (the session that started it gone) and
// SIGINT (Ctrl+C) end it the way closing its main window does - every window
// closes, what the windows owe is written, and what still cannot be written
// is named in the end's one message - instead of killing it where it stands.
//
// The signal's handler only writes the signal's number to a pipe; the event
// loop reads it and ends the program. The end's message, and any box the
// end would show, is a box where the program has a display to show it on;
// when it has none (run headless) or the session is gone (SIGHUP), no one
// could answer a box: its text goes to standard error and the box is
// answered as cancelled, so the end never waits. The same signal again
// while the program ends ends it at once (Ctrl+C pressed twice); another
// signal does not cut the end short (a session's end sends SIGTERM and
// SIGHUP together).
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
    // The runner that tells boxes on standard error once no one can answer
    // them, and the runner it replaced.
    ICommonDialogRunner* FTold = nullptr;
    ICommonDialogRunner* FBefore = nullptr;
};
