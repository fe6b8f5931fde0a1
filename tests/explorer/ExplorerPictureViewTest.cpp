// The picture view: zoom steps, thumbnails through the cache, and pasting a
// clipboard picture into the shown folder.
#include "explorer/ExplorerListViewPicture.h"
#include "explorer/ExplorerListView.h"
#include "platform/SystemClipboard.h"
#include "ExplorerFixtures.h"
#include "support/DebugCapture.h"
#include "support/InjectedWriteFailure.h"
#include "support/TestDialogRunner.h"
#include "support/ThumbnailPoolPause.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using explorer_test::Png;
using explorer_test::WaitUntil;
using explorer_test::WatchReady;

namespace {

// The view with its painting and wheel handling open to the test.
class TProbePicture : public TExplorerListViewPicture
{
public:
    using TExplorerListViewPicture::DoGetDisplayBitmap;
    using TExplorerListViewPicture::DoWheelScroll;
};

void SetModified(const QString& Path, const QDateTime& Time)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(Time, QFileDevice::FileModificationTime));
}

class ExplorerPictureViewTest : public ExplorerViewTest
{
protected:
    void SetUp() override
    {
        ExplorerViewTest::SetUp();
        QGuiApplication::clipboard()->clear();
        FView = new TProbePicture();
        FView->setParent(FWindow.get());
        FView->setGeometry(FWindow->rect());
        FView->OnZoomChange = [this](QObject* Sender, int ZoomIndex) {
            EXPECT_EQ(Sender, FView);
            FZooms << ZoomIndex;
        };
    }
    void TearDown() override
    {
        platform::CloseClipboard();
        QGuiApplication::clipboard()->clear();
        ExplorerViewTest::TearDown();
    }

public:
    void ShowFolder(const QString& Folder) { FView->ShowList(FFolders.FolderItemOf(Folder)); }

    // Paints row Index into a fresh 100 x 100 bitmap filled with a marker
    // colour.
    TBitmapEx Paint(int Index)
    {
        TBitmapEx bitmap(100, 100);
        bitmap.fill(qRgb(255, 0, 0));
        FView->DoGetDisplayBitmap(Index, &bitmap);
        return bitmap;
    }
    int RowOf(const QString& Path) const { return FView->Files()->IndexOfFileName(Path); }
    // Every row has its picture and no job is under way.
    bool Placed() const
    {
        for (int i = 0; i < FView->Items()->Count(); ++i)
            if (FView->Items()->Item(i)->ImageIndex() < 0)
                return false;
        return !FView->ThumbnailJobsPending();
    }
    QImage Icon(int Row) const { return FView->LargeIcons()->Image(FView->Items()->Item(Row)->ImageIndex()); }

    TProbePicture* FView = nullptr;
    QList<int> FZooms;
};

} // namespace

