#pragma once
// The header chunk of a Standard MIDI File: format, number of track chunks
// and the time base (ticks per quarter note, or a time code of frames per
// second and ticks per frame).
#include "platform/ByteReader.h"

#include <cstdint>

struct TSongSMFHeader
{
    uint16_t Format = 0;
    // The number of track chunks the header announces.
    uint16_t TrackCount = 0;
    // Ticks per quarter note (when the time base is not a time code).
    int Division = 0;
    // A time-code time base: FramesPerSecond (24, 25, 29.97 or 30) frames a
    // second of TicksPerFrame ticks each.
    bool TimeCode = false;
    double FramesPerSecond = 0;
    int TicksPerFrame = 0;

    // The tick resolution to give the song: Division, or for a time code the
    // ticks per second rounded (there is no quarter note to count in).
    int SongDivision() const;
    // The time of a tick under a time code.
    double TimeCodeSec(qint64 Tick) const { return double(Tick) / (FramesPerSecond * TicksPerFrame); }
};

// Reads the header chunk at the reader's position and leaves the reader
// after it (its declared length honoured). Raises ESongReaderError "Invalid
// SMF header" for an empty file, a wrong id, a header cut short, a header
// length below 6 bytes or past the file's end, a division of 0, and an
// unknown frame rate or 0 ticks a frame, each with its fault.
TSongSMFHeader ReadSongSMFHeader(TByteReader& Reader);
