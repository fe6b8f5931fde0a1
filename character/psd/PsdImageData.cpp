#include "character/psd/PsdImageData.h"

#include <algorithm>

namespace {

constexpr quint16 PackBitsCompression = 1;

} // namespace

bool PsdEndsWithImageData(const TFileStreamBuf& Stream, const TPsdFileHeader& Header)
{
    const quint8* data = Stream.Data();
    const qint64 size = Stream.Size();
    // The header's fields were checked: these products stay far from any
    // overflow (56 channels, 30,000 rows of 30,000 16-bit samples at most).
    const qint64 rows = qint64(Header.Channels) * Header.Height;
    const qint64 rowBytes = qint64(Header.Width) * (Header.Depth / 8);
    if (!data || rows <= 0 || rowBytes <= 0)
        return false;
    const qint64 table = 2 * rows;
    // A PackBits row takes at least two bytes (one run) and, from any
    // writer, at most two for each byte of the row.
    const qint64 least = 2 + table + 2 * rows;
    const qint64 most = 2 + table + rows * (2 * rowBytes + 1);
    if (size < least)
        return false;
    const qint64 first = std::max<qint64>(0, size - most);
    const qint64 last = size - least;
    const auto u16 = [data](qint64 At) { return qint64(data[At]) << 8 | data[At + 1]; };
    // Every start of the section from first to last, the counts of its
    // table summed as it moves on (two bytes at a time, so once for each
    // parity of the start).
    for (qint64 start = first; start < first + 2 && start <= last; ++start) {
        qint64 sum = 0;
        for (qint64 i = 0; i < rows; ++i)
            sum += u16(start + 2 + 2 * i);
        for (qint64 at = start;; at += 2) {
            if (sum == size - at - 2 - table && u16(at) == PackBitsCompression)
                return true;
            if (at + 2 > last)
                break;
            sum += u16(at + 2 + table) - u16(at + 2);
        }
    }
    return false;
}
