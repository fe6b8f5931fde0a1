#pragma once
// The song-file readers: each reads one kind of song file into a song
// (TSongData) through the song's note protocol, and raises ESongReaderError
// with its fixed message, or the byte reader's EReadError, on a broken file.
#include "platform/ReadFault.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <stdexcept>

class TSongData;

// A song file the reader cannot read: its fault and a fixed English message.
class ESongReaderError : public EReadFault
{
public:
    explicit ESongReaderError(const std::string& Message, TReadFault Fault = TReadFault::Damaged)
        : EReadFault(Fault, Message)
    {
    }
};

// A finished note of a reader that counts in ticks, handed to the song by
// AddNormalizedNote.
struct TNormalizedNote
{
    int TrackIndex = 0;
    qint64 TickOn = 0;
    qint64 TickOff = 0;
    int Key = 0;
    QString Lyric;
};

class TSongReader
{
public:
    virtual ~TSongReader() = default;
    // Reads the file into SongData, whose lists are expected to be empty.
    // May raise: what was read before the failure stays in the song.
    virtual void LoadFromFile(const QString& FileName, TSongData* SongData) = 0;
};

// Hands a note of a reader that counts in ticks to the song: its ticks become
// seconds through the song's tempo points at the song's Division, the note is
// made with velocity 100, and a lyric that is not empty is set on it.
void AddNormalizedNote(TSongData* SongData, const TNormalizedNote& Note);

// Reads a decimal integer with an optional sign after optional leading blanks
// (every character up to U+0020). With Whole, only blanks may follow the
// digits; otherwise what follows them is ignored. Nothing when there are no
// digits, something else follows a Whole number, or the value does not fit
// 32 bits.
std::optional<qint32> ReadSongInteger(QStringView Text, bool Whole);
