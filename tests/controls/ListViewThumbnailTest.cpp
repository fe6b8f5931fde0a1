#include "controls/ListViewThumbnail.h"
#include "support/QtPrinters.h"
#include "support/Watchdog.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Records every draw request the view handles (valid indexes, in order)
// and every picture it asks for; paints pictures in one colour.
class TRecordingThumbnail : public TListViewThumbnail
{
public:
    using TListViewThumbnail::DrawItem;

    struct TDraw
    {
        int Index;
    };
    std::vector<TDraw> Draws;
    std::vector<int> Pictures;
    std::vector<QString> TextCalls;
    QRgb Colour = qRgb(200, 100, 50);
    // Called inside the draw handler before the view handles it.
    std::function<void(int)> BeforeDraw;

    std::vector<int> DrawnIndexes() const
    {
        std::vector<int> out;
        for (const TDraw& d : Draws)
            out.push_back(d.Index);
        return out;
    }

protected:
    void WMThumbnailDraw(int Index) override
    {
        if (BeforeDraw)
            BeforeDraw(Index);
        if (Index >= 0 && Index < Items()->Count())
            Draws.push_back({Index});
        TListViewThumbnail::WMThumbnailDraw(Index);
    }
    void DoGetDisplayBitmap(int Index, TBitmapEx* Bitmap) override
    {
        Pictures.push_back(Index);
        Bitmap->fill(Colour);
    }
    void DoGetDisplayText(int Index, int Column, QString& Text) override
    {
        TextCalls.push_back(QStringLiteral("%1:%2:%3").arg(Index).arg(Column).arg(Text));
        if (Column > 0)
            Text = QStringLiteral("c%1").arg(Column);
        TListViewThumbnail::DoGetDisplayText(Index, Column, Text);
    }
};

class ListViewThumbnailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A worker and the user-interface thread waiting for each other
        // show as this test's failure, not as the runner's time-out.
        FWatchdog.emplace(CurrentTestName(), std::chrono::seconds(90));
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(300, 400);
        FView = new TRecordingThumbnail();
        FView->setParent(FWindow.get());
        FView->setGeometry(0, 0, 300, 400);
    }

    // Answers the worker's requests until it has ended its walk, however
    // long a loaded machine takes (a walk that never ends is the watchdog's
    // failure), then handles what is still queued.
    void WaitForPass()
    {
        while (FView->Thread() && !FView->Thread()->isFinished())
            QApplication::processEvents();
        QApplication::processEvents();
    }

    void Fill(const QStringList& Files)
    {
        FView->BeginFill(-1);
        for (const QString& f : Files)
            FView->AddFile(f);
        FView->EndFill();
    }

    static QStringList Files(int Count, int First = 0)
    {
        QStringList out;
        for (int i = First; i < First + Count; ++i)
            out << QStringLiteral("/pics/p%1.png").arg(i);
        return out;
    }

    // Paints the row of Index into an image of the row's size.
    QImage PaintRow(int Index, TOwnerDrawState State, int Width = 300, int Height = 32)
    {
        QImage canvas(Width, Height, QImage::Format_RGB32);
        canvas.fill(Qt::magenta);
        QPainter painter(&canvas);
        FView->DrawItem(&painter, FView->Items()->Item(Index), QRect(0, 0, Width, Height), State);
        painter.end();
        return canvas;
    }

    std::optional<TWatchdog> FWatchdog; // declared first: it outlives the view's teardown
    std::unique_ptr<QWidget> FWindow;
    TRecordingThumbnail* FView;
};

} // namespace

// ---------------------------------------------------------------------------
// Fill protocol and passes

TEST_F(ListViewThumbnailTest, EmptyFillStartsNoWorker)
{
    FView->SetThumbnailSize(TViewStyle::vsReport, 32, 32, true);
    Fill({});
    EXPECT_EQ(FView->Thread(), nullptr);
    EXPECT_EQ(FView->DrawIndex(), 0);
}

