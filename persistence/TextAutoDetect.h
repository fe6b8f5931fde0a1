#pragma once
// Decoding of text files that other programs wrote without saying in which
// encoding: song files, the text files of voice-synthesis software, ".object"
// alias files. The program's own settings, list and section files are read
// elsewhere.
#include <QByteArray>
#include <QString>

#include "persistence/FileErrors.h"
#include "persistence/RegularFileRead.h"

#include <stdexcept>

// Bytes that do not decode in the declared encoding.
class EEncodingError : public std::runtime_error
{
public:
    EEncodingError() : std::runtime_error("No mapping for the Unicode character exists in the target multi-byte code page") {}
    using std::runtime_error::runtime_error;
};

// True when the bytes are well-formed UTF-8 (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF; the empty array is valid).
// HasMultiByte is set to false first and to true at the first lead byte of a
// multi-byte sequence (C2 to F4), even when that sequence then fails.
bool IsValidUTF8(const QByteArray& Bytes, bool& HasMultiByte);

// All bytes of a file of another program (a song file), through the one
// regular-file opening (persistence/RegularFileRead.h). Raises
// EFileNotFoundException or EDirectoryNotFoundException for a missing file,
// EFileRefused for anything but a regular file or one larger than
// MaxOtherProgramFileBytes (before any of it is read), and EInOutError when
// it cannot be read.
QByteArray ReadAllBytes(const QString& FileName);
// The same into Bytes, whose memory is used again where it is large enough
// (a reader that keeps its buffer between files faults no new pages in).
void ReadAllBytes(const QString& FileName, QByteArray& Bytes);

// Bytes of an unknown encoding without a byte-order mark: as UTF-8 when they
// are valid UTF-8 holding at least one multi-byte character, otherwise in
// code page 932 (pure ASCII comes out unchanged either way).
QString DecodeUtf8OrAnsiCodePage(const QByteArray& Bytes);

// Bytes after (or without) a UTF-8 byte-order mark and the marks repeated
// right after it, as UTF-8: each sequence that is not UTF-8 becomes U+FFFD
// and the rest of the text stays.
QString DecodeMarkedUtf8(const QByteArray& Bytes);

// Reads a whole file and decodes it: after a byte-order mark as UTF-8,
// UTF-16 LE or UTF-16 BE (the mark is not part of the text, nor are marks
// repeated right after it; a last odd byte of UTF-16 is ignored, a surrogate
// without its partner becomes U+FFFD); without a mark as UTF-8 when the bytes are valid
// UTF-8 holding at least one multi-byte character; otherwise (pure ASCII and
// the empty file too) in code page 932, each byte that cannot be mapped
// becoming U+FFFD on its own. Line breaks are kept as they are.
// A file with the UTF-8 mark that is not valid UTF-8 after it is decoded as
// DecodeMarkedUtf8 does.
// Raises EFileNotFoundException or EDirectoryNotFoundException for a missing
// file, EFileRefused for anything but a regular file or one larger than
// MaxBytes (negative: no bound; by default the bound of other programs'
// files), and EInOutError when it cannot be read.
QString LoadTextFileAutoDetect(const QString& FileName, qint64 MaxBytes = MaxOtherProgramFileBytes);
