#include "music/MusicSongLoader.h"

#include "music/MusicProject.h"
#include "music/song/SongData.h"
#include "persistence/RegularFileRead.h"
#include "platform/DebugOutput.h"

#include <QFileInfo>

bool IsSongTextFile(const QString& FileName)
{
    QByteArray head;
    try {
        head = ReadRegularFileHead(FileName, 32);
    } catch (const std::exception&) {
        return false; // nothing there, or nothing this tool wrote
    }
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    return head.startsWith("[Info]\r\n{Root}\r\n") || head.startsWith("[Info]\n{Root}\n");
}

namespace {

// The cache must never stand in the music file's own place (a music file
// named ".ini").
bool SongTextIsMusicFile(const QString& SongText, const QString& Music)
{
    return SongText == Music || QFileInfo(SongText) == QFileInfo(Music);
}

// Something of the song text file's name that this tool did not write (the
// user's own "<song>.ini"): never read as the song, never overwritten.
bool IsForeignFile(const QString& SongText)
{
    return QFileInfo::exists(SongText) && !IsSongTextFile(SongText);
}

// Whether the project's song is read from its song text file rather than
// from its music file.
bool ReadsSongText(const TMusicProjectItem& Project)
{
    return !Project.MusicFileName().isEmpty() && IsSongTextFile(Project.MusicIniFile());
}

} // namespace

void LoadSongFromMusicFile(const TMusicProjectItem& Project, TSongData& Song)
{
    const QString music = Project.MusicFileName();
    Song.LoadFromMusicFile(music);
    // Without a music file the song text file would be a bare ".ini" in
    // whatever folder the process runs in.
    const QString songText = Project.MusicIniFile();
    if (music.isEmpty() || SongTextIsMusicFile(songText, music) || IsForeignFile(songText))
        return;
    try {
        Song.SaveToFile(songText);
    } catch (const std::exception& e) {
        platform::OutputDebugString(QStringLiteral("song text file %1 not written: %2")
                                        .arg(songText, QString::fromUtf8(e.what())));
    }
}

void LoadMusicProjectSong(const TMusicProjectItem& Project, TSongData& Song)
{
    if (ReadsSongText(Project))
        Song.LoadFromFile(Project.MusicIniFile());
    else
        LoadSongFromMusicFile(Project, Song);
}

void CheckMusicProjectSong(const TMusicProjectItem& Project)
{
    TSongData song;
    if (ReadsSongText(Project))
        song.LoadFromFile(Project.MusicIniFile());
    else
        song.LoadFromMusicFile(Project.MusicFileName());
}

void ReloadMusicProjectSong(const TMusicProjectItem& Project, TSongData& Song)
{
    const QString music = Project.MusicFileName();
    if (music.isEmpty() || QFileInfo(music).isFile() || !IsSongTextFile(Project.MusicIniFile()))
        LoadSongFromMusicFile(Project, Song);
    else
        Song.LoadFromFile(Project.MusicIniFile());
}
