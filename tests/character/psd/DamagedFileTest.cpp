// Damaged files: each ends as decided (a fixed message, or the layers that
// still read) and never reads outside the file's bytes. This table also runs
// under AddressSanitizer (psd_asan_tests).
#include "PsdFixture.h"
#include "support/RandomBytes.h"

#include <QLoggingCategory>

#include <functional>
#include <optional>

namespace {

using psd::Block;
using psd::Builder;

// Every case starts from this one file: a 16 x 8 picture with two resources, the thumbnail last,
// and three solid layers a, b and c written with PackBits, raw and ZIP channels. Cases index
// Resources[1] and Layers[0..2] against it.
Builder BaseFile()
{
    QImage thumb(6, 4, QImage::Format_RGB32);
    thumb.fill(Qt::green);
    Builder b;
    b.Width = 16;
    b.Height = 8;
    b.Resources = {psd::Resource{"8BIM", 1005, "r", QByteArray(3, 'a'), {}}, psd::ThumbnailResource(thumb)};
    // Layer c spans x -3 to 26 and y 4 to 12, past the left, right and bottom edges of the 16 x 8
    // picture, so its channels must be clipped when decoded.
    b.Layers = {SolidLayer("a", QRect(0, 0, 5, 4), psd::PackBits), SolidLayer("b", QRect(2, 1, 6, 5), psd::Raw),
                SolidLayer("c", QRect(-3, 4, 30, 9), psd::Zip)};
    return b;
}

// Decodes every layer; a damaged file must not make this read outside the
// kept bytes or raise.
void DecodeAll(TPSDImage& Image)
{
    // Runs after failed loads too, over whatever layers were kept. Each plane holds only the part
    // on the picture, so no channel may exceed Width x Height bytes, which is 128 for the base
    // file.
    for (TPsdFileLayer* layer : Image.Layers()) {
        layer->LoadImage();
        for (const TPsdFileChannel* c : layer->Channels())
            EXPECT_LE(c->Plane().size(), qsizetype(Image.Width()) * Image.Height());
    }
}

// One damage per row. Prepare changes the Builder before Build, and Patch overwrites the built
// bytes at offsets Build recorded in Where; either may be empty and is then skipped.
struct DamageCase
{
    const char* Name;
    std::function<void(Builder&)> Prepare;              // before building
    std::function<void(QByteArray&, const psd::Offsets&)> Patch; // after building
    // Compared with Load's return. The wrong-signature row expects empty here and checks its
    // message through LoadError in Check instead.
    QString Error;                                      // the load's message, or empty
    QStringList Names;                                  // the layers read when it loads
    std::function<void(TPSDImage&)> Check;              // anything further
};

// The base file's layer names in file order, expected whenever the damage leaves every layer
// readable.
const QStringList abc{"a", "b", "c"};

bool HasThumbnail(TPSDImage& image) { return !image.BitmapThumbnail()->isNull(); }

TEST_F(PsdFileTest, DamagedFilesEndAsDecided)
{
    // Builds a Patch that writes v at whichever offset the member pointer selects in the Offsets
    // Build filled, so one helper serves Version, Depth, ColorMode and the size fields.
    auto patch16 = [](qint64 psd::Offsets::*Field, quint16 v) {
        return [=](QByteArray& f, const psd::Offsets& w) { psd::PatchU16(f, w.*Field, v); };
    };
    auto patch32 = [](qint64 psd::Offsets::*Field, quint32 v) {
        return [=](QByteArray& f, const psd::Offsets& w) { psd::PatchU32(f, w.*Field, v); };
    };
    // Puts an unknown block signature ahead of a valid unicode-name block. The row still expects
    // the name b, so neither "hidden" nor "never" becomes the layer's name.
    auto unknownSignature = [](QList<Block>& blocks) {
        blocks = {Block{"8BXX", "luni", psd::Luni("hidden").Data, {}}, psd::Luni("never")};
    };
    // Header values that are not read end with a fixed message and no layers. Damage to a record's
    // rectangle, mask, blocks or to the resources leaves all three layers. A length reaching past
    // its section or the file ends with the read-beyond message.
    const DamageCase cases[] = {
        {"wrong signature", {}, [](QByteArray& f, const psd::Offsets&) { psd::PatchBytes(f, 0, "8BPX"); }, "", {},
         [](TPSDImage& i) { EXPECT_EQ(i.LoadError(), QStringLiteral("PSDファイルではありません")); }},
        {"version 2", {}, patch16(&psd::Offsets::Version, 2), "Unsupported PSD version 2", {}, {}},
        {"depth 1", {}, patch16(&psd::Offsets::Depth, 1), "Unsupported PSD depth 1", {}, {}},
        {"depth 32", {}, patch16(&psd::Offsets::Depth, 32), "Unsupported PSD depth 32", {}, {}},
        {"bitmap mode", {}, patch16(&psd::Offsets::ColorMode, 1), "Unsupported PSD colour mode 1", {}, {}},
        {"CMYK mode", {}, patch16(&psd::Offsets::ColorMode, 4), "Unsupported PSD colour mode 4", {}, {}},
        {"Lab mode", {}, patch16(&psd::Offsets::ColorMode, 9), "Unsupported PSD colour mode 9", {}, {}},
        {"width 0", {}, patch32(&psd::Offsets::Width, 0), "Unsupported PSD size 0 x 8", {}, {}},
        {"width 30001", {}, patch32(&psd::Offsets::Width, 30001), "Unsupported PSD size 30001 x 8", {}, {}},
        {"height 40000", {}, patch32(&psd::Offsets::Height, 40000), "Unsupported PSD size 16 x 40000", {}, {}},
        {"negative rectangle", [](Builder& b) { std::swap(b.Layers[1].Left, b.Layers[1].Right); }, {}, "", abc,
         [](TPSDImage& i) {
             // Swapping Left and Right makes b's width negative and its plane stays empty, while
             // c, read after it, still decodes: the bad rectangle shifts no later reading.
             EXPECT_LT(i.Layers()[1]->Channels()[0]->Width(), 0);
             EXPECT_TRUE(i.Layers()[1]->Channels()[0]->Plane().isEmpty());
             EXPECT_FALSE(i.Layers()[2]->Channels()[0]->Plane().isEmpty());
         }},
        {"40,000-wide rectangle", [](Builder& b) { b.Layers[1].Right = b.Layers[1].Left + 40000; }, {}, "", abc,
         [](TPSDImage& i) { EXPECT_TRUE(i.Layers()[1]->Channels()[0]->Plane().isEmpty()); }},
        {"mask length 4", [](Builder& b) { b.Layers[0].Mask = QByteArray(4, '\1'); }, {}, "", abc, {}},
        {"8BXX block in a record",
         [&](Builder& b) { unknownSignature(b.Layers[1].Blocks); b.Layers[1].Name = "b"; }, {}, "", abc, {}},
        {"block passing the extra data",
         [](Builder& b) { b.Layers[1].Blocks = {Block{"8BIM", "luni", psd::Luni("x").Data, 4000}}; }, {}, "", abc,
         {}},
        {"extra data passing the layer information", [](Builder& b) { b.Layers[1].DeclaredExtraLength = 100000; },
         {}, "Read beyond end of buffer", {}, {}},
        {"blend-mode signature", [](Builder& b) { b.Layers[2].BlendSignature = "MIB8"; }, {},
         "Invalid layer record 2", {}, {}},
        {"bad resource signature", [](Builder& b) { b.Resources[0].Signature = "8BIX"; }, {}, "", abc,
         [](TPSDImage& i) { EXPECT_FALSE(HasThumbnail(i)); }},
        {"resource passing its section", [](Builder& b) { b.Resources[1].DeclaredLength = 1u << 30; }, {}, "", abc,
         [](TPSDImage& i) { EXPECT_FALSE(HasThumbnail(i)); }},
        {"5,000 x 5,000 thumbnail",
         [](Builder& b) {
             // The resource states 5000 x 5000 over a 16 x 16 JPEG. The load goes on and every
             // layer reads, but no thumbnail is shown.
             QImage big(16, 16, QImage::Format_RGB32);
             big.fill(Qt::red);
             b.Resources[1] = psd::ThumbnailResource(big, QSize(5000, 5000));
         },
         {}, "", abc, [](TPSDImage& i) { EXPECT_FALSE(HasThumbnail(i)); }},
        {"thumbnail JPEG of 2,000 x 2,000",
         [](Builder& b) {
             // The reverse mismatch: a 2000 x 2000 JPEG under a stated 20 x 20, again with no
             // thumbnail and all three layers.
             QImage big(2000, 2000, QImage::Format_RGB32);
             big.fill(Qt::red);
             b.Resources[1] = psd::ThumbnailResource(big, QSize(20, 20));
         },
         {}, "", abc, [](TPSDImage& i) { EXPECT_FALSE(HasThumbnail(i)); }},
        {"channels of length 0 and 1",
         [](Builder& b) {
             // Lengths 0 and 1 cannot even hold the two-byte compression word, so both planes stay
             // all zero.
             b.Layers[0].Channels[1].Data.clear();
             b.Layers[0].Channels[2].Data = QByteArray(1, '\0');
         },
         {}, "", abc,
         [](TPSDImage& i) {
             // 20 bytes is layer a's 5 x 4 area, which lies wholly on the picture. Channel 3 still
             // decoding to its fill shows the short channels did not shift the data read after
             // them.
             EXPECT_EQ(i.Layers()[0]->Channels()[1]->Plane(), QByteArray(20, '\0'));
             EXPECT_EQ(i.Layers()[0]->Channels()[2]->Plane(), QByteArray(20, '\0'));
             EXPECT_EQ(i.Layers()[0]->Channels()[3]->Plane(), QByteArray(20, '\x1e'));
         }},
        {"channel data past the end", [](Builder& b) { b.Layers[2].Channels[3].DeclaredLength = 1000000; }, {},
         "Read beyond end of buffer", {}, {}},
        {"layer-and-mask length 0", [](Builder& b) { b.NoLayerMask = true; }, {}, "", {},
         [](TPSDImage& i) {
             // With no layer-and-mask section the header still reads: the size is 16 x 8, there is
             // no error and there are no layers.
             EXPECT_EQ(i.Width(), 16);
             EXPECT_EQ(i.Height(), 8);
             EXPECT_EQ(i.LoadError(), QString());
         }},
        {"layer information passing its section", [](Builder& b) { b.DeclaredLayerInfoLength = 1u << 20; }, {},
         "Read beyond end of buffer", {}, {}},
        {"layer-and-mask section passing the file", [](Builder& b) { b.DeclaredLayerMaskLength = 1u << 30; }, {},
         "Read beyond end of buffer", {}, {}},
        {"resources passing the file", [](Builder& b) { b.DeclaredResourcesLength = 0xFFFFFFFFu; }, {},
         "Read beyond end of buffer", {}, {}},
        {"colour-mode data passing the file", {}, patch32(&psd::Offsets::ColorModeData, 0x7FFFFFFFu),
         "Read beyond end of buffer", {}, {}},
        {"channel count beyond the record", {},
         [](QByteArray& f, const psd::Offsets& w) { psd::PatchU16(f, w.Records[2] + 16, 0xFFFF); },
         "Read beyond end of buffer", {}, {}},
        {"damaged global blocks of a 16-bit file",
         [](Builder& b) {
             // Depth and InLr16 are set before Build so Where.GlobalMask points at this 16-bit
             // file's field. The oversized length written there gives no error and no layer names.
             b.Depth = 16;
             b.InLr16 = true;
         },
         patch32(&psd::Offsets::GlobalMask, 0x10000000u), "", {}, {}},
    };
    // Each case rebuilds from BaseFile so no damage leaks into the next. Patch must follow Build
    // because it needs the offsets Build stores in b.Where.
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Builder b = BaseFile();
        if (c.Prepare)
            c.Prepare(b);
        QByteArray file = b.Build();
        if (c.Patch)
            c.Patch(file, b.Where);
        TPSDImage image;
        // The message and the names are checked first, and DecodeAll then runs even when the load
        // failed.
        EXPECT_EQ(Load(image, file), c.Error);
        EXPECT_EQ(Names(image), c.Names);
        DecodeAll(image);
        if (c.Check)
            c.Check(image);
    }
}

