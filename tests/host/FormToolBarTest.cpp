// The navigation window: its entries and tags, starting a tool (window file
// saved, window hidden), coming back when the tool's window is gone, leaving,
// and a registry that never reaches a destroyed navigation window.
#include "host/FormToolBar.h"
#include "controls/ToolbarCaptions_p.h"

#include "host/Application.h"
#include "host/BootManager.h"
#include "host/Startup.h"
#include "persistence/AppFolder.h"
#include "controls/RTTIFormPosition.h"
#include "platform/Fonts.h"
#include "support/FakeMonitors.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QRawFont>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A tool window that frees itself when closed, like every tool window.
template <int N>
class TTestTool : public TForm
{
public:
    explicit TTestTool(QObject* AOwner) : TForm(AOwner)
    {
        setWindowTitle(QStringLiteral("Tool%1").arg(N));
        resize(200, 100);
    }

protected:
    void FormClose(TCloseAction& Action) override { Action = caFree; }
};

void ProcessDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class FormToolBarTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        Monitors = std::make_unique<TFakeMonitors>(
            platform::TMonitorList{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), true}});
        HostStartup();
        BootManager->RegisterTool(1, "PSD", FormClassOf<TTestTool<1>>);
        BootManager->RegisterTool(2, "Face", FormClassOf<TTestTool<2>>);
        BootManager->RegisterTool(3, "Serif", FormClassOf<TTestTool<3>>);
        BootManager->RegisterTool(4, "Explorer", FormClassOf<TTestTool<4>>);
    }

    void TearDown() override
    {
        delete Window.data();
        HostShutdown();
        ClearAppFolderRoot();
        Monitors.reset();
        TempHomeTest::TearDown();
    }

    TFormToolBar* Open()
    {
        Window = new TFormToolBar(nullptr);
        Window->show();
        return Window;
    }

    TToolbarCaptionItem* Entry(int Index) const { return Window->ToolCaptions()->Items().at(Index); }

    void Click(int Index) { QTest::mousePress(Entry(Index)->Icon(), Qt::LeftButton, {}, QPoint(5, 5)); }

    QString WindowFile() const { return HomePath("Documents/Quillmar/ToolBar/ToolBarWindow.ini"); }

    std::unique_ptr<TFakeMonitors> Monitors;
    QPointer<TFormToolBar> Window;
};

TEST_F(FormToolBarTest, ListsSixToolsWithTagsInOrderAndThreeSeparators)
{
    Open();
    struct TRow
    {
        const char* Caption;
        int Icon;
        const char* Hint;
        int Tag;
        bool Separator;
    };
    const std::vector<TRow> rows = {
        {"Exit", 0, "Quillmarを終了する", 0, false},
        {"", -1, "", 1, true},
        {"立ち絵", 1, "立ち絵を登録してAviUtl2で使う", 1, false},
        {"表情", 2, "立ち絵の表情を変更する", 2, false},
        {"", -1, "", 3, true},
        {"セリフ", 4, "セリフの受け取りとAviUtl2への流し込み", 3, false},
        {"", -1, "", 4, true},
        {"Explorer", 5, "AviUtl2専用エクスプローラーを起動", 4, false},
        {"音楽", 7, "音楽ツールを起動", 5, false},
    };
    ASSERT_EQ(Window->ToolCaptions()->Count(), int(rows.size()));
    int width = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        TToolbarCaptionItem* item = Entry(int(i));
        EXPECT_EQ(item->CaptionText(), QString::fromUtf8(rows[i].Caption)) << i;
        EXPECT_EQ(item->Icon()->ImageIndex(), rows[i].Icon) << i;
        EXPECT_EQ(item->toolTip(), QString::fromUtf8(rows[i].Hint)) << i;
        EXPECT_EQ(item->TagValue(), rows[i].Tag) << i;
        EXPECT_EQ(item->IsSeparator(), rows[i].Separator) << i;
        width += item->width();
    }
    EXPECT_EQ(Window->ImageList1()->Count(), 8);
    EXPECT_EQ(Window->ImageList1()->Width(), 64);
    // The whole strip: its entries and the 4 pixels it adds after them.
    EXPECT_EQ(Window->width(), width + 4);
    EXPECT_EQ(Window->ToolCaptions()->width(), Window->width());
    EXPECT_EQ(Window->height(), 61);
    EXPECT_EQ(Window->windowTitle(), "Quillmar");
    EXPECT_TRUE(Window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(ToolBarOpen);
    EXPECT_EQ(Window->Bound()->Filename(), WindowFile());

    // Each show builds the entries anew, never twice.
    Window->hide();
    Window->show();
    EXPECT_EQ(Window->ToolCaptions()->Count(), 9);
    EXPECT_EQ(Window->width(), width + 4);
    ProcessDeferredDeletes();
    EXPECT_EQ(Window->ToolCaptions()->findChildren<TToolbarCaptionItem*>().size(), 9);
}

