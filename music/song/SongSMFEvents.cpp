#include "music/song/SongSMFEvents.h"

#include "music/song/SongReader.h"

namespace {

constexpr uint8_t MetaStatus = 0xFF;
constexpr uint8_t EndOfTrack = 0x2F;

[[noreturn]] void InvalidTrack()
{
    throw ESongReaderError("Invalid Track chunk");
}

// The reader over one chunk: every read past the chunk's end is a broken
// track.
class TChunkReader
{
public:
    TChunkReader(const QByteArray& Bytes, const TSongSMFChunk& Chunk)
        : FReader(Bytes.constData(), Chunk.End), FEnd(Chunk.End)
    {
        FReader.Seek(Chunk.Start);
    }

    bool AtEnd() const { return FReader.Position() >= FEnd; }

    uint8_t U8()
    {
        if (FReader.Remaining() < 1)
            InvalidTrack();
        return FReader.ReadU8();
    }

    // At most four bytes of seven bits each.
    quint32 VarLen()
    {
        quint32 value = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = U8();
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return value;
        }
        InvalidTrack();
    }

    QByteArray Bytes(quint32 Count)
    {
        if (qint64(Count) > qint64(FReader.Remaining()))
            InvalidTrack();
        return FReader.ReadBytes(qsizetype(Count));
    }

    void Skip(quint32 Count)
    {
        if (qint64(Count) > qint64(FReader.Remaining()))
            InvalidTrack();
        FReader.Skip(qsizetype(Count));
    }

private:
    TByteReader FReader;
    qsizetype FEnd;
};

} // namespace

std::vector<TSongSMFChunk> LocateSongSMFTracks(TByteReader& Reader, int Count)
{
    std::vector<TSongSMFChunk> chunks;
    while (int(chunks.size()) < Count) {
        const QByteArray id = Reader.ReadBytes(4);
        const quint32 length = Reader.ReadU32BE();
        const qsizetype start = Reader.Position();
        if (qint64(length) > qint64(Reader.Remaining()))
            throw EReadError();
        Reader.Skip(qsizetype(length));
        if (id == "MTrk")
            chunks.push_back({start, Reader.Position()});
    }
    return chunks;
}

void ReadSongSMFEvents(const QByteArray& Bytes, const TSongSMFChunk& Chunk,
                       const std::function<void(const TSongSMFEvent&)>& Handler)
{
    TChunkReader in(Bytes, Chunk);
    TSongSMFEvent event;
    uint8_t running = 0;
    while (!in.AtEnd()) {
        event.Tick += in.VarLen();
        event.Data1 = event.Data2 = event.MetaType = 0;
        event.MetaData.clear();
        event.Status = in.U8();
        if (event.Status == MetaStatus) {
            event.MetaType = in.U8();
            event.MetaData = in.Bytes(in.VarLen());
            Handler(event);
            if (event.MetaType == EndOfTrack)
                return;
            continue;
        }
        if (event.Status == 0xF0 || event.Status == 0xF7) {
            // System exclusive: skipped whole; the running status stays.
            in.Skip(in.VarLen());
            Handler(event);
            continue;
        }
        if (event.Status >= 0x80) {
            event.Data1 = in.U8();
            running = event.Status;
        } else {
            event.Data1 = event.Status;
            event.Status = running;
        }
        switch (event.Status & 0xF0) {
        case 0x80:
        case 0x90:
        case 0xA0:
        case 0xB0:
        case 0xE0:
            event.Data2 = in.U8();
            break;
        default:
            // C0 to DF, and whatever else stands here: no second data byte.
            break;
        }
        Handler(event);
    }
}
