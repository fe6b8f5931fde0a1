#include "host/SoundDuration.h"

#include "platform/MediaDuration.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace {

constexpr quint16 WaveFormatPcm = 1;
constexpr quint16 WaveFormatExtensible = 0xFFFE;

bool FileExists(const QString& FileName)
{
    return !FileName.isEmpty() && QFileInfo(FileName).isFile();
}

// Opens FileName for reading when it is a regular file; a pipe or device
// named like a sound is never opened, and the open cannot wait.
bool OpenForReading(QFile& File, const QString& FileName)
{
    const int fd = platform::OpenRegularFileForReading(FileName);
    if (fd < 0)
        return false;
    return File.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
}

bool ReadExactly(QFile& File, char* Buffer, qint64 Size)
{
    return File.read(Buffer, Size) == Size;
}

double MeasureWave(QFile& File)
{
    const qint64 fileSize = File.size();
    char header[12];
    if (!ReadExactly(File, header, sizeof header))
        return 0;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return 0;

    bool haveFormat = false;
    bool haveData = false;
    quint16 formatTag = 0;
    quint16 channels = 0;
    quint32 samplesPerSec = 0;
    quint16 blockAlign = 0;
    quint16 bitsPerSample = 0;
    qint64 dataLength = 0;

    qint64 pos = 12;
    while (fileSize - pos >= 8 && !(haveFormat && haveData)) {
        if (!File.seek(pos))
            return 0;
        char chunk[8];
        if (!ReadExactly(File, chunk, sizeof chunk))
            return 0;
        const quint32 size = qFromLittleEndian<quint32>(chunk + 4);
        const qint64 content = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16)
                return 0;
            char fmt[40];
            const qint64 wanted = size >= 40 ? 40 : 16;
            if (!ReadExactly(File, fmt, wanted))
                return 0;
            formatTag = qFromLittleEndian<quint16>(fmt);
            channels = qFromLittleEndian<quint16>(fmt + 2);
            samplesPerSec = qFromLittleEndian<quint32>(fmt + 4);
            blockAlign = qFromLittleEndian<quint16>(fmt + 12);
            bitsPerSample = qFromLittleEndian<quint16>(fmt + 14);
            if (formatTag == WaveFormatExtensible) {
                // The extensible form names its real format in the first two
                // bytes of its sub-format identifier; integer PCM written this
                // way (more than two channels, more than 16 bits) is PCM.
                formatTag = wanted == 40 ? qFromLittleEndian<quint16>(fmt + 24) : 0;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A writer that streams its output (a speech synthesizer writing
            // to a pipe) leaves a placeholder size; only the bytes present
            // can play.
            dataLength = qMin<qint64>(size, fileSize - content);
            haveData = true;
        }
        pos = content + size + (size & 1);
    }

    if (!haveFormat || !haveData || formatTag != WaveFormatPcm)
        return 0;
    if (channels == 0 || bitsPerSample == 0 || samplesPerSec == 0)
        return 0;
    // The block align is the true size of a sample frame: samples whose bit
    // count is not a multiple of 8 (12-bit) are stored in whole bytes.
    const qint64 bytesPerFrame = blockAlign != 0 ? blockAlign : (qint64(channels) * bitsPerSample) / 8;
    if (bytesPerFrame <= 0)
        return 0;
    return double(dataLength) / double(bytesPerFrame) / double(samplesPerSec);
}

// A RIFF size that a writer puts in before it knows the real one.
bool IsPlaceholderSize(quint32 Size)
{
    return Size == 0 || Size >= 0x7FFF0000u;
}

} // namespace

TWaveWholeness GetWaveWholeness(const QString& FileName)
{
    try {
        QFile file;
        if (!OpenForReading(file, FileName))
            return TWaveWholeness::Incomplete;
        const qint64 fileSize = file.size();
        char header[12];
        if (!ReadExactly(file, header, sizeof header))
            return TWaveWholeness::Incomplete;
        if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
            return TWaveWholeness::Whole;
        const quint32 riffSize = qFromLittleEndian<quint32>(header + 4);
        const bool riffKnown = !IsPlaceholderSize(riffSize);
        if (riffKnown && 8 + qint64(riffSize) > fileSize)
            return TWaveWholeness::Incomplete;
        qint64 pos = 12;
        while (fileSize - pos >= 8) {
            char chunk[8];
            if (!file.seek(pos) || !ReadExactly(file, chunk, sizeof chunk))
                return TWaveWholeness::Incomplete;
            const quint32 size = qFromLittleEndian<quint32>(chunk + 4);
            const qint64 content = pos + 8;
            if (std::memcmp(chunk, "data", 4) == 0) {
                if (IsPlaceholderSize(size))
                    return TWaveWholeness::Placeholder;
                if (content + qint64(size) > fileSize)
                    return TWaveWholeness::Incomplete;
                return riffKnown ? TWaveWholeness::Whole : TWaveWholeness::Placeholder;
            }
            pos = content + size + (size & 1);
        }
        // No "data" chunk yet: still being written, unless the RIFF size
        // says that the file is all there (a WAV without sound).
        return riffKnown ? TWaveWholeness::Whole : TWaveWholeness::Incomplete;
    } catch (...) {
        return TWaveWholeness::Incomplete;
    }
}

bool IsWaveComplete(const QString& FileName)
{
    return GetWaveWholeness(FileName) != TWaveWholeness::Incomplete;
}

double GetWaveDuration(const QString& FileName)
{
    try {
        if (!FileExists(FileName))
            return 0;
        QFile file;
        if (!OpenForReading(file, FileName))
            return 0;
        return MeasureWave(file);
    } catch (...) {
        return 0;
    }
}

double GetMediaDuration(const QString& FileName)
{
    try {
        if (!FileExists(FileName))
            return 0;
        const std::optional<qint64> ms = platform::MediaDurationReader().DurationMilliseconds(FileName);
        if (!ms || *ms <= 0)
            return 0;
        return double(*ms) / 1000.0;
    } catch (...) {
        return 0;
    }
}

double GetSoundDuration(const QString& FileName)
{
    if (!FileExists(FileName))
        return 0;
    const QString suffix = QFileInfo(FileName).suffix();
    const QString extension = suffix.isEmpty() ? QString() : u'.' + suffix.toLower();
    if (extension == u".wav")
        return GetWaveDuration(FileName);
    return GetMediaDuration(FileName);
}
