#pragma once
// Decoding of one channel's pixel data: raw, PackBits, ZIP and ZIP with
// prediction, at 8 or 16 bits per sample (16-bit samples become the nearest
// 8-bit value).
#include "character/psd/PsdFileLayer.h"

#include <QByteArray>
#include <QRect>

#include <zlib.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class TPlaneSink;

// Where decoded rows of a channel go: the samples of Window (picture
// coordinates) one byte each, rows Stride bytes apart, the window's first
// sample at Data.
struct TPsdRowsTarget
{
    quint8* Data = nullptr;
    qsizetype Stride = 0;
    QRect Window;
};

// The blocks of the ZIP streams of one composition: a stream that closes
// leaves its blocks here for the next one that opens, on whatever thread
// either runs, so that the composition holds about as much as the streams
// open at once hold (each thread would otherwise keep its own freed blocks).
// Thread-safe; frees the blocks left when destroyed, which must be after
// every reader that uses it. The blocks left here still count as the
// readers' memory (TPsdChannelRows::ReaderBytes) until they are freed.
class TPsdZipBlocks
{
public:
    TPsdZipBlocks() = default;
    ~TPsdZipBlocks();
    TPsdZipBlocks(const TPsdZipBlocks&) = delete;
    TPsdZipBlocks& operator=(const TPsdZipBlocks&) = delete;

    // A block of exactly Bytes left here (taken away), or nullptr.
    void* Take(size_t Bytes);
    // Keeps Block of Bytes (from malloc); false when it cannot, and the
    // caller frees it.
    bool Give(void* Block, size_t Bytes);

private:
    std::mutex FLock;
    std::vector<std::pair<size_t, void*>> FSpares;
};

// Reads one channel's rows from its bytes in File from the top down, a band
// of rows at a time, so that a layer can be drawn without planes of its own:
// only the rows asked for are decoded (rows above them are skipped, which for
// ZIP data means inflating them), and nothing but a ZIP stream's state is
// held between bands (rows that cannot be decoded where they go pass through
// a buffer of the thread's). Reads only the channel's own bytes and never
// raises: data that ends early, row counts past the data, a stream that does
// not inflate or an unknown compression give zero samples.
class TPsdChannelRows
{
public:
    // ZIP streams take their blocks from ZipBlocks (when given) and leave
    // them there.
    TPsdChannelRows(const quint8* File, qint64 FileSize, const TPsdFileChannel& Channel, int Depth,
                    TPsdZipBlocks* ZipBlocks = nullptr);
    ~TPsdChannelRows();
    TPsdChannelRows(const TPsdChannelRows&) = delete;
    TPsdChannelRows& operator=(const TPsdChannelRows&) = delete;

    // Decodes the rows of Target.Window, which lies inside the channel's
    // rectangle and below every row read before, into Target; every byte of
    // the window is written once.
    void Read(const TPsdRowsTarget& Target);

    // The channel's data is a ZIP stream (with or without prediction), whose
    // state a reader holds from one read to the next.
    static bool IsZip(const quint8* File, qint64 FileSize, const TPsdFileChannel& Channel);
    // What a reader kept from one read to the next holds at most: itself,
    // and for ZIP data zlib's inflate state and window.
    static constexpr qint64 KeptPlainBytes = 256;
    static constexpr qint64 KeptZipBytes = 40 * 1024 + KeptPlainBytes;

    // What the readers of this process hold now (their zlib blocks, also
    // those left for the next stream, and the readers themselves), and the
    // most they held at once since ResetPeakReaderBytes (thread-safe).
    static qint64 ReaderBytes();
    static qint64 PeakReaderBytes();
    static void ResetPeakReaderBytes();
    // The bytes every ZIP stream of this process has inflated so far
    // (thread-safe): what a composition decodes is counted by it.
    static qint64 InflatedBytes();

private:
    static voidpf ZipAlloc(voidpf Opaque, uInt Items, uInt Size);
    static void ZipFree(voidpf Opaque, voidpf Address);
    void ReadRaw(TPlaneSink& Sink);
    void ReadPackBits(TPlaneSink& Sink);
    void ReadZip(TPlaneSink& Sink);

    TPsdZipBlocks* FZipBlocks = nullptr;
    const quint8* FData = nullptr; // after the compression word
    const quint8* FEnd = nullptr;
    int FCompression = -1;
    qint64 FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0, FRowBytes = 0;
    int FBps = 1;
    qint64 FRow = 0;       // the next row of the rectangle the data stands at
    bool FEnded = false;   // no row from here on has data
    const quint8* FPackedRow = nullptr; // PackBits: where row FRow's bytes start
    qint64 FCountsAvailable = 0;
    z_stream FZip{};
    bool FZipOpen = false;
};

struct TPsdChannelDecoder
{
    // Fills the channel's plane from its bytes in File (ImageAdr, ImageLength):
    // a compression word, then the data. The plane covers CanvasRect. With
    // MayRefer (File outlives the channel) complete uncompressed 8-bit rows
    // wholly on the picture are used where they stand instead of being
    // copied. False, and no plane, when the memory for the plane cannot be
    // had.
    static bool Decode(const quint8* File, qint64 FileSize, TPsdFileChannel& Channel, int CanvasWidth,
                       int CanvasHeight, int Depth, bool MayRefer);
    // The same plane, made apart from the channel (which is left as it is):
    // null when the memory for it cannot be had. A channel without pixels on
    // the picture gives a plane of an empty rectangle.
    static std::unique_ptr<TPsdChannelPlane> DecodePlane(const quint8* File, qint64 FileSize,
                                                         const TPsdFileChannel& Channel, int CanvasWidth,
                                                         int CanvasHeight, int Depth, bool MayRefer);
    // Frees the plane.
    static void Unload(TPsdFileChannel& Channel);
    // The part of the channel's rectangle on a CanvasWidth x CanvasHeight
    // picture: what its plane covers; empty for a channel without pixels.
    static QRect CanvasRect(const TPsdFileChannel& Channel, int CanvasWidth, int CanvasHeight);
};