TEST_F(ListViewThumbnailTest, AddFileMakesCaptionsAndColumnTexts)
{
    FView->AddColumn("a");
    FView->AddColumn("b");
    FView->AddColumn("c");
    FView->BeginFill(-1);
    FView->AddFile("/x/y/two.dots.png");
    FView->AddFile("noext");
    FView->AddFile("first", 0);
    EXPECT_TRUE(FView->header()->isHidden());
    EXPECT_EQ(FView->Items()->Item(0)->Caption(), "first");
    EXPECT_EQ(FView->Items()->Item(1)->Caption(), "two.dots");
    EXPECT_EQ(FView->Items()->Item(2)->Caption(), "noext");
    EXPECT_EQ(FView->Items()->Item(1)->ImageIndex(), -1);
    ASSERT_EQ(FView->Items()->Item(0)->SubItemCount(), 2);
    EXPECT_EQ(FView->Items()->Item(0)->SubItem(1), "c2");
    // Each text goes through the view with the new item's own index.
    EXPECT_EQ(FView->TextCalls,
              (std::vector<QString>{"0:0:two.dots", "0:1:", "0:2:", "1:0:noext", "1:1:", "1:2:", "0:0:first", "0:1:",
                                    "0:2:"}));
    FView->EndFill();
    EXPECT_EQ(FView->ColumnCount(), 1);
}

// The drawn flags belong to indexes: inserting clears the flag at the index
// and leaves the following flags where they were.
TEST_F(ListViewThumbnailTest, DrawnFlagsBelongToIndexes)
{
    for (int i = 0; i < 3; ++i)
        FView->AddFile(QStringLiteral("f%1").arg(i));
    FView->ResetThumbReady(3);
    FView->SetThumbReady(0, true);
    FView->SetThumbReady(2, true);
    FView->AddFile("new", 1);
    EXPECT_TRUE(FView->IsThumbReady(0));
    EXPECT_FALSE(FView->IsThumbReady(1));
    EXPECT_TRUE(FView->IsThumbReady(2));
    EXPECT_FALSE(FView->IsThumbReady(3));
    EXPECT_FALSE(FView->IsThumbReady(-1));
    EXPECT_FALSE(FView->IsThumbReady(99));
    FView->SetThumbReady(-5, true);
    FView->SetThumbReady(10, true);
    EXPECT_TRUE(FView->IsThumbReady(10));
    EXPECT_FALSE(FView->IsThumbReady(9));
}

