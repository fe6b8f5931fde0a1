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
    // Reads the file whole into memory and from there: the header, the
    // tempo events of every announced track chunk (sorted by tick, so that
    // tempo changes in a later track time the earlier ones), then each track
    // chunk's events, numbering the chunks from 0 as the TrackIndex of what
    // they hold. Raises ESongReaderError ("Invalid SMF header", "Invalid
    // Track chunk"), EReadError ("Read beyond end of buffer") and the file
    // errors of a file that cannot be read.
    void LoadFromFile(const QString& FileName, TSongData* SongData) override;

private:
    // The time of the event being read, and its tick within its track.
    double FTimeSec = 0;
    qint64 FTotalDelta = 0;
    // The number of track chunks the header announces.
    int FTrackMax = 0;
};
