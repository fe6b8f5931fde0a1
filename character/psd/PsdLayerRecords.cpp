#include "character/psd/PsdLayerRecords.h"

#include <QVarLengthArray>

#include <cstdlib>
#include <memory>

namespace {

bool IsBlockSignature(const QByteArray& Signature) { return Signature == "8BIM" || Signature == "8B64"; }

// Signature, key and length of a block.
constexpr qint64 BlockHeaderSize = 12;

} // namespace

void TPsdLayerRecordReader::ReadLayerAndMask(TFileStreamBuf& Stream, int Depth, TPsdLayerSection& Section)
{
    Section.LayerMaskLength = quint32(Stream.ReadBin(4));
    if (Section.LayerMaskLength == 0)
        return; // a picture without layers
    // A section the file ends in is read as far as the file goes: what is
    // there tells a file cut short from a length that is wrong.
    const qint64 sectionEnd = Stream.DeclaredEnd(Section.LayerMaskLength);
    TStreamLimit limit(Stream, sectionEnd);
    Section.LayerLength = quint32(Stream.ReadBin(4));
    const qint64 infoEnd = Stream.DeclaredEnd(Section.LayerLength);
    if (Section.LayerLength > 0)
        ReadLayerInfo(Stream, Section, infoEnd);
    Stream.SeekSectionEnd(infoEnd);
    if (Section.Layers.Count() == 0 && Depth == 16) {
        qint64 begin = 0, end = 0;
        if (FindLr16(Stream, begin, end)) {
            Stream.Seek(begin);
            ReadLayerInfo(Stream, Section, end);
        }
    }
    Stream.SeekSectionEnd(sectionEnd);
}

bool TPsdLayerRecordReader::FindLr16(TFileStreamBuf& Stream, qint64& Begin, qint64& End)
{
    try {
        const quint32 maskLength = quint32(Stream.ReadBin(4));
        Stream.Seek(Stream.SectionEnd(maskLength));
        while (Stream.Left() >= BlockHeaderSize) {
            if (!IsBlockSignature(Stream.ReadStr(4)))
                return false;
            const QByteArray key = Stream.ReadStr(4);
            const quint32 length = quint32(Stream.ReadBin(4));
            const qint64 end = Stream.SectionEnd(length);
            if (key == "Lr16") {
                Begin = Stream.Position();
                End = end;
                return true;
            }
            Stream.Seek(end);
        }
    } catch (const EPsdFileError&) {
        // Damaged global blocks: there is no "Lr16" to read.
    }
    return false;
}

void TPsdLayerRecordReader::ReadLayerInfo(TFileStreamBuf& Stream, TPsdLayerSection& Section, qint64 End)
{
    TStreamLimit limit(Stream, End);
    const qint16 count = qint16(quint16(Stream.ReadBin(2)));
    Section.LayerCount = std::abs(qint32(count));
    TPsdFileLayers layers;
    for (int i = 0; i < Section.LayerCount; ++i)
        layers.Add(ReadRecord(Stream, i));

    // The channel data follows the records, channel after channel in record
    // order; each channel must lie inside the file. Unless the file was cut
    // inside the layer section, that section lies inside the file by its own
    // length: channels that pass the file's end have lengths that make no
    // sense.
    qint64 address = Stream.Position();
    for (TPsdFileLayer* layer : layers)
        for (TPsdFileChannel* channel : layer->FChannels) {
            if (qint64(channel->FImageLength) > Stream.Size() - address)
                throw EPsdFileError("Read beyond end of buffer",
                                    Stream.InCutSection() ? TReadFault::CutShort : TReadFault::Damaged);
            channel->FImageAdr = address;
            address += channel->FImageLength;
        }

    layers.SetOwnsObjects(false);
    for (TPsdFileLayer* layer : layers) {
        layer->FIndex = Section.Layers.Count();
        Section.Layers.Add(layer);
    }
}

