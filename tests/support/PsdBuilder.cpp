/*
 * Builds Photoshop files byte by byte for tests: big-endian number helpers, channel encoders (raw,
 * PackBits, zlib, zlib over row differences), layer, group and thumbnail constructors, and
 * Builder::Build, which writes the header, color mode data, resources, the layer and mask section
 * and the merged picture in that order. While writing, Build records in Where the file offset at
 * which each part starts, so that a test can then overwrite a value there with PatchU16, PatchU32
 * or PatchBytes. Every Declared* field, when set, is written in place of the length the builder
 * measured.
 */
#include "support/PsdBuilder.h"

#include <QBuffer>
#include <QHash>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace psd {

QByteArray U16(quint16 v)
{
    QByteArray b(2, '\0');
    qToBigEndian<quint16>(v, b.data());
    return b;
}

QByteArray U32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian<quint32>(v, b.data());
    return b;
}

QByteArray I32(qint32 v) { return U32(quint32(v)); }

// Runs of 2 to 128 equal bytes become a header of 257 minus the run length and the byte; other
// bytes go out as literal stretches headed by their count minus one. Example: "ABBB" gives 0x00
// 'A', then 254 'B'.
QByteArray PackBitsRow(const QByteArray& Row)
{
    QByteArray out;
    const qsizetype n = Row.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype run = 1;
        // The cap of 128 keeps the run header at 129 or above.
        while (i + run < n && run < 128 && Row[i + run] == Row[i])
            ++run;
        if (run >= 2) {
            out += char(257 - run);
            out += Row[i];
            i += run;
            continue;
        }
        // A literal stretch up to the next pair of equal bytes.
        qsizetype len = 1;
        // A literal stretch stops before two equal bytes, so that the pair can start a run of its
        // own.
        while (i + len < n && len < 128 && !(i + len + 1 < n && Row[i + len] == Row[i + len + 1]))
            ++len;
        out += char(len - 1);
        out += Row.mid(i, len);
        i += len;
    }
    return out;
}

