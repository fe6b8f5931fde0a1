#pragma once
// The one place that words for the user why a picture or a song could not
// be read. The readers raise their faults (EReadFault, platform/ReadFault.h)
// with fixed English messages, which stay in the debugger output; every tool
// that opens such a file tells the user this text instead.
#include <QString>

#include <exception>

// Why FileName could not be read, in Japanese, naming the file: cut short,
// empty, a colour mode or depth the tool does not read (which one), no file
// of its kind (no SMF, PSD or UST file, no XML song), damaged. A refusal that
// is already the user's (the file is no regular file, too large, missing,
// cannot be read from the disk, too large to hold) is given as it stands; any
// other error (whose text is no user's) says the file could not be read.
QString UnreadableFileText(const QString& FileName, const std::exception& Error);
