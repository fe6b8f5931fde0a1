#include "platform/GifImage.h"


#include <unordered_map>

namespace platform {

namespace {

// Collects variable-width codes, least significant bit first, into the
// 255-byte sub-blocks of GIF image data.
class TGifCodeWriter
{
public:
    explicit TGifCodeWriter(QByteArray& Out) : FOut(Out) {}

    void Write(quint32 Code, int Bits)
    {
        FAccum |= quint64(Code) << FCount;
        FCount += Bits;
        while (FCount >= 8) {
            PutByte(char(FAccum & 0xFF));
            FAccum >>= 8;
            FCount -= 8;
        }
    }

    void Finish()
    {
        if (FCount > 0)
            PutByte(char(FAccum & 0xFF));
        FAccum = 0;
        FCount = 0;
        FlushBlock();
        FOut.append('\0'); // block terminator
    }

private:
    void PutByte(char Byte)
    {
        FBlock.append(Byte);
        if (FBlock.size() == 255)
            FlushBlock();
    }

    void FlushBlock()
    {
        if (FBlock.isEmpty())
            return;
        FOut.append(char(FBlock.size()));
        FOut.append(FBlock);
        FBlock.clear();
    }

    QByteArray& FOut;
    QByteArray FBlock;
    quint64 FAccum = 0;
    int FCount = 0;
};

void PutWord(QByteArray& Out, int Value)
{
    Out.append(char(Value & 0xFF));
    Out.append(char((Value >> 8) & 0xFF));
}

} // namespace

QByteArray EncodeGifImage(const QImage& Image)
{
    if (Image.isNull() || Image.width() > 0xFFFF || Image.height() > 0xFFFF)
        return QByteArray();
    // Opaque colours first, so that the palette holds no alpha.
    const QImage indexed =
        Image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8, Qt::AutoColor);
    if (indexed.isNull())
        return QByteArray();
    QList<QRgb> palette = indexed.colorTable();
    palette.resize(256, qRgb(0, 0, 0));

    QByteArray out("GIF89a");
    PutWord(out, indexed.width());
    PutWord(out, indexed.height());
    out.append(char(0xF7)); // global colour table of 256 entries, 8 bits per primary
    out.append('\0');       // background colour index
    out.append('\0');       // pixel aspect ratio
    for (QRgb c : palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(',');
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, indexed.width());
    PutWord(out, indexed.height());
    out.append('\0'); // no local colour table, not interlaced

    constexpr int MinCodeSize = 8;
    constexpr quint32 ClearCode = 1u << MinCodeSize;
    constexpr quint32 EndCode = ClearCode + 1;
    constexpr quint32 MaxCode = 4095;
    out.append(char(MinCodeSize));

    TGifCodeWriter writer(out);
    std::unordered_map<quint32, quint32> dictionary;
    dictionary.reserve(4096);
    int codeSize = MinCodeSize + 1;
    quint32 lastCode = EndCode; // the last code given to a string
    writer.Write(ClearCode, codeSize);

    bool havePrefix = false;
    quint32 prefix = 0;
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* row = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            const quint32 k = row[x];
            if (!havePrefix) {
                prefix = k;
                havePrefix = true;
                continue;
            }
            const quint32 key = (prefix << 8) | k;
            const auto found = dictionary.find(key);
            if (found != dictionary.end()) {
                prefix = found->second;
                continue;
            }
            writer.Write(prefix, codeSize);
            dictionary.emplace(key, ++lastCode);
            // The reader learns each string one code later than the writer,
            // so the width grows once the newest code no longer fits.
            if (lastCode >= (1u << codeSize) && codeSize < 12)
                ++codeSize;
            if (lastCode == MaxCode) {
                writer.Write(ClearCode, codeSize);
                dictionary.clear();
                codeSize = MinCodeSize + 1;
                lastCode = EndCode;
            }
            prefix = k;
        }
    }
    if (havePrefix)
        writer.Write(prefix, codeSize);
    writer.Write(EndCode, codeSize);
    writer.Finish();
    out.append(';');
    return out;
}

} // namespace platform
