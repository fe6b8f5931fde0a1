/*
 * Loads PSD bytes built by the test-side Builder and checks what the picture then holds: header
 * values, layer records and names, blend modes, section types, channel addresses, resources, a
 * thumbnail and 16-bit layers. It also checks that bad input leaves an empty picture with a
 * message. The Builder's Where offsets give the positions inside the built bytes, so many
 * expectations are stated as those positions. Load writes the bytes into the fixture's temporary
 * folder and answers the raised message. Some tests then decode a layer's channels with LoadImage
 * and compare the planes it yields.
 */
#include "PsdFixture.h"

#include <QDir>

#include <sys/stat.h>

namespace {

using psd::Block;
using psd::Builder;

TEST_F(PsdFileTest, ExtensionDecidesWhetherTheFileIsRead)
{
    Builder b;
    b.Width = 20;
    b.Height = 10;
    b.Layers = {SolidLayer("a")};
    const QByteArray file = b.Build();

    TPSDImage image;
    // The extension check ignores letter case: "upper.PSD" is read, giving one layer and the 20 by
    // 10 size.
    EXPECT_EQ(Load(image, file, QStringLiteral("upper.PSD")), QString());
    EXPECT_EQ(image.Layers().Count(), 1);
    EXPECT_EQ(image.Width(), 20);
    EXPECT_EQ(image.Height(), 10);
    EXPECT_EQ(image.LoadError(), QString());
    // The bytes the sections use, from the start (the merged picture at the
    // end is not read).
    EXPECT_FALSE(image.FileBytes().isEmpty());
    // FileBytes holds a prefix of the file, so the kept bytes match the built ones from offset 0.
    EXPECT_TRUE(file.startsWith(image.FileBytes()));
    const QString loaded = image.FileName();
    EXPECT_TRUE(loaded.endsWith(QStringLiteral("upper.PSD")));

    // A wrong extension raises nothing, so Load answers empty; the picture is emptied and
    // LoadError set, yet FileName still names the last file loaded.
    EXPECT_EQ(Load(image, file, QStringLiteral("picture.png")), QString());
    EXPECT_EQ(image.Layers().Count(), 0);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.LoadError(), QStringLiteral("拡張子が .psd ではありません"));
    EXPECT_EQ(image.FileName(), loaded);

    QByteArray notPsd = file;
    // Overwriting the first four bytes breaks the signature. Again nothing is raised and a message
    // is set, but unlike the refused extension, FileName now names b.psd.
    psd::PatchBytes(notPsd, 0, "8BPX");
    EXPECT_EQ(Load(image, notPsd, QStringLiteral("b.psd")), QString());
    EXPECT_EQ(image.Layers().Count(), 0);
    EXPECT_EQ(image.LoadError(), QStringLiteral("PSDファイルではありません"));
    EXPECT_TRUE(image.FileName().endsWith(QStringLiteral("b.psd")));
}

// A pipe named like a picture is refused at once with the reader's message:
// opening it to read would wait until something writes to it. In a child,
// so that a reader that waits holds only the child and this test, which
// ctest's time-out then ends (the child with it), not the test program's
// other tests.
TEST_F(PsdFileTest, PipeNamedLikeAPictureIsRefusedWithoutWaiting)
{
    // The FIFO carries the .psd extension, so only the reader's check of the file's type can stop
    // it.
    const QString path = FDir.filePath(QStringLiteral("x.psd"));
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // An address limit of 0 leaves the child's address space unlimited.
    const int answer = RunInChild(0, [&] {
        TPsdImageBitmap image;
        try {
            image.LoadFromFile(path);
        } catch (const EPsdFileRefused& e) {
            // The child answers 0 only when all three hold: the message names the path in the
            // expected words, LoadError holds the same text, and no layers are left.
            return QString::fromStdString(e.what())
                            == QStringLiteral("「%1」は普通のファイルではありません（フォルダ、パイプ、デバイスなど）。読み込みません。")
                                   .arg(path)
                    && image.LoadError() == QString::fromStdString(e.what()) && image.Layers().Count() == 0
                ? 0
                : 13;
        }
        // Reached when LoadFromFile returned without raising.
        return 12;
    });
    EXPECT_EQ(answer, 0) << "12: no error, 13: another message";
}

