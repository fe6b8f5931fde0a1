// Pictures larger than memory: planes only for what lies on the picture, and
// a composition that cannot get its memory ends with a message and an empty
// bitmap instead of a crash or a half-drawn picture.
#include "PsdFixture.h"
#include "character/psd/PsdChannelDecode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <cstdio>

#include <malloc.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// One full-size layer of one uncompressed red channel whose data is missing:
// a picture of Side x Side in a file of about a hundred bytes.
QByteArray HugeFile(int Side)
{
    psd::Layer l;
    l.Right = Side;
    l.Bottom = Side;
    l.Channels = {psd::Channel{0, psd::U16(0), {}}};
    psd::Builder b;
    b.Width = quint32(Side);
    b.Height = quint32(Side);
    b.Layers = {l};
    // The merged picture is not read: the file ends where it would begin.
    return b.Build().left(b.Where.ImageData);
}

class MemoryTest : public PsdFileTest
{
};

TEST_F(MemoryTest, PictureLargerThanMemoryGivesAnEmptyBitmapAndAMessage)
{
    const QByteArray file = HugeFile(30000);
    EXPECT_LT(file.size(), 200);
    const QString path = Write(file);
    psdmem::Trim();
    // In a child whose address space cannot hold the 3.6 GB bitmap; the
    // child answers by its exit code which check failed.
    const int answer = RunInChild(1536, [&] {
        TPsdImageBitmap image;
        image.LoadFromFile(path);
        if (image.Width() != 30000 || image.Layers().Count() != 1)
            return 12;
        if (!image.Bitmap().isNull() || !image.Rendered())
            return 13;
        if (image.LoadError() != QStringLiteral("30000 x 30000 の画像を描くメモリが足りません"))
            return 14;
        return 0;
    });
    EXPECT_EQ(answer, 0) << "11: raised, 12: not loaded, 13: composed, 14: wrong message";
}

// A canvas the system might still grant but that would take more than half
// of the memory the process may have is refused before any of it is
// allocated; a canvas that fits is composed as ever. In a child whose address
// space is limited to 6 GB: the 29000 x 29000 canvas (3.4 GB) would still be
// granted there.
TEST_F(MemoryTest, CanvasOverHalfOfTheMemoryIsRefusedBeforeItIsAllocated)
{
    const QString large = Write(HugeFile(29000), QStringLiteral("large.psd"));
    const QString small = Write(HugeFile(2000), QStringLiteral("small.psd"));
    psdmem::Trim();
    const int answer = RunInChild(6144, [&] {
        struct Case { QString path; int side; bool composed; };
        for (const Case& c : {Case{large, 29000, false}, Case{small, 2000, true}}) {
            TPsdImageBitmap image;
            image.LoadFromFile(c.path);
            if (image.Width() != c.side || image.LoadError() != QString())
                return 12;
            // The picture is composed when it is first asked for.
            const bool composed = !image.Bitmap().isNull();
            if (!image.Rendered() || composed != c.composed)
                return c.composed ? 13 : 14;
            if (image.LoadError() != (c.composed ? QString() : psdmem::NotEnoughMemoryMessage(c.side, c.side)))
                return 15;
        }
        return 0;
    });
    EXPECT_EQ(answer, 0) << "11: raised, 12: not loaded, 13: the small canvas not composed, 14: the large one "
                            "allocated and composed, 15: wrong message";
}

// A PSD file whose sections claim more than the file holds is read whole
// (its reader then says where it breaks); one too large to hold (a sparse
// file of 3 GB in a child whose address space cannot take it) is refused at
// once in the user's words, naming it and its size, and nothing is read.
TEST_F(MemoryTest, AFileTooLargeToHoldIsRefusedNamingIt)
{
    QByteArray head("8BPS\0\1\0\0\0\0\0\0\0\3\0\0\0\1\0\0\0\1\0\x08\0\3", 26);
    head += QByteArray("\0\0\0\0", 4); // no colour-mode data
    head += QByteArray("\xff\xff\xff\xff", 4); // resources past the end
    const QString path = Write(head, QStringLiteral("big.psd"));
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), qint64(3) << 30), 0);
    psdmem::Trim();
    const int answer = RunInChild(1536, [&] {
        TPsdImageBitmap image;
        try {
            image.LoadFromFile(path);
        } catch (const EPsdFileRefused& e) {
            if (QString::fromStdString(e.what())
                != QStringLiteral("「%1」を読み込むメモリが足りません（3072 MiB）。読み込みません。").arg(path))
                return 13;
            return image.LoadError() == QString::fromStdString(e.what()) ? 0 : 14;
        }
        return 12;
    });
    EXPECT_EQ(answer, 0) << "11: another error, 12: read, 13: another message, 14: another load error";
}

