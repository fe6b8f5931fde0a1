#include "music/song/SongSMFEvents.h"

#include "music/song/SongReader.h"

void TSongSMFEventCursor::PastEnd(bool Cut)
{
    if (Cut)
        throw EReadError();
    throw ESongReaderError("Invalid Track chunk");
}

void TSongSMFEventCursor::TooLong()
{
    throw ESongReaderError("Invalid Track chunk");
}

std::vector<TSongSMFChunk> LocateSongSMFTracks(TByteReader& Reader, int Count)
{
    std::vector<TSongSMFChunk> chunks;
    while (int(chunks.size()) < Count) {
        const QByteArray id = Reader.ReadBytes(4);
        const quint32 length = Reader.ReadU32BE();
        const qsizetype start = Reader.Position();
        const bool track = id == "MTrk";
        if (qint64(length) > qint64(Reader.Remaining())) {
            if (!track)
                throw EReadError();
            chunks.push_back({start, Reader.Size(), true});
            Reader.Seek(Reader.Size());
            continue;
        }
        Reader.Skip(qsizetype(length));
        if (track)
            chunks.push_back({start, Reader.Position()});
    }
    return chunks;
}

void ReadSongSMFEvents(const QByteArray& Bytes, const TSongSMFChunk& Chunk,
                       const std::function<void(const TSongSMFEvent&)>& Handler)
{
    TSongSMFEventCursor cursor(Bytes, Chunk);
    TSongSMFEvent event;
    while (cursor.Next(event))
        Handler(event);
}