// The fault a load of Bytes raised; nothing when it raised none.
std::optional<TReadFault> LoadFault(const QString& Path)
{
    // Failure counts here only as an EPsdFileError carrying its fault; any other exception leaves
    // this function.
    TPSDImage image;
    try {
        image.LoadFromFile(Path);
    } catch (const EPsdFileError& e) {
        return e.Fault();
    }
    return std::nullopt;
}

// What is wrong with a file is what the user is told: a file that ends
// before its sections do, wherever it was cut, is a file cut short; bytes
// wrong inside a file whose length is whole - random bytes over it, bytes
// inserted into it, a length changed in place, however far its number
// reaches - and a header value the format never gives are damage; a depth
// or colour mode of the format that this tool does not read is named as
// such.
TEST_F(PsdFileTest, WhatIsWrongWithAFileIsItsFault)
{
    // base stays unbuilt and built is a copy, so Build can fill Where without touching base. The
    // other builders also copy base, so each one differs only in what it sets.
    const Builder base = BaseFile();
    Builder built = base;
    const QByteArray file = built.Build();
    const psd::Offsets where = built.Where;
    // Overwrites [From, To) with bytes from Seed, keeping the length whole, so the result must
    // read as damage rather than as a file cut short. The seed makes each case repeat.
    const auto over = [&](qint64 From, qint64 To, quint32 Seed) {
        QByteArray f = file;
        psd::PatchBytes(f, From, RandomBytes(To - From, Seed));
        return f;
    };
    // Lengthens the file by Count seeded bytes at At, moving every later section while the lengths
    // stay as written; the result is expected to be damage.
    const auto inserted = [&](qint64 At, qsizetype Count, quint32 Seed) {
        QByteArray f = file;
        f.insert(At, RandomBytes(Count, Seed));
        return f;
    };
    // The thumbnail's JPEG, the last resource.
    const qint64 jpeg = file.indexOf("\xff\xd8\xff");
    // Global blocks after the layers, and a 16-bit file whose layers are in
    // one of them.
    Builder withBlocks = base;
    // Each block is a 12-byte header (signature, key, length) before its data, so Patt ends 52
    // bytes in. A cut at +52 therefore falls between the blocks and one at +70 falls inside Txt2.
    withBlocks.GlobalBlocks = {Block{"8BIM", "Patt", QByteArray(40, '\0'), {}},
                               Block{"8BIM", "Txt2", QByteArray(30, 'x'), {}}};
    const QByteArray blocks = withBlocks.Build();
    Builder deep = base;
    deep.Depth = 16;
    deep.InLr16 = true;
    const QByteArray lr16 = deep.Build();
    // Copies the base file with one 16- or 32-bit field set, for header values and lengths.
    const auto field16 = [&](qint64 At, quint16 Value) {
        QByteArray f = file;
        psd::PatchU16(f, At, Value);
        return f;
    };
    const auto field32 = [&](qint64 At, quint32 Value) {
        QByteArray f = file;
        psd::PatchU32(f, At, Value);
        return f;
    };
    // Header values split in two. Version 2, depth 32 and colour modes 1, 2 and 4 exist in the
    // format but are not read, so they are named as unsupported; version 7, depths 0 and 12 and
    // colour modes 5 and 300 are damage.
    const struct
    {
        const char* Why;
        QByteArray Bytes;
        TReadFault Fault;
    } cases[] = {
        {"an empty file", QByteArray(), TReadFault::Empty},
        {"the signature's start alone", "8BP", TReadFault::CutShort},
        {"cut inside the header", file.left(where.Depth), TReadFault::CutShort},
        {"cut inside the resources", file.left(where.Resources + 20), TReadFault::CutShort},
        {"cut inside a layer record", file.left(where.Records.value(1) + 10), TReadFault::CutShort},
        {"cut inside the channel data", file.left(where.ChannelDataStart + 30), TReadFault::CutShort},
        {"cut inside the last channel", file.left(where.GlobalMask - 3), TReadFault::CutShort},
        {"cut inside the global layer mask's length", blocks.left(withBlocks.Where.GlobalMask + 2),
         TReadFault::CutShort},
        {"cut between the global blocks", blocks.left(withBlocks.Where.GlobalBlocks + 52), TReadFault::CutShort},
        {"cut inside a global block", blocks.left(withBlocks.Where.GlobalBlocks + 70), TReadFault::CutShort},
        {"cut inside the records of a 16-bit file", lr16.left(deep.Where.Records.value(1) + 10),
         TReadFault::CutShort},
        {"cut inside the channels of a 16-bit file", lr16.left(deep.Where.ChannelDataStart + 30),
         TReadFault::CutShort},
        {"bytes inserted at the resources' start", inserted(where.Resources + 4, 7, 11), TReadFault::Damaged},
        {"bytes inserted inside the first resource", inserted(where.Resources + 14, 1, 12), TReadFault::Damaged},
        {"bytes inserted between two resources", inserted(jpeg - 40, 16, 13), TReadFault::Damaged},
        {"bytes inserted inside the thumbnail", inserted(jpeg + 20, 24, 14), TReadFault::Damaged},
        {"bytes inserted at the end of the last resource", inserted(where.LayerMask - 1, 3, 15),
         TReadFault::Damaged},
        {"bytes inserted after the resources", inserted(where.LayerMask, 32, 16), TReadFault::Damaged},
        {"the resources' length past the file's end", field32(where.Resources, 0x7FFFFFF0), TReadFault::Damaged},
        {"random bytes over the layer records (1)", over(where.Records.value(0), where.ChannelDataStart, 1),
         TReadFault::Damaged},
        {"random bytes over the layer records (2)", over(where.Records.value(0), where.ChannelDataStart, 2),
         TReadFault::Damaged},
        {"random bytes over the second record", over(where.Records.value(1), where.Records.value(2), 3),
         TReadFault::Damaged},
        {"a channel count far past the file's end", field16(where.Records.value(2) + 16, 0xFFFF),
         TReadFault::Damaged},
        {"a layer-information length far past the file's end", field32(where.LayerInfo, 0x7FFFFFF0),
         TReadFault::Damaged},
        {"a record's extra-data length far past the file's end", field32(where.ExtraData.value(1), 0x7FFFFFF0),
         TReadFault::Damaged},
        {"the layer-and-mask length past the file's end", field32(where.LayerMask, 0x7FFFFFF0),
         TReadFault::Damaged},
        {"the layer-and-mask length a little past the file's end", field32(where.LayerMask, quint32(file.size())),
         TReadFault::Damaged},
        {"random bytes over a record's channel lengths", over(where.Records.value(0) + 18, where.Records.value(0) + 42, 4),
         TReadFault::Damaged},
        {"version 7", field16(where.Version, 7), TReadFault::Damaged},
        {"version 2, the large document format", field16(where.Version, 2), TReadFault::UnsupportedVersion},
        {"depth 0", field16(where.Depth, 0), TReadFault::Damaged},
        {"depth 12", field16(where.Depth, 12), TReadFault::Damaged},
        {"depth 32", field16(where.Depth, 32), TReadFault::UnsupportedDepth},
        {"colour mode 5", field16(where.ColorMode, 5), TReadFault::Damaged},
        {"colour mode 300", field16(where.ColorMode, 300), TReadFault::Damaged},
        {"greyscale", field16(where.ColorMode, 1), TReadFault::UnsupportedColourMode},
        {"indexed colour", field16(where.ColorMode, 2), TReadFault::UnsupportedColourMode},
        {"CMYK", field16(where.ColorMode, 4), TReadFault::UnsupportedColourMode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        // Write stores the bytes and returns the path LoadFault reads, so every case goes through
        // LoadFromFile.
        EXPECT_EQ(LoadFault(Write(c.Bytes)), c.Fault);
    }
}

TEST_F(PsdFileTest, TruncatedFiles)
{
    // Runs over the 8-bit file, then over a 16-bit one whose layers sit in a global block, with a
    // further 6-byte block after them.
    for (bool deep : {false, true}) {
        Builder b = BaseFile();
        if (deep) {
            b.Depth = 16;
            b.InLr16 = true;
            b.GlobalBlocks = {Block{"8BIM", "Patt", QByteArray(6, '\0'), {}}};
        }
        const QByteArray file = b.Build();
        // At every section and record boundary: before the merged picture the
        // file is cut inside a section whose length says otherwise.
        for (qint64 cut : b.Where.Boundaries()) {
            SCOPED_TRACE(QStringLiteral("deep %1, cut at %2").arg(deep).arg(cut).toStdString());
            TPSDImage image;
            const QString error = Load(image, file.left(cut));
            // A cut at 0 is the empty file. Any cut before the merged picture lies inside a
            // section whose length reaches past it. From ImageData on, every layer has already
            // been read, so all three names load.
            if (cut == 0)
                EXPECT_EQ(error, QStringLiteral("Empty file"));
            else if (cut < b.Where.ImageData)
                EXPECT_EQ(error, QStringLiteral("Read beyond end of buffer"));
            else
                EXPECT_EQ(Names(image), abc);
            DecodeAll(image);
        }
        // At a stride through the whole file: only the known messages, each
        // a file cut short, and whatever loads decodes.
        const QStringList known{"Read beyond end of buffer", "ReadStr beyond end of buffer",
                                "Seek position 12 out of range"};
        // A stride of 7 from 1 reaches offsets inside fields and records that the boundaries miss.
        // It stops before the whole file's length.
        for (qint64 cut = 1; cut < file.size(); cut += 7) {
            SCOPED_TRACE(QStringLiteral("deep %1, cut at %2").arg(deep).arg(cut).toStdString());
            TPSDImage image;
            const QString error = Load(image, file.left(cut));
            if (cut >= b.Where.ImageData) {
                EXPECT_EQ(Names(image), abc);
            } else {
                // Before the merged picture the message must be one of the three known ones and
                // the fault must be CutShort, whatever field the cut falls in.
                EXPECT_TRUE(known.contains(error)) << error.toStdString();
                EXPECT_EQ(LoadFault(Write(file.left(cut))), TReadFault::CutShort);
            }
            DecodeAll(image);
        }
    }
}

TEST_F(PsdFileTest, CorruptedBytesNeverReadOutside)
{
    // Every byte of the header, resources and records set to a few
    // troublesome values in turn: any outcome but a crash or a read outside.
    // The damaged thumbnails make the JPEG decoder complain at length.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg=false"));
    Builder b = BaseFile();
    const QByteArray file = b.Build();
    // The JPEG's own bytes are the image decoder's business: only its first
    // bytes are varied.
    const qint64 jpegStart = file.indexOf("\xff\xd8\xff");
    // The +2 takes in the two-byte end marker, so the skipped range covers the rest of the JPEG.
    const qint64 jpegEnd = file.indexOf("\xff\xd9", jpegStart) + 2;
    // indexOf gives -1 when the start marker is missing; this stops the test before the skip range
    // is built from that value.
    ASSERT_GT(jpegStart, 0);
    // Sets every byte before the channel data to 0, 0x7f and 0xff in turn.
    for (qint64 at = 0; at < b.Where.ChannelDataStart; ++at)
        for (char v : {'\x00', '\x7f', '\xff'}) {
            // The JPEG's first four bytes are still varied; the rest, up to and including the end
            // marker, stays as written.
            if (at >= jpegStart + 4 && at < jpegEnd)
                continue;
            QByteArray f = file;
            f[at] = v;
            TPSDImage image;
            try {
                image.LoadFromFile(Write(f));
            } catch (const EPsdFileError&) {
                // A load that throws must keep no layers, so DecodeAll below finds nothing
                // half-read.
                EXPECT_EQ(image.Layers().Count(), 0);
            }
            // Also runs after loads that succeed, decoding whatever the damaged records describe.
            DecodeAll(image);
        }
}

} // namespace
