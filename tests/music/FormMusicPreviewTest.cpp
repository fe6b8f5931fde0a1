// The preview window: time label and track bar, step buttons, playback over
// a clock the test moves, the fitted picture, and the window's lifetime
// under the page that owns it.
#include "music/FormMusicPreview.h"

#include "host/Startup.h"
#include "music/FrameMusicPianoRoll.h"
#include "music/render/AviUtl2Render.h"
#include "music/song/SongData.h"
#include "persistence/AppFolder.h"
#include "support/FakeTickSource.h"
#include "support/TempHome.h"
#include "support/TestWindow.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A renderer whose picture is all white, and which records the seconds it
// was asked for.
class TWhiteRender : public TAviUtl2Render
{
public:
    void Render(double Sec) override
    {
        Seconds << Sec;
        Bitmap().fill(Qt::white);
    }
    QList<double> Seconds;
};

class FormMusicPreviewTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        MakeForm();
    }
    void TearDown() override
    {
        FForm.reset();
        ClearAppFolderRoot();
        TempHomeTest::TearDown();
    }

public:
    void MakeForm()
    {
        FForm.reset();
        FForm = std::make_unique<TFormMusicPreview>();
        // The step timer must not run on its own in these tests.
        FForm->TimerMouseDown->stop();
        ASSERT_TRUE(ShowAndWait(FForm.get()));
    }

    std::unique_ptr<TFormMusicPreview> FForm;
};

QRgb Pixel(const QImage& Image, int X, int Y)
{
    return Image.pixel(X, Y) & 0xFFFFFF;
}

} // namespace

TEST_F(FormMusicPreviewTest, WindowParts)
{
    EXPECT_EQ(FForm->windowTitle(), u"プレビュー"_s);
    EXPECT_EQ(FForm->size(), QSize(624, 441));
    const Qt::WindowFlags flags = FForm->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(FForm->TrackBar1->maximum(), 10000);
    EXPECT_EQ(FForm->TrackBar1->pageStep(), 20);
    EXPECT_EQ(FForm->TrackBar1->tickInterval(), 300);
    QStringList captions;
    for (QLabel* p : {static_cast<QLabel*>(FForm->PanelStop), static_cast<QLabel*>(FForm->PanelPlay),
                      static_cast<QLabel*>(FForm->PanelLeft), static_cast<QLabel*>(FForm->PanelRight)}) {
        captions << p->text();
        EXPECT_EQ(p->size(), QSize(41, 41));
    }
    EXPECT_EQ(captions, (QStringList{u"■"_s, u"▶"_s, u"←"_s, u"→"_s}));
    EXPECT_EQ(FForm->Timer()->Interval(), 5u);
    EXPECT_FALSE(FForm->Timer()->Enabled());
    EXPECT_EQ(FForm->TimerMouseDown->interval(), 100);
    EXPECT_EQ(FForm->Bound().Filename(), GetAppFilePath(u"Music"_s, u"PreviewWindow.ini"_s));
}

TEST_F(FormMusicPreviewTest, PositionShowsLabelTrackBarAndPicture)
{
    TWhiteRender render;
    FForm->SetRender(&render);
    const struct
    {
        double Sec;
        quint32 Ms;
        const char* Label;
        int Track;
    } cases[] = {
        {62.5, 62500, "01:02:500", 1875},
        {0, 0, "00:00:000", 0},
        {1.001, 1001, "00:01:001", 30},   // whole milliseconds, not a real fraction
        {0.0005, 0, "00:00:000", 0},      // halves to even
        {0.0015, 2, "00:00:002", 0},
        {0.35, 350, "00:00:350", 10},     // 10.5 track positions: to even
        {-3, 0, "00:00:000", 0},          // a negative time counts as 0
        {6000.25, 6000250, "100:00:250", 10000}, // past the track bar's end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sec);
        render.Seconds.clear();
        FForm->SetPositionSec(c.Sec);
        EXPECT_EQ(FForm->PositionMs(), c.Ms);
        EXPECT_EQ(FForm->PanelTime->text(), QString::fromUtf8(c.Label));
        EXPECT_EQ(FForm->TrackBar1->value(), c.Track);
        EXPECT_EQ(render.Seconds, QList<double>{c.Ms / 1000.0});
    }

    // Moving the track bar moves the position and draws it.
    render.Seconds.clear();
    FForm->TrackBar1->setValue(45);
    EXPECT_EQ(FForm->PositionMs(), 1500u);
    EXPECT_EQ(FForm->PanelTime->text(), u"00:01:500"_s);
    EXPECT_EQ(render.Seconds, QList<double>{1.5});
}

