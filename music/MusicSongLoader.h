#pragma once
// Which file a music project's song is read from, and when the song text
// file beside the music file is written. The song text file is the cache of
// the music file: a project whose cache exists opens from it; otherwise the
// music file is read and the cache written for the next time.
#include <QString>

class TMusicProjectItem;
class TSongData;

// Reads the project's song into Song: from the song text file when the
// project names a music file and that cache exists, else from the music file
// (writing the cache). Raises the readers' errors.
void LoadMusicProjectSong(const TMusicProjectItem& Project, TSongData& Song);

// Reads the music file anew and rewrites the cache; when the project names a
// music file that is gone, reads the cache instead. Raises the readers'
// errors.
void ReloadMusicProjectSong(const TMusicProjectItem& Project, TSongData& Song);

// Reads the music file (a project without one gives an empty song) and
// writes the song text file beside it. A cache that cannot be written (a
// music folder on a disc or a read-only share) is logged, not raised: the
// song is read anew the next time. Raises the reader's errors.
void LoadSongFromMusicFile(const TMusicProjectItem& Project, TSongData& Song);
