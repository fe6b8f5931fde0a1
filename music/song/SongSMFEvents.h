#pragma once
// The track chunks of a Standard MIDI File and the events inside them:
// variable-length delta times, running status, channel, meta and
// system-exclusive events. Every length is checked against the bytes left
// in its chunk before anything is read.
#include "platform/ByteReader.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <vector>

// Where one track chunk's events lie in the file: [Start, End).
struct TSongSMFChunk
{
    qsizetype Start = 0;
    qsizetype End = 0;
};

// Finds Count track chunks ("MTrk") from the reader's position on, stepping
// over chunks of any other id by their length (they take no track number).
// Raises EReadError when the file ends first or a chunk's length runs past
// the file's end.
std::vector<TSongSMFChunk> LocateSongSMFTracks(TByteReader& Reader, int Count);

struct TSongSMFEvent
{
    // Ticks from the start of the track.
    qint64 Tick = 0;
    // The status byte, running status applied: 80 to EF for channel events,
    // FF for meta events, F0 or F7 for system exclusive, anything else for
    // events that carry no meaning here (0 when there was no running status).
    uint8_t Status = 0;
    // The data bytes of a channel event (Data2 only where the status has it).
    uint8_t Data1 = 0;
    uint8_t Data2 = 0;
    // The type of a meta event and its data.
    uint8_t MetaType = 0;
    QByteArray MetaData;
};

// Reads the events of one track chunk in order, handing each to Handler,
// up to and including an end-of-track event or the chunk's end (whatever
// follows an end-of-track in the chunk is skipped). Raises ESongReaderError
// "Invalid Track chunk" for a variable-length number of more than 4 bytes
// and for an event that runs past the chunk's end.
void ReadSongSMFEvents(const QByteArray& Bytes, const TSongSMFChunk& Chunk,
                       const std::function<void(const TSongSMFEvent&)>& Handler);