// The memory limit of a container: the smallest set on the process's control
// group or any group above it, in either hierarchy; "max", a group without a
// limit file and a group the process cannot see add none.
TEST_F(MemoryTest, ControlGroupLimitIsTheSmallestOnTheWayUp)
{
    const QString root = FDir.filePath(QStringLiteral("cgroup"));
    const auto limitFile = [&](const QString& Path, const QByteArray& Text) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Path).path()));
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    };
    limitFile(root + QStringLiteral("/memory.max"), "max\n");
    limitFile(root + QStringLiteral("/box/memory.max"), "4294967296\n");
    limitFile(root + QStringLiteral("/box/app/memory.max"), "max\n");
    limitFile(root + QStringLiteral("/other/memory.max"), "1073741824\n");
    limitFile(root + QStringLiteral("/memory/memory.limit_in_bytes"), "9223372036854771712\n");
    limitFile(root + QStringLiteral("/memory/jobs/memory.limit_in_bytes"), "2147483648\n");
    struct Case { QByteArray groups; std::optional<qint64> limit; };
    const Case cases[] = {
        {"0::/box/app\n", qint64(4) << 30},
        {"0::/box/app/gone\n", qint64(4) << 30},
        {"0::/\n", std::nullopt},
        {"0::/free\n", std::nullopt},
        {"4:memory:/jobs/one\n0::/box\n", qint64(2) << 30},
        {"7:cpu,memory:/\n", qint64(9223372036854771712)},
        {"3:pids:/jobs\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(psdmem::ControlGroupMemoryLimit(c.groups, root), c.limit) << c.groups.constData();
}

// A 100 x 100 picture at the start of a 4 GB (sparse) file: only the bytes
// its sections use are read, so the picture opens in a child whose address
// space could not hold the file, and the reader holds the sections only.
TEST_F(MemoryTest, FileFarLargerThanItsSectionsIsReadOnlyAsFarAsTheyReach)
{
    QImage red(100, 100, QImage::Format_ARGB32);
    red.fill(Qt::red);
    psd::Builder b;
    b.Width = 100;
    b.Height = 100;
    b.Layers = {psd::ImageLayer(red, 0, 0, 1)};
    const QString path = Write(b.Build(), QStringLiteral("huge.psd"));
    {
        QFile file(path);
        ASSERT_TRUE(file.resize(qint64(4) << 30)) << "no sparse file here";
    }
    const int answer = RunInChild(1536, [&] {
        if (TFileStreamBuf(path).Size() != b.Where.ImageData)
            return 12;
        TPsdImageBitmap image;
        image.LoadFromFile(path);
        image.Render();
        if (image.Width() != 100 || image.Bitmap().isNull() || image.Bitmap().pixel(50, 50) != qRgb(255, 0, 0))
            return 13;
        return 0;
    });
    EXPECT_EQ(answer, 0) << "11: raised, 12: more than the sections read, 13: wrong picture";
}

// Thousands of small layers of ZIP data: the composition holds the readers
// of the layers a band reaches, and of those it keeps from one band to the
// next only as many as the readers' share of the band's budget holds, so that what the ZIP
// streams hold at once stays within the picture's bytes (and a megabyte for
// the streams read at the same moment), whatever the number of layers (the
// same picture in one layer per ZIP stream held 112 MB and more). The
// streams' memory is counted by the allocator zlib is given, the readers'
// own where they are made (TPsdChannelRows::ReaderBytes).
TEST_F(MemoryTest, ZipStreamsOfThousandsOfLayersHoldNoMoreThanThePicture)
{
    struct Case
    {
        const char* Name;
        int Count;
        QSize Size;
        int Compression;
    };
    const Case cases[] = {
        {"4000 layers of 24 x 24, ZIP", 4000, {24, 24}, psd::Zip},
        {"4000 layers of 24 x 24, predicted ZIP", 4000, {24, 24}, psd::ZipPredicted},
        {"1500 layers of 300 x 40, ZIP", 1500, {300, 40}, psd::Zip},
    };
    const QSize canvas(1000, 500);
    const qint64 bound = qint64(canvas.width()) * canvas.height() * 4 + (1 << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        psd::Builder b;
        b.Width = quint32(canvas.width());
        b.Height = quint32(canvas.height());
        for (int i = 0; i < c.Count; ++i) {
            QImage art(c.Size, QImage::Format_ARGB32);
            art.fill(qRgba(i % 251, i % 13 * 19, 90, i % 3 ? 255 : 128));
            b.Layers << psd::ImageLayer(art, i * 37 % (canvas.width() - c.Size.width() / 2 + 1),
                                        i * 53 % (canvas.height() - c.Size.height() / 2 + 1), c.Compression, 8, "l");
        }
        TPsdImageBitmap image;
        ASSERT_EQ(Load(image, b.Build()), QString());
        ASSERT_EQ(image.Layers().Count(), c.Count);
        TPsdChannelRows::ResetPeakReaderBytes();
        const qint64 before = TPsdChannelRows::ReaderBytes();
        ASSERT_FALSE(image.Bitmap().isNull());
        EXPECT_LE(TPsdChannelRows::PeakReaderBytes() - before, bound);
        EXPECT_EQ(TPsdChannelRows::ReaderBytes(), before);
    }
}

// Layers whose rows or readers only fit when the composition keeps to its
// budgets: thousands over one row, whose rows all in one band would take
// megabytes, and ZIP columns down the whole picture, whose readers all kept
// from one band to the next would hold megabytes of zlib's state. Composed,
// the band stays within the budget (the picture memory's blocks grow by the
// bitmap and no more than the band's budget, a quarter of the picture's
// 32-bit pixels or 64 KB) and the ZIP readers within the picture's bytes and a
// megabyte for the streams read at the same moment, as above.
TEST_F(MemoryTest, LayersOverOneRowOrDownEveryBandComposeWithinTheBandAndReaderBudgets)
{
    struct Case
    {
        const char* Name;
        psd::Shapes Shape;
    };
    const Case cases[] = {
        {"2,000 RLE layers of 1024 x 1 over one row of 1024 x 16",
         {QSize(1024, 16), 2000, QSize(1024, 1), {}, {}, 1, 8, psd::PackBits}},
        {"2,000 ZIP layers of 1024 x 1 over one row of 1024 x 16",
         {QSize(1024, 16), 2000, QSize(1024, 1), {}, {}, 1, 8, psd::Zip}},
        {"64 ZIP columns of 4 x 256 side by side on 256 x 256",
         {QSize(256, 256), 64, QSize(4, 256), {}, QPoint(4, 0), 64, 8, psd::Zip}},
        {"128 predicted ZIP columns of 2 x 512 on 256 x 512",
         {QSize(256, 512), 128, QSize(2, 512), {}, QPoint(2, 0), 128, 8, psd::ZipPredicted}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPsdImageBitmap image;
        ASSERT_EQ(Load(image, psd::ShapesFile(c.Shape).Build()), QString());
        ASSERT_EQ(image.Layers().Count(), c.Shape.Count);
        const qint64 pictureBytes = qint64(c.Shape.Canvas.width()) * c.Shape.Canvas.height() * 4;
        psdmem::ResetPeakLiveBytes();
        TPsdChannelRows::ResetPeakReaderBytes();
        const qint64 blocksBefore = psdmem::LiveBytes(), readersBefore = TPsdChannelRows::ReaderBytes();
        ASSERT_FALSE(image.Bitmap().isNull());
        const qint64 blocks = psdmem::PeakLiveBytes() - blocksBefore;
        const qint64 readers = TPsdChannelRows::PeakReaderBytes() - readersBefore;
        // The allocator's own bytes of a small block are counted too.
        EXPECT_LE(blocks, pictureBytes + std::max<qint64>(pictureBytes / 4, 64 << 10) + 1024)
            << "the band outgrew its budget";
        EXPECT_LE(readers, pictureBytes + (1 << 20)) << "the readers outgrew their budget";
        EXPECT_EQ(TPsdChannelRows::ReaderBytes(), readersBefore);
        std::printf("%s: blocks %.2f MB, readers %.2f MB at their peaks\n", c.Name, blocks / 1048576.0,
                    readers / 1048576.0);
    }
}

// A line of /proc/self/status in bytes ("VmHWM:" the peak, "VmRSS:" now).
qint64 StatusBytes(const char* Name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(Name))
            return line.mid(qsizetype(qstrlen(Name))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// The child's side of the tests below: opens the file and composes it once
// as the first picture of a fresh process and prints what it held: the
// growth of the resident memory at its peak (-1 where the peak cannot be
// reset), the heap's bytes in use that the load added (the layer records),
// and at their peaks the picture memory's blocks (file, bitmap, band,
// planes) and the readers' memory (ZIP streams and readers) that the open
// and the composition added.
constexpr const char* OpenChildVariable = "QUILLMAR_PSD_OPEN_CHILD";

void PrintFirstOpen(const QString& Path)
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    const bool peakReset = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    reset.close();
    const qint64 residentBefore = StatusBytes("VmRSS:");
    psdmem::ResetPeakLiveBytes();
    TPsdChannelRows::ResetPeakReaderBytes();
    const qint64 blocksBefore = psdmem::LiveBytes(), readersBefore = TPsdChannelRows::ReaderBytes();
    const struct mallinfo2 heapBefore = mallinfo2();
    TPsdImageBitmap image;
    image.LoadFromFile(Path);
    const struct mallinfo2 heapLoaded = mallinfo2();
    const bool composed = !image.Bitmap().isNull();
    std::printf("PSD-OPEN %d %lld %lld %lld %lld\n", composed ? image.Layers().Count() : 0,
                (long long)(peakReset ? StatusBytes("VmHWM:") - residentBefore : -1),
                (long long)(heapLoaded.uordblks - heapBefore.uordblks),
                (long long)(psdmem::PeakLiveBytes() - blocksBefore),
                (long long)(TPsdChannelRows::PeakReaderBytes() - readersBefore));
    std::fflush(stdout);
}

struct TFirstOpen
{
    int Layers = 0; // 0: not composed
    qint64 Peak = -1, Records = 0, Blocks = 0, Readers = 0;
};

// Runs the running test once more in a fresh child process that opens Path
// (the test starts with PrintFirstOpen when the child's variable is set).
// The child is waited for however long a loaded machine takes: ctest's
// time-out for these tests is the guard, and the child ends with the test
// program if ctest ends that.
TFirstOpen FirstOpen(const QString& Path)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(OpenChildVariable), Path);
    child.setProcessEnvironment(environment);
    child.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                              QLatin1String(test->name()))});
    EXPECT_TRUE(child.waitForFinished(-1)) << "the child did not start";
    const QByteArray out = child.readAllStandardOutput();
    const qsizetype at = out.indexOf("PSD-OPEN ");
    EXPECT_GE(at, 0) << "the child printed no figures";
    const QList<QByteArray> figures = out.mid(at + 9, out.indexOf('\n', at) - at - 9).split(' ');
    if (at < 0 || figures.size() != 5)
        return {};
    return {figures[0].toInt(), figures[1].toLongLong(), figures[2].toLongLong(), figures[3].toLongLong(),
            figures[4].toLongLong()};
}

