#include "music/song/SongSMFHeader.h"

#include "music/song/SongReader.h"

#include <algorithm>
#include <cmath>

namespace {

// Without its "MThd" the file is no standard MIDI file; with it, a header
// field is wrong.
[[noreturn]] void InvalidHeader(TReadFault Fault = TReadFault::Damaged)
{
    throw ESongReaderError("Invalid SMF header", Fault);
}

} // namespace

int TSongSMFHeader::SongDivision() const
{
    // Rounded to the nearest, halves to even.
    return TimeCode ? int(std::nearbyint(FramesPerSecond * TicksPerFrame)) : Division;
}

TSongSMFHeader ReadSongSMFHeader(TByteReader& Reader)
{
    constexpr qsizetype fieldsSize = 6;
    if (Reader.AtEnd())
        InvalidHeader(TReadFault::Empty);
    const QByteArray id(Reader.Current(), std::min<qsizetype>(Reader.Remaining(), 4));
    if (id != "MThd")
        // The start of the id alone is a header cut short.
        InvalidHeader(id.size() < 4 && QByteArray("MThd").startsWith(id) ? TReadFault::CutShort
                                                                          : TReadFault::NotSmf);
    if (Reader.Remaining() < 8)
        InvalidHeader(TReadFault::CutShort);
    Reader.Skip(4);
    const quint32 length = Reader.ReadU32BE();
    // The file ends inside the header's fields: cut short. With its fields
    // there, a length below them or past the file's end is no header length.
    if (Reader.Remaining() < fieldsSize)
        InvalidHeader(TReadFault::CutShort);
    if (length < fieldsSize || qint64(length) > qint64(Reader.Remaining()))
        InvalidHeader();
    const qsizetype end = Reader.Position() + qsizetype(length);

    TSongSMFHeader header;
    header.Format = Reader.ReadU16BE();
    header.TrackCount = Reader.ReadU16BE();
    const uint16_t division = Reader.ReadU16BE();
    if (division == 0)
        InvalidHeader();
    if (division & 0x8000) {
        // The high byte is minus the frame rate (-29 stands for 29.97, drop
        // frame), the low byte the ticks a frame.
        const int frames = -int(int8_t(division >> 8));
        header.TimeCode = true;
        header.TicksPerFrame = division & 0xFF;
        switch (frames) {
        case 24:
        case 25:
        case 30:
            header.FramesPerSecond = frames;
            break;
        case 29:
            header.FramesPerSecond = 29.97;
            break;
        default:
            InvalidHeader();
        }
        if (header.TicksPerFrame == 0)
            InvalidHeader();
    } else {
        header.Division = division;
    }
    Reader.Seek(end);
    return header;
}
