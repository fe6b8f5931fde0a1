#pragma once
// The Standard MIDI File reader: the tick resolution, the tempo map, the
// notes with their times in seconds, the lyric events attached to the notes,
// and the track names. Format 2 files (independent patterns) are read like
// format 1: each track chunk is a track of the song, all timed from tick 0.
#include "music/song/SongReader.h"

#include <QtGlobal>

class TSongReaderSMF : public TSongReader
{
public:
    // Reads the file whole into memory and from there: the header, then the
    // events of every announced track chunk, numbering the chunks from 0 as
    // the TrackIndex of what they hold; the tempo events are sorted by tick
    // (so that tempo changes in a later track time the earlier ones). The
    // reader's working memory (the file's bytes, the tempo points, the notes
    // being worked out) is kept for the next load unless it grew past 16 MB,
    // so that loading song after song faults no new pages in (FreeKept
    // gives it back). Raises ESongReaderError ("Invalid SMF header",
    // "Invalid Track chunk"), EReadError ("Read beyond end of buffer") and
    // the file errors of a file that cannot be read. Every error is found
    // before the first note is made.
    //
    // The notes are those the song's note protocol (AddNoteOn, AddLyric,
    // AddNoteOff) makes from the events in file order. Into a song without
    // notes they are worked out on the side, timed as their events are read,
    // and made once every track is read, which gives the same notes in the
    // same order many times faster; the events are read a second time only
    // when a tempo event comes after a tick it would time (a tempo track
    // after the tracks it times, tempo events out of order). Into a song that
    // already holds notes the protocol itself is used, in a second reading
    // of the events once the tempo map is complete.
    void LoadFromFile(const QString& FileName, TSongData* SongData) override;

    // Always uses the note protocol (the road a song that holds notes
    // takes), as the measure the quick road is checked against.
    void SetNoteProtocolOnly(bool Value) { FNoteProtocolOnly = Value; }

    // Gives back the working memory kept for the next load (the music
    // module registers it with the tools' give-back); waits for a load on
    // another thread that is using it. The next load grows it again.
    static void FreeKept();
    // The bytes of working memory kept for the next load.
    static qint64 KeptBytes();

private:
    bool FNoteProtocolOnly = false;
};
