#pragma once
// The layer-and-mask section: the layer information (signed layer count,
// layer records, channel data), the global layer mask and the global
// additional blocks, of which "Lr16" holds the layer information of 16-bit
// pictures.
#include "character/psd/FileStreamBuf.h"
#include "character/psd/PsdFileLayer.h"

// What the section holds: its lengths and the layers, bottom first, each
// channel knowing where its data lies in the reader's bytes.
struct TPsdLayerSection
{
    quint32 LayerMaskLength = 0;
    quint32 LayerLength = 0;
    qint32 LayerCount = 0;
    TPsdFileLayers Layers;
};

struct TPsdLayerRecordReader
{
    // Reads the section from its length on into Section, for a picture of
    // Depth bits per sample. Damage that leaves no known end for what
    // follows raises EPsdFileError; a damaged block inside a record ends that
    // record's blocks only.
    static void ReadLayerAndMask(TFileStreamBuf& Stream, int Depth, TPsdLayerSection& Section);

private:
    // The layer information from its layer count on, ending at End.
    static void ReadLayerInfo(TFileStreamBuf& Stream, TPsdLayerSection& Section, qint64 End);
    static TPsdFileLayer* ReadRecord(TFileStreamBuf& Stream, int Index);
    static void ReadExtraData(TFileStreamBuf& Stream, TPsdFileLayer& Layer);
    static void ReadBlock(TFileStreamBuf& Stream, TPsdFileLayer& Layer, const QByteArray& Key, qint64 LengthPos,
                          qint64 End);
    // The range of the global "Lr16" block after the layer information, or
    // an empty range when there is none.
    static bool FindLr16(TFileStreamBuf& Stream, qint64& Begin, qint64& End);
};