TEST_F(FormMusicPreviewTest, MaxSecSetsTheTimeLine)
{
    const struct
    {
        double Sec;
        int Max;
    } cases[] = {{10.0, 300}, {0, 0}, {-1, 0}, {10.01, 300}, {0.05, 2}};
    for (const auto& c : cases) {
        FForm->SetMaxSec(c.Sec);
        EXPECT_EQ(FForm->TrackBar1->maximum(), c.Max) << c.Sec;
    }
}

TEST_F(FormMusicPreviewTest, StepButtonsMoveWhileHeld)
{
    FForm->SetPositionSec(0.020);
    FForm->PanelLeftMouseDown();
    EXPECT_EQ(FForm->BtnType(), btLeft);
    FForm->TimerMouseDownTimer();
    EXPECT_EQ(FForm->PositionMs(), 20u);
    FForm->PanelLeftMouseUp();
    EXPECT_EQ(FForm->BtnType(), btNil);

    FForm->PanelRightMouseDown();
    for (int i = 0; i < 10; ++i)
        FForm->TimerMouseDownTimer();
    EXPECT_EQ(FForm->PositionMs(), 350u);
    EXPECT_EQ(FForm->TrackBar1->value(), 10);
    EXPECT_EQ(FForm->PanelTime->text(), u"00:00:350"_s);
    FForm->PanelRightMouseUp();
    FForm->TimerMouseDownTimer();
    EXPECT_EQ(FForm->PositionMs(), 350u);

    FForm->PanelLeftMouseDown();
    FForm->TimerMouseDownTimer();
    EXPECT_EQ(FForm->PositionMs(), 317u);
    FForm->PanelLeftMouseUp();

    // The mouse on the panels drives the same handlers.
    QTest::mousePress(FForm->PanelRight, Qt::LeftButton);
    EXPECT_EQ(FForm->BtnType(), btRight);
    QTest::mouseRelease(FForm->PanelRight, Qt::LeftButton);
    EXPECT_EQ(FForm->BtnType(), btNil);
    QTest::mousePress(FForm->PanelLeft, Qt::LeftButton);
    EXPECT_EQ(FForm->BtnType(), btLeft);
    QTest::mouseRelease(FForm->PanelLeft, Qt::LeftButton);
    EXPECT_EQ(FForm->BtnType(), btNil);
}

TEST_F(FormMusicPreviewTest, PlayAdvancesByTheMeasuredTime)
{
    TFakeTickSource fake;
    // The clock is read through the timer the window made, so the window
    // is made again over the fake clock.
    MakeForm();
    FForm->SetMaxSec(1.0);
    FForm->SetPositionSec(0.99);

    QTest::mouseClick(FForm->PanelPlay, Qt::LeftButton);
    EXPECT_TRUE(FForm->Timer()->Enabled());
    fake.AdvanceMs(40);
    FForm->Timer()->TimerTick();
    EXPECT_EQ(FForm->PositionMs(), 1030u);
    // Playback runs on past the end of the time line.
    fake.AdvanceMs(70);
    FForm->Timer()->TimerTick();
    EXPECT_EQ(FForm->PositionMs(), 1100u);
    EXPECT_EQ(FForm->TrackBar1->value(), 30);
    EXPECT_EQ(FForm->PanelTime->text(), u"00:01:100"_s);
    // No time passed: nothing moves.
    FForm->Timer()->TimerTick();
    EXPECT_EQ(FForm->PositionMs(), 1100u);

    QTest::mouseClick(FForm->PanelStop, Qt::LeftButton);
    EXPECT_FALSE(FForm->Timer()->Enabled());
    fake.AdvanceMs(500);
    FForm->Timer()->TimerTick();
    EXPECT_EQ(FForm->PositionMs(), 1100u);
    EXPECT_EQ(FForm->Timer()->ElapsedTime(), 110u);
}