// Thousands of small layers of ZIP data, opened and composed as the first
// picture of a fresh process, hold no more than twice the picture's 32-bit
// pixels and the file, the layer records included (the records of 12,000
// layers as objects of Qt's with a heap object per channel took half the
// picture's bytes again). What the open holds is counted where it is
// allocated, not read off the resident memory, which the helper threads'
// own memory and the machine's load move by megabytes: the records by the
// heap's bytes in use that the load added, the file, the bitmap and the
// band by the picture memory's blocks, the ZIP streams and readers by their
// own count, each at its peak. The sum stays within the bound with a
// margin smaller than any of the parts a break would make grow.
TEST_F(MemoryTest, FirstOpenOfThousandsOfZipLayersStaysWithinTwiceThePictureAndTheFile)
{
    if (qEnvironmentVariableIsSet(OpenChildVariable))
        return PrintFirstOpen(qEnvironmentVariable(OpenChildVariable));
    struct Case
    {
        int Count;
        int Compression;
    };
    const QSize canvas(2000, 1500);
    for (const Case& c : {Case{4000, psd::Zip}, Case{4000, psd::ZipPredicted}, Case{12000, psd::Zip}}) {
        SCOPED_TRACE(testing::Message() << c.Count << " layers, compression " << c.Compression);
        const QByteArray file = psd::ManySmallLayers(canvas, c.Count, QSize(32, 32), c.Compression).Build();
        const TFirstOpen open = FirstOpen(Write(file));
        ASSERT_GT(open.Layers, c.Count) << "not composed"; // the groups count as layers too
        const qint64 held = open.Records + open.Blocks + open.Readers;
        const qint64 bound = 2 * qint64(canvas.width()) * canvas.height() * 4 + file.size();
        EXPECT_LE(held, bound) << "records " << open.Records / open.Layers << " bytes a layer";
        std::printf("%d layers (%d records, %lld bytes of file): held %.2f MB (records %.2f, blocks %.2f, readers "
                    "%.2f), bound %.2f MB, records %lld bytes a layer\n",
                    c.Count, open.Layers, (long long)file.size(), held / 1048576.0, open.Records / 1048576.0,
                    open.Blocks / 1048576.0, open.Readers / 1048576.0, bound / 1048576.0,
                    (long long)(open.Records / open.Layers));
    }
}

