#include "character/psd/FileStreamBuf.h"

#include "persistence/RegularFileRead.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace {

// The bytes of a PSD file that its reader uses: the header and the sections
// of colour-mode data, image resources and layers, each by the length it
// gives; the merged picture that fills the rest is never read. A file much
// larger than that (a damaged one, or something else with a PSD header) is
// then read no further. Without a PSD signature only the header; when a
// length runs past the end, the whole file (the reader then raises its own
// message).
qint64 PsdSectionsEnd(QFile& File, qint64 Size)
{
    constexpr qint64 HeaderSize = 26;
    char head[HeaderSize];
    if (File.read(head, HeaderSize) != HeaderSize)
        return Size;
    // Something else named like a picture: its header is all the reader
    // looks at before it says so.
    if (QByteArrayView(head, 4) != "8BPS")
        return HeaderSize;
    qint64 end = HeaderSize;
    for (int section = 0; section < 3; ++section) {
        uchar length[4];
        if (!File.seek(end) || File.read(reinterpret_cast<char*>(length), 4) != 4)
            return Size;
        end += 4 + (qint64(length[0]) << 24 | qint64(length[1]) << 16 | qint64(length[2]) << 8 | length[3]);
        if (end > Size)
            return Size;
    }
    return end;
}

qint64 PsdBytesUsed(QFile& File, qint64 Size)
{
    const qint64 used = PsdSectionsEnd(File, Size);
    // The whole file is read from its start, whatever was looked at.
    return File.seek(0) ? used : Size;
}

} // namespace

TFileStreamBuf::TFileStreamBuf(const QString& AFileName, QObject* parent) : TPersistent(parent), FFileName(AFileName)
{
    // Only a regular file is opened, and never in a way that waits: a pipe
    // named like a picture would otherwise hold the caller until someone
    // writes to it.
    int fd = -1;
    try {
        fd = OpenRegularFile(AFileName);
    } catch (const std::exception& e) {
        throw EPsdFileRefused(e.what());
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EPsdFileRefused(ReadFailureText(AFileName, EIO));
    }
    const qint64 size = file.isSequential() ? file.size() : PsdBytesUsed(file, file.size());
    if (size > 0 && !file.isSequential()) {
        // One read into memory that earlier pictures gave back.
        if (!FFile.Allocate(size))
            throw EPsdFileRefused(psdmem::NoMemoryToReadMessage(AFileName, size));
        qint64 got = 0;
        while (got < size) {
            const qint64 n = file.read(reinterpret_cast<char*>(FFile.Data()) + got, size - got);
            if (n < 0)
                throw EPsdFileRefused(ReadFailureText(AFileName, errno));
            if (n == 0)
                break; // the file was cut meanwhile: what was read is the file
            got += n;
        }
        FData = FFile.Data();
        FSize = got;
    } else {
        FBytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw EPsdFileRefused(ReadFailureText(AFileName, errno));
        FData = reinterpret_cast<const quint8*>(FBytes.constData());
        FSize = FBytes.size();
    }
    FLimit = FSize;
}

TFileStreamBuf::TFileStreamBuf(const QByteArray& ABuffer, QObject* parent)
    : TPersistent(parent), FBytes(ABuffer), FData(reinterpret_cast<const quint8*>(FBytes.constData())),
      FSize(ABuffer.size()), FLimit(ABuffer.size())
{
}

TFileStreamBuf::TFileStreamBuf(const QString& AFileName, TPsdBuffer&& Read, QObject* parent)
    : TPersistent(parent), FFile(std::move(Read)), FData(FFile.Data()), FSize(FFile.Size()), FLimit(FFile.Size()),
      FFileName(AFileName)
{
}

qint64 TFileStreamBuf::SectionEnd(quint64 Length) const
{
    if (Length > quint64(Left()))
        throw EPsdFileError("Read beyond end of buffer", PastEndFault(Length));
    return FPos + qint64(Length);
}

qint64 TFileStreamBuf::DeclaredEnd(quint64 Length) const
{
    // Compared on what is left of the section, so that no sum overflows.
    if (FSectionEnd != NoSection && (FPos > FSectionEnd || Length > quint64(FSectionEnd - FPos)))
        throw EPsdFileError("Read beyond end of buffer", TReadFault::Damaged);
    // A length is 32 bits at most: the sum fits.
    return FPos + qint64(std::min<quint64>(Length, quint64(NoSection - FPos)));
}

