#pragma once
// What becomes of a document that could not be read.
#include <QString>

// Moves a document that could not be read out of its name, so that the next
// save cannot write over it: it is renamed in its folder to
// "<FileName>.unreadable-<yyyyMMdd-HHmmss>" (a number added when that is
// taken) and kept there for the user. Returns the new path; empty when
// nothing (or a folder) stands at FileName or the rename was refused. Every
// loader that goes on with an empty document after a failed read calls it
// before anything can be saved.
QString KeepUnreadableFile(const QString& FileName);