TEST_F(FormToolBarTest, StartingAToolSavesThePlaceHidesAndComesBackWhenTheToolIsGone)
{
    Open();
    EXPECT_FALSE(QFileInfo::exists(WindowFile()));
    Window->setGeometry(QRect(QPoint(300, 200), Window->size()));

    Click(3); // 表情
    EXPECT_EQ(ReadFile(WindowFile()), "\xEF\xBB\xBFMonitor=0\r\nLeft=300\r\nTop=200\r\n");
    QPointer<TForm> tool = BootManager->Entries().at(1).Instance;
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->windowTitle(), "Tool2");
    EXPECT_TRUE(tool->isVisible());
    EXPECT_FALSE(Window->isVisible());

    // The window is moved meanwhile; it comes back at its saved place.
    Window->setGeometry(QRect(QPoint(10, 10), Window->size()));
    tool->close();
    EXPECT_FALSE(Window->isVisible()); // the tool's window still exists
    ProcessDeferredDeletes();
    ASSERT_TRUE(tool.isNull());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Window->geometry().topLeft(), QPoint(300, 200));
    EXPECT_EQ(Window->ToolCaptions()->Count(), 9);
}

TEST_F(FormToolBarTest, AToolTheRegistryDoesNotHoldLeavesTheWindowShown)
{
    Open();
    Click(8); // 音楽: tool 5 is not registered here
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(QFileInfo::exists(WindowFile()));
    EXPECT_EQ(BootManager->RunningForm(), nullptr);
}

TEST_F(FormToolBarTest, ExitClosesSavesAndFreesTheWindow)
{
    Open();
    Window->setGeometry(QRect(QPoint(123, 45), Window->size()));
    Click(0);
    EXPECT_FALSE(ToolBarOpen);
    EXPECT_EQ(ReadFile(WindowFile()), "\xEF\xBB\xBFMonitor=0\r\nLeft=123\r\nTop=45\r\n");
    ProcessDeferredDeletes();
    EXPECT_TRUE(Window.isNull());
    EXPECT_FALSE(BootManager->OnToolFinish);

    // The next window opens where this one was left.
    Open();
    EXPECT_EQ(Window->geometry().topLeft(), QPoint(123, 45));
}

TEST_F(FormToolBarTest, ARegistryNeverReachesADestroyedNavigationWindow)
{
    Open();
    Click(2); // 立ち絵
    QPointer<TForm> tool = BootManager->RunningForm();
    ASSERT_TRUE(tool);
    ASSERT_FALSE(Window->isVisible());

    // The window goes while its tool is still open.
    Window->close();
    ProcessDeferredDeletes();
    ASSERT_TRUE(Window.isNull());
    EXPECT_FALSE(BootManager->OnToolFinish);

    tool->close();
    ProcessDeferredDeletes();
    EXPECT_TRUE(tool.isNull());
    EXPECT_EQ(BootManager->RunningForm(), nullptr);
}

