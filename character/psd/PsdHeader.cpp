/*
 * Reads and checks the PSD header, and skips the colour-mode data. ReadPsdHeader has three
 * outcomes: false for bytes that are not PSD, Nonsense for values the format never holds, and an
 * EPsdFileError carrying a TReadFault and the value for valid pictures this reader refuses. The
 * checks run in order (version, depth, colour mode, size), and for each field damage is tested
 * before support. Header is written only once every check has passed.
 */
#include "character/psd/PsdHeader.h"

namespace {

const QByteArray Signature = QByteArrayLiteral("8BPS");

// A value of the header that the format never gives: the bytes are damaged,
// not a picture of a kind this tool does not read.
[[noreturn]] void Nonsense(const char* Field, qint64 Value)
{
    throw EPsdFileError(QStringLiteral("Invalid PSD %1 %2").arg(QLatin1String(Field)).arg(Value));
}

bool IsPsdDepth(quint16 Depth) { return Depth == 1 || Depth == 8 || Depth == 16 || Depth == 32; }

bool IsPsdColourMode(quint16 Mode) { return Mode <= 4 || (Mode >= 7 && Mode <= 9); }

} // namespace

bool ReadPsdHeader(TFileStreamBuf& Stream, TPsdFileHeader& Header)
{
    // Fewer than four bytes: all of them are read. For example "8B" is a prefix of the signature,
    // so the file is cut short; "GIF" is not, so the result is false.
    if (Stream.Left() < Signature.size()) {
        // Nothing at all, the start of a PSD file that ends there, or
        // something else.
        const QByteArray start = Stream.ReadStr(Stream.Left());
        if (start.isEmpty())
            throw EPsdFileError("Empty file", TReadFault::Empty);
        if (Signature.startsWith(start))
            throw EPsdFileError("Read beyond end of buffer", TReadFault::CutShort);
        return false;
    }
    if (Stream.ReadStr(4) != Signature)
        return false;
    TPsdFileHeader h;
    h.Version = quint16(Stream.ReadBin(2));
    // The six reserved bytes of the header.
    Stream.Skip(6);
    h.Channels = quint16(Stream.ReadBin(2));
    h.Height = quint32(Stream.ReadBin(4));
    h.Width = quint32(Stream.ReadBin(4));
    h.Depth = quint16(Stream.ReadBin(2));
    h.ColorMode = quint16(Stream.ReadBin(2));
    // Version 2 is the large document format.
    if (h.Version != 1 && h.Version != 2)
        Nonsense("version", h.Version);
    if (h.Version != 1)
        throw EPsdFileError(QStringLiteral("Unsupported PSD version %1").arg(h.Version),
                            TReadFault::UnsupportedVersion, h.Version);
    if (!IsPsdDepth(h.Depth))
        Nonsense("depth", h.Depth);
    if (h.Depth != 8 && h.Depth != 16)
        throw EPsdFileError(QStringLiteral("Unsupported PSD depth %1").arg(h.Depth), TReadFault::UnsupportedDepth,
                            h.Depth);
    if (!IsPsdColourMode(h.ColorMode))
        Nonsense("colour mode", h.ColorMode);
    if (h.ColorMode != 3)
        throw EPsdFileError(QStringLiteral("Unsupported PSD colour mode %1").arg(h.ColorMode),
                            TReadFault::UnsupportedColourMode, h.ColorMode);
    // A side of 0 or of 30001 raises an unsupported size, not damage.
    if (h.Width < 1 || h.Width > PsdMaxPictureSide || h.Height < 1 || h.Height > PsdMaxPictureSide)
        throw EPsdFileError(QStringLiteral("Unsupported PSD size %1 x %2").arg(h.Width).arg(h.Height),
                            TReadFault::UnsupportedSize, h.Width, h.Height);
    // Because every field was read into the local h, a throw leaves the caller's Header unchanged.
    Header = h;
    return true;
}

void SkipPsdColorModeData(TFileStreamBuf& Stream)
{
    const quint32 length = quint32(Stream.ReadBin(4));
    // The four-byte length gives the section's end, and the stream moves there without reading the
    // data.
    Stream.Seek(Stream.SectionEnd(length));
}
