#pragma once
// Decoding of one channel's pixel data: raw, PackBits, ZIP and ZIP with
// prediction, at 8 or 16 bits per sample (16-bit samples become the nearest
// 8-bit value).
#include "character/psd/PsdFileLayer.h"

#include <QByteArray>

class TPlaneSink;

struct TPsdChannelDecoder
{
    // Fills the channel's plane from its bytes in File (ImageAdr, ImageLength):
    // a compression word, then the data. The plane covers the part of the
    // channel's rectangle on a CanvasWidth x CanvasHeight picture. Reads only
    // the channel's own bytes and never raises: data that ends early, row
    // counts past the data, a stream that does not inflate or an unknown
    // compression leave the rest of the plane zero. With MayRefer (File
    // outlives the channel) complete uncompressed 8-bit rows wholly on the
    // picture are used where they stand instead of being copied. False, and
    // no plane, when the memory for the plane cannot be had.
    static bool Decode(const quint8* File, qint64 FileSize, TPsdFileChannel& Channel, int CanvasWidth,
                       int CanvasHeight, int Depth, bool MayRefer);
    // Frees the plane.
    static void Unload(TPsdFileChannel& Channel);

private:
    static void DecodeInto(const quint8* File, qint64 FileSize, const TPsdFileChannel& Channel, int Depth,
                           TPlaneSink& Sink);
};