TEST_F(ExplorerPictureViewTest, ZoomStepsThroughSixSizes)
{
    EXPECT_EQ(FView->ZoomIndex(), 2);
    EXPECT_EQ(FView->ViewStyle(), TViewStyle::vsIcon);
    EXPECT_EQ(FView->LargeIcons()->Width(), 100);
    EXPECT_TRUE(FView->IsItemPaste());

    struct Step { std::function<void()> act; int index; TViewStyle style; int size; };
    const Step steps[] = {
        {[&] { FView->ZoomIn(); }, 3, TViewStyle::vsIcon, 128},
        {[&] { FView->ZoomIn(); }, 4, TViewStyle::vsIcon, 192},
        {[&] { FView->ZoomIn(); }, 5, TViewStyle::vsIcon, 256},
        {[&] { FView->ZoomIn(); }, 5, TViewStyle::vsIcon, 256}, // at the top: nothing
        {[&] { FView->ApplyZoomIndex(7); }, 5, TViewStyle::vsIcon, 256},
        {[&] { FView->ApplyZoomIndex(-1); }, 5, TViewStyle::vsIcon, 256},
        {[&] { FView->SetZoomIndex(1); }, 1, TViewStyle::vsIcon, 64},
        {[&] { FView->ZoomOut(); }, 0, TViewStyle::vsReport, 32},
        {[&] { FView->ZoomOut(); }, 0, TViewStyle::vsReport, 32}, // at the bottom: nothing
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(FView->ZoomIndex(), s.index);
        EXPECT_EQ(FView->ViewStyle(), s.style);
        EXPECT_EQ(FView->LargeIcons()->Width(), s.size);
        EXPECT_EQ(FView->LargeIcons()->Height(), s.size);
        EXPECT_TRUE(FView->DrawThumbnail());
    }
    EXPECT_EQ(FZooms, (QList<int>{3, 4, 5, 1, 0}));
    EXPECT_TRUE(FView->IconView()->isHidden()); // step 0: a plain list

    // Ctrl+wheel zooms and is consumed, also with no turn; the plain wheel
    // is left to scrolling.
    FZooms.clear();
    struct Wheel { int delta; Qt::KeyboardModifiers mods; bool handled; int index; };
    const Wheel wheels[] = {
        {120, Qt::ControlModifier, true, 1},
        {-120, Qt::ControlModifier, true, 0},
        {0, Qt::ControlModifier, true, 0},
        {-120, Qt::ControlModifier, true, 0},
        {120, Qt::NoModifier, false, 0},
    };
    for (const Wheel& w : wheels) {
        bool handled = false;
        FView->DoWheelScroll(w.delta, w.mods, handled);
        EXPECT_EQ(handled, w.handled) << w.delta;
        EXPECT_EQ(FView->ZoomIndex(), w.index) << w.delta;
    }
    EXPECT_EQ(FZooms, (QList<int>{1, 0}));
}