static QByteArray Deflate(const QByteArray& Data)
{
    // compressBound is zlib's upper bound for the output; compress2 writes the real size back into
    // size, to which the buffer is then cut.
    uLongf size = compressBound(uLong(Data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(Data.constData()),
              uLong(Data.size()), 6);
    out.resize(qsizetype(size));
    return out;
}

// Output starts with the 2-byte compression code. rowBytes is the width times the bytes per
// sample: 8 pixels at 16 bits make 16 bytes.
QByteArray EncodeChannel(const QByteArray& Samples, int Width, int Height, int Depth, int Compression)
{
    const qsizetype rowBytes = qsizetype(Width) * (Depth / 8);
    QByteArray out = U16(quint16(Compression));
    switch (Compression) {
    case Raw: out += Samples; break;
    // PackBits output is a table of 16-bit byte counts, one per row, followed by all packed rows.
    case PackBits: {
        QByteArray counts, rows;
        for (int y = 0; y < Height; ++y) {
            const QByteArray row = PackBitsRow(Samples.mid(y * rowBytes, rowBytes));
            counts += U16(quint16(row.size()));
            rows += row;
        }
        out += counts + rows;
        break;
    }
    case Zip: out += Deflate(Samples); break;
    // Differences are taken from the original samples in src, not from already changed ones, and
    // wrap around: samples 10 then 7 at 8 bits store 10 then 253. The first sample of each row
    // stays as it is.
    case ZipPredicted: {
        // Each sample minus the one before it in its row.
        QByteArray delta = Samples;
        for (int y = 0; y < Height; ++y) {
            auto* row = reinterpret_cast<uchar*>(delta.data()) + y * rowBytes;
            const auto* src = reinterpret_cast<const uchar*>(Samples.constData()) + y * rowBytes;
            if (Depth == 8) {
                for (qsizetype x = 1; x < rowBytes; ++x)
                    row[x] = uchar(src[x] - src[x - 1]);
            } else {
                // At 16 bits each big-endian sample pair is subtracted as one number, modulo
                // 65536.
                for (qsizetype x = 2; x + 1 < rowBytes; x += 2) {
                    const quint16 d = quint16(((src[x] << 8) | src[x + 1]) - ((src[x - 2] << 8) | src[x - 1]));
                    row[x] = uchar(d >> 8);
                    row[x + 1] = uchar(d);
                }
            }
        }
        out += Deflate(delta);
        break;
    }
    // An unknown compression code is written with the raw samples after it.
    default: out += Samples; break;
    }
    return out;
}

// Multiplying by 257 spreads 0..255 over 0..65535: 255 becomes 65535, 128 becomes 32896.
QByteArray Widen(const QByteArray& Samples8)
{
    QByteArray out;
    out.reserve(Samples8.size() * 2);
    for (char c : Samples8)
        out += U16(quint16(uchar(c) * 257));
    return out;
}

Block Luni(const QString& Name)
{
    // The count is in UTF-16 code units, each then written big-endian.
    QByteArray data = U32(quint32(Name.size()));
    for (QChar c : Name)
        data += U16(c.unicode());
    return Block{"8BIM", "luni", data, {}};
}

Block Lsct(quint32 Type, int Length)
{
    QByteArray data = U32(Type);
    // A Length below 4 keeps only the first bytes of Type; a longer one pads with zeros, so Length
    // 12 gives Type plus 8 zero bytes.
    if (Length < 4)
        data.truncate(Length);
    else
        data += QByteArray(Length - 4, '\0');
    return Block{"8BIM", "lsct", data, {}};
}

Layer PlaneLayer(const QRect& Rect, const QList<QPair<quint16, QByteArray>>& Planes, int Compression, int Depth,
                 const QByteArray& Name)
{
    Layer layer;
    layer.Top = Rect.top();
    layer.Left = Rect.left();
    // Bottom and Right are the edges just past the layer, from top plus height and left plus
    // width.
    layer.Bottom = Rect.top() + Rect.height();
    layer.Right = Rect.left() + Rect.width();
    layer.Name = Name;
    for (const auto& [id, samples] : Planes)
        layer.Channels.append(Channel{id, EncodeChannel(Depth == 16 ? Widen(samples) : samples, Rect.width(),
                                                        Rect.height(), Depth, Compression), {}});
    return layer;
}

Layer ImageLayer(const QImage& Image, int Left, int Top, int Compression, int Depth, const QByteArray& Name)
{
    const QImage img = Image.convertToFormat(QImage::Format_ARGB32);
    QByteArray r, g, b, a;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            r += char(qRed(line[x]));
            g += char(qGreen(line[x]));
            b += char(qBlue(line[x]));
            a += char(qAlpha(line[x]));
        }
    }
    QList<QPair<quint16, QByteArray>> planes;
    // The transparency plane, id 65535, is listed first and only when the given image has an alpha
    // channel; ids 0, 1 and 2 follow for red, green and blue.
    if (Image.hasAlphaChannel())
        planes.append({65535, a});
    planes.append({0, r});
    planes.append({1, g});
    planes.append({2, b});
    return PlaneLayer(QRect(Left, Top, img.width(), img.height()), planes, Compression, Depth, Name);
}

QList<Layer> Group(const QString& Name, const QList<Layer>& Children, bool Open)
{
    // A group's records carry no pixels: each of the four channels holds only the 2-byte
    // compression code 0.
    auto emptyRecord = [](const QByteArray& name, quint32 type, const QString& unicode) {
        Layer l;
        l.Name = name;
        for (quint16 id : {quint16(65535), quint16(0), quint16(1), quint16(2)})
            l.Channels.append(Channel{id, U16(0), {}});
        l.BlendKey = type == 3 ? "norm" : "pass";
        l.Blocks = {Luni(unicode), Lsct(type)};
        return l;
    };
    // The closing record, section type 3 with blend key "norm", comes first, then the children,
    // then the record naming the group, type 1 when open and 2 when closed, with blend key "pass".
    QList<Layer> out{emptyRecord("</Layer group>", 3, QStringLiteral("</Layer group>"))};
    out += Children;
    out += emptyRecord(Name.toUtf8(), Open ? 1 : 2, Name);
    return out;
}