TEST_F(PsdFileTest, HeaderValuesAndNegativeLayerCount)
{
    Builder b;
    b.Width = 7;
    b.Height = 5;
    b.Channels = 4;
    b.ColorModeData = QByteArray(10, 'x');
    // Even with the layer count stored negative, three layers are read and LayerCount answers 3.
    b.NegativeCount = true;
    b.Layers = {SolidLayer("a"), SolidLayer("b"), SolidLayer("c")};
    TPSDImage image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    EXPECT_EQ(image.Version(), 1);
    EXPECT_EQ(image.Channel(), 4);
    EXPECT_EQ(image.DataBit(), 8);
    EXPECT_EQ(image.ColorMode(), 3);
    EXPECT_EQ(image.LayerCount(), 3);
    EXPECT_EQ(Names(image), QStringList({"a", "b", "c"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(image.Layers()[i]->Index(), i);
        EXPECT_EQ(image.Layers()[i]->Owner(), &image);
    }
    // Both lengths exclude their own 4-byte length field. For example, LayerMask at 100 and
    // ImageData at 300 give 196.
    EXPECT_EQ(image.LayerMaskLength(), quint32(b.Where.ImageData - b.Where.LayerMask - 4));
    EXPECT_EQ(image.LayerLength(), quint32(b.Where.GlobalMask - b.Where.LayerInfo - 4));
}

TEST_F(PsdFileTest, LayerNames)
{
    psd::Layer both = SolidLayer("eight");
    both.Blocks = {psd::Luni(QStringLiteral("abc"))};
    // The Pascal name is in code page 932 with no luni block, so it must be converted to give the
    // expected name.
    psd::Layer sjis = SolidLayer("\x8a\xe7\x83\x70\x81\x5b\x83\x63"); // 顔パーツ in code page 932
    psd::Layer unicodeOnly = SolidLayer("");
    unicodeOnly.Blocks = {psd::Luni(QStringLiteral("目パチ"))};
    Builder b;
    b.Layers = {both, sjis, unicodeOnly};
    TPSDImage image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    // Where a luni block exists, its text wins over the Pascal name ("eight" reads as "abc"), and
    // an empty Pascal name is no obstacle.
    EXPECT_EQ(Names(image), QStringList({"abc", QStringLiteral("顔パーツ"), QStringLiteral("目パチ")}));
    EXPECT_EQ(image.Layers()[0]->NameShifJis(), QByteArray("eight"));

    TPsdFileLayer* layer = image.Layers()[1];
    // SetName changes Name and NameUnicode together.
    layer->SetName(QStringLiteral("renamed"));
    EXPECT_EQ(layer->Name(), QStringLiteral("renamed"));
    EXPECT_EQ(layer->NameUnicode(), QStringLiteral("renamed"));
}

TEST_F(PsdFileTest, EveryBlendKeyAndBlocksAfterIt)
{
    Builder b;
    // Each table key from index 1 gets its own layer, so layer i - 1 carries key i.
    for (int i = 1; i < PsdBlendTypeCount; ++i) {
        psd::Layer l = SolidLayer(QByteArray("m") + QByteArray::number(i));
        l.BlendKey = PsdBlendKeys[size_t(i)];
        // The lsct and luni blocks after the blend key must still be read; the name u<i> proves
        // the reader reached the luni.
        l.Blocks = {psd::Lsct(0), psd::Luni(QStringLiteral("u%1").arg(i))};
        b.Layers << l;
    }
    TPSDImage image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    ASSERT_EQ(image.Layers().Count(), PsdBlendTypeCount - 1);
    for (int i = 1; i < PsdBlendTypeCount; ++i) {
        SCOPED_TRACE(PsdBlendKeys[size_t(i)]);
        EXPECT_EQ(int(image.Layers()[i - 1]->BlendMode()), i);
        EXPECT_EQ(image.Layers()[i - 1]->Name(), QStringLiteral("u%1").arg(i));
    }
    // Layers()[26] holds key 27 of the table, expected to read as btCol.
    EXPECT_EQ(image.Layers()[26]->BlendMode(), TPsdFileBlandType::btCol);
    // Keys are compared byte for byte: another case is no key of the table.
    EXPECT_EQ(PsdBlendTypeOfKey("Norm"), TPsdFileBlandType::btNil);
    EXPECT_EQ(PsdBlendTypeOfKey("mul"), TPsdFileBlandType::btNil);
}

TEST_F(PsdFileTest, SectionTypesAndOtherBlocks)
{
    struct Case
    {
        const char* Name;
        QList<Block> Blocks;
        qint32 Type;
        QString Name2;
    };
    const Block unknown{"8BIM", "abcd", QByteArray(9, 'z'), {}};
    const Block wide{"8B64", "lyid", QByteArray(4, '\1'), {}};
    // A 16-byte lsct still gives type 2 and the luni after it, so blocks are stepped by their own
    // length. A 2-byte lsct leaves type 0, yet the next block is still read. Unknown blocks and
    // 8B64 blocks are skipped. A luni claiming 5 characters with data for one gives "a". A 2-byte
    // luni leaves the Pascal name "x".
    const Case cases[] = {
        {"open group", {psd::Lsct(1)}, 1, "x"},
        {"closed group", {psd::Lsct(2)}, 2, "x"},
        {"end marker", {psd::Lsct(3)}, 3, "x"},
        {"long lsct", {psd::Lsct(2, 16), psd::Luni("after")}, 2, "after"},
        {"short lsct skipped", {psd::Lsct(2, 2), psd::Luni("after")}, 0, "after"},
        {"unknown block", {unknown, psd::Lsct(1), psd::Luni("after")}, 1, "after"},
        {"8B64 block", {wide, psd::Luni("after")}, 0, "after"},
        {"luni shorter than its count", {Block{"8BIM", "luni", QByteArray("\0\0\0\5\0a", 6), {}}, psd::Lsct(3)}, 3,
         "a"},
        {"luni of 2 bytes", {Block{"8BIM", "luni", QByteArray("\0\0", 2), {}}, psd::Lsct(3)}, 3, "x"},
    };
    Builder b;
    for (const Case& c : cases) {
        psd::Layer l = SolidLayer("x");
        l.Blocks = c.Blocks;
        b.Layers << l;
    }
    // "last" reads correctly only if every case's blocks were skipped by their exact length,
    // leaving the next record at its right start.
    b.Layers << SolidLayer("last");
    TPSDImage image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    ASSERT_EQ(image.Layers().Count(), int(std::size(cases)) + 1);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].Name);
        EXPECT_EQ(image.Layers()[i]->LayerType(), cases[i].Type);
        EXPECT_EQ(image.Layers()[i]->Name(), cases[i].Name2);
    }
    EXPECT_EQ(image.Layers().Last()->Name(), QStringLiteral("last"));
}

