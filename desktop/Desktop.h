#pragma once
// The desktop program: registers the tools, then runs the tool named by the
// first command-line argument (any case) as the main window, or else the
// navigation window, until that main window closes.

// Runs the program and answers its exit code (128 plus the signal's number
// when SIGTERM, SIGHUP or SIGINT ended it, desktop/EndSignals.h). Creates
// the application object when there is none yet (which takes Qt's own
// options off the command line); with one already there, argv is taken as
// it stands.
int run(int argc, char** argv);
