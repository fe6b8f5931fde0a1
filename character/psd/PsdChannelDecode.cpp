#include "character/psd/PsdChannelDecode.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

// Puts decoded rows of the channel's full rectangle into the on-picture
// plane, rows in increasing order. The plane starts uninitialised: every
// byte that no decoded data reaches is set to zero here, so each byte of the
// plane is written once.
class TPlaneSink
{
public:
    TPlaneSink(const TPsdFileChannel& Channel, QByteArray& Plane, const QRect& PlaneRect, int BytesPerSample)
        : FPlane(reinterpret_cast<quint8*>(Plane.data())), FRect(PlaneRect), FBps(BytesPerSample),
          FLeft(Channel.Left()), FTop(Channel.Top())
    {
    }

    // Rows of the rectangle (from 0) that lie on the picture.
    qint64 FirstRow() const { return qint64(FRect.top()) - FTop; }
    qint64 EndRow() const { return qint64(FRect.top()) + FRect.height() - FTop; }

    // Row Row of the rectangle, of which the first Available bytes were
    // decoded (the rest of it is zero).
    void PutRow(qint64 Row, const quint8* Data, qint64 Available)
    {
        if (Row < FirstRow() || Row >= EndRow())
            return;
        const qint64 planeRow = Row - FirstRow();
        ZeroRowsBefore(planeRow);
        quint8* dest = FPlane + planeRow * FRect.width();
        const qint64 first = qint64(FRect.left()) - FLeft; // sample index of the plane's first column
        const qint64 count = std::clamp<qint64>(Available / FBps - first, 0, FRect.width());
        if (FBps == 1) {
            std::memcpy(dest, Data + first, size_t(count));
        } else {
            const quint8* s = Data + first * 2;
            for (qint64 i = 0; i < count; ++i, s += 2)
                dest[i] = quint8(((unsigned(s[0]) << 8 | s[1]) + 128) / 257);
        }
        std::memset(dest + count, 0, size_t(FRect.width() - count));
        FNextRow = planeRow + 1;
    }

    // Zeroes the rows no data reached.
    void Finish() { ZeroRowsBefore(FRect.height()); }

private:
    void ZeroRowsBefore(qint64 PlaneRow)
    {
        if (PlaneRow > FNextRow)
            std::memset(FPlane + FNextRow * FRect.width(), 0, size_t((PlaneRow - FNextRow) * FRect.width()));
        FNextRow = std::max(FNextRow, PlaneRow);
    }

    quint8* FPlane;
    QRect FRect;
    int FBps;
    qint64 FLeft;
    qint64 FTop;
    qint64 FNextRow = 0;
};