TEST_F(PsdFileTest, RecordFieldsMaskAndBlendingRanges)
{
    psd::Layer l = SolidLayer("m", QRect(2, 3, 4, 5));
    l.Opacity = 128;
    l.Clipping = 1;
    // With flags 10 the layer reads as hidden, while "shown", with default flags, reads as
    // visible.
    l.Flags = 2 | 8;
    // A fifth channel, 3 by 2 raw bytes under id 65534; the reader files it under ctMask.
    l.Channels.append(psd::Channel{65534, psd::EncodeChannel(QByteArray(6, '\x7f'), 3, 2, 8, psd::Raw), {}});
    // 20 bytes: rectangle top 1, left 2, bottom 3, right 5; default colour and flags.
    l.Mask = psd::I32(1) + psd::I32(2) + psd::I32(3) + psd::I32(5) + QByteArray("\xff\0\0\0", 4);
    // The first pair of ranges becomes BlendGlay and each further pair one entry of Blends, so
    // these 16 bytes give one entry.
    l.BlendingRanges = psd::U32(0x0000ffff) + psd::U32(0x0001fffe) + psd::U32(7) + psd::U32(8);
    psd::Layer shown = SolidLayer("shown");
    Builder b;
    b.Layers = {l, shown};
    TPSDImage image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    const TPsdFileLayer* layer = image.Layers()[0];
    EXPECT_EQ(layer->TransParent(), 128);
    EXPECT_EQ(layer->Clipping(), 1);
    EXPECT_EQ(layer->Flag(), 10);
    EXPECT_FALSE(layer->Visible());
    EXPECT_TRUE(image.Layers()[1]->Visible());
    EXPECT_EQ(layer->BlendGlay().Source(), 0x0000ffffu);
    EXPECT_EQ(layer->BlendGlay().Address(), 0x0001fffeu);
    ASSERT_EQ(layer->Blends().Count(), 1);
    EXPECT_EQ(layer->Blends()[0]->Source(), 7u);
    EXPECT_EQ(layer->Blends()[0]->Address(), 8u);

    ASSERT_EQ(layer->ChannelCount(), 5);
    const TPsdFileChannels& ch = layer->Channels();
    EXPECT_EQ(ch.IndexOfColorType(TPsdFileColorType::ctAlpha), 0);
    EXPECT_EQ(ch.IndexOfColorType(TPsdFileColorType::ctB), 3);
    const TPsdFileChannel* mask = ch[ch.IndexOfColorType(TPsdFileColorType::ctMask)];
    EXPECT_EQ(QList<qint32>({mask->Top(), mask->Left(), mask->Bottom(), mask->Right()}), QList<qint32>({1, 2, 3, 5}));
    // QRect(2, 3, 4, 5) reads as top 3, left 2, bottom 3 + 5 = 8, right 2 + 4 = 6.
    EXPECT_EQ(QList<qint32>({ch[0]->Top(), ch[0]->Left(), ch[0]->Bottom(), ch[0]->Right()}),
              QList<qint32>({3, 2, 8, 6}));
    // The mask's size does not count towards the layer's.
    EXPECT_EQ(ch.Width(), 4);
    // Width 6 - 2 = 4 and height 8 - 3 = 5 come from the colour channels, not from the 1..3 by
    // 2..5 mask.
    EXPECT_EQ(ch.Height(), 5);
    EXPECT_EQ(image.Layers()[1]->Name(), QStringLiteral("shown"));
}

