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

namespace {

// A chunk's type is four characters of ASCII text.
bool IsChunkType(const QByteArray& Id)
{
    for (const char c : Id)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

} // namespace

std::vector<TSongSMFChunk> LocateSongSMFTracks(TByteReader& Reader, int Count)
{
    std::vector<TSongSMFChunk> chunks;
    while (int(chunks.size()) < Count) {
        const QByteArray id = Reader.ReadBytes(4);
        const quint32 length = Reader.ReadU32BE();
        const qsizetype start = Reader.Position();
        const bool track = id == "MTrk";
        if (qint64(length) > qint64(Reader.Remaining())) {
            // A chunk whose type is no text is no chunk the file was cut in:
            // the bytes where a chunk should start are damaged.
            if (!track && !IsChunkType(id))
                throw ESongReaderError("Invalid chunk type");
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