namespace {

void DecodeRaw(const quint8* p, const quint8* end, qint64 Height, qint64 RowBytes, TPlaneSink& Sink)
{
    for (qint64 row = Sink.FirstRow(); row < std::min(Height, Sink.EndRow()); ++row) {
        const qint64 offset = row * RowBytes;
        if (offset >= end - p)
            break;
        Sink.PutRow(row, p + offset, std::min<qint64>(RowBytes, (end - p) - offset));
    }
}

void DecodePackBits(const quint8* p, const quint8* end, qint64 Height, qint64 RowBytes, TPlaneSink& Sink)
{
    // The row byte counts come first; a row whose count is missing is not
    // decoded.
    const qint64 countsAvailable = std::min<qint64>(Height, (end - p) / 2);
    const quint8* row = p + 2 * Height;
    std::vector<quint8> buffer(static_cast<size_t>(RowBytes));
    for (qint64 r = 0; r < countsAvailable && r < Sink.EndRow(); ++r) {
        const qint64 count = qint64(p[2 * r]) << 8 | p[2 * r + 1];
        if (row >= end)
            break;
        const quint8* rowEnd = (end - row) > count ? row + count : end;
        if (r >= Sink.FirstRow()) {
            qint64 out = 0;
            const quint8* q = row;
            while (q < rowEnd) {
                const int n = *q++;
                if (n < 128) {
                    const qint64 len = std::min<qint64>(n + 1, end - q);
                    const qint64 keep = std::clamp<qint64>(RowBytes - out, 0, len);
                    std::memcpy(buffer.data() + out, q, size_t(keep));
                    out += keep;
                    q += len;
                } else if (n > 128) {
                    if (q >= end)
                        break;
                    const qint64 keep = std::clamp<qint64>(RowBytes - out, 0, 257 - n);
                    std::memset(buffer.data() + out, *q, size_t(keep));
                    out += keep;
                    ++q;
                }
            }
            Sink.PutRow(r, buffer.data(), out);
        }
        row = rowEnd;
    }
}

void UndoPrediction(quint8* Row, qint64 Bytes, int Bps)
{
    if (Bps == 1) {
        for (qint64 i = 1; i < Bytes; ++i)
            Row[i] = quint8(Row[i] + Row[i - 1]);
    } else {
        for (qint64 i = 2; i + 1 < Bytes; i += 2) {
            const unsigned v = ((unsigned(Row[i]) << 8 | Row[i + 1]) + (unsigned(Row[i - 2]) << 8 | Row[i - 1])) & 0xFFFF;
            Row[i] = quint8(v >> 8);
            Row[i + 1] = quint8(v);
        }
    }
}

void DecodeZip(const quint8* p, const quint8* end, qint64 Height, qint64 RowBytes, int Bps, bool Predicted,
               TPlaneSink& Sink)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return;
    z.next_in = const_cast<Bytef*>(p);
    z.avail_in = uInt(end - p);
    std::vector<quint8> buffer(static_cast<size_t>(RowBytes));
    for (qint64 r = 0; r < std::min(Height, Sink.EndRow()); ++r) {
        z.next_out = buffer.data();
        z.avail_out = uInt(RowBytes);
        int rc = Z_OK;
        while (z.avail_out > 0 && rc == Z_OK)
            rc = inflate(&z, Z_NO_FLUSH);
        const qint64 got = RowBytes - z.avail_out;
        if (Predicted)
            UndoPrediction(buffer.data(), got, Bps);
        Sink.PutRow(r, buffer.data(), got);
        if (z.avail_out > 0)
            break; // the stream ended, failed or ran out of input
    }
    inflateEnd(&z);
}

} // namespace

void TPsdChannelDecoder::Decode(const QByteArray& File, TPsdFileChannel& Channel, int CanvasWidth, int CanvasHeight,
                                int Depth)
{
    Channel.FPlane.clear();
    Channel.FPlaneRect = QRect();
    if (Channel.IsEmptyRect())
        return;
    const qint64 width = Channel.Width();
    const qint64 height = Channel.Height();
    const qint64 x0 = std::max<qint64>(Channel.Left(), 0);
    const qint64 y0 = std::max<qint64>(Channel.Top(), 0);
    const qint64 x1 = std::min<qint64>(qint64(Channel.Left()) + width, CanvasWidth);
    const qint64 y1 = std::min<qint64>(qint64(Channel.Top()) + height, CanvasHeight);
    if (x1 <= x0 || y1 <= y0)
        return;
    Channel.FPlaneRect = QRect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
    Channel.FPlane = QByteArray(qsizetype((x1 - x0) * (y1 - y0)), Qt::Uninitialized);
    TPlaneSink sink(Channel, Channel.FPlane, Channel.FPlaneRect, Depth == 16 ? 2 : 1);
    DecodeInto(File, Channel, Depth, sink);
    sink.Finish();
}

void TPsdChannelDecoder::DecodeInto(const QByteArray& File, const TPsdFileChannel& Channel, int Depth, TPlaneSink& sink)
{
    const qint64 width = Channel.Width();
    const qint64 height = Channel.Height();

    // The channel's own bytes, clipped to the file.
    const qint64 start = Channel.ImageAdr();
    if (start < 0 || start >= File.size())
        return;
    const qint64 length = std::min<qint64>(Channel.ImageLength(), File.size() - start);
    if (length < 2)
        return;
    const auto* p = reinterpret_cast<const quint8*>(File.constData()) + start;
    const quint8* end = p + length;
    const int compression = p[0] << 8 | p[1];
    p += 2;

    const int bps = Depth == 16 ? 2 : 1;
    const qint64 rowBytes = width * bps;
    switch (compression) {
    case 0: DecodeRaw(p, end, height, rowBytes, sink); break;
    case 1: DecodePackBits(p, end, height, rowBytes, sink); break;
    case 2: DecodeZip(p, end, height, rowBytes, bps, false, sink); break;
    case 3: DecodeZip(p, end, height, rowBytes, bps, true, sink); break;
    default: break; // an unknown compression: the plane stays zero
    }
}