TEST_F(PsdFileTest, ChannelAddressesAreRunningSums)
{
    Builder b;
    // Three compressions give channel data of differing lengths, so a wrong running sum shows up
    // in the later offsets.
    b.Layers = {SolidLayer("a", QRect(0, 0, 3, 2), psd::PackBits), SolidLayer("b", QRect(1, 1, 5, 4), psd::Zip),
                SolidLayer("c", QRect(0, 0, 2, 2), psd::Raw)};
    TPSDImage image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    for (int l = 0; l < 3; ++l)
        for (int c = 0; c < image.Layers()[l]->Channels().Count(); ++c) {
            const TPsdFileChannel* channel = image.Layers()[l]->Channels()[c];
            // Each channel's address must equal the offset where the Builder wrote its data: the
            // sum of all data lengths before it.
            EXPECT_EQ(channel->ImageAdr(), b.Where.ChannelData[l][c]) << l << "/" << c;
            EXPECT_EQ(channel->ImageLength(), quint32(b.Layers[l].Channels[c].Data.size()));
            // Channel 0 is the alpha channel; channel c above 0 reads as colour type c - 1.
            EXPECT_EQ(channel->ColorType(), c == 0 ? TPsdFileColorType::ctAlpha : TPsdFileColorType(c - 1));
        }
}

TEST_F(PsdFileTest, ThumbnailAmongOtherResources)
{
    QImage thumb(8, 6, QImage::Format_RGB32);
    thumb.fill(qRgb(200, 40, 40));
    Builder b;
    b.Resources = {psd::Resource{"8BIM", 1005, "res", QByteArray(5, 'a'), {}}, psd::ThumbnailResource(thumb),
                   psd::Resource{"8BIM", 1060, {}, QByteArray(3, 'b'), {}}};
    b.Layers = {SolidLayer("a")};
    TPSDImage image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    EXPECT_EQ(image.Layers().Count(), 1);
    // The resource section's size excludes its 4-byte length field. The thumbnail must be found
    // between a named resource and an unnamed one.
    EXPECT_EQ(image.Resource().Size(), quint32(b.Where.LayerMask - b.Where.Resources - 4));
    ASSERT_EQ(image.BitmapThumbnail()->size(), QSize(8, 6));
    const QColor c = image.BitmapThumbnail()->pixelColor(4, 3);
    // Colours are compared within 8 of the fill, not exactly.
    EXPECT_NEAR(c.red(), 200, 8);
    EXPECT_NEAR(c.green(), 40, 8);
    EXPECT_EQ(c.alpha(), 255);
    EXPECT_EQ(image.Resource().Thumbnail().ImageFormat(), 1u);
    EXPECT_EQ(image.Resource().Thumbnail().PixcelBit(), 24);

    // A later file without a thumbnail keeps the last one.
    Builder plain;
    plain.Layers = {SolidLayer("b")};
    // The second load finds no thumbnail, so the old one stays at 8 by 6.
    ASSERT_EQ(Load(image, plain.Build()), QString());
    EXPECT_EQ(image.BitmapThumbnail()->size(), QSize(8, 6));
}

