#pragma once
// The song-file readers: each reads one kind of song file into a song
// (TSongData) through the song's note protocol, and raises ESongReaderError
// with its fixed message, or the byte reader's EReadError, on a broken file.
#include <QString>

#include <stdexcept>

class TSongData;

class ESongReaderError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TSongReader
{
public:
    virtual ~TSongReader() = default;
    // Reads the file into SongData, whose lists are expected to be empty.
    // May raise: what was read before the failure stays in the song.
    virtual void LoadFromFile(const QString& FileName, TSongData* SongData) = 0;
};

// The kinds of song file, told by the extension.
enum class TMusicFileKind {
    None,
    SMF,  // ".mid", ".midi", ".smf"
    UST,  // ".ust"
    VSQX, // ".vsq", ".vsqx"
};

// The kind of a song file by its extension, compared without regard to case.
TMusicFileKind MusicFileKind(const QString& FileName);
