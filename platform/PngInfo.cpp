/*
 * Scans a PNG's chunks up to the image data to classify its transparency. The header sets the bit
 * depth and colour type, and a palette chunk is kept for later. The first transparency chunk
 * decides the result and ends the scan. A length that runs past the end, a bad depth or a missing
 * chunk leaves the default of no transparency.
 */
#include "platform/PngInfo.h"

#include <QtEndian>

namespace platform {

TPngTransparency ReadPngTransparency(const QByteArray& Bytes)
{
    static const char Signature[] = "\x89PNG\r\n\x1a\n";
    TPngTransparency result;
    if (Bytes.size() < 8 || !Bytes.startsWith(QByteArray(Signature, 8)))
        return result;
    int colourType = -1;
    int bitDepth = 8;
    QByteArray palette;
    qsizetype pos = 8;
    // Each chunk needs 12 bytes around its body: a 4-byte length and a 4-byte type before it, and
    // 4 bytes after it.
    while (pos + 12 <= Bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(Bytes.constData() + pos);
        const QByteArray type = Bytes.mid(pos + 4, 4);
        const qsizetype data = pos + 8;
        // The room left from the body's start, less the trailing 4 bytes; because the comparison
        // is unsigned, a huge length stops the scan instead of moving pos.
        if (length > quint32(Bytes.size() - data - 4))
            break; // a chunk that runs past the end
        const QByteArray body = Bytes.mid(data, qsizetype(length));
        pos = data + qsizetype(length) + 4;
        if (type == "IHDR" && body.size() >= 13) {
            bitDepth = uchar(body.at(8));
            colourType = uchar(body.at(9));
            // Only these depths exist; a header with another one is no PNG
            // whose transparency could be told.
            if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16)
                return result;
            // Colour types 4 and 6 are answered as partial at once, without waiting for a
            // transparency chunk.
            if (colourType == 4 || colourType == 6) {
                result.Mode = TPngTransparencyMode::ptmPartial;
                return result;
            }
        } else if (type == "PLTE") {
            palette = body;
        } else if (type == "tRNS") {
            const auto sample = [&](int i) -> int {
                // 16-bit samples keep their high byte; smaller depths are
                // scaled up to 8 bits.
                if (body.size() < 2 * (i + 1))
                    return 0;
                const int v = qFromBigEndian<quint16>(body.constData() + 2 * i);
                if (bitDepth == 16)
                    return v >> 8;
                // At depth 4 the maximum is 15, so a value of 15 becomes 255 and 5 becomes 85; at
                // depth 16 a value of 0x1234 becomes 0x12.
                const int max = (1 << bitDepth) - 1;
                return max > 0 ? qBound(0, v, max) * 255 / max : 0;
            };
            if (colourType == 0) {
                const int g = sample(0);
                result.Mode = TPngTransparencyMode::ptmBit;
                result.TransparentColor = RGBColor(g, g, g);
            } else if (colourType == 2) {
                result.Mode = TPngTransparencyMode::ptmBit;
                result.TransparentColor = RGBColor(sample(0), sample(1), sample(2));
            } else if (colourType == 3) {
                // For a palette image each transparency byte is one entry's alpha. The bytes {255,
                // 0, 255} give firstClear 1, so the colour comes from palette bytes 3 to 5. Any
                // byte other than 0 or 255 makes the result partial, and bytes that are all 255
                // leave no transparency.
                bool partial = false;
                int firstClear = -1;
                for (int i = 0; i < body.size(); ++i) {
                    const int a = uchar(body.at(i));
                    if (a != 0 && a != 255)
                        partial = true;
                    if (a == 0 && firstClear < 0)
                        firstClear = i;
                }
                if (partial) {
                    result.Mode = TPngTransparencyMode::ptmPartial;
                } else if (firstClear >= 0) {
                    result.Mode = TPngTransparencyMode::ptmBit;
                    if (palette.size() >= 3 * (firstClear + 1))
                        result.TransparentColor = RGBColor(uchar(palette.at(3 * firstClear)),
                                                           uchar(palette.at(3 * firstClear + 1)),
                                                           uchar(palette.at(3 * firstClear + 2)));
                }
            }
            return result;
        } else if (type == "IDAT" || type == "IEND") {
            break; // tRNS stands before the image data
        }
    }
    return result;
}

} // namespace platform
