#include "music/MusicSongLoader.h"

#include "music/MusicProject.h"
#include "music/song/SongData.h"
#include "platform/DebugOutput.h"

#include <QFileInfo>

namespace {

// The cache must never stand in the music file's own place (a music file
// named ".ini").
bool SongTextIsMusicFile(const QString& SongText, const QString& Music)
{
    return SongText == Music || QFileInfo(SongText) == QFileInfo(Music);
}

} // namespace

void LoadSongFromMusicFile(const TMusicProjectItem& Project, TSongData& Song)
{
    const QString music = Project.MusicFileName();
    Song.LoadFromMusicFile(music);
    // Without a music file the song text file would be a bare ".ini" in
    // whatever folder the process runs in.
    const QString songText = Project.MusicIniFile();
    if (music.isEmpty() || SongTextIsMusicFile(songText, music))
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
    const QString songText = Project.MusicIniFile();
    if (!Project.MusicFileName().isEmpty() && QFileInfo(songText).isFile())
        Song.LoadFromFile(songText);
    else
        LoadSongFromMusicFile(Project, Song);
}

void ReloadMusicProjectSong(const TMusicProjectItem& Project, TSongData& Song)
{
    const QString music = Project.MusicFileName();
    if (music.isEmpty() || QFileInfo(music).isFile())
        LoadSongFromMusicFile(Project, Song);
    else
        Song.LoadFromFile(Project.MusicIniFile());
}
