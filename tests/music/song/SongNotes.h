#pragma once
// The notes of a song as plain rows, for comparing what a reader made with
// what a test expects. Times match within a nanosecond: a tempo such as
// 150.5 beats per minute cannot be written as an exact expected time.
#include "music/song/SongData.h"
#include "platform/ReadFault.h"

#include <QString>

#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

struct TNote
{
    int track;
    double start;
    double end;
    int key;
    QString lyric;
    bool operator==(const TNote& Other) const
    {
        return track == Other.track && std::abs(start - Other.start) < 1e-9 && std::abs(end - Other.end) < 1e-9
               && key == Other.key && lyric == Other.lyric;
    }
};

inline std::ostream& operator<<(std::ostream& os, const TNote& n)
{
    return os << "{track " << n.track << ", " << n.start << "-" << n.end << " s, key " << n.key << ", \""
              << n.lyric.toStdString() << "\"}";
}

inline std::vector<TNote> NotesOf(const TSongNoteList& List)
{
    std::vector<TNote> out;
    for (const TSongNoteItem* n : List)
        out.push_back({n->TrackIndex(), n->StartSec(), n->EndSec(), n->Key(), n->Lyric()});
    return out;
}

inline std::vector<TNote> NotesOf(const TSongData& Song) { return NotesOf(*Song.Notes()); }

// The fault the song's load of the file File raised; nothing when it loaded.
inline std::optional<TReadFault> LoadFault(TSongData& Song, const QString& File)
{
    try {
        Song.LoadFromMusicFile(File);
    } catch (const EReadFault& e) {
        return e.Fault();
    }
    return std::nullopt;
}
