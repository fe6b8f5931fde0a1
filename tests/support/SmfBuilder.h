#pragma once
// Builds Standard MIDI File bytes for tests and benchmarks: the header
// chunk, track chunks, variable-length numbers, channel and meta events, and
// raw bytes for broken files. Every builder answers plain bytes, so a test
// can cut, pad or corrupt them at will.
#include <QByteArray>
#include <QList>

#include <cstdint>

namespace smf {

inline QByteArray U16(quint16 v)
{
    QByteArray b;
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
    return b;
}

inline QByteArray U32(quint32 v)
{
    return U16(quint16(v >> 16)) + U16(quint16(v & 0xFFFF));
}

// A variable-length number: 7 bits a byte, most significant first.
inline QByteArray VarLen(quint64 v)
{
    QByteArray b;
    b.prepend(char(v & 0x7F));
    for (v >>= 7; v; v >>= 7)
        b.prepend(char(0x80 | (v & 0x7F)));
    return b;
}

// Any chunk: its id, its length (the content's size unless told otherwise)
// and its content.
inline QByteArray Chunk(const char* Id, const QByteArray& Content, qint64 DeclaredLength = -1)
{
    return QByteArray(Id, 4) + U32(quint32(DeclaredLength < 0 ? Content.size() : DeclaredLength)) + Content;
}

// The header chunk of the standard length 6.
inline QByteArray Header(quint16 Format, quint16 Tracks, quint16 Division)
{
    return Chunk("MThd", U16(Format) + U16(Tracks) + U16(Division));
}

// A track chunk holding the given events.
inline QByteArray Track(const QByteArray& Events, qint64 DeclaredLength = -1)
{
    return Chunk("MTrk", Events, DeclaredLength);
}

// Events, each with its delta time. Channel events take their status byte
// as given (Status 0 leaves it out: running status).
inline QByteArray Event(quint64 Delta, const QByteArray& Bytes)
{
    return VarLen(Delta) + Bytes;
}

inline QByteArray NoteOn(quint64 Delta, int Key, int Velocity, int Channel = 0)
{
    return Event(Delta, QByteArray() + char(0x90 | Channel) + char(Key) + char(Velocity));
}

inline QByteArray NoteOff(quint64 Delta, int Key, int Channel = 0)
{
    return Event(Delta, QByteArray() + char(0x80 | Channel) + char(Key) + char(0x40));
}

// Two data bytes under the running status.
inline QByteArray Running(quint64 Delta, int Key, int Velocity)
{
    return Event(Delta, QByteArray() + char(Key) + char(Velocity));
}

inline QByteArray Meta(quint64 Delta, int Type, const QByteArray& Data)
{
    return Event(Delta, QByteArray() + char(0xFF) + char(Type) + VarLen(quint64(Data.size())) + Data);
}

inline QByteArray Tempo(quint64 Delta, quint32 MicrosecondsPerQuarter)
{
    return Meta(Delta, 0x51, U32(MicrosecondsPerQuarter).mid(1));
}

inline QByteArray Lyric(quint64 Delta, const QByteArray& Text)
{
    return Meta(Delta, 0x05, Text);
}

inline QByteArray TrackName(quint64 Delta, const QByteArray& Text)
{
    return Meta(Delta, 0x03, Text);
}

inline QByteArray EndOfTrack(quint64 Delta = 0)
{
    return Meta(Delta, 0x2F, QByteArray());
}

inline QByteArray SysEx(quint64 Delta, const QByteArray& Data)
{
    return Event(Delta, QByteArray() + char(0xF0) + VarLen(quint64(Data.size())) + Data);
}

// A format-1 song: track 0 holds Tempos tempo changes (every 4 quarter
// notes, 500,000 and 400,000 by turns), tracks 1 to TrackCount hold
// NotesPerTrack notes each, an eighth note apart, each with a lyric, sent
// with running status and closed by note-ons of velocity 0.
inline QByteArray Song(int TrackCount, int NotesPerTrack, int Tempos, quint16 Division = 480)
{
    QByteArray tempoTrack = TrackName(0, "Tempo");
    for (int i = 0; i < Tempos; ++i)
        tempoTrack += Tempo(i ? 4 * Division : 0, i % 2 ? 400000 : 500000);
    QByteArray file = Header(1, quint16(TrackCount + 1), Division) + Track(tempoTrack + EndOfTrack());
    static const QList<QByteArray> lyrics = {"\xe3\x81\x82", "\x82\xa9", "\xe3\x81\x8d\xe3\x82\x83", "la"};
    for (int t = 0; t < TrackCount; ++t) {
        QByteArray events = TrackName(0, "Part " + QByteArray::number(t + 1));
        for (int n = 0; n < NotesPerTrack; ++n) {
            const int key = 48 + (t * 5 + n * 7) % 36;
            // The lyric comes first, 10 ticks after the last note-off.
            events += Lyric(n ? 10 : 0, lyrics.at((t + n) % lyrics.size()));
            events += n ? Running(0, key, 100) : NoteOn(0, key, 100);
            events += Running(Division / 2 - 10, key, 0);
        }
        file += Track(events + EndOfTrack());
    }
    return file;
}

// A song shaped like a real arrangement: format 1, division 192, a
// conductor track with the one tempo, then five tracks of 3,600 note groups
// each, 2,000 of them two-note chords (two note-ons at one tick), sent with
// running status and closed by note-ons of velocity 0: 28,000 note-ons of
// which 10,000 start at the tick of another note of their track, 18,000
// notes once merged.
inline QByteArray ChordSong()
{
    constexpr int groups = 3600, chords = 2000, division = 192;
    QByteArray file = Header(1, 6, division) + Track(TrackName(0, "Conductor") + Tempo(0, 468750) + EndOfTrack());
    for (int t = 0; t < 5; ++t) {
        QByteArray events = TrackName(0, "Part " + QByteArray::number(t + 1));
        for (int g = 0; g < groups; ++g) {
            const int key = 40 + (t * 7 + g * 5) % 48;
            const bool chord = g * chords / groups != (g + 1) * chords / groups;
            // Sixteenths and eighths, some of them tied to the next group.
            const int length = division / (g % 3 ? 4 : 2);
            const int gap = g % 5 ? 0 : division / 8;
            events += g ? Running(quint64(gap), key, 90) : NoteOn(0, key, 90);
            if (chord)
                events += Running(0, key + 4, 80);
            events += Running(quint64(length), key, 0);
            if (chord)
                events += Running(0, key + 4, 0);
        }
        file += Track(events + EndOfTrack());
    }
    return file;
}

} // namespace smf
