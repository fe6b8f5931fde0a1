#pragma once
// The track chunks of a Standard MIDI File and the events inside them:
// variable-length delta times, running status, channel, meta and
// system-exclusive events. Every length is checked against the bytes left
// in its chunk before anything is read.
#include "platform/ByteReader.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <vector>

// Where one track chunk's events lie in the file: [Start, End).
struct TSongSMFChunk
{
    qsizetype Start = 0;
    qsizetype End = 0;
    // The chunk's declared length ran past the file's end, which is End: its
    // events are read up to there, and a read beyond it is a read past the
    // file (EReadError), not a broken track.
    bool Cut = false;
};

// Finds Count track chunks ("MTrk") from the reader's position on, stepping
// over chunks of any other id by their length (they take no track number).
// A track chunk whose length runs past the file's end is cut at the end (a
// wrong last length is common, and its end-of-track may well lie inside);
// any further chunk then cannot be found. Raises EReadError when the file
// ends before Count track chunks are found, or a chunk of another id runs
// past the file's end; ESongReaderError "Invalid chunk type" when that id is
// no text (damaged bytes where a chunk should start).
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
    // The type of a meta event and its data: a view into the file's bytes,
    // valid while they are.
    uint8_t MetaType = 0;
    QByteArrayView MetaData;
};

// Reads the events of one track chunk one after the other, up to and
// including an end-of-track event or the chunk's end (whatever follows an
// end-of-track in the chunk is skipped). Next raises ESongReaderError
// "Invalid Track chunk" for a variable-length number of more than 4 bytes
// and for an event that runs past the chunk's end (EReadError when the
// chunk is cut and the read would pass the file's end, also for a cut chunk
// that reaches the file's end without its end-of-track).
class TSongSMFEventCursor
{
public:
    // Bytes must outlive the cursor.
    TSongSMFEventCursor(const QByteArray& Bytes, const TSongSMFChunk& Chunk)
        : FData(reinterpret_cast<const uint8_t*>(Bytes.constData())), FPos(Chunk.Start), FEnd(Chunk.End),
          FCut(Chunk.Cut)
    {
    }

    // Where the next event starts (after the last one read).
    qsizetype Position() const { return FPos; }
    // Whether the last event read was the track's end-of-track.
    bool Ended() const { return FDone; }

    // The next event into Event (its Tick counts on from the one it holds);
    // false when the chunk has no more.
    bool Next(TSongSMFEvent& Event)
    {
        if (FDone)
            return false;
        if (FPos >= FEnd) {
            if (FCut)
                PastEnd(FCut);
            return false;
        }
        // Where the longest delta time, status and two data bytes (or meta
        // type and length) cannot pass the chunk's end, they are read
        // without a check per byte.
        if (FEnd - FPos >= MostHeadBytes)
            return Read<false>(Event);
        return Read<true>(Event);
    }

private:
    // A delta time of 4 bytes, a status, and a meta type with a length of 4
    // bytes (or two data bytes).
    static constexpr qsizetype MostHeadBytes = 10;

    // Static, with what they need passed in: a call that took the cursor's
    // address would keep its position in memory instead of a register
    // through the whole loop of the events.
    [[noreturn]] static void PastEnd(bool Cut);
    [[noreturn]] static void TooLong();

    // Channel events first, as a song is made of them.
    template <bool Checked>
    bool Read(TSongSMFEvent& Event)
    {
        Event.Tick += VarLen<Checked>();
        uint8_t status = U8<Checked>();
        uint8_t data1;
        if (status < 0x80) {
            // Running status: this is the first data byte.
            data1 = status;
            status = FRunning;
        } else if (status < 0xF0 || (status != 0xFF && status != 0xF0 && status != 0xF7)) {
            data1 = U8<Checked>();
            FRunning = status;
        } else {
            return ReadMetaOrSysEx<Checked>(Event, status);
        }
        Event.Status = status;
        Event.Data1 = data1;
        // 80 to BF and E0 to EF have a second data byte; C0 to DF, and
        // whatever else stands here, none.
        Event.Data2 = (0x4F00 >> (status >> 4)) & 1 ? U8<Checked>() : 0;
        Event.MetaType = 0;
        Event.MetaData = {};
        return true;
    }

    template <bool Checked>
    bool ReadMetaOrSysEx(TSongSMFEvent& Event, uint8_t Status)
    {
        Event.Status = Status;
        Event.Data1 = Event.Data2 = Event.MetaType = 0;
        Event.MetaData = {};
        if (Status == 0xFF) {
            Event.MetaType = U8<Checked>();
            const quint32 length = VarLen<Checked>();
            Require(length);
            Event.MetaData = QByteArrayView(reinterpret_cast<const char*>(FData + FPos), qsizetype(length));
            FPos += qsizetype(length);
            FDone = Event.MetaType == 0x2F;
            return true;
        }
        // System exclusive: skipped whole; the running status stays.
        const quint32 length = VarLen<Checked>();
        Require(length);
        FPos += qsizetype(length);
        return true;
    }

    void Require(quint32 Count) const
    {
        if (qint64(Count) > qint64(FEnd - FPos))
            PastEnd(FCut);
    }
    template <bool Checked>
    uint8_t U8()
    {
        if (Checked && FPos >= FEnd)
            PastEnd(FCut);
        return FData[FPos++];
    }
    // At most four bytes of seven bits each.
    template <bool Checked>
    quint32 VarLen()
    {
        quint32 value = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = U8<Checked>();
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return value;
        }
        TooLong();
    }

    const uint8_t* FData;
    qsizetype FPos;
    qsizetype FEnd;
    bool FCut;
    bool FDone = false;
    uint8_t FRunning = 0;
};

// Whether a file whose reading ran into its end (EReadError) was cut short,
// rather than damaged where its length is whole: its track chunks from
// TracksStart on, Count of them announced by a header of Format, are read
// for that. It ends early when every chunk before its end is whole - a
// track's events ending with its end-of-track at the chunk's end, a chunk of
// another kind with text for its type that holds no such track (a track
// whose type was damaged) - and the file ends in a chunk's header, between
// two chunks, or in a chunk whose events run up to the file's end. Damaged
// instead: a chunk whose length passes the file's end while its end-of-track
// lies before it or a whole track chunk follows inside it (the file going on
// with more chunks), and a file of format 0, which holds one track, ending
// after it while its header announces more.
bool SongSMFEndsEarly(const QByteArray& Bytes, qsizetype TracksStart, int Format, int Count);

// Reads the events of one track chunk in order, handing each to Handler,
// as TSongSMFEventCursor reads them.
void ReadSongSMFEvents(const QByteArray& Bytes, const TSongSMFChunk& Chunk,
                       const std::function<void(const TSongSMFEvent&)>& Handler);
