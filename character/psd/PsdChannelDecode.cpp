#include "character/psd/PsdChannelDecode.h"
#include "character/psd/PsdPeakCount_p.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

// Puts decoded rows of the channel's full rectangle into a target window,
// rows in increasing order. The target starts uninitialised: every byte that
// no decoded data reaches is set to zero here, so each byte of the window is
// written once.
class TPlaneSink
{
public:
    TPlaneSink(qint64 ChannelLeft, qint64 ChannelTop, qint64 ChannelWidth, const TPsdRowsTarget& Target,
               int BytesPerSample)
        : FTarget(Target), FBps(BytesPerSample), FLeft(ChannelLeft), FTop(ChannelTop),
          FWhole(BytesPerSample == 1 && Target.Window.left() == ChannelLeft
                 && Target.Window.width() == ChannelWidth)
    {
    }

    // Where row Row of the rectangle may be decoded in place: its target row
    // when the row lies in the window whole and needs no conversion, else
    // nullptr. A row decoded there is handed over with PutRow all the same.
    quint8* DirectRow(qint64 Row)
    {
        if (!FWhole || Row < FirstRow() || Row >= EndRow())
            return nullptr;
        return RowAt(Row - FirstRow());
    }

    // Rows of the rectangle (from 0) that lie in the window.
    qint64 FirstRow() const { return qint64(FTarget.Window.top()) - FTop; }
    qint64 EndRow() const { return qint64(FTarget.Window.top()) + FTarget.Window.height() - FTop; }

    // Row Row of the rectangle, of which the first Available bytes were
    // decoded (the rest of it is zero).
    void PutRow(qint64 Row, const quint8* Data, qint64 Available)
    {
        if (Row < FirstRow() || Row >= EndRow())
            return;
        const qint64 windowRow = Row - FirstRow();
        ZeroRowsBefore(windowRow);
        quint8* dest = RowAt(windowRow);
        const qint64 first = qint64(FTarget.Window.left()) - FLeft; // sample index of the window's first column
        const qint64 width = FTarget.Window.width();
        const qint64 count = std::clamp<qint64>(Available / FBps - first, 0, width);
        if (FBps == 1) {
            if (dest != Data + first)
                std::memcpy(dest, Data + first, size_t(count));
        } else {
            const quint8* s = Data + first * 2;
            for (qint64 i = 0; i < count; ++i, s += 2)
                dest[i] = quint8(((unsigned(s[0]) << 8 | s[1]) + 128) / 257);
        }
        std::memset(dest + count, 0, size_t(width - count));
        FNextRow = windowRow + 1;
    }

    // Zeroes the rows no data reached.
    void Finish() { ZeroRowsBefore(FTarget.Window.height()); }

private:
    quint8* RowAt(qint64 WindowRow) const { return FTarget.Data + WindowRow * FTarget.Stride; }

    void ZeroRowsBefore(qint64 WindowRow)
    {
        for (; FNextRow < WindowRow; ++FNextRow)
            std::memset(RowAt(FNextRow), 0, size_t(FTarget.Window.width()));
    }

    TPsdRowsTarget FTarget;
    int FBps;
    qint64 FLeft;
    qint64 FTop;
    bool FWhole;
    qint64 FNextRow = 0;
};

namespace {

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

// zlib's allocations for one stream, counted into the process's count of
// the readers' memory, and taken from and given to the reader's shared
// blocks when it has them: each block keeps its size in front of it. A
// block counts from its allocation to its freeing, also while it waits among
// the shared blocks.
constexpr size_t ZipBlockHeader = alignof(std::max_align_t);
TPsdPeakCount AllReaderBytes;
std::atomic<qint64> AllInflatedBytes{0};

void CountReaderBytes(qint64 Bytes)
{
    AllReaderBytes.Add(Bytes);
}

// A row's bytes where a row cannot be decoded straight into its target (a
// 16-bit row, a row of which only some columns are drawn, a row above the
// ones asked for): one buffer per thread, as long as the longest row it
// decoded, so that thousands of readers kept open hold none of their own.
quint8* RowBuffer(qint64 Bytes)
{
    thread_local std::vector<quint8> buffer;
    if (qint64(buffer.size()) < Bytes)
        buffer.resize(size_t(Bytes));
    return buffer.data();
}

} // namespace

