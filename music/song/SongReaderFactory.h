#pragma once
// The song-file reader of a file, chosen by the file's extension. A file of
// its own above the readers: each reader fills a song, so neither the song
// nor the readers' common file names the readers.
#include "music/song/SongReader.h"

#include <QString>

#include <memory>

// The kinds of song file, told by the extension.
enum class TMusicFileKind {
    None,
    SMF,  // ".mid", ".midi", ".smf"
    UST,  // ".ust"
    VSQX, // ".vsq", ".vsqx"
};

// The kind of a song file by its extension, compared without regard to case.
TMusicFileKind MusicFileKind(const QString& FileName);

// The reader of a song file's kind (MusicFileKind); null for a file of no
// known kind.
std::unique_ptr<TSongReader> CreateSongReader(const QString& FileName);