TEST_F(FormToolBarTest, AnOlderNavigationWindowGoingLeavesTheNewerOneHooked)
{
    auto* older = new TFormToolBar(nullptr);
    Open();
    delete older;
    ASSERT_TRUE(BootManager->OnToolFinish);

    Click(5); // セリフ
    QPointer<TForm> tool = BootManager->RunningForm();
    ASSERT_TRUE(tool);
    tool->close();
    ProcessDeferredDeletes();
    EXPECT_TRUE(Window->isVisible());
}

TEST_F(FormToolBarTest, TheWindowShowsItsIconsAndCaptions)
{
    Open();
    const QImage shot = Window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), Window->size() * shot.devicePixelRatio());

    for (TToolbarCaptionItem* item : Window->ToolCaptions()->Items()) {
        const QRect cell = item->geometry();
        if (item->IsSeparator()) {
            // A separator is plain button face.
            EXPECT_EQ(shot.pixelColor(cell.center()), ToolbarButtonFaceColor());
            continue;
        }
        // The icon area holds the icon's picture as the icon item drew it.
        const QImage& icon = item->Icon()->BmpNormal();
        ASSERT_FALSE(icon.isNull());
        const QPoint at = cell.topLeft() + item->Icon()->pos();
        int same = 0, total = 0;
        for (int y = 0; y < icon.height(); y += 3)
            for (int x = 0; x < icon.width(); x += 3, ++total)
                if (shot.pixelColor(at.x() + x, at.y() + y).rgb() == icon.pixelColor(x, y).rgb())
                    ++same;
        EXPECT_GT(same, total * 9 / 10) << item->CaptionText().toStdString();
        // Not a flat patch: the icon has a picture on it.
        EXPECT_NE(shot.pixelColor(at.x() + icon.width() / 2, at.y() + icon.height() / 2), ToolbarButtonFaceColor());
        // The caption under the icon has text drawn on it.
        const QRect caption = item->CaptionPanel()->geometry().translated(cell.topLeft());
        int ink = 0;
        for (int y = caption.top(); y <= caption.bottom(); ++y)
            for (int x = caption.left(); x <= caption.right(); ++x)
                if (QColor(shot.pixel(x, y)).lightness() < 128)
                    ++ink;
        EXPECT_GT(ink, 5) << item->CaptionText().toStdString();
    }
}

// With the Windows design font mapped to the Japanese font the scripts
// install (pinned by its file, so that other installed fonts do not matter),
// every caption is drawn in real glyphs, not in empty boxes, and fits its
// button whole.
TEST_F(FormToolBarTest, CaptionsAreDrawnInTheJapaneseFontAndFitTheirButtons)
{
    ASSERT_GE(QFontDatabase::addApplicationFont(platform::JapaneseFontFile), 0)
        << "install fonts-ipafont-gothic (scripts/setup.sh)";
    platform::SubstituteWindowsFonts();
    Open();
    for (TToolbarCaptionItem* item : Window->ToolCaptions()->Items()) {
        if (item->IsSeparator())
            continue;
        const QString caption = item->CaptionText();
        const std::string name = caption.toStdString();
        QLabel* panel = item->CaptionPanel();
        EXPECT_EQ(QFontInfo(panel->font()).family(), platform::JapaneseFontFamily) << name;
        const QRawFont raw = QRawFont::fromFont(panel->font());
        for (const QChar c : caption)
            EXPECT_TRUE(raw.supportsCharacter(c)) << name;
        EXPECT_LE(panel->fontMetrics().horizontalAdvance(caption), panel->width()) << name;
        EXPECT_GE(item->width(), item->Icon()->width()) << name;

        QImage image(panel->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        panel->render(&image);
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)).lightness() < 128)
                    ++ink;
        EXPECT_GT(ink, 5 * caption.size()) << name;
    }
}

} // namespace