TReadFault TFileStreamBuf::PastEndFaultAt(qint64 End) const
{
    return End > FSize && End <= FSectionEnd ? TReadFault::CutShort : TReadFault::Damaged;
}

void TFileStreamBuf::Seek(qint64 Pos)
{
    if (Pos < 0 || Pos > FSize)
        throw EPsdFileError(QStringLiteral("Seek position %1 out of range").arg(Pos),
                            Pos < 0 ? TReadFault::Damaged : PastEndFaultAt(Pos));
    FPos = Pos;
}

void TFileStreamBuf::SeekSectionEnd(qint64 End)
{
    if (End > FSize)
        throw EPsdFileError("Read beyond end of buffer", PastEndFaultAt(End));
    Seek(End);
}

void TFileStreamBuf::Need(qint64 N, const char* Message) const
{
    // N is never negative here; the comparison is done on the bytes left so
    // that no sum can overflow.
    if (N > Left())
        throw EPsdFileError(Message, PastEndFault(quint64(N)));
}

TReadFault TFileStreamBuf::PastEndFault(quint64 N) const
{
    // Past the file's end the file may have been cut short. A section,
    // though, lies inside the file by its own length unless the file ends
    // in it: a count or a length in it that passes its end is wrong, however
    // far it reaches (random bytes inside a file give such numbers).
    if (FPos > FSize || N > quint64(FSize - FPos))
        return PastEndFaultAt(N > quint64(NoSection - FPos) ? NoSection : FPos + qint64(N));
    return TReadFault::Damaged;
}

quint8 TFileStreamBuf::ReadByte()
{
    Need(1, "Read beyond end of buffer");
    return FData[FPos++];
}

quint64 TFileStreamBuf::ReadBin(int N)
{
    Need(N, "Read beyond end of buffer");
    quint64 v = 0;
    for (int i = 0; i < N; ++i)
        v = (v << 8) | FData[FPos++];
    return v;
}

quint64 TFileStreamBuf::ReadInt(int N)
{
    Need(N, "Read beyond end of buffer");
    quint64 v = 0;
    for (int i = 0; i < N; ++i)
        v |= quint64(FData[FPos++]) << (8 * i);
    return v;
}

QByteArray TFileStreamBuf::ReadStr(qint64 N)
{
    if (N <= 0)
        return {};
    Need(N, "ReadStr beyond end of buffer");
    const QByteArray s(reinterpret_cast<const char*>(FData) + FPos, qsizetype(N));
    FPos += N;
    return s;
}

QByteArray TFileStreamBuf::ReadStrPascal(qint64 N)
{
    const QByteArray s = ReadStr(N);
    if ((N + 1) % 4 != 0)
        Skip(4 - (N + 1) % 4);
    return s;
}

QByteArray TFileStreamBuf::ReadStrPascal2(qint64 N)
{
    if (N <= 0) {
        Skip(1);
        return {};
    }
    const QByteArray s = ReadStr(N);
    if (N % 2 == 0)
        Skip(1);
    return s;
}

QString TFileStreamBuf::ReadStrUnicodeSizeLenData()
{
    const qint64 length = qint64(ReadBin(4));
    const qint64 count = qint64(ReadBin(4));
    if (length <= 3)
        return {};
    const QByteArray data = ReadStr(length - 4);
    // Sized once: a name is kept as long as its layer.
    QString text;
    text.reserve(qsizetype(std::min<qint64>(std::max<qint64>(count, 0), data.size() / 2)));
    for (qsizetype i = 0; i + 1 < data.size() && text.size() < count; i += 2) {
        const char16_t unit = char16_t((quint8(data[i]) << 8) | quint8(data[i + 1]));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

void TFileStreamBuf::ReadDumy(qint64 N)
{
    if (N <= 0)
        return;
    Need(N, "ReadDumy beyond end of buffer");
    FPos += N;
}

TStreamLimit::TStreamLimit(TFileStreamBuf& AStream, qint64 AEnd)
    : FStream(AStream), FOldLimit(AStream.FLimit), FOldSectionEnd(AStream.FSectionEnd),
      FOldInCutSection(AStream.FInCutSection)
{
    if (AEnd < AStream.Position() || AEnd > FOldSectionEnd)
        throw EPsdFileError("Read beyond end of buffer", TReadFault::Damaged);
    FStream.FSectionEnd = AEnd;
    FStream.FLimit = std::min(AEnd, FStream.FSize);
    FStream.FInCutSection = FOldInCutSection || AEnd > FStream.FSize;
}
