#pragma once
// Which file a music project's song is read from, and when the song text
// file beside the music file is written. The song text file is the cache of
// the music file: a project whose cache exists opens from it; otherwise the
// music file is read and the cache written for the next time. Only a file
// this tool wrote is a cache (IsSongTextFile: it starts with the "[Info]"
// and "{Root}" lines every song text file starts with); any other
// file of that name is the user's own: it is neither read as the song nor
// overwritten, and the song is read from the music file each time.
#include <QString>

class TMusicProjectItem;

// True when FileName is a song text file as TSongData::SaveToFile writes it:
// a file whose first two lines (after a UTF-8 byte-order mark) are "[Info]"
// and "{Root}", which every song text file starts with. Only the first bytes
// are read; a missing or unreadable file, a folder or any other file of that
// name (the user's own "<song>.ini") is not.
bool IsSongTextFile(const QString& FileName);
class TSongData;

// Reads the project's song into Song: from the song text file when the
// project names a music file and that cache exists, else from the music file
// (writing the cache). Raises the readers' errors.
void LoadMusicProjectSong(const TMusicProjectItem& Project, TSongData& Song);

// Reads the project's song from the file LoadMusicProjectSong reads it from,
// into a song of its own, and writes nothing: raises the readers' errors
// that opening the project would meet.
void CheckMusicProjectSong(const TMusicProjectItem& Project);

// Reads the music file anew and rewrites the cache; when the project names a
// music file that is gone, reads the cache instead (without a cache of ours
// the music file's reader raises). Raises the readers' errors.
void ReloadMusicProjectSong(const TMusicProjectItem& Project, TSongData& Song);

// Reads the music file (a project without one gives an empty song) and
// writes the song text file beside it. A cache that cannot be written (a
// music folder on a disc or a read-only share) is logged, not raised: the
// song is read anew the next time. Raises the reader's errors.
void LoadSongFromMusicFile(const TMusicProjectItem& Project, TSongData& Song);
