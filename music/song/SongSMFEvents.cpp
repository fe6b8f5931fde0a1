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

namespace {

// How a chunk's events end: with the end-of-track at the chunk's end, with it
// before the chunk's end, without it (for a chunk cut by the file's end: up
// to the file's end), or with an event that makes no sense.
enum class TTrackEnd { AtItsEnd, Early, Missing, Broken };

TTrackEnd TrackEndOf(const QByteArray& Bytes, const TSongSMFChunk& Chunk)
{
    TSongSMFEventCursor cursor(Bytes, Chunk);
    TSongSMFEvent event;
    try {
        while (cursor.Next(event)) {
        }
    } catch (const EReadError&) {
        return TTrackEnd::Missing;
    } catch (const ESongReaderError&) {
        return TTrackEnd::Broken;
    }
    if (!cursor.Ended())
        return TTrackEnd::Missing;
    return cursor.Position() == Chunk.End ? TTrackEnd::AtItsEnd : TTrackEnd::Early;
}

// Whether a whole track chunk (its events ending with its end-of-track at
// its end) starts at one of the first few places from From on where the
// bytes read "MTrk": a track the file holds after a length that passes it.
bool WholeTrackFollows(const QByteArray& Bytes, qsizetype From)
{
    constexpr int Looks = 4;
    qsizetype at = From;
    for (int look = 0; look < Looks; ++look) {
        at = Bytes.indexOf("MTrk", at);
        if (at < 0 || Bytes.size() - at < 8)
            return false;
        TByteReader reader(Bytes);
        reader.Seek(at + 4);
        const quint32 length = reader.ReadU32BE();
        if (qint64(length) <= qint64(reader.Remaining())
            && TrackEndOf(Bytes, {reader.Position(), reader.Position() + qsizetype(length)}) == TTrackEnd::AtItsEnd)
            return true;
        at += 4;
    }
    return false;
}

} // namespace

bool SongSMFEndsEarly(const QByteArray& Bytes, qsizetype TracksStart, int Format, int Count)
{
    TByteReader reader(Bytes);
    reader.Seek(TracksStart);
    for (int found = 0; found < Count;) {
        // A file of format 0 holds one track, whatever its header says.
        if (reader.Remaining() < 8)
            return !(Format == 0 && found > 0);
        const QByteArray id = reader.ReadBytes(4);
        const quint32 length = reader.ReadU32BE();
        if (!IsChunkType(id))
            return false;
        const bool cut = qint64(length) > qint64(reader.Remaining());
        const TSongSMFChunk chunk{reader.Position(), cut ? reader.Size() : reader.Position() + qsizetype(length), cut};
        const TTrackEnd end = TrackEndOf(Bytes, chunk);
        if (cut)
            return (id != "MTrk" || end == TTrackEnd::Missing || end == TTrackEnd::AtItsEnd)
                   && !WholeTrackFollows(Bytes, chunk.Start - 7);
        if (id == "MTrk") {
            if (end != TTrackEnd::AtItsEnd)
                return false;
            ++found;
        } else if (end == TTrackEnd::AtItsEnd) {
            return false;
        }
        reader.Seek(chunk.End);
    }
    return true;
}

void ReadSongSMFEvents(const QByteArray& Bytes, const TSongSMFChunk& Chunk,
                       const std::function<void(const TSongSMFEvent&)>& Handler)
{
    TSongSMFEventCursor cursor(Bytes, Chunk);
    TSongSMFEvent event;
    while (cursor.Next(event))
        Handler(event);
}