TEST_F(ListViewThumbnailTest, ReportPassDrawsOnlyTheNewItemsInOrder)
{
    FView->SetThumbnailSize(TViewStyle::vsReport, 32, 32, true);
    Fill(Files(3));
    WaitForPass();
    EXPECT_EQ(FView->DrawnIndexes(), (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(FView->IsThumbReady(i));
    // The draw requests paint no picture in report style: rows do.
    EXPECT_TRUE(FView->Pictures.empty() || FView->isVisible());

    // Five more: the pass starts at index 3.
    FView->Draws.clear();
    FView->BeginFill(-1);
    EXPECT_EQ(FView->DrawIndex(), 3);
    for (const QString& f : Files(5, 3))
        FView->AddFile(f);
    FView->EndFill();
    WaitForPass();
    EXPECT_EQ(FView->DrawnIndexes(), (std::vector<int>{3, 4, 5, 6, 7}));
}

// After Refresh every row is drawn again exactly once, from 0 upwards.
// Pictures that take longer than a pass may keep the user-interface thread
// are drawn one per pass, and the thread handles its other events between
// two of them: an event posted while a picture is drawn is handled before
// the next picture.
TEST_F(ListViewThumbnailTest, RefreshDrawsEveryRowOnceAndSlowPicturesLeaveRoomForEvents)
{
    FView->SetThumbnailSize(TViewStyle::vsReport, 32, 32, true);
    Fill(Files(6));
    WaitForPass();
    FView->Draws.clear();

    std::vector<int> handledBefore; // how many pictures were drawn when each posted event ran
    QObject probe;
    FView->BeforeDraw = [&](int) {
        QThread::msleep(ThumbnailPassBudgetMs + 4);
        QMetaObject::invokeMethod(&probe, [&] { handledBefore.push_back(int(FView->Draws.size())); },
                                  Qt::QueuedConnection);
    };
    FView->Refresh();
    WaitForPass();
    ASSERT_EQ(FView->DrawnIndexes(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(handledBefore, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ListViewThumbnailTest, RefreshThumbnailRedrawsOnlyThatRow)
{
    FView->SetThumbnailSize(TViewStyle::vsReport, 32, 32, true);
    Fill(Files(5));
    WaitForPass();
    FView->Draws.clear();
    FView->RefreshThumbnail(-1);
    EXPECT_EQ(FView->Thread()->isFinished(), true);
    FView->RefreshThumbnail(3);
    WaitForPass();
    EXPECT_EQ(FView->DrawnIndexes(), (std::vector<int>{3}));
}

// Drawing rows again keeps the selected row selected (the one column is not
// rebuilt under it).
TEST_F(ListViewThumbnailTest, RedrawingKeepsTheSelection)
{
    FView->SetThumbnailSize(TViewStyle::vsReport, 32, 32, true);
    Fill(Files(5));
    WaitForPass();
    FView->Items()->Item(2)->SetSelected(true);
    FView->RefreshThumbnail(2);
    FView->ReLoadThumbnail(1);
    FView->Refresh();
    WaitForPass();
    EXPECT_EQ(FView->ItemIndex(), 2);
    EXPECT_EQ(FView->ColumnCount(), 1);
}

// Icon styles: each draw paints the picture into the work bitmap and appends
// it to the image list; the drawn flags stay clear, so a reload from i draws
// every item from i to the end again.
TEST_F(ListViewThumbnailTest, IconStyleAppendsOneImagePerDraw)
{
    Fill(Files(5));
    FView->SetThumbnailSize(TViewStyle::vsIcon, 48, 48, true);
    EXPECT_EQ(FView->WorkBitmap().size(), QSize(48, 48));
    EXPECT_EQ(FView->LargeImages(), FView->LargeIcons());
    EXPECT_EQ(FView->SmallImages(), FView->LargeIcons());
    WaitForPass();
    EXPECT_EQ(FView->DrawnIndexes(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(FView->Pictures, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(FView->LargeIcons()->Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(FView->Items()->Item(i)->ImageIndex(), i);
        EXPECT_FALSE(FView->IsThumbReady(i));
    }
    EXPECT_EQ(FView->LargeIcons()->Image(4).pixel(10, 10), FView->Colour);

    FView->Draws.clear();
    FView->ReLoadThumbnail(2);
    WaitForPass();
    EXPECT_EQ(FView->DrawnIndexes(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(FView->LargeIcons()->Count(), 8);
    EXPECT_EQ(FView->Items()->Item(2)->ImageIndex(), 5);

    // The icon display shows the items with their images.
    ASSERT_TRUE(ShowAndWait(FWindow.get()));
    EXPECT_TRUE(FView->IconView()->isVisible());
    EXPECT_EQ(FView->IconView()->viewMode(), QListView::IconMode);
    EXPECT_FALSE(FView->Items()->data(FView->Items()->index(2, 0), Qt::DecorationRole).isNull());
    // Each cell keeps the picture's room and a line of caption below it.
    EXPECT_GE(FView->IconView()->visualRect(FView->Items()->index(0, 0)).height(), 48 + 10);
    FView->SetThumbnailSize(TViewStyle::vsReport, 32, 32, false);
    EXPECT_FALSE(FView->IconView()->isVisible());
    EXPECT_EQ(FView->LargeIcons()->Count(), 0);
}

TEST_F(ListViewThumbnailTest, ClearingItemsDuringAPassEndsIt)
{
    FView->SetThumbnailSize(TViewStyle::vsReport, 32, 32, true);
    FView->BeforeDraw = [this](int Index) {
        if (Index == 1)
            FView->Clear();
    };
    Fill(Files(5));
    WaitForPass();
    // The request for 1 arrived after the clear: it only completed.
    EXPECT_EQ(FView->DrawnIndexes(), (std::vector<int>{0}));
    EXPECT_TRUE(FView->Thread()->isFinished());
}

TEST_F(ListViewThumbnailTest, WorkerEndsAfterTheLastItemAndANewFillStartsAnother)
{
    FView->SetThumbnailSize(TViewStyle::vsReport, 32, 32, true);
    Fill(Files(2));
    WaitForPass();
    ASSERT_NE(FView->Thread(), nullptr);
    EXPECT_TRUE(FView->Thread()->isFinished());
    const TListViewThumbnailThread* first = FView->Thread();
    FView->BeginFill(-1);
    EXPECT_EQ(FView->Thread(), nullptr);
    FView->AddFile("/pics/more.png");
    FView->EndFill();
    ASSERT_NE(FView->Thread(), nullptr);
    EXPECT_NE(FView->Thread(), first);
    WaitForPass();
    EXPECT_EQ(FView->DrawnIndexes(), (std::vector<int>{0, 1, 2}));
}

// The worker asks the user-interface thread for the item count and waits
// for the answer; stopping it while the user-interface thread processes no
// events must still end, because the waiting side answers.
TEST_F(ListViewThumbnailTest, StopThreadWhileTheWorkerWaitsForAnAnswer)
{
    FView->SetThumbnailSize(TViewStyle::vsReport, 32, 32, true);
    Fill(Files(3));
    // No events are processed: the worker blocks in its first request.
    ASSERT_TRUE(WaitUntil([&] { return FView->WorkerWaitsForAnswer(); }, TestPatienceMs(), false));
    // A stop that waited for the worker's answer would never return here.
    FView->StopThread();
    EXPECT_EQ(FView->Thread(), nullptr);

    // Destroying a view whose worker runs stops it the same way.
    auto* other = new TRecordingThumbnail();
    other->SetThumbnailSize(TViewStyle::vsIcon, 16, 16, true);
    other->BeginFill(-1);
    other->AddFile("a");
    other->AddFile("b");
    other->EndFill();
    ASSERT_TRUE(WaitUntil([&] { return other->WorkerWaitsForAnswer(); }, TestPatienceMs(), false));
    delete other;
}

TEST_F(ListViewThumbnailTest, PicturesOffDrawNothingAndStartNoWorker)
{
    Fill(Files(3));
    FView->SetThumbnailSize(TViewStyle::vsReport, 24, 24, false);
    EXPECT_EQ(FView->Thread(), nullptr);
    const QImage row = PaintRow(0, {}, 300, 24);
    EXPECT_TRUE(FView->Pictures.empty());
    // Nothing but the row's background left of the text (row height + 8).
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24 + 8; ++x)
            ASSERT_EQ(row.pixel(x, y), qRgb(0xF0, 0xF0, 0xFF)) << x << "," << y;
    int textPixels = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 32; x < 300; ++x)
            textPixels += row.pixel(x, y) != qRgb(0xF0, 0xF0, 0xFF);
    EXPECT_GT(textPixels, 0);
}

TEST_F(ListViewThumbnailTest, SizeWithoutPixelsLeavesImagesDetached)
{
    FView->SetThumbnailSize(TViewStyle::vsReport, 32, 32, false);
    const QSize before = FView->WorkBitmap().size();
    FView->SetThumbnailSize(TViewStyle::vsReport, 0, 32, false);
    EXPECT_EQ(FView->LargeImages(), nullptr);
    EXPECT_EQ(FView->SmallImages(), nullptr);
    EXPECT_EQ(FView->WorkBitmap().size(), before);
    // Report style paints at twice the display-scaled size.
    const int expected = int(std::nearbyint(32 * FView->logicalDpiX() / 96.0 * 2));
    EXPECT_EQ(before, QSize(expected, expected));
}

// ---------------------------------------------------------------------------
// Painting of report rows

// Stripes by index, navy when selected or focused; the picture fills the row
// height at the left edge, dimmed by black at alpha 40 unless highlighted.
TEST_F(ListViewThumbnailTest, RowsAreStripedAndPicturesDimmed)
{
    FView->SetThumbnailSize(TViewStyle::vsReport, 32, 32, true);
    Fill(Files(2));
    FView->StopThread();
    const QRgb c = FView->Colour;
    const auto dimmed = [](int v) { return v * 215 / 255; };

    struct TCase {
        const char* Name;
        int Index;
        TOwnerDrawState State;
        QRgb Background;
        bool Dimmed;
    };
    const TCase cases[] = {
        {"even", 0, {}, qRgb(0xF0, 0xF0, 0xFF), true},
        {"odd", 1, {}, qRgb(0xC0, 0xC0, 0xFF), true},
        {"selected", 1, odSelected, qRgb(0, 0, 0x80), false},
        {"focused", 0, odFocused, qRgb(0, 0, 0x80), false},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        const QImage row = PaintRow(k.Index, k.State);
        const QRgb p = row.pixel(16, 16);
        const int r = k.Dimmed ? dimmed(qRed(c)) : qRed(c);
        const int g = k.Dimmed ? dimmed(qGreen(c)) : qGreen(c);
        const int b = k.Dimmed ? dimmed(qBlue(c)) : qBlue(c);
        EXPECT_NEAR(qRed(p), r, 1);
        EXPECT_NEAR(qGreen(p), g, 1);
        EXPECT_NEAR(qBlue(p), b, 1);
        // The picture is 32 x 32 (the row height): right of it the row's own
        // colour, left of the text.
        EXPECT_EQ(row.pixel(35, 2), k.Background);
        EXPECT_EQ(row.pixel(299, 31), k.Background);
    }
}

TEST_F(ListViewThumbnailTest, ShownRowsFollowThePictureHeight)
{
    FView->SetThumbnailSize(TViewStyle::vsReport, 40, 40, true);
    Fill(Files(3));
    ASSERT_TRUE(ShowAndWait(FWindow.get()));
    WaitForPass();
    QApplication::processEvents();
    EXPECT_EQ(FView->ItemRect(1).height(), 40);
    // The only column spans the client width.
    EXPECT_EQ(FView->ColumnWidth(0), FView->viewport()->width());
    const QImage shot = FView->viewport()->grab().toImage();
    const QRect row1 = FView->ItemRect(1);
    const QRgb p = shot.pixel(20, row1.top() + 20);
    EXPECT_NEAR(qRed(p), qRed(FView->Colour) * 215 / 255, 1);
    EXPECT_EQ(shot.pixel(200, row1.top() + 2), qRgb(0xC0, 0xC0, 0xFF));
}

namespace {

// Counts its zoom steps; wheel zoom is switched by the test.
class TZoomingThumbnail : public TListViewThumbnail
{
public:
    using TListViewThumbnail::SetWheelZoom;
    void ZoomIn() override { Steps << QStringLiteral("in"); }
    void ZoomOut() override { Steps << QStringLiteral("out"); }
    QStringList Steps;
};

} // namespace

// Ctrl and the wheel zoom a view with zoom steps, one step per turn, and the
// turn goes no further; without Ctrl, or in a view without wheel zoom, the
// wheel goes to the ordinary wheel handling.
TEST(ListViewThumbnailWheel, CtrlWheelZoomsViewsWithZoomSteps)
{
    const struct {
        bool WheelZoom;
        Qt::KeyboardModifiers Modifiers;
        int Delta;
        QStringList Steps;
        bool Passed;
    } cases[] = {
        {true, Qt::ControlModifier, 120, {QStringLiteral("in")}, false},
        {true, Qt::ControlModifier, -120, {QStringLiteral("out")}, false},
        {true, Qt::ControlModifier | Qt::ShiftModifier, -120, {QStringLiteral("out")}, false},
        {true, Qt::ControlModifier, 0, {}, false},
        {true, Qt::NoModifier, 120, {}, true},
        {false, Qt::ControlModifier, 120, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.WheelZoom << " " << int(c.Modifiers) << " " << c.Delta);
        TZoomingThumbnail view;
        view.SetWheelZoom(c.WheelZoom);
        bool passed = false;
        view.OnWheelScrollRequest = [&](QObject*, int, TShiftState, bool&) { passed = true; };
        const QPointF pos(10, 10);
        QWheelEvent e(pos, view.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, c.Delta), Qt::NoButton, c.Modifiers,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &e);
        EXPECT_EQ(view.Steps, c.Steps);
        EXPECT_EQ(passed, c.Passed);
    }
}
