#pragma once
// A song and a telop document small enough to follow by hand, shared by the
// sync page's tests: track 1 holds three notes, [1.0, 1.5], [1.5, 2.0] and
// [2.0, 3.0] (keys 60, 62, 64); the document's lines are single kana, one
// group each, every group taking one note.
#include "music/render/MusicLyricTelop.h"
#include "music/song/SongData.h"

#include <QStringList>

namespace telopsync {

inline void BuildSong(TSongData& Song, int Track = 1)
{
    Song.ClearSongLists();
    Song.Info()->SetDivision(480);
    Song.Tempos()->AddTempo(0, 500000, 480);
    const struct
    {
        int Key;
        double Start;
        double End;
    } notes[] = {{60, 1.0, 1.5}, {62, 1.5, 2.0}, {64, 2.0, 3.0}};
    for (const auto& n : notes) {
        Song.Notes()->AddNoteOn(Track, n.Key, 100, n.Start);
        Song.Notes()->AddLyric(Track, n.Start, QStringLiteral("ら"));
        Song.Notes()->AddNoteOff(Track, n.Key, n.End);
    }
    Song.RebuildTracks();
    Song.RebuildBeats();
}

inline void BuildTelop(TMusicLyricTelop& Telop,
                       const QStringList& Lines = {QStringLiteral("あ"), QStringLiteral("い"), QStringLiteral("う")})
{
    Telop.Clear();
    Telop.UpdateFromLyrics(Lines);
}

} // namespace telopsync