TPsdFileLayer* TPsdLayerRecordReader::ReadRecord(TFileStreamBuf& Stream, int Index)
{
    auto layer = std::make_unique<TPsdFileLayer>();
    const qint32 top = qint32(Stream.ReadBin(4));
    const qint32 left = qint32(Stream.ReadBin(4));
    const qint32 bottom = qint32(Stream.ReadBin(4));
    const qint32 right = qint32(Stream.ReadBin(4));
    layer->FChannelCount = quint16(Stream.ReadBin(2));
    // Each channel's identifier and length, read before the channels are
    // made: their count is then one that the file's bytes held.
    struct TChannelInfo
    {
        quint16 Mode;
        quint32 Length;
    };
    QVarLengthArray<TChannelInfo, 8> infos;
    for (int i = 0; i < layer->FChannelCount; ++i) {
        const quint16 mode = quint16(Stream.ReadBin(2));
        const quint32 length = quint32(Stream.ReadBin(4));
        infos.append({mode, length});
    }
    layer->FChannels.Reset(int(infos.size()));
    for (int i = 0; i < infos.size(); ++i) {
        TPsdFileChannel* channel = layer->FChannels[i];
        channel->FMode = infos[i].Mode;
        channel->FColorType = PsdColorTypeOf(infos[i].Mode);
        channel->FImageLength = infos[i].Length;
        channel->FTop = top;
        channel->FLeft = left;
        channel->FBottom = bottom;
        channel->FRight = right;
    }

    // Without this block's signature nothing tells where the record ends.
    if (Stream.ReadStr(4) != "8BIM")
        throw EPsdFileError(QStringLiteral("Invalid layer record %1").arg(Index));
    layer->FBlendMode = PsdBlendTypeOfKey(Stream.ReadStr(4));
    layer->FTransParent = Stream.ReadByte();
    layer->FClipping = Stream.ReadByte();
    layer->FFlag = Stream.ReadByte();
    Stream.ReadByte(); // filler
    const quint32 extraLength = quint32(Stream.ReadBin(4));
    const qint64 extraEnd = Stream.SectionEnd(extraLength);
    {
        TStreamLimit limit(Stream, extraEnd);
        try {
            ReadExtraData(Stream, *layer);
        } catch (const EPsdFileError&) {
            // Damage inside the extra data ends this record's reading; the
            // next record starts at the extra data's end all the same.
        }
    }
    Stream.Seek(extraEnd);
    return layer.release();
}

void TPsdLayerRecordReader::ReadExtraData(TFileStreamBuf& Stream, TPsdFileLayer& Layer)
{
    // Layer mask: its first 16 bytes are the user-mask channel's rectangle.
    const quint32 maskLength = quint32(Stream.ReadBin(4));
    const qint64 maskEnd = Stream.SectionEnd(maskLength);
    if (maskLength >= 16) {
        const qint32 top = qint32(Stream.ReadBin(4));
        const qint32 left = qint32(Stream.ReadBin(4));
        const qint32 bottom = qint32(Stream.ReadBin(4));
        const qint32 right = qint32(Stream.ReadBin(4));
        const int index = Layer.FChannels.IndexOfColorType(TPsdFileColorType::ctMask);
        if (index >= 0) {
            TPsdFileChannel* mask = Layer.FChannels[index];
            mask->FTop = top;
            mask->FLeft = left;
            mask->FBottom = bottom;
            mask->FRight = right;
        }
    }
    Stream.Seek(maskEnd);

    // Blending ranges: the grey pair, then one pair per channel.
    const quint32 rangesLength = quint32(Stream.ReadBin(4));
    const qint64 rangesEnd = Stream.SectionEnd(rangesLength);
    // The length lies inside the record (rangesEnd is checked): the pairs
    // can be made before they are read.
    Layer.FBlends.Reset(rangesLength / 8 > 1 ? int(rangesLength / 8 - 1) : 0);
    for (quint32 i = 0; i < rangesLength / 8; ++i) {
        TPsdFileBlend* blend = i == 0 ? &Layer.FBlendGlay : Layer.FBlends[int(i - 1)];
        blend->FSource = quint32(Stream.ReadBin(4));
        blend->FAddress = quint32(Stream.ReadBin(4));
    }
    Stream.Seek(rangesEnd);

    Layer.FNameShifJis = Stream.ReadStrPascal(Stream.ReadByte());

    while (Stream.Left() >= BlockHeaderSize) {
        if (!IsBlockSignature(Stream.ReadStr(4)))
            return;
        const QByteArray key = Stream.ReadStr(4);
        const qint64 lengthPos = Stream.Position();
        const quint32 length = quint32(Stream.ReadBin(4));
        const qint64 blockEnd = Stream.SectionEnd(length);
        try {
            ReadBlock(Stream, Layer, key, lengthPos, blockEnd);
        } catch (const EPsdFileError&) {
            // A block too short for its content is skipped by its length.
        }
        Stream.Seek(blockEnd);
    }
}

void TPsdLayerRecordReader::ReadBlock(TFileStreamBuf& Stream, TPsdFileLayer& Layer, const QByteArray& Key,
                                      qint64 LengthPos, qint64 End)
{
    if (Key == "luni") {
        // The Unicode string's reader takes the block length as its own.
        Stream.Seek(LengthPos);
        TStreamLimit limit(Stream, End);
        Layer.FNameUnicode = Stream.ReadStrUnicodeSizeLenData();
    } else if (Key == "lsct") {
        TStreamLimit limit(Stream, End);
        Layer.FLayerType = qint32(Stream.ReadBin(4));
    }
}
