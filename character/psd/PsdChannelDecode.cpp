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
    TPlaneSink(const TPsdFileChannel& Channel, quint8* Plane, const QRect& PlaneRect, int BytesPerSample)
        : FPlane(Plane), FRect(PlaneRect), FBps(BytesPerSample), FLeft(Channel.Left()), FTop(Channel.Top()),
          FWhole(BytesPerSample == 1 && PlaneRect.left() == Channel.Left() && PlaneRect.width() == Channel.Width())
    {
    }

    // Where row Row of the rectangle may be decoded in place: its plane row
    // when the row lies on the picture whole and needs no conversion, else
    // nullptr. A row decoded there is handed over with PutRow all the same.
    quint8* DirectRow(qint64 Row)
    {
        if (!FWhole || Row < FirstRow() || Row >= EndRow())
            return nullptr;
        return FPlane + (Row - FirstRow()) * FRect.width();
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
            if (dest != Data + first)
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
    bool FWhole;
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
            quint8* direct = Sink.DirectRow(r);
            quint8* into = direct ? direct : buffer.data();
            qint64 out = 0;
            const quint8* q = row;
            while (q < rowEnd) {
                const int n = *q++;
                if (n < 128) {
                    const qint64 len = std::min<qint64>(n + 1, end - q);
                    const qint64 keep = std::clamp<qint64>(RowBytes - out, 0, len);
                    std::memcpy(into + out, q, size_t(keep));
                    out += keep;
                    q += len;
                } else if (n > 128) {
                    if (q >= end)
                        break;
                    const qint64 keep = std::clamp<qint64>(RowBytes - out, 0, 257 - n);
                    std::memset(into + out, *q, size_t(keep));
                    out += keep;
                    ++q;
                }
            }
            Sink.PutRow(r, into, out);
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
        quint8* direct = Sink.DirectRow(r);
        quint8* into = direct ? direct : buffer.data();
        z.next_out = into;
        z.avail_out = uInt(RowBytes);
        int rc = Z_OK;
        while (z.avail_out > 0 && rc == Z_OK)
            rc = inflate(&z, Z_NO_FLUSH);
        const qint64 got = RowBytes - z.avail_out;
        if (Predicted)
            UndoPrediction(into, got, Bps);
        Sink.PutRow(r, into, got);
        if (z.avail_out > 0)
            break; // the stream ended, failed or ran out of input
    }
    inflateEnd(&z);
}

} // namespace

void TPsdChannelDecoder::Unload(TPsdFileChannel& Channel)
{
    Channel.FPlane.Reset();
    Channel.FPlaneData = nullptr;
    Channel.FPlaneRect = QRect();
}

bool TPsdChannelDecoder::Decode(const quint8* File, qint64 FileSize, TPsdFileChannel& Channel, int CanvasWidth,
                                int CanvasHeight, int Depth, bool MayRefer)
{
    Unload(Channel);
    if (Channel.IsEmptyRect())
        return true;
    const qint64 width = Channel.Width();
    const qint64 height = Channel.Height();
    const qint64 x0 = std::max<qint64>(Channel.Left(), 0);
    const qint64 y0 = std::max<qint64>(Channel.Top(), 0);
    const qint64 x1 = std::min<qint64>(qint64(Channel.Left()) + width, CanvasWidth);
    const qint64 y1 = std::min<qint64>(qint64(Channel.Top()) + height, CanvasHeight);
    if (x1 <= x0 || y1 <= y0)
        return true;
    const QRect planeRect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));

    // Uncompressed 8-bit rows wholly on the picture are the plane already.
    const qint64 start = Channel.ImageAdr();
    if (MayRefer && Depth != 16 && File && x0 == Channel.Left() && y0 == Channel.Top() && x1 - x0 == width
        && y1 - y0 == height && start >= 0 && start + 2 <= FileSize && File[start] == 0 && File[start + 1] == 0
        && qint64(Channel.ImageLength()) >= 2 + width * height && FileSize - start >= 2 + width * height) {
        Channel.FPlaneRect = planeRect;
        Channel.FPlaneData = File + start + 2;
        return true;
    }

    if (!Channel.FPlane.Allocate((x1 - x0) * (y1 - y0)))
        return false;
    Channel.FPlaneRect = planeRect;
    Channel.FPlaneData = Channel.FPlane.Data();
    TPlaneSink sink(Channel, Channel.FPlane.Data(), planeRect, Depth == 16 ? 2 : 1);
    DecodeInto(File, FileSize, Channel, Depth, sink);
    sink.Finish();
    return true;
}

void TPsdChannelDecoder::DecodeInto(const quint8* File, qint64 FileSize, const TPsdFileChannel& Channel, int Depth,
                                    TPlaneSink& sink)
{
    const qint64 width = Channel.Width();
    const qint64 height = Channel.Height();

    // The channel's own bytes, clipped to the file.
    const qint64 start = Channel.ImageAdr();
    if (!File || start < 0 || start >= FileSize)
        return;
    const qint64 length = std::min<qint64>(Channel.ImageLength(), FileSize - start);
    if (length < 2)
        return;
    const quint8* p = File + start;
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
