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
// The largest file of another program that is read whole (64 MiB): song files
// (SMF, UST, VSQX), the text files of voice-synthesis software, alias text.
// Real ones are a few MiB; something far larger only named like one would hold
// the window while it is read and take its size (its text twice over) in
// memory.
inline constexpr qint64 MaxOtherProgramFileBytes = qint64(64) * 1024 * 1024;
// No bound but what the memory can hold (pictures, which are read only as far
// as their sections reach and bounded by the memory their canvas takes; the
// program's own caches and copies of its own files).
inline constexpr qint64 NoFileSizeBound = -1;

// A file that is refused without being read: not a regular file, or larger
// than the bound its kind has. The message names the file, in Japanese.
class EFileRefused : public EInOutError
{
public:
    using EInOutError::EInOutError;
};

// Opens FileName for reading: the one opening every reader of outside files
// goes through (platform::OpenRegularFileForReading: a regular file only,
// opened without waiting and checked again on the descriptor). Answers the
// descriptor, which the caller closes, or raises as ReadRegularFileBytes does
// (but for the size, which the caller checks on the descriptor).
int OpenRegularFile(const QString& FileName);

// All bytes of FileName, read through one non-blocking opening of a regular
// file. Raises EFileNotFoundException (EDirectoryNotFoundException when its
// folder is missing too) for nothing at that name, EFileRefused for a
// folder, pipe, socket, device, link loop or a file above MaxBytes (a
// negative MaxBytes: no bound), and EInOutError when it cannot be read.
// Every message names the file.
QByteArray ReadRegularFileBytes(const QString& FileName, qint64 MaxBytes);
// The same into Bytes, whose memory is used again where it is large enough.
void ReadRegularFileBytes(const QString& FileName, qint64 MaxBytes, QByteArray& Bytes);

// At most Count bytes from the start of FileName (fewer when it is shorter),
// through the same opening; raises as ReadRegularFileBytes does.
QByteArray ReadRegularFileHead(const QString& FileName, qint64 Count);

// Raises EFileRefused for FileName of Size bytes, above MaxBytes: the message
// names the file, its size and the bound.
[[noreturn]] void RaiseFileTooLarge(const QString& FileName, qint64 Size, qint64 MaxBytes);
// Why a read failed, in the user's language: our own words for the common
// system errors (no permission, nothing at that name, a disk read error),
// else words for an unexpected one; never the system's own text, which
// speaks the system's language.
QString ReadFailureReason(int SystemError);
// The message of a file the system would not read (SystemError, an errno
// value): the file named, and ReadFailureReason.
QString ReadFailureText(const QString& FileName, int SystemError);

// A file size as messages give it: in MiB with at most one decimal (rounded
// up with RoundUp, so that a size above a bound never reads as the bound, and
// down without it); below one MiB in bytes.
QString FileSizeText(qint64 Bytes, bool RoundUp);

// A settings, list or section file into Bytes, bounded by
// MaxSettingsFileBytes, without raising: false with Error empty when nothing
// is at FileName (or its folder is missing), false with Error (the message
// naming the file) when it is refused or cannot be read.
bool ReadSettingsFileBytes(const QString& FileName, QByteArray& Bytes, QString& Error);

// The state (see FileState.h) of what stands at File now, read through the
// one opening without following anything that is no regular file.
QByteArray CurrentFileState(const QString& File);
