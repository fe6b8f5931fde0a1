#pragma once

#include <QString>

// Renames From to To unless something stands at To (errno EEXIST then, or
// the system's error); never falls back to a copy, so a pipe is never
// opened. True when renamed.
bool RenameNoReplace(const QString& From, const QString& To);