TEST_F(PsdFileTest, SixteenBitLayersOnlyInLr16)
{
    QImage pixels(3, 2, QImage::Format_ARGB32);
    pixels.fill(qRgba(1, 128, 255, 200));
    pixels.setPixel(0, 0, qRgba(0, 0, 0, 0));
    Builder b;
    b.Depth = 16;
    b.Width = 4;
    b.Height = 4;
    // The layers are written in an Lr16 block in the global blocks, not in the layer information.
    // The reader must get there past the 4-byte global mask and the Patt block.
    b.InLr16 = true;
    b.GlobalMask = QByteArray(4, '\0');
    b.GlobalBlocks = {Block{"8BIM", "Patt", QByteArray(8, '\0'), {}}};
    b.Layers = {psd::ImageLayer(pixels, 1, 1, psd::ZipPredicted, 16, "deep"),
                psd::ImageLayer(pixels, 0, 0, psd::PackBits, 16, "deep2")};
    TPSDImage image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    ASSERT_EQ(Names(image), QStringList({"deep", "deep2"}));
    EXPECT_EQ(image.LayerCount(), 2);
    TPsdFileLayer* layer = image.Layers()[0];
    EXPECT_EQ(layer->Channels()[1]->ImageAdr(), b.Where.ChannelData[0][1]);
    layer->LoadImage();
    ASSERT_TRUE(layer->ImageLoaded());
    // Planes hold one byte per pixel, 3 by 2 = 6 bytes: the 16-bit samples come out as the 8-bit
    // values 200 (0xc8) and 128 (0x80), and the transparent first pixel as 0.
    EXPECT_EQ(layer->Channels()[0]->Plane(), QByteArray("\0\xc8\xc8\xc8\xc8\xc8", 6)); // alpha
    EXPECT_EQ(layer->Channels()[2]->Plane(), QByteArray("\0\x80\x80\x80\x80\x80", 6)); // green
    // The plane's rectangle starts at the layer's offset (1, 1), with the picture's size of 3 by
    // 2.
    EXPECT_EQ(layer->Channels()[3]->PlaneRect(), QRect(1, 1, 3, 2));

    // The same pictures at 8 bits in the layer information itself read alike.
    b.Depth = 8;
    b.InLr16 = false;
    b.Layers = {psd::ImageLayer(pixels, 1, 1, psd::ZipPredicted, 8, "deep")};
    TPSDImage flat;
    ASSERT_EQ(Load(flat, b.Build()), QString());
    flat.Layers()[0]->LoadImage();
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(flat.Layers()[0]->Channels()[c]->Plane(), layer->Channels()[c]->Plane()) << c;
}

TEST_F(PsdFileTest, LayersDecodeFromTheKeptBytesAfterTheFileIsGone)
{
    QImage pixels(2, 2, QImage::Format_RGB32);
    pixels.fill(qRgb(9, 8, 7));
    Builder b;
    b.Layers = {psd::ImageLayer(pixels, 0, 0, psd::Raw)};
    TPSDImage image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    // Deleting the file proves that LoadImage decodes from the kept FileBytes, not from disk.
    ASSERT_TRUE(QFile::remove(image.FileName()));
    image.Layers()[0]->LoadImage();
    // A 2 by 2 plane is 4 bytes, each holding 7.
    EXPECT_EQ(image.Layers()[0]->Channels()[2]->Plane(), QByteArray(4, '\7'));
}

TEST_F(PsdFileTest, BlendModeBlockWithoutItsSignatureFailsTheLoad)
{
    Builder b;
    b.Layers = {SolidLayer("a"), SolidLayer("b"), SolidLayer("c")};
    b.Layers[1].BlendSignature = "8BIX";
    TPSDImage image;
    Builder good;
    good.Layers = {SolidLayer("z")};
    // A good file is loaded first, so FileBytes is seen to be emptied by the load that fails.
    ASSERT_EQ(Load(image, good.Build()), QString());
    // The record index in the message counts from 0: "b", the second layer, is record 1.
    EXPECT_EQ(Load(image, b.Build()), QStringLiteral("Invalid layer record 1"));
    EXPECT_TRUE(image.FileBytes().isEmpty());
}

TEST_F(PsdFileTest, BlendKeyOutsideTheTableReadsAsNil)
{
    Builder b;
    b.Layers = {SolidLayer("a"), SolidLayer("b"), SolidLayer("c")};
    // An unknown key does not stop the load: that layer reads as btNil, its luni name is still
    // read, and the later layers read as usual.
    b.Layers[0].BlendKey = "zzzz";
    b.Layers[0].Blocks = {psd::Luni("first")};
    TPSDImage image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    EXPECT_EQ(Names(image), QStringList({"first", "b", "c"}));
    EXPECT_EQ(image.Layers()[0]->BlendMode(), TPsdFileBlandType::btNil);
    EXPECT_EQ(image.Layers()[1]->BlendMode(), TPsdFileBlandType::btNorm);
}

} // namespace
