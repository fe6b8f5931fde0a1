#pragma once
// TFileStreamBuf: a big-endian reader over a file held in memory. Every
// read is checked against the end of the bytes (or against a narrower end set
// for the section being read) and raises EPsdFileError with a fixed message
// instead of reading past it. Sizes and positions are 64-bit.
#include "character/psd/PsdMemory.h"
#include "persistence/Persistent.h"
#include "platform/ReadFault.h"

#include <QByteArray>
#include <QString>

#include <limits>
#include <stdexcept>

// The one error of the PSD reader: a read past the end of the bytes or of a
// section, or a file the reader does not support, with its fault (damaged
// unless told otherwise) and a fixed English message. Raised inside the
// reader and caught where the tool opens a file, which words the fault for
// the user (UnreadableFileText).
class EPsdFileError : public EReadFault
{
public:
    explicit EPsdFileError(const QString& Message, TReadFault Fault = TReadFault::Damaged, qint64 Value = 0,
                           qint64 Value2 = 0)
        : EReadFault(Fault, Message.toStdString(), Value, Value2)
    {
    }
    explicit EPsdFileError(const char* Message, TReadFault Fault = TReadFault::Damaged)
        : EReadFault(Fault, Message)
    {
    }
};

// A picture file refused before its bytes are read: not a regular file (a
// folder, a pipe, a link to itself), one that cannot be opened or read, or
// one too large to hold. The message is the user's, in Japanese, and names
// the file.
class EPsdFileRefused : public EPsdFileError
{
public:
    explicit EPsdFileRefused(const QString& Message) : EPsdFileError(Message, TReadFault::Refused) {}
    explicit EPsdFileRefused(const char* Message) : EPsdFileError(Message, TReadFault::Refused) {}
};

class TFileStreamBuf : public TPersistent
{
    Q_OBJECT
public:
    // Reads the file once, allowing other programs to read and write it
    // meanwhile; position 0. A PSD file is read only as far as its header and
    // the lengths of its colour-mode, resource and layer sections reach (the
    // merged picture after them is never used), whatever the file's size;
    // a file without the PSD signature only as far as its header. A file
    // that cannot be opened, read or held in memory raises EPsdFileRefused.
    explicit TFileStreamBuf(const QString& AFileName, QObject* parent = nullptr);
    // A reader over bytes already in memory (FileName stays empty).
    explicit TFileStreamBuf(const QByteArray& ABuffer, QObject* parent = nullptr);
    // A reader over the bytes of AFileName that an earlier reader read and
    // handed over (TakeFileBuffer), taken without reading the file again.
    TFileStreamBuf(const QString& AFileName, TPsdBuffer&& Read, QObject* parent = nullptr);

    // The bytes read (Size of them).
    const quint8* Data() const { return FData; }
    // Hands over the memory holding the bytes of a file that was read: Data
    // stays valid for as long as the taker keeps it, and the reader must not
    // be read from afterwards. Empty for a reader over a QByteArray.
    TPsdBuffer TakeFileBuffer() { return std::move(FFile); }
    QString FileName() const { return FFileName; }
    qint64 Position() const { return FPos; }
    qint64 Size() const { return FSize; }

    // The end that reads may not pass: Size, unless a section narrowed it
    // (TStreamLimit). Seek still ranges over the whole buffer.
    qint64 Limit() const { return FLimit; }
    // Bytes between the position and the limit (0 when the position is past it).
    qint64 Left() const { return FPos < FLimit ? FLimit - FPos : 0; }
    // The end of a section of Length bytes that starts at the position; a
    // section passing the limit raises "Read beyond end of buffer".
    qint64 SectionEnd(quint64 Length) const;
    // The end a section of Length bytes that starts at the position gives
    // itself, which may lie past the file's end (a file cut short inside
    // it: TStreamLimit then reads it as far as the file goes). Only a
    // section passing the one it lies in raises ("Read beyond end of
    // buffer", damage).
    qint64 DeclaredEnd(quint64 Length) const;

