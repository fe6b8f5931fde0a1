/*
 * Reads the image-resources section of a PSD file: a length, then a run of resources, each with an
 * "8BIM" signature, an id, a name and padded data. Only the JPEG thumbnail resource is parsed,
 * into TPsdFileResourceThumbnail, and other resources are skipped by their lengths. Errors inside
 * the section end the resource loop, and once the length has been read the reader is moved to the
 * section's end.
 */
#include "character/psd/PsdFileResource.h"

#include <QBuffer>
#include <QImageReader>

namespace {
constexpr quint16 ThumbnailResourceId = 1036;
constexpr quint32 JpegThumbnailFormat = 1;

// Sides must lie from 1 to PsdMaxThumbnailSide inclusive; 0 or 1025 is rejected.
bool ThumbnailSideOk(qint64 Side) { return Side >= 1 && Side <= PsdMaxThumbnailSide; }
} // namespace

void TPsdFileResourceThumbnail::LoadFromStream(TFileStreamBuf& Stream, qint64 End)
{
    TStreamLimit limit(Stream, End);
    // All eight header fields, 6 × 4 + 2 × 2 = 28 bytes, are read before any check, so the JPEG
    // always starts after them.
    const quint32 format = quint32(Stream.ReadBin(4));
    const quint32 width = quint32(Stream.ReadBin(4));
    const quint32 height = quint32(Stream.ReadBin(4));
    const quint32 widthBytes = quint32(Stream.ReadBin(4));
    const quint32 total = quint32(Stream.ReadBin(4));
    const quint32 compressed = quint32(Stream.ReadBin(4));
    const quint16 bits = quint16(Stream.ReadBin(2));
    const quint16 planes = quint16(Stream.ReadBin(2));
    if (format != JpegThumbnailFormat || !ThumbnailSideOk(width) || !ThumbnailSideOk(height))
        return;
    // The JPEG runs from here to the end that SectionEnd gives for the compressed length.
    QByteArray jpeg = Stream.ReadStr(Stream.SectionEnd(compressed) - Stream.Position());
    QBuffer buffer(&jpeg);
    QImageReader reader(&buffer, "jpeg");
    // The JPEG's own size decides what the decoder allocates: check it first.
    const QSize size = reader.size();
    if (!ThumbnailSideOk(size.width()) || !ThumbnailSideOk(size.height()))
        return;
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return;
    TBitmapEx bitmap;
    bitmap.AssignJpeg(decoded);
    // When the JPEG's size differs from the header's, the bitmap is cut to the header's width and
    // height from the top left.
    if (bitmap.size() != QSize(int(width), int(height)))
        bitmap = TBitmapEx(bitmap.copy(0, 0, int(width), int(height)));
    // Fields are set only here, after every check has passed, so an early return leaves the
    // previous thumbnail whole.
    FImageFormat = format;
    FWidth = width;
    FHeight = height;
    FWidthbytes = widthBytes;
    FWidthHeight = total;
    FDataLength = compressed;
    FPixcelBit = bits;
    FPlaneCount = planes;
    FBitmap = bitmap;
}

void TPsdFileResource::LoadFromStream(TFileStreamBuf& Stream)
{
    FSize = quint32(Stream.ReadBin(4));
    const qint64 sectionEnd = Stream.SectionEnd(FSize);
    {
        TStreamLimit limit(Stream, sectionEnd);
        try {
            while (Stream.Position() < sectionEnd) {
                if (Stream.ReadStr(4) != "8BIM")
                    break;
                const quint16 id = quint16(Stream.ReadBin(2));
                // The name is read with the length byte before it and then dropped.
                Stream.ReadStrPascal2(Stream.ReadByte());
                const quint32 length = quint32(Stream.ReadBin(4));
                const qint64 dataEnd = Stream.SectionEnd(length);
                if (id == ThumbnailResourceId) {
                    try {
                        // Only the thumbnail's errors are caught here, so a damaged thumbnail
                        // still lets the loop skip to the next resource.
                        FThumbnail.LoadFromStream(Stream, dataEnd);
                    } catch (const EPsdFileError&) {
                        // A short thumbnail is no thumbnail; the next
                        // resource still follows its length.
                    }
                }
                // The data is padded to an even length.
                Stream.Seek(std::min(dataEnd + (length & 1), sectionEnd));
            }
        } catch (const EPsdFileError&) {
            // A resource that does not fit ends the resources; the layers
            // follow the section's end all the same.
        }
    }
    // Reached whether the loop finished, broke on a bad signature or threw, so the layer section
    // is always read from the same place.
    Stream.Seek(sectionEnd);
}
