#pragma once
// The plug-in's windows need a Qt application object in the host's process.
// A host that has one keeps it; for a host without one the plug-in makes its
// own and frees it at its shut-down.

// Makes the application object when there is none. Raises when the process
// has an application object that cannot show windows (one without widgets).
void EnsureQtApplication();

// Frees the application object if the plug-in made it; nothing otherwise.
void FreeOwnQtApplication();

// Whether the application object that exists is the plug-in's own.
bool OwnsQtApplication();