TEST_F(FormMusicPreviewTest, PictureIsFittedCentredAndBlackAround)
{
    TMusicPreviewPaintBox box;
    box.resize(624, 400);
    box.PaintBuffer();
    ASSERT_EQ(box.Buffer().size(), QSize(624, 400));
    EXPECT_EQ(box.Buffer().format(), QImage::Format_RGB888);
    // Without a renderer: all black.
    for (const QPoint p : {QPoint(0, 0), QPoint(312, 200), QPoint(623, 399)})
        EXPECT_EQ(Pixel(box.Buffer(), p.x(), p.y()), 0u) << p.x() << "," << p.y();

    TWhiteRender render;
    render.Render(0);
    box.SetRender(&render);
    const struct
    {
        QSize Box;
        QRect Drawn; // where the 1920 x 1080 picture lands
    } cases[] = {
        {{624, 400}, {0, 24, 624, 351}},      // bars above and below
        {{200, 400}, {0, 144, 200, 112}},     // 112.5 rows: halves to even
        {{1000, 270}, {260, 0, 480, 270}},    // bars left and right
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Box.width() << "x" << c.Box.height());
        box.resize(c.Box);
        box.PaintBuffer();
        const QImage& b = box.Buffer();
        ASSERT_EQ(b.size(), c.Box);
        const QRect r = c.Drawn;
        const QPoint mid = r.center();
        EXPECT_EQ(Pixel(b, mid.x(), r.top()), 0xFFFFFFu);
        EXPECT_EQ(Pixel(b, mid.x(), r.bottom()), 0xFFFFFFu);
        EXPECT_EQ(Pixel(b, r.left(), mid.y()), 0xFFFFFFu);
        EXPECT_EQ(Pixel(b, r.right(), mid.y()), 0xFFFFFFu);
        if (r.top() > 0) {
            EXPECT_EQ(Pixel(b, mid.x(), r.top() - 1), 0u);
            EXPECT_EQ(Pixel(b, mid.x(), r.bottom() + 1), 0u);
        }
        if (r.left() > 0) {
            EXPECT_EQ(Pixel(b, r.left() - 1, mid.y()), 0u);
            EXPECT_EQ(Pixel(b, r.right() + 1, mid.y()), 0u);
        }
    }

    // The window paints the same way into its own paint box.
    FForm->SetRender(&render);
    const QImage shot = FForm->PaintBox()->grab().toImage();
    EXPECT_EQ(Pixel(FForm->PaintBox()->Buffer(), FForm->PaintBox()->width() / 2, FForm->PaintBox()->height() / 2),
              0xFFFFFFu);
    EXPECT_FALSE(shot.isNull());
}

namespace {

// The page that owns the preview, over a project "p" in the music folder.
class PreviewLifetimeTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        HostStartup();
        ASSERT_TRUE(QDir().mkpath(HomePath(u"Music/p"_s)));
        FProject.SetFolderName(u"p"_s);
        FSong.Info()->SetDivision(480);
        FSong.Tempos()->AddTempo(0, 500000, 480);
        FSong.Notes()->AddNoteOn(1, 60, 100, 0.5);
        FSong.Notes()->AddNoteOff(1, 60, 2.0);
        FSong.RebuildTracks();
        FSong.RebuildBeats();
    }
    void TearDown() override
    {
        HostShutdown();
        ClearAppFolderRoot();
        TempHomeTest::TearDown();
    }

public:
    TMusicProjectItem FProject;
    TSongData FSong;
};

} // namespace

TEST_F(PreviewLifetimeTest, ClosingHidesAndTheNextShowReusesTheWindow)
{
    auto page = std::make_unique<TFrameMusicPianoRoll>();
    page->ShowItem(HomePath(u"Music/"_s), &FProject, &FSong);
    QPointer<TFormMusicPreview> first = page->FormPreview();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    const QString bounds = GetAppFilePath(u"Music"_s, u"PreviewWindow.ini"_s);
    EXPECT_FALSE(QFile::exists(bounds));

    // The user closes it while it plays: the place is written, playback
    // stops and the window only hides.
    first->move(40, 50);
    first->PanelPlayClick();
    EXPECT_TRUE(first->close());
    EXPECT_FALSE(first->Timer()->Enabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(QFile::exists(bounds));
    EXPECT_TRUE(TempHomeTest::ReadFile(bounds).contains("Width="));

    // Showing the project again shows the same window (playing from 0).
    first->SetPositionSec(12);
    page->ShowItem(HomePath(u"Music/"_s), &FProject, &FSong);
    EXPECT_EQ(page->FormPreview(), first.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->PositionMs(), 0u);
    first->TimerMouseDownTimer();

    // Freed elsewhere, the page makes a new one instead of using the old.
    delete first.data();
    EXPECT_EQ(page->FormPreview(), nullptr);
    page->ShowItem(HomePath(u"Music/"_s), &FProject, &FSong);
    ASSERT_NE(page->FormPreview(), nullptr);
    EXPECT_TRUE(page->FormPreview()->isVisible());

    // The window goes with the page.
    QPointer<TFormMusicPreview> second = page->FormPreview();
    page.reset();
    EXPECT_EQ(second, nullptr);
}