Builder ManySmallLayers(QSize Canvas, int Count, QSize LayerSize, int Compression)
{
    Builder b;
    b.Width = quint32(Canvas.width());
    b.Height = quint32(Canvas.height());
    b.Channels = 4;
    // Ten 32-bit values, 40 bytes, in each layer's blending ranges once repeated five times.
    const QByteArray fullRange = U32(0x0000ffff) + U32(0x0000ffff);
    QList<Layer> group;
    for (int i = 0; i < Count; ++i) {
        QImage art(LayerSize, QImage::Format_ARGB32);
        art.fill(qRgba(i % 251, i % 13 * 19, 90, 255));
        // A soft edge, so that the alpha plane is not one value.
        for (int x = 0; x < LayerSize.width(); ++x)
            art.setPixel(x, 0, qRgba(i % 251, 40, 90, x * 255 / std::max(1, LayerSize.width() - 1)));
        const QByteArray name = "part " + QByteArray::number(i);
        // Positions step by 37 and 53 modulo the canvas size less half the layer size, so a layer
        // can stand up to half its size past the right or bottom edge.
        Layer l = ImageLayer(art, i * 37 % (Canvas.width() - LayerSize.width() / 2 + 1),
                             i * 53 % (Canvas.height() - LayerSize.height() / 2 + 1), Compression, 8, name);
        l.BlendingRanges = fullRange.repeated(5);
        l.Blocks = {Luni(QString::fromLatin1(name))};
        group << l;
        // Layers are put in groups of 100: Count 250 gives "parts 0" with layers 0 to 99, "parts
        // 1" with 100 to 199 and "parts 2" with 200 to 249.
        if (group.size() == 100 || i == Count - 1) {
            b.Layers += Group(QStringLiteral("parts %1").arg(i / 100), group);
            group.clear();
        }
    }
    return b;
}

Builder ShapesFile(const Shapes& S)
{
    Builder b;
    b.Width = quint32(S.Canvas.width());
    b.Height = quint32(S.Canvas.height());
    b.Channels = 4;
    b.Depth = quint16(S.Depth);
    // Each plane of one value is encoded once: thousands of layers share a
    // few dozen.
    QHash<int, QByteArray> encoded;
    const auto plane = [&](int Value) {
        auto it = encoded.find(Value);
        if (it == encoded.end()) {
            const QByteArray samples(qsizetype(S.Size.width()) * S.Size.height(), char(Value));
            it = encoded.insert(Value, EncodeChannel(S.Depth == 16 ? Widen(samples) : samples, S.Size.width(),
                                                     S.Size.height(), S.Depth, S.Compression));
        }
        return it.value();
    };
    for (int i = 0; i < S.Count; ++i) {
        // Positions repeat every Cycle layers; a Cycle below 1 counts as 1.
        const QPoint at = S.Origin + S.Step * (i % std::max(1, S.Cycle));
        Layer l;
        l.Left = at.x();
        l.Top = at.y();
        l.Right = at.x() + S.Size.width();
        l.Bottom = at.y() + S.Size.height();
        l.Name = "shape";
        // Alpha alternates 128 and 255, red takes 7 values, green 5 and blue 3, none shared
        // between channels, so the cache encodes at most 17 planes whatever Count is.
        l.Channels = {Channel{65535, plane(i % 2 ? 255 : 128), {}}, Channel{0, plane(i % 7 * 36), {}},
                      Channel{1, plane(i % 5 * 50 + 1), {}}, Channel{2, plane(i % 3 * 80 + 2), {}}};
        b.Layers << l;
    }
    return b;
}

Resource ThumbnailResource(const QImage& Image, std::optional<QSize> DeclaredSize)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    Image.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPEG");
    const QSize size = DeclaredSize.value_or(Image.size());
    // Rows of 24-bit pixels padded to whole 4-byte units: a width of 10 gives (240 + 31) / 32 * 4
    // = 32 bytes.
    const quint32 rowBytes = (quint32(size.width()) * 24 + 31) / 32 * 4;
    // Format 1, width, height, row bytes, total bytes, JPEG byte count, 24 bits per pixel and 1
    // plane, then the JPEG; DeclaredSize lets the declared size differ from the picture's.
    QByteArray data = U32(1) + U32(quint32(size.width())) + U32(quint32(size.height())) + U32(rowBytes)
                      + U32(rowBytes * quint32(size.height())) + U32(quint32(jpeg.size())) + U16(24) + U16(1) + jpeg;
    return Resource{"8BIM", 1036, {}, data, {}};
}