voidpf TPsdChannelRows::ZipAlloc(voidpf Opaque, uInt Items, uInt Size)
{
    auto* rows = static_cast<TPsdChannelRows*>(Opaque);
    const size_t bytes = size_t(Items) * Size;
    auto* block = static_cast<quint8*>(rows->FZipBlocks ? rows->FZipBlocks->Take(bytes + ZipBlockHeader) : nullptr);
    if (!block) {
        block = static_cast<quint8*>(std::malloc(bytes + ZipBlockHeader));
        if (!block)
            return Z_NULL;
        CountReaderBytes(qint64(bytes + ZipBlockHeader));
    }
    std::memcpy(block, &bytes, sizeof bytes);
    return block + ZipBlockHeader;
}

void TPsdChannelRows::ZipFree(voidpf Opaque, voidpf Address)
{
    if (!Address)
        return;
    auto* rows = static_cast<TPsdChannelRows*>(Opaque);
    quint8* block = static_cast<quint8*>(Address) - ZipBlockHeader;
    size_t bytes = 0;
    std::memcpy(&bytes, block, sizeof bytes);
    if (!rows->FZipBlocks || !rows->FZipBlocks->Give(block, bytes + ZipBlockHeader)) {
        std::free(block);
        CountReaderBytes(-qint64(bytes + ZipBlockHeader));
    }
}

TPsdZipBlocks::~TPsdZipBlocks()
{
    for (const auto& [bytes, block] : FSpares) {
        std::free(block);
        CountReaderBytes(-qint64(bytes));
    }
}

void* TPsdZipBlocks::Take(size_t Bytes)
{
    const std::lock_guard<std::mutex> lock(FLock);
    for (size_t i = FSpares.size(); i-- > 0;)
        if (FSpares[i].first == Bytes) {
            void* block = FSpares[i].second;
            FSpares[i] = FSpares.back();
            FSpares.pop_back();
            return block;
        }
    return nullptr;
}

