#include "character/psd/PsdHeader.h"

bool ReadPsdHeader(TFileStreamBuf& Stream, TPsdFileHeader& Header)
{
    if (Stream.ReadStr(4) != "8BPS")
        return false;
    TPsdFileHeader h;
    h.Version = quint16(Stream.ReadBin(2));
    Stream.Skip(6);
    h.Channels = quint16(Stream.ReadBin(2));
    h.Height = quint32(Stream.ReadBin(4));
    h.Width = quint32(Stream.ReadBin(4));
    h.Depth = quint16(Stream.ReadBin(2));
    h.ColorMode = quint16(Stream.ReadBin(2));
    if (h.Version != 1)
        throw EPsdFileError(QStringLiteral("Unsupported PSD version %1").arg(h.Version),
                            TReadFault::UnsupportedVersion, h.Version);
    if (h.Depth != 8 && h.Depth != 16)
        throw EPsdFileError(QStringLiteral("Unsupported PSD depth %1").arg(h.Depth), TReadFault::UnsupportedDepth,
                            h.Depth);
    if (h.ColorMode != 3)
        throw EPsdFileError(QStringLiteral("Unsupported PSD colour mode %1").arg(h.ColorMode),
                            TReadFault::UnsupportedColourMode, h.ColorMode);
    if (h.Width < 1 || h.Width > PsdMaxPictureSide || h.Height < 1 || h.Height > PsdMaxPictureSide)
        throw EPsdFileError(QStringLiteral("Unsupported PSD size %1 x %2").arg(h.Width).arg(h.Height),
                            TReadFault::UnsupportedSize, h.Width, h.Height);
    Header = h;
    return true;
}

void SkipPsdColorModeData(TFileStreamBuf& Stream)
{
    const quint32 length = quint32(Stream.ReadBin(4));
    Stream.Seek(Stream.SectionEnd(length));
}