QList<qint64> Offsets::Boundaries() const
{
    QList<qint64> b{0, Version, Width, Depth, ColorMode, ColorModeData, Resources, LayerMask, LayerInfo, LayerCount};
    b += Records;
    b += ExtraData;
    b << ChannelDataStart;
    for (const auto& c : ChannelData)
        b += c;
    b << GlobalMask << GlobalBlocks << ImageData << End;
    // Sorted and deduplicated, so parts that start at the same offset, such as empty ones, appear
    // once.
    std::sort(b.begin(), b.end());
    b.erase(std::unique(b.begin(), b.end()), b.end());
    return b;
}

namespace {

// A length byte, the name, then zeros up to a multiple: "ab" with 4 gives 3 bytes padded to 4.
QByteArray PascalPadded(const QByteArray& Name, int Multiple)
{
    QByteArray out(1, char(Name.size()));
    out += Name;
    while (out.size() % Multiple)
        out += '\0';
    return out;
}

QByteArray BlockBytes(const Block& b)
{
    return b.Signature + b.Key + U32(b.DeclaredLength.value_or(quint32(b.Data.size()))) + b.Data;
}

// The layer information from its layer count on, with channel data; Base is
// the file offset at which it will stand.
QByteArray LayerInfoBody(const Builder& B, qint64 Base, Offsets& Where)
{
    // Records come first for every layer, then all channel data in the same layer and channel
    // order.
    Where.LayerCount = Base;
    const qint16 count = qint16(B.Layers.size());
    // NegativeCount writes the count as its negative 16-bit value.
    QByteArray out = U16(quint16(B.NegativeCount ? -count : count));
    for (const Layer& l : B.Layers) {
        Where.Records << Base + out.size();
        out += I32(l.Top) + I32(l.Left) + I32(l.Bottom) + I32(l.Right) + U16(quint16(l.Channels.size()));
        for (const Channel& c : l.Channels)
            out += U16(c.Id) + U32(c.DeclaredLength.value_or(quint32(c.Data.size())));
        Where.BlendSignatures << Base + out.size();
        out += l.BlendSignature + l.BlendKey + char(l.Opacity) + char(l.Clipping) + char(l.Flags) + '\0';
        // Mask, blending ranges, name padded to 4, blocks and ExtraTail follow one 32-bit length,
        // which DeclaredExtraLength can replace.
        QByteArray extra = U32(quint32(l.Mask.size())) + l.Mask + U32(quint32(l.BlendingRanges.size()))
                           + l.BlendingRanges + PascalPadded(l.Name, 4);
        for (const Block& b : l.Blocks)
            extra += BlockBytes(b);
        extra += l.ExtraTail;
        Where.ExtraData << Base + out.size();
        out += U32(l.DeclaredExtraLength.value_or(quint32(extra.size()))) + extra;
    }
    Where.ChannelDataStart = Base + out.size();
    for (const Layer& l : B.Layers) {
        QList<qint64> starts;
        for (const Channel& c : l.Channels) {
            starts << Base + out.size();
            out += c.Data;
        }
        Where.ChannelData << starts;
    }
    return out;
}

} // namespace

