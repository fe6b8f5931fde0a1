#pragma once
// Builds songs for tests and benchmarks through the note protocol the song
// readers use, and a text snapshot of everything a song holds (its song text
// plus every track's lyric notes with vowels and links), to compare two songs.
#include "music/song/SongData.h"

#include <QString>
#include <QStringList>

namespace songbuild {

// A song of NoteCount notes spread over TrackCount tracks (numbered from 1),
// with lyrics that exercise small kana, long-vowel marks, unsung characters
// and escaped characters, a tempo change every 64 quarter notes, and its
// tracks and beats built. Every time is a short binary fraction, so that the
// song text (15 significant digits) holds it exactly.
inline void BuildSong(TSongData& Song, int NoteCount, int TrackCount)
{
    static const QStringList lyrics = {
        QStringLiteral("きゃく"), QStringLiteral("かー"), QStringLiteral("さくら"), QStringLiteral("ん"),
        QStringLiteral("R"),      QStringLiteral("ー"),  QStringLiteral("ちぇ"),   QStringLiteral("ヴぁ"),
        QStringLiteral("la"),     QStringLiteral("を"),  QStringLiteral("っ"),     QStringLiteral("あ&=,\t"),
    };
    Song.ClearSongLists();
    Song.Info()->SetDivision(480);
    const int division = Song.Info()->Division();
    // A tempo change every 64 quarter notes.
    const qint64 steps = NoteCount / TrackCount + 1;
    for (qint64 tick = 0; tick < steps * 240; tick += 64 * 480)
        Song.Tempos()->AddTempo(tick, tick % (128 * 480) ? 250000 : 500000, division);
    for (int i = 0; i < NoteCount; ++i) {
        const int track = i % TrackCount + 1;
        const qint64 startTick = qint64(i / TrackCount) * 240;
        // Every third note ends early, so that at the slower tempo the next
        // one is not linked to it.
        const qint64 endTick = startTick + (i % 3 ? 180 : 60);
        const double start = Song.Tempos()->DeltaToSec(startTick, division);
        Song.Notes()->AddLyric(track, start, lyrics.at(i % lyrics.size()));
        Song.Notes()->AddNoteOn(track, 48 + (i * 7) % 36, 1 + i % 127, start);
        Song.Notes()->AddNoteOff(track, 48 + (i * 7) % 36, Song.Tempos()->DeltaToSec(endTick, division));
    }
    Song.RebuildTracks();
    Song.RebuildBeats();
}

// Everything the song holds, as lines: its song text, LengthSec, and per
// track its caption, note count and lyric notes.
inline QStringList Snapshot(TSongData& Song)
{
    QStringList lines;
    Song.SaveToStrings(lines);
    lines.append(QStringLiteral("LengthSec=%1").arg(Song.LengthSec(), 0, 'g', 17));
    for (const TSongTrackItem* track : *Song.Tracks()) {
        lines.append(track->Caption() + QStringLiteral(" notes=") + QString::number(track->Notes()->Count()));
        for (const TSongNoteItem* note : *track->Notes())
            lines.append(QStringLiteral("  note prev=%1").arg(note->PrevCnt()));
        for (const TSongNoteItem* lyric : *track->Lyrics())
            lines.append(QStringLiteral("  %1 %2 %3-%4 key=%5 prev=%6")
                             .arg(lyric->Lyric(), lyric->LyricAIUEO())
                             .arg(lyric->StartSec(), 0, 'g', 17)
                             .arg(lyric->EndSec(), 0, 'g', 17)
                             .arg(lyric->Key())
                             .arg(lyric->PrevCnt()));
    }
    return lines;
}

} // namespace songbuild
