#pragma once
// A checked reader over bytes held in memory, for the readers of file
// formats: every read is bounded by the bytes left, and a read past the end
// raises EReadError ("Read beyond end of buffer") instead of touching memory
// that is not there. Numbers are read big-endian or little-endian as the
// format says.
#include "platform/ReadFault.h"

#include <QByteArray>

#include <cstdint>
#include <stdexcept>

// Bytes that end before what they announce: a file cut short.
class EReadError : public EReadFault
{
public:
    EReadError() : EReadFault(TReadFault::CutShort, "Read beyond end of buffer") {}
    explicit EReadError(const std::string& Message) : EReadFault(TReadFault::CutShort, Message) {}
};

class TByteReader
{
public:
    // Reads Size bytes at Data; the bytes must outlive the reader.
    TByteReader(const char* Data, qsizetype Size) : FData(reinterpret_cast<const uint8_t*>(Data)), FSize(Size) {}
    explicit TByteReader(const QByteArray& Bytes) : TByteReader(Bytes.constData(), Bytes.size()) {}

    qsizetype Position() const { return FPosition; }
    qsizetype Size() const { return FSize; }
    qsizetype Remaining() const { return FSize - FPosition; }
    bool AtEnd() const { return FPosition >= FSize; }

    // Moves to Position (0 to Size); raises EReadError beyond the end.
    void Seek(qsizetype Position)
    {
        if (Position < 0 || Position > FSize)
            throw EReadError();
        FPosition = Position;
    }
    // Steps over Count bytes; raises EReadError when fewer are left.
    void Skip(qsizetype Count)
    {
        Require(Count);
        FPosition += Count;
    }

    uint8_t ReadU8()
    {
        Require(1);
        return FData[FPosition++];
    }
    uint16_t ReadU16BE()
    {
        Require(2);
        const uint16_t v = uint16_t(FData[FPosition] << 8 | FData[FPosition + 1]);
        FPosition += 2;
        return v;
    }
    uint32_t ReadU32BE()
    {
        Require(4);
        const uint32_t v = uint32_t(FData[FPosition]) << 24 | uint32_t(FData[FPosition + 1]) << 16
                           | uint32_t(FData[FPosition + 2]) << 8 | uint32_t(FData[FPosition + 3]);
        FPosition += 4;
        return v;
    }
    uint16_t ReadU16LE()
    {
        Require(2);
        const uint16_t v = uint16_t(FData[FPosition] | FData[FPosition + 1] << 8);
        FPosition += 2;
        return v;
    }
    uint32_t ReadU32LE()
    {
        Require(4);
        const uint32_t v = uint32_t(FData[FPosition]) | uint32_t(FData[FPosition + 1]) << 8
                           | uint32_t(FData[FPosition + 2]) << 16 | uint32_t(FData[FPosition + 3]) << 24;
        FPosition += 4;
        return v;
    }
    // Count bytes as a copy; raises EReadError (allocating nothing) when
    // fewer are left.
    QByteArray ReadBytes(qsizetype Count)
    {
        Require(Count);
        const QByteArray bytes(reinterpret_cast<const char*>(FData + FPosition), Count);
        FPosition += Count;
        return bytes;
    }
    // The bytes at the position without copying (Count must have been
    // checked with Require).
    const char* Current() const { return reinterpret_cast<const char*>(FData + FPosition); }

    // Raises EReadError unless Count bytes (Count >= 0) are left.
    void Require(qsizetype Count) const
    {
        if (Count < 0 || Count > FSize - FPosition)
            throw EReadError();
    }

private:
    const uint8_t* FData;
    qsizetype FSize;
    qsizetype FPosition = 0;
};