QByteArray Builder::Build()
{
    Where = Offsets();
    QByteArray f = Signature;
    Where.Version = f.size();
    // Version, six zero bytes, then the channel count; height is written before width.
    f += U16(Version) + QByteArray(6, '\0') + U16(Channels);
    Where.Height = f.size();
    f += U32(Height);
    Where.Width = f.size();
    f += U32(Width);
    Where.Depth = f.size();
    f += U16(Depth);
    Where.ColorMode = f.size();
    f += U16(ColorMode);

    Where.ColorModeData = f.size();
    f += U32(quint32(ColorModeData.size())) + ColorModeData;

    Where.Resources = f.size();
    QByteArray resources;
    for (const Resource& r : Resources) {
        resources += r.Signature + U16(r.Id) + PascalPadded(r.Name, 2)
                     + U32(r.DeclaredLength.value_or(quint32(r.Data.size()))) + r.Data;
        // Resource data of odd size gets one zero byte that its declared length leaves out.
        if (r.Data.size() & 1)
            resources += '\0';
    }
    f += U32(DeclaredResourcesLength.value_or(quint32(resources.size()))) + resources;

    Where.LayerMask = f.size();
    if (NoLayerMask) {
        f += U32(0);
    } else {
        QByteArray section;
        // The layer information begins after the section's own 4-byte length.
        Where.LayerInfo = f.size() + 4;
        QByteArray info;
        QByteArray lr16;
        if (InLr16) {
            // With InLr16 the layer information holds only a zero count and two padding bytes, and
            // the layers go into an "Lr16" block after the global mask.
            Where.LayerCount = Where.LayerInfo + 4;
            info = U16(0) + U16(0); // no layers here, padded to 4
        } else {
            info = LayerInfoBody(*this, Where.LayerInfo + 4, Where);
            if (info.size() & 1)
                info += '\0';
        }
        section += U32(DeclaredLayerInfoLength.value_or(quint32(info.size()))) + info;
        Where.GlobalMask = Where.LayerInfo + section.size();
        section += U32(quint32(GlobalMask.size())) + GlobalMask;
        Where.GlobalBlocks = Where.LayerInfo + section.size();
        if (InLr16) {
            // The 12 bytes skipped are the block's signature, key and length written before the
            // body.
            QByteArray body = LayerInfoBody(*this, Where.LayerInfo + section.size() + 12, Where);
            while (body.size() % 4)
                body += '\0';
            section += BlockBytes(Block{"8BIM", "Lr16", body, {}});
        }
        for (const Block& b : GlobalBlocks)
            section += BlockBytes(b);
        f += U32(DeclaredLayerMaskLength.value_or(quint32(section.size()))) + section;
    }

    // The merged picture: PackBits rows, of zeros for every channel unless
    // a picture is given (red, green, blue, then transparency, at 8 bits).
    Where.ImageData = f.size();
    // Height times Channels rows, each given its own entry in the count table.
    const qsizetype rows = qsizetype(Height) * Channels;
    f += U16(1);
    if (!Merged.isNull() && Depth == 8) {
        const QImage img = Merged.convertToFormat(QImage::Format_ARGB32);
        QByteArray counts, data;
        for (int c = 0; c < Channels; ++c)
            for (quint32 y = 0; y < Height; ++y) {
                QByteArray row(qsizetype(Width), '\0');
                if (int(y) < img.height())
                    for (quint32 x = 0; x < Width && int(x) < img.width(); ++x) {
                        const QRgb p = img.pixel(int(x), int(y));
                        // Channels 0 to 2 take red, green and blue; every further channel takes
                        // transparency. Rows or columns past the picture stay zero.
                        row[x] = char(c == 0 ? qRed(p) : c == 1 ? qGreen(p) : c == 2 ? qBlue(p) : qAlpha(p));
                    }
                const QByteArray packed = PackBitsRow(row);
                counts += U16(quint16(packed.size()));
                data += packed;
            }
        f += counts + data;
    } else {
        // Without a usable picture one packed zero row, Width times bytes per sample long, is
        // repeated for every row.
        const QByteArray zeroRow = PackBitsRow(QByteArray(qsizetype(Width) * (Depth / 8), '\0'));
        for (qsizetype i = 0; i < rows; ++i)
            f += U16(quint16(zeroRow.size()));
        for (qsizetype i = 0; i < rows; ++i)
            f += zeroRow;
    }
    Where.End = f.size();
    return f;
}

void PatchU16(QByteArray& File, qint64 Offset, quint16 Value) { PatchBytes(File, Offset, U16(Value)); }
void PatchU32(QByteArray& File, qint64 Offset, quint32 Value) { PatchBytes(File, Offset, U32(Value)); }
// Bytes.size() bytes at Offset are replaced by as many, so a patch inside the file keeps its
// length and every offset in Where.
void PatchBytes(QByteArray& File, qint64 Offset, const QByteArray& Bytes) { File.replace(Offset, Bytes.size(), Bytes); }

} // namespace psd