bool TPsdZipBlocks::Give(void* Block, size_t Bytes)
{
    const std::lock_guard<std::mutex> lock(FLock);
    try {
        FSpares.emplace_back(Bytes, Block);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

qint64 TPsdChannelRows::ReaderBytes()
{
    return AllReaderBytes.Now();
}

qint64 TPsdChannelRows::PeakReaderBytes()
{
    return AllReaderBytes.Peak();
}

void TPsdChannelRows::ResetPeakReaderBytes()
{
    AllReaderBytes.ResetPeak();
}

qint64 TPsdChannelRows::InflatedBytes()
{
    return AllInflatedBytes.load(std::memory_order_relaxed);
}

bool TPsdChannelRows::IsZip(const quint8* File, qint64 FileSize, const TPsdFileChannel& Channel)
{
    const qint64 at = Channel.ImageAdr();
    if (!File || Channel.IsEmptyRect() || at < 0 || Channel.ImageLength() < 2 || at + 2 > FileSize)
        return false;
    const int compression = File[at] << 8 | File[at + 1];
    return compression == 2 || compression == 3;
}

// A composition reckons its readers kept between bands by these sizes.
static_assert(sizeof(TPsdChannelRows) <= TPsdChannelRows::KeptPlainBytes);

TPsdChannelRows::TPsdChannelRows(const quint8* File, qint64 FileSize, const TPsdFileChannel& Channel, int Depth,
                                 TPsdZipBlocks* ZipBlocks)
    : FZipBlocks(ZipBlocks), FLeft(Channel.Left()), FTop(Channel.Top()), FWidth(Channel.Width()), FHeight(Channel.Height()),
      FBps(Depth == 16 ? 2 : 1)
{
    CountReaderBytes(qint64(sizeof *this));
    if (Channel.IsEmptyRect())
        return;
    FRowBytes = FWidth * FBps;
    // The channel's own bytes, clipped to the file.
    const qint64 start = Channel.ImageAdr();
    if (!File || start < 0 || start >= FileSize)
        return;
    const qint64 length = std::min<qint64>(Channel.ImageLength(), FileSize - start);
    if (length < 2)
        return;
    FData = File + start + 2;
    FEnd = File + start + length;
    FCompression = File[start] << 8 | File[start + 1];
    switch (FCompression) {
    case 0: break;
    case 1:
        // The row byte counts come first; a row whose count is missing is
        // not decoded.
        FCountsAvailable = std::min<qint64>(FHeight, (FEnd - FData) / 2);
        FPackedRow = FData + 2 * FHeight;
        break;
    case 2:
    case 3: {
        // A zlib stream: its header is checked here as zlib checks it (the
        // deflate method, a window of at most 32 KB, no preset dictionary,
        // the header's check number), and the deflate data after it is
        // inflated raw, without the running checksum of every byte, which
        // would come too late to change any row it covers.
        const bool header = FEnd - FData >= 2 && (FData[0] & 0x0F) == 8 && (FData[0] >> 4) <= 7
                            && (FData[1] & 0x20) == 0 && (FData[0] << 8 | FData[1]) % 31 == 0;
        FZip.zalloc = &ZipAlloc;
        FZip.zfree = &ZipFree;
        FZip.opaque = this;
        if (!header || inflateInit2(&FZip, -MAX_WBITS) != Z_OK) {
            FCompression = -1;
            break;
        }
        FZipOpen = true;
        FZip.next_in = const_cast<Bytef*>(FData + 2);
        FZip.avail_in = uInt(FEnd - FData - 2);
        break;
    }
    default: FCompression = -1; break; // an unknown compression: zero samples
    }
}

TPsdChannelRows::~TPsdChannelRows()
{
    if (FZipOpen)
        inflateEnd(&FZip);
    CountReaderBytes(-qint64(sizeof *this));
}

void TPsdChannelRows::Read(const TPsdRowsTarget& Target)
{
    TPlaneSink sink(FLeft, FTop, FWidth, Target, FBps);
    switch (FCompression) {
    case 0: ReadRaw(sink); break;
    case 1: ReadPackBits(sink); break;
    case 2:
    case 3: ReadZip(sink); break;
    default: break;
    }
    sink.Finish();
}

void TPsdChannelRows::ReadRaw(TPlaneSink& Sink)
{
    for (qint64 row = std::max(FRow, Sink.FirstRow()); row < std::min(FHeight, Sink.EndRow()); ++row) {
        const qint64 offset = row * FRowBytes;
        if (offset >= FEnd - FData)
            break;
        Sink.PutRow(row, FData + offset, std::min<qint64>(FRowBytes, (FEnd - FData) - offset));
    }
    FRow = std::max(FRow, Sink.EndRow());
}

void TPsdChannelRows::ReadPackBits(TPlaneSink& Sink)
{
    const quint8* end = FEnd;
    for (; !FEnded && FRow < FCountsAvailable && FRow < Sink.EndRow(); ++FRow) {
        const qint64 count = qint64(FData[2 * FRow]) << 8 | FData[2 * FRow + 1];
        if (FPackedRow >= end) {
            FEnded = true;
            break;
        }
        const quint8* rowEnd = (end - FPackedRow) > count ? FPackedRow + count : end;
        if (FRow >= Sink.FirstRow()) {
            quint8* direct = Sink.DirectRow(FRow);
            quint8* into = direct ? direct : RowBuffer(FRowBytes);
            qint64 out = 0;
            const quint8* q = FPackedRow;
            while (q < rowEnd) {
                const int n = *q++;
                if (n < 128) {
                    const qint64 len = std::min<qint64>(n + 1, end - q);
                    const qint64 keep = std::clamp<qint64>(FRowBytes - out, 0, len);
                    std::memcpy(into + out, q, size_t(keep));
                    out += keep;
                    q += len;
                } else if (n > 128) {
                    if (q >= end)
                        break;
                    const qint64 keep = std::clamp<qint64>(FRowBytes - out, 0, 257 - n);
                    std::memset(into + out, *q, size_t(keep));
                    out += keep;
                    ++q;
                }
            }
            Sink.PutRow(FRow, into, out);
        }
        FPackedRow = rowEnd;
    }
}

void TPsdChannelRows::ReadZip(TPlaneSink& Sink)
{
    qint64 inflated = 0;
    for (; !FEnded && FRow < std::min(FHeight, Sink.EndRow()); ++FRow) {
        quint8* direct = Sink.DirectRow(FRow);
        quint8* into = direct ? direct : RowBuffer(FRowBytes);
        FZip.next_out = into;
        FZip.avail_out = uInt(FRowBytes);
        int rc = Z_OK;
        while (FZip.avail_out > 0 && rc == Z_OK)
            rc = inflate(&FZip, Z_NO_FLUSH);
        const qint64 got = FRowBytes - FZip.avail_out;
        inflated += got;
        if (FCompression == 3)
            UndoPrediction(into, got, FBps);
        Sink.PutRow(FRow, into, got);
        if (FZip.avail_out > 0)
            FEnded = true; // the stream ended, failed or ran out of input
    }
    AllInflatedBytes.fetch_add(inflated, std::memory_order_relaxed);
}

void TPsdChannelDecoder::Unload(TPsdFileChannel& Channel)
{
    Channel.FPlane.reset();
}

QRect TPsdChannelDecoder::CanvasRect(const TPsdFileChannel& Channel, int CanvasWidth, int CanvasHeight)
{
    if (Channel.IsEmptyRect())
        return QRect();
    const qint64 x0 = std::max<qint64>(Channel.Left(), 0);
    const qint64 y0 = std::max<qint64>(Channel.Top(), 0);
    const qint64 x1 = std::min<qint64>(qint64(Channel.Left()) + Channel.Width(), CanvasWidth);
    const qint64 y1 = std::min<qint64>(qint64(Channel.Top()) + Channel.Height(), CanvasHeight);
    if (x1 <= x0 || y1 <= y0)
        return QRect();
    return QRect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

bool TPsdChannelDecoder::Decode(const quint8* File, qint64 FileSize, TPsdFileChannel& Channel, int CanvasWidth,
                                int CanvasHeight, int Depth, bool MayRefer)
{
    Unload(Channel);
    std::unique_ptr<TPsdChannelPlane> plane =
        DecodePlane(File, FileSize, Channel, CanvasWidth, CanvasHeight, Depth, MayRefer);
    if (!plane)
        return false;
    if (!plane->Rect.isEmpty())
        Channel.FPlane = std::move(plane);
    return true;
}

std::unique_ptr<TPsdChannelPlane> TPsdChannelDecoder::DecodePlane(const quint8* File, qint64 FileSize,
                                                                  const TPsdFileChannel& Channel, int CanvasWidth,
                                                                  int CanvasHeight, int Depth, bool MayRefer)
{
    auto plane = std::unique_ptr<TPsdChannelPlane>(new (std::nothrow) TPsdChannelPlane);
    if (!plane)
        return nullptr;
    const QRect planeRect = CanvasRect(Channel, CanvasWidth, CanvasHeight);
    if (planeRect.isEmpty())
        return plane;
    const qint64 width = Channel.Width();
    const qint64 height = Channel.Height();
    plane->Rect = planeRect;

    // Uncompressed 8-bit rows wholly on the picture are the plane already.
    const qint64 start = Channel.ImageAdr();
    if (MayRefer && Depth != 16 && File && planeRect.left() == Channel.Left() && planeRect.top() == Channel.Top()
        && planeRect.width() == width && planeRect.height() == height && start >= 0 && start + 2 <= FileSize
        && File[start] == 0 && File[start + 1] == 0 && qint64(Channel.ImageLength()) >= 2 + width * height
        && FileSize - start >= 2 + width * height) {
        plane->Data = File + start + 2;
        return plane;
    }

    if (!plane->Buffer.Allocate(qint64(planeRect.width()) * planeRect.height()))
        return nullptr;
    plane->Data = plane->Buffer.Data();
    TPsdChannelRows(File, FileSize, Channel, Depth).Read({plane->Buffer.Data(), qsizetype(planeRect.width()), planeRect});
    return plane;
}
