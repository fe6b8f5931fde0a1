#pragma once
// The one opening through which the program reads a file it did not just
// write itself: settings, list and section files, song files, text of other
// programs, pictures. Only regular files are read (platform/RegularFile): a
// pipe, a device, a folder or a link that leads back to itself named like a
// document is refused at once instead of blocking the window or filling the
// memory, and a file larger than its kind can be is refused before a byte of
// it is held.
#include <QByteArray>
#include <QString>

#include "persistence/FileErrors.h"

// The largest settings, list or section file the program reads (64 MiB). Its
// own files stay far below: a list of ten thousand items is a few MiB.
inline constexpr qint64 MaxSettingsFileBytes = qint64(64) * 1024 * 1024;
// No bound but what the memory can hold (song files, pictures, text files of
// other programs: their readers check what they read).
inline constexpr qint64 NoFileSizeBound = -1;

// A file that is refused without being read: not a regular file, or larger
// than the bound its kind has. The message names the file, in Japanese.
class EFileRefused : public EInOutError
{
public:
    using EInOutError::EInOutError;
};

// All bytes of FileName, read through one non-blocking opening of a regular
// file. Raises EFileNotFoundException (EDirectoryNotFoundException when its
// folder is missing too) for nothing at that name, EFileRefused for a
// folder, pipe, socket, device, link loop or a file above MaxBytes (a
// negative MaxBytes: no bound), and EInOutError when it cannot be read.
// Every message names the file.
QByteArray ReadRegularFileBytes(const QString& FileName, qint64 MaxBytes);
// The same into Bytes, whose memory is used again where it is large enough.
void ReadRegularFileBytes(const QString& FileName, qint64 MaxBytes, QByteArray& Bytes);

// A settings, list or section file into Bytes, bounded by
// MaxSettingsFileBytes, without raising: false with Error empty when nothing
// is at FileName (or its folder is missing), false with Error (the message
// naming the file) when it is refused or cannot be read.
bool ReadSettingsFileBytes(const QString& FileName, QByteArray& Bytes, QString& Error);