TEST_F(ExplorerPictureViewTest, ThumbnailsPaintOverACheckerboardAndComeFromTheCache)
{
    WriteFile(u"P/wide.png"_s, Png(20, 10, qRgb(0, 0, 255)));
    WriteFile(u"P/bad.jpg"_s, "not a picture");
    QDir().mkpath(HomePath(u"P/sub.png"_s));
    const QString wide = HomePath(u"P/wide.png"_s);
    SetModified(wide, QDateTime::currentDateTime().addSecs(-10));
    ShowFolder(HomePath(u"P"_s));
    ASSERT_EQ(FView->Files()->Count(), 3);

    // 20 x 10 fitted into 100 x 100: rows 25 to 74 hold the picture.
    TBitmapEx b = Paint(RowOf(wide));
    EXPECT_EQ(b.pixel(4, 4), qRgb(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(b.pixel(12, 4), qRgb(0x99, 0x99, 0x99));
    EXPECT_EQ(b.pixel(4, 12), qRgb(0x99, 0x99, 0x99));
    EXPECT_EQ(b.pixel(12, 12), qRgb(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(b.pixel(92, 92), qRgb(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(b.pixel(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(FView->Cache()->Count(), 1);

    // The second paint comes from the cache: garbage with the old time
    // still shows the picture.
    const QDateTime kept = QFileInfo(wide).lastModified();
    WriteFile(u"P/wide.png"_s, "garbage");
    SetModified(wide, kept);
    b = Paint(RowOf(wide));
    EXPECT_EQ(b.pixel(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(FView->Cache()->Count(), 1);

    // A gone row paints nothing, a sub-folder is not cached; a picture that
    // cannot be decoded keeps its checkerboard, is not cached, and the next
    // row goes on.
    Paint(RowOf(HomePath(u"P/sub.png"_s)));
    EXPECT_EQ(FView->Cache()->Count(), 1);
    EXPECT_EQ(Paint(-1).pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(Paint(99).pixel(50, 50), qRgb(255, 0, 0));
    TDebugOutputCapture debug;
    b = Paint(RowOf(HomePath(u"P/bad.jpg"_s)));
    EXPECT_EQ(b.pixel(4, 4), qRgb(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(FView->Cache()->Count(), 1);
    EXPECT_FALSE(debug.Lines.isEmpty());
    EXPECT_EQ(Paint(RowOf(wide)).pixel(50, 50), qRgb(0, 0, 255));
}

TEST_F(ExplorerPictureViewTest, ARewrittenPictureGetsANewThumbnail)
{
    const QString path = WriteFile(u"R/p.png"_s, Png(10, 10, qRgb(0, 255, 0)));
    // The watch reports a rewrite only when the previous write lies more
    // than a second back.
    SetModified(path, QDateTime::currentDateTime().addSecs(-10));
    ShowFolder(HomePath(u"R"_s));
    EXPECT_EQ(Paint(0).pixel(50, 50), qRgb(0, 255, 0));
    ASSERT_TRUE(WatchReady(FView->Watch()));
    QStringList updated;
    const TFolderWatchEvent onUpdate = FView->Watch()->OnFileUpdate;
    FView->Watch()->OnFileUpdate = [&](QObject* Sender, const QStringList& Files) {
        updated << Files;
        onUpdate(Sender, Files);
    };
    WriteFile(u"R/p.png"_s, Png(10, 10, qRgb(255, 255, 0)));
    ASSERT_TRUE(WaitUntil([&] { return !updated.isEmpty(); }));
    EXPECT_EQ(Paint(0).pixel(50, 50), qRgb(255, 255, 0));
}

TEST_F(ExplorerPictureViewTest, PasteSavesTheClipboardPictureAsANewPng)
{
    ShowFolder(HomePath(u"S"_s));
    QDir().mkpath(HomePath(u"S"_s));
    ShowFolder(HomePath(u"S"_s)); // shown once it exists
    ASSERT_EQ(FView->Folder(), HomePath(u"S/"_s));
    ASSERT_TRUE(WatchReady(FView->Watch()));
    const auto shots = [&] {
        return QDir(HomePath(u"S"_s)).entryList({u"Screenshot_*.png"_s}, QDir::Files, QDir::Name);
    };

    // Nothing on the clipboard: nothing written.
    FView->ItemPaste();
    EXPECT_TRUE(shots().isEmpty());

    // The "PNG" format.
    auto* data = new QMimeData;
    data->setData(platform::ClipboardFormatMimeType(platform::RegisterClipboardFormat(u"PNG"_s)),
                  Png(4, 4, qRgb(1, 2, 3)));
    QGuiApplication::clipboard()->setMimeData(data);
    FView->ItemPaste();
    ASSERT_EQ(shots().size(), 1);
    EXPECT_TRUE(QRegularExpression(u"^Screenshot_\\d{17}\\.png$"_s).match(shots()[0]).hasMatch());
    EXPECT_EQ(QImage(HomePath(u"S/"_s) + shots()[0]).pixel(0, 0), qRgb(1, 2, 3));

    // Only a bitmap.
    QImage bitmap(3, 3, QImage::Format_RGB32);
    bitmap.fill(qRgb(9, 8, 7));
    QGuiApplication::clipboard()->setImage(bitmap);
    FView->ItemPaste();
    ASSERT_EQ(shots().size(), 2);
    EXPECT_EQ(QDir(HomePath(u"S"_s)).entryList(QDir::Files).size(), 2); // no temporary file left

    // A paste that cannot be written is shown, naming the file; nothing is
    // left behind.
    {
        TTestDialogRunner runner;
        const TInjectedWriteFailure denied(EACCES, HomePath(u"S"_s));
        FView->ItemPaste();
        ASSERT_EQ(runner.Messages.size(), 1);
        EXPECT_TRUE(runner.Messages[0].startsWith(u"保存できませんでした。\n"_s + HomePath(u"S/Screenshot_"_s)))
            << qPrintable(runner.Messages[0]);
    }
    EXPECT_EQ(QDir(HomePath(u"S"_s)).entryList(QDir::Files).size(), 2);

    // The rows arrive through the watch, at the top.
    ASSERT_TRUE(WaitUntil([&] { return FView->Files()->Count() == 2; }));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(FView->Files(i)->FName.startsWith(u"Screenshot_"_s));
}

// The view's own fill: pictures missing from the cache are made on the pool
// and placed, other files get their icon on this thread; a view that goes
// while pictures are being made leaves only files its cache index names.
// A sub-folder's row paints nothing of its own: it must not show the picture
// of the row drawn before it (here a cached picture of the folder shown
// before, drawn at once from the cache).
TEST_F(ExplorerPictureViewTest, ASubFolderRowShowsNoOtherRowsPicture)
{
    WriteFile(u"A/blue.png"_s, Png(30, 30, qRgb(0, 0, 255)));
    WriteFile(u"B/red.png"_s, Png(30, 30, qRgb(255, 0, 0)));
    ASSERT_TRUE(QDir().mkpath(HomePath(u"B/Sub"_s)));
    const auto placed = [this] {
        for (int i = 0; i < FView->Items()->Count(); ++i)
            if (FView->Items()->Item(i)->ImageIndex() < 0)
                return false;
        return !FView->ThumbnailJobsPending();
    };
    ShowFolder(HomePath(u"A"_s));
    ASSERT_TRUE(WaitUntil(placed));
    ShowFolder(HomePath(u"A"_s));
    ASSERT_TRUE(WaitUntil(placed));
    ShowFolder(HomePath(u"B"_s));
    ASSERT_TRUE(WaitUntil(placed));
    const int sub = RowOf(HomePath(u"B/Sub"_s));
    ASSERT_GE(sub, 0);
    const QImage folder = FView->LargeIcons()->Image(FView->Items()->Item(sub)->ImageIndex());
    ASSERT_FALSE(folder.isNull());
    for (const QPoint at : {QPoint(50, 50), QPoint(20, 80), QPoint(80, 20)}) {
        const QRgb pixel = folder.pixel(at) & 0xFFFFFF;
        EXPECT_NE(pixel, qRgb(0, 0, 255) & 0xFFFFFF) << at.x() << "," << at.y();
        EXPECT_NE(pixel, qRgb(255, 0, 0) & 0xFFFFFF) << at.x() << "," << at.y();
    }
    const QImage red = FView->LargeIcons()->Image(FView->Items()->Item(RowOf(HomePath(u"B/red.png"_s)))->ImageIndex());
    EXPECT_EQ(red.pixel(50, 50), qRgb(255, 0, 0));
}

// Image drawn on white and brought to Side x Side, fitted and centred, as
// a user's eye compares two sizes of one icon.
static QImage OnWhite(const QImage& Image, int Side)
{
    QImage out(Side, Side, QImage::Format_RGB32);
    out.fill(Qt::white);
    const QSize fitted = Image.size().scaled(Side, Side, Qt::KeepAspectRatio);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(QPoint((Side - fitted.width()) / 2, (Side - fitted.height()) / 2), fitted), Image);
    return out;
}

// The mean difference of two pictures of one size, per colour channel.
static double MeanDifference(const QImage& A, const QImage& B)
{
    double sum = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x) {
            const QRgb a = A.pixel(x, y);
            const QRgb b = B.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    return sum / (3.0 * A.width() * A.height());
}

TEST_F(ExplorerPictureViewTest, ASubFolderTileShowsTheFolderIconOfTheListRows)
{
    WriteFile(u"S/a.png"_s, Png(30, 30, qRgb(0, 0, 255)));
    ASSERT_TRUE(QDir().mkpath(HomePath(u"S/Sub"_s)));
    const QString sub = HomePath(u"S/Sub"_s);
    // The icon in front of the folder's row in the list of the normal view.
    TExplorerListViewNormal list(FWindow.get());
    list.ShowList(FFolders.FolderItemOf(HomePath(u"S"_s)));
    const int listRow = list.Files()->IndexOfFileName(sub);
    ASSERT_GE(listRow, 0);
    const QImage rowIcon = list.RowIcon(listRow);
    ASSERT_FALSE(rowIcon.isNull());
    const QImage expected = OnWhite(rowIcon, 24);
    QImage white(24, 24, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_GT(MeanDifference(expected, white), 3.0);

    ShowFolder(HomePath(u"S"_s));
    const int row = RowOf(sub);
    ASSERT_GE(row, 0);
    for (const int zoom : {1, 2, 5}) {
        SCOPED_TRACE(zoom);
        FView->ApplyZoomIndex(zoom);
        ASSERT_TRUE(WaitUntil([&] { return FView->Items()->Item(row)->ImageIndex() >= 0 && !FView->ThumbnailJobsPending(); }));
        const QImage tile = FView->LargeIcons()->Image(FView->Items()->Item(row)->ImageIndex());
        ASSERT_FALSE(tile.isNull());
        // Not a blank tile, and the icon of the row in the list.
        EXPECT_GT(MeanDifference(OnWhite(tile, 24), white), 3.0);
        EXPECT_LT(MeanDifference(OnWhite(tile, 24), expected), 6.0);
    }
}

TEST_F(ExplorerPictureViewTest, FillMakesPicturesOnThePoolAndLeavesNoStrayCacheFiles)
{
    WriteFile(u"F/wide.png"_s, Png(20, 10, qRgb(0, 0, 255)));
    WriteFile(u"F/bad.jpg"_s, "not a picture");
    WriteFile(u"F/notes.txt"_s, "text");
    for (int i = 0; i < 40; ++i)
        WriteFile(u"G/p%1.png"_s.arg(i, 2, 10, QChar(u'0')), Png(30, 30, qRgb(i, 100, 200)));
    const QString cacheFolder = FView->Cache()->CacheFolder();

    ShowFolder(HomePath(u"F"_s));
    const auto placed = [this] {
        for (int i = 0; i < FView->Items()->Count(); ++i)
            if (FView->Items()->Item(i)->ImageIndex() < 0)
                return false;
        return !FView->ThumbnailJobsPending();
    };
    ASSERT_TRUE(WaitUntil(placed));
    const QImage wide = FView->LargeIcons()->Image(FView->Items()->Item(RowOf(HomePath(u"F/wide.png"_s)))->ImageIndex());
    EXPECT_EQ(wide.pixel(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(wide.pixel(4, 4), qRgb(0xCC, 0xCC, 0xCC));
    // The picture that cannot be decoded shows its checkerboard, uncached;
    // the text file's icon is cached as before.
    EXPECT_EQ(FView->Cache()->Count(), 2);
    EXPECT_GE(FView->Cache()->IndexOfKey(HomePath(u"F/wide.png"_s), 100, 100), 0);
    EXPECT_GE(FView->Cache()->IndexOfKey(HomePath(u"F/notes.txt"_s), 100, 100), 0);
    EXPECT_EQ(FView->Cache()->IndexOfKey(HomePath(u"F/bad.jpg"_s), 100, 100), -1);

    ShowFolder(HomePath(u"G"_s));
    ASSERT_TRUE(WaitUntil([this] { return FView->LargeIcons()->Count() >= 5 || !FView->ThumbnailJobsPending(); }));
    delete FView;
    FView = nullptr;
    QApplication::processEvents();

    TBitmapCache index;
    index.SetCacheFolder(cacheFolder);
    index.SetFilename(cacheFolder + u"Cache.Ini"_s);
    index.LoadFromFile();
    QSet<QString> named;
    for (int i = 0; i < index.Count(); ++i)
        named.insert(index.Items(i)->FCacheFileName);
    const QStringList files = QDir(cacheFolder).entryList({u"*.png"_s}, QDir::Files);
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()), named);
    EXPECT_GE(index.Count(), 1);
}

// Leaving a folder stops the making of its pictures: none of them is made
// (or enters the cache) once another folder is shown, so the new folder's
// rows do not wait behind them.
TEST_F(ExplorerPictureViewTest, LeavingAFolderStopsMakingItsPictures)
{
    for (int i = 0; i < 40; ++i)
        WriteFile(u"Many/p%1.png"_s.arg(i, 2, 10, QChar(u'0')), Png(30, 30, qRgb(i, 100, 200)));
    WriteFile(u"Few/a.png"_s, Png(30, 30, qRgb(255, 0, 0)));
    WriteFile(u"Few/b.png"_s, Png(30, 30, qRgb(0, 255, 0)));
    {
        // The pool holds the jobs of the first folder until the second is
        // shown.
        TThumbnailPoolPause pause;
        ShowFolder(HomePath(u"Many"_s));
        ASSERT_TRUE(WaitUntil([this] { return FView->Thread() && FView->Thread()->isFinished(); }));
        ASSERT_TRUE(FView->ThumbnailJobsPending());
        ShowFolder(HomePath(u"Few"_s));
    }
    ASSERT_TRUE(WaitUntil([this] { return Placed(); }));
    EXPECT_EQ(Icon(RowOf(HomePath(u"Few/a.png"_s))).pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(Icon(RowOf(HomePath(u"Few/b.png"_s))).pixel(50, 50), qRgb(0, 255, 0));
    // Anything the first folder's jobs still did would arrive now.
    ThumbnailPool()->waitForDone();
    QApplication::processEvents();
    EXPECT_EQ(FView->Cache()->Count(), 2);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(FView->Cache()->IndexOfKey(HomePath(u"Many/p%1.png"_s.arg(i, 2, 10, QChar(u'0'))), 100, 100), -1) << i;
    EXPECT_EQ(QDir(FView->Cache()->CacheFolder()).entryList({u"*.png"_s}, QDir::Files).size(), 2);
}

// A cached picture left empty (by a power loss after its index entry was
// saved) is made again at the next show, and its entry replaced: the row
// shows its picture, then and every time after.
TEST_F(ExplorerPictureViewTest, AnEmptiedCachePictureIsMadeAgainAtTheNextShow)
{
    const QString blue = WriteFile(u"E/blue.png"_s, Png(30, 30, qRgb(0, 0, 255)));
    const QString red = WriteFile(u"E/red.png"_s, Png(30, 30, qRgb(255, 0, 0)));
    for (const QString& path : {blue, red})
        SetModified(path, QDateTime::currentDateTime().addSecs(-10));
    const QString cacheFolder = FView->Cache()->CacheFolder();
    ShowFolder(HomePath(u"E"_s));
    ASSERT_TRUE(WaitUntil([this] { return Placed(); }));
    const int entry = FView->Cache()->IndexOfKey(blue, 100, 100);
    ASSERT_GE(entry, 0);
    const QString emptied = FView->Cache()->Items(entry)->FCacheFileName;
    // The program ends (the index is written), the picture loses its bytes.
    delete FView;
    FView = nullptr;
    QFile file(cacheFolder + emptied);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start after the loss" : "the start after");
        FView = new TProbePicture();
        FView->setParent(FWindow.get());
        FView->setGeometry(FWindow->rect());
        ShowFolder(HomePath(u"E"_s));
        ASSERT_TRUE(WaitUntil([this] { return Placed(); }));
        EXPECT_EQ(Icon(RowOf(blue)).pixel(50, 50), qRgb(0, 0, 255));
        EXPECT_EQ(Icon(RowOf(red)).pixel(50, 50), qRgb(255, 0, 0));
        const int again = FView->Cache()->IndexOfKey(blue, 100, 100);
        ASSERT_GE(again, 0);
        const QString name = FView->Cache()->Items(again)->FCacheFileName;
        EXPECT_NE(name, emptied);
        EXPECT_GT(QFileInfo(cacheFolder + name).size(), 0);
        delete FView;
        FView = nullptr;
    }
}
