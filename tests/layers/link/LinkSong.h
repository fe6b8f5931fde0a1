#pragma once
// The small song the song checks read: two tracks of eight notes and two
// tempo changes, written as a Standard MIDI File into the check's folder.
#include "music/song/SongData.h"
#include "support/SmfBuilder.h"

#include "LinkCheck.h"

// Loads the song into Song; false when it cannot be written or loaded.
inline bool LoadSmallSong(const QTemporaryDir& Dir, TSongData& Song)
{
    const QString path = WriteInput(Dir, QStringLiteral("song.mid"), smf::Song(2, 8, 2));
    return !path.isEmpty() && Song.LoadFromMusicFile(path);
}