// Layers of every shape a generator makes, each file opened and composed as
// the first picture of a fresh process: the resident memory grows by no
// more than twice the picture's 32-bit pixels, four times the file and
// 16 MB, however wide, tall, deep, clipped or compressed the layers are (a
// reader open per channel for the whole composition once took 1.57 GB for
// a file of 4,000 layers like the first here). The ZIP files are as small
// as still proves the bound: their layers over one row of the picture take
// more than the band's budget, and a composition that kept every ZIP
// reader open to its end passes the bound 6 to 16 times over with each of
// them, one that kept readers across bands without their budget 5 to 7
// times with the wide ones, one that drew a band without its budget 14 and
// 20 times with the full and the 400 x 400 ones; the other files cost next
// to nothing to compose. A loaded machine still takes minutes over them, so
// the test waits for its child without a bound of its own: ctest's time-out
// for these tests is the guard (tests/character/psd/CMakeLists.txt).
TEST_F(MemoryTest, EveryLayerShapeComposesWithinTwiceThePictureFourTimesTheFileAnd16MB)
{
    if (qEnvironmentVariableIsSet(OpenChildVariable))
        return PrintFirstOpen(qEnvironmentVariable(OpenChildVariable));
    struct Case
    {
        const char* Name;
        psd::Shapes Shape;
    };
    const Case cases[] = {
        {"1,000 16-bit ZIP layers of 30000 x 6 on 16 x 6",
         {QSize(16, 6), 1000, QSize(30000, 6), {}, {}, 1, 16, psd::Zip}},
        {"1,000 ZIP layers of 30000 x 16 on 16 x 16", {QSize(16, 16), 1000, QSize(30000, 16), {}, {}, 1, 8, psd::Zip}},
        {"1,500 predicted ZIP layers of 30000 x 16 reaching out left on 16 x 16",
         {QSize(16, 16), 1500, QSize(30000, 16), QPoint(-29990, 0), {}, 1, 8, psd::ZipPredicted}},
        {"1,000 16-bit RLE layers of 30000 x 6 on 16 x 6",
         {QSize(16, 6), 1000, QSize(30000, 6), {}, {}, 1, 16, psd::PackBits}},
        {"200 16-bit raw layers of 1000 x 8 on 16 x 8", {QSize(16, 8), 200, QSize(1000, 8), {}, {}, 1, 16, psd::Raw}},
        {"1,000 ZIP layers of 64 x 4000 reaching out above and below 64 x 64",
         {QSize(64, 64), 1000, QSize(64, 4000), QPoint(0, -2000), {}, 1, 8, psd::Zip}},
        {"200 RLE layers of 16 x 4000 reaching out above and below 64 x 64",
         {QSize(64, 64), 200, QSize(16, 4000), QPoint(-8, -2000), QPoint(1, 0), 64, 8, psd::PackBits}},
        {"1,000 ZIP layers of 400 x 400 standing out on every side of 512 x 512",
         {QSize(512, 512), 1000, QSize(400, 400), QPoint(-200, -200), QPoint(103, 97), 5, 8, psd::Zip}},
        {"1,000 full ZIP layers over one another on 256 x 256",
         {QSize(256, 256), 1000, QSize(256, 256), {}, {}, 1, 8, psd::Zip}},
        {"10,000 ZIP layers of 8 x 8 on 64 x 64",
         {QSize(64, 64), 10000, QSize(8, 8), {}, QPoint(7, 5), 8, 8, psd::Zip}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray file = psd::ShapesFile(c.Shape).Build();
        const TFirstOpen open = FirstOpen(Write(file));
        if (open.Peak < 0)
            GTEST_SKIP() << "the peak of the resident memory cannot be reset here";
        ASSERT_EQ(open.Layers, c.Shape.Count) << "not composed";
        const qint64 bound =
            2 * qint64(c.Shape.Canvas.width()) * c.Shape.Canvas.height() * 4 + 4 * file.size() + (16 << 20);
        EXPECT_LE(open.Peak, bound);
        std::printf("%s (%lld bytes of file): peak %.2f MB, bound %.2f MB\n", c.Name, (long long)file.size(),
                    open.Peak / 1048576.0, bound / 1048576.0);
    }
}

TEST_F(MemoryTest, LayerFarLargerThanItsCanvasHasPlanesOfTheCanvasOnly)
{
    // A 30000 x 30000 layer standing out on every side of a 6 x 4 picture,
    // opaque red where its data reaches (the first rows of PackBits runs).
    psd::Layer l;
    l.Top = -15000;
    l.Left = -15000;
    l.Bottom = 15000;
    l.Right = 15000;
    const QByteArray row = psd::PackBitsRow(QByteArray(30000, '\xff'));
    l.Channels = {psd::Channel{0, psd::U16(1) + psd::U16(quint16(row.size())).repeated(30000) + row.repeated(30000), {}}};
    psd::Builder b;
    b.Width = 6;
    b.Height = 4;
    b.Layers = {l};
    TPsdImageBitmap image;
    ASSERT_EQ(Load(image, b.Build()), QString());
    const QImage& bitmap = image.Bitmap();
    ASSERT_EQ(bitmap.size(), QSize(6, 4));
    EXPECT_EQ(image.LoadError(), QString());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(bitmap.pixel(x, y), 0xFFFF0000u) << x << "," << y;
    // The composition decoded rows without keeping planes; planes asked for
    // cover the canvas only.
    TPsdFileLayer* layer = image.Layers()[0];
    const TPsdFileChannel* red = layer->Channels()[0];
    EXPECT_FALSE(layer->ImageLoaded());
    EXPECT_TRUE(red->PlaneRect().isEmpty());
    ASSERT_TRUE(layer->LoadImage());
    EXPECT_EQ(red->PlaneRect(), QRect(0, 0, 6, 4));
    EXPECT_EQ(red->Plane(), QByteArray(24, '\xff'));
}

} // namespace
