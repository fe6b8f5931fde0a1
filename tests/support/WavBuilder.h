#pragma once
// Builds WAV file bytes for tests: RIFF header, "fmt " chunks in the plain
// and the extensible form, and any other chunk with a size that may lie.
#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <optional>

namespace wav {

inline QByteArray U16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(v, b.data());
    return b;
}

inline QByteArray U32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

// A chunk: 4-byte id, 32-bit size (the content's size unless DeclaredSize
// says otherwise), the content, and a pad byte after content of odd size.
inline QByteArray Chunk(const char* Id, const QByteArray& Content, std::optional<quint32> DeclaredSize = {})
{
    QByteArray b(Id, 4);
    b += U32(DeclaredSize ? *DeclaredSize : quint32(Content.size()));
    b += Content;
    if (Content.size() & 1)
        b += '\0';
    return b;
}

// A "fmt " chunk of 16 bytes (plus Extra). Without BlockAlign the usual
// value: channels x whole bytes per sample.
inline QByteArray Fmt(quint16 FormatTag, quint16 Channels, quint32 SamplesPerSec, quint16 BitsPerSample,
                      std::optional<quint16> BlockAlign = {}, const QByteArray& Extra = {})
{
    const quint16 align = BlockAlign ? *BlockAlign : quint16(Channels * ((BitsPerSample + 7) / 8));
    QByteArray c = U16(FormatTag) + U16(Channels) + U32(SamplesPerSec) + U32(SamplesPerSec * align) + U16(align)
                   + U16(BitsPerSample) + Extra;
    return Chunk("fmt ", c);
}

// The extensible "fmt " chunk (40 bytes) whose sub-format identifier starts
// with SubFormat (1 integer PCM, 3 floating point).
inline QByteArray FmtExtensible(quint16 Channels, quint32 SamplesPerSec, quint16 BitsPerSample, quint16 SubFormat)
{
    static const char guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, (char)0x80, 0x00,
                                      0x00, (char)0xAA, 0x00, 0x38, (char)0x9B, 0x71};
    const QByteArray extra = U16(22) + U16(BitsPerSample) + U32(3) + U16(SubFormat) + QByteArray(guidTail, 14);
    return Fmt(0xFFFE, Channels, SamplesPerSec, BitsPerSample, {}, extra);
}

// A data chunk of Size zero bytes.
inline QByteArray Data(quint32 Size, std::optional<quint32> DeclaredSize = {})
{
    return Chunk("data", QByteArray(int(Size), '\0'), DeclaredSize);
}

// "RIFF", size, "WAVE", then the chunks.
inline QByteArray File(const QList<QByteArray>& Chunks, std::optional<quint32> RiffSize = {})
{
    QByteArray body("WAVE");
    for (const QByteArray& c : Chunks)
        body += c;
    return QByteArray("RIFF") + U32(RiffSize ? *RiffSize : quint32(body.size())) + body;
}

} // namespace wav