    // What is wrong when the bytes end before End, where the file's
    // structure says something ends (a read, a length, a seek). The file was
    // cut short where End lies inside the innermost section, which runs past
    // the file's end by its own length (outside every section the file's own
    // structure goes on); past a section's end, or inside a section that
    // lies in the file, a number is wrong, however far it reaches (random
    // bytes inside a whole file give such numbers).
    TReadFault PastEndFaultAt(qint64 End) const;
    // Whether a section being read runs past the file's end by its own
    // length (a file cut short inside it).
    bool InCutSection() const { return FInCutSection; }

    // Pos below 0 or above Size raises "Seek position %d out of range" (its
    // fault PastEndFaultAt(Pos) above Size).
    void Seek(qint64 Pos);
    void Skip(qint64 Count) { Seek(FPos + Count); }
    // Moves to End, where a section ends: an end past the file's end raises
    // "Read beyond end of buffer" (its fault PastEndFaultAt(End)).
    void SeekSectionEnd(qint64 End);

    // Each raises "Read beyond end of buffer" when its bytes pass the limit;
    // nothing is read then, and its fault is PastEndFaultAt the read's end.
    quint8 ReadByte();
    // N bytes (1 to 8) as a big-endian unsigned number.
    quint64 ReadBin(int N);
    // N bytes (1 to 8) as a little-endian number.
    quint64 ReadInt(int N);
    // N bytes as an 8-bit string; "ReadStr beyond end of buffer" past the limit.
    QByteArray ReadStr(qint64 N);
    // ReadStr of N bytes, then the padding that makes length byte + text a
    // multiple of 4 is skipped.
    QByteArray ReadStrPascal(qint64 N);
    // N > 0: ReadStr of N bytes, and one more byte skipped when N is even (so
    // length byte + text is even); N = 0: one byte skipped.
    QByteArray ReadStrPascal2(qint64 N);
    // Block length L (u32), character count C (u32), then L - 4 bytes of
    // UTF-16 big-endian code units when L > 3; the text up to its first NUL,
    // at most C characters. Empty when L <= 3.
    QString ReadStrUnicodeSizeLenData();
    // Advances by N; nothing when N <= 0. Passing the limit raises "ReadDumy
    // beyond end of buffer" (ending exactly at it is allowed).
    void ReadDumy(qint64 N);

private:
    friend class TStreamLimit;

    void Need(qint64 N, const char* Message) const;
    // The fault of N bytes wanted where fewer are left.
    TReadFault PastEndFault(quint64 N) const;

    // No section holds the position: the file's own structure goes on.
    static constexpr qint64 NoSection = std::numeric_limits<qint64>::max();

    QByteArray FBytes;
    TPsdBuffer FFile;
    const quint8* FData = nullptr;
    qint64 FSize = 0;
    qint64 FPos = 0;
    // The smaller of Size and the innermost section's end.
    qint64 FLimit = 0;
    // The end the innermost section gives itself (TStreamLimit), past Size
    // for a section the file was cut in; NoSection outside every section.
    qint64 FSectionEnd = NoSection;
    bool FInCutSection = false;
    QString FFileName;
};

// Narrows a reader's limit to a section's end for as long as it lives; the
// old limit comes back afterwards. An end past the file's end (a section the
// file was cut in) limits the reads to the file's end; an end before the
// position or past the enclosing section's end raises "Read beyond end of
// buffer" (damage: a length that passes its enclosing section).
class TStreamLimit
{
public:
    TStreamLimit(TFileStreamBuf& AStream, qint64 AEnd);
    ~TStreamLimit()
    {
        FStream.FLimit = FOldLimit;
        FStream.FSectionEnd = FOldSectionEnd;
        FStream.FInCutSection = FOldInCutSection;
    }
    TStreamLimit(const TStreamLimit&) = delete;
    TStreamLimit& operator=(const TStreamLimit&) = delete;

private:
    TFileStreamBuf& FStream;
    qint64 FOldLimit;
    qint64 FOldSectionEnd;
    bool FOldInCutSection;
};
