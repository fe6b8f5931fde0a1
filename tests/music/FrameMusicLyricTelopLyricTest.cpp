// The lyric edit with its grey placeholder, and the lyric sub-page: the
// placeholder it sets, the delayed report of edits and the preview of the
// caret line.
#include "music/FrameMusicLyricTelopLyric.h"

#include "LyricTelopPixels.h"
#include "music/render/MusicLyricTelopRender.h"
#include "persistence/AppFolder.h"
#include "support/LyricBeat.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QStringList kPlaceholder = {u"ここに歌詞を入力してください。"_s, u"[漢字](ルビ) の形式でルビを指定できます。"_s,
                                  u"例："_s, u"[世界](せかい)は広い"_s};

// A window holding the lyric page and a line edit to move the focus to.
class LyricPageTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        FWindow = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(FWindow.get());
        FOther = new QLineEdit(FWindow.get());
        layout->addWidget(FOther);
        FPage = new TFrameMusicLyricTelopLyric(FWindow.get());
        layout->addWidget(FPage);
        FPage->OnLyricChange = [this](QObject*) { ++FLyricChanges; };
        Memo()->OnChange = [this, chained = Memo()->OnChange](QObject* Sender) {
            ++FMemoChanges;
            chained(Sender);
        };
        FWindow->resize(400, 400);
        FWindow->show();
        FWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
        FOther->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        FWindow.reset();
        ClearAppFolderRoot();
        TempHomeTest::TearDown();
    }

public:
    TMusicLyricTelopMemo* Memo() const { return FPage->MemoLyric(); }
    QStringList MemoLines() const { return Memo()->toPlainText().split(u'\n'); }
    void FocusMemo()
    {
        // A preview window shown meanwhile may have taken the activation.
        FWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
        Memo()->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(Memo()->hasFocus());
    }
    void LeaveMemo()
    {
        FOther->setFocus();
        QApplication::processEvents();
        ASSERT_FALSE(Memo()->hasFocus());
    }
    QColor Grey() const { return Memo()->palette().color(QPalette::Disabled, QPalette::Text); }

    std::unique_ptr<QWidget> FWindow;
    QLineEdit* FOther = nullptr;
    TFrameMusicLyricTelopLyric* FPage = nullptr;
    int FLyricChanges = 0;
    int FMemoChanges = 0;
};

} // namespace

TEST_F(LyricPageTest, AnEmptyUnfocusedMemoShowsThePlaceholderInGreyAndReadsAsNoLyric)
{
    FPage->SetLyric(QString());
    EXPECT_TRUE(Memo()->ShowingPlaceholder());
    EXPECT_EQ(MemoLines(), kPlaceholder);
    EXPECT_EQ(Memo()->PlaceholderText(), kPlaceholder.join(u"\r\n"_s));
    EXPECT_EQ(Memo()->FontColor(), Grey());
    EXPECT_NE(Memo()->FontColor(), Memo()->NormalColor());
    EXPECT_EQ(FPage->Lyric(), QString());
    EXPECT_FALSE(Memo()->HasLyricText());
    EXPECT_EQ(FMemoChanges, 0);
    EXPECT_FALSE(FPage->TimerSave->isActive());
}

TEST_F(LyricPageTest, FocusTakesThePlaceholderAwayAndLeavingEmptyBringsItBackSilently)
{
    FPage->SetLyric(QString());
    FocusMemo();
    EXPECT_FALSE(Memo()->ShowingPlaceholder());
    EXPECT_EQ(Memo()->toPlainText(), QString());
    EXPECT_EQ(Memo()->FontColor(), Memo()->NormalColor());
    LeaveMemo();
    EXPECT_TRUE(Memo()->ShowingPlaceholder());
    EXPECT_EQ(MemoLines(), kPlaceholder);
    EXPECT_EQ(FMemoChanges, 0);
    EXPECT_EQ(FLyricChanges, 0);
}

// What the user types is drawn in the normal text colour, not in the grey of
// the placeholder it replaced: the darkest pixel of the typed text is as dark
// as the normal colour, the placeholder's as light as its grey.
TEST_F(LyricPageTest, TypedTextIsDrawnInTheNormalColour)
{
    auto darkest = [this] {
        QApplication::processEvents();
        const QImage shot = Memo()->viewport()->grab().toImage();
        int least = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                least = qMin(least, qGray(shot.pixel(x, y)));
        return least;
    };
    FPage->SetLyric(QString());
    EXPECT_GE(darkest(), qGray(Grey().rgb()) - 8);
    FocusMemo();
    QTest::keyClicks(Memo(), QStringLiteral("lalala"));
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("lalala"));
    EXPECT_LE(darkest(), qGray(Memo()->NormalColor().rgb()) + 40);
}

TEST_F(LyricPageTest, WritingTheLyricShowsItInTheNormalColourWithoutAnEditReport)
{
    FPage->SetLyric(QString());
    FPage->SetLyric(u"[世界](せかい)は\r\n広い\rね\nよ"_s);
    EXPECT_FALSE(Memo()->ShowingPlaceholder());
    EXPECT_EQ(MemoLines(), (QStringList{u"[世界](せかい)は"_s, u"広い"_s, u"ね"_s, u"よ"_s}));
    EXPECT_EQ(FPage->Lyric(), u"[世界](せかい)は\r\n広い\r\nね\r\nよ"_s);
    EXPECT_TRUE(Memo()->HasLyricText());
    EXPECT_EQ(Memo()->FontColor(), Memo()->NormalColor());
    EXPECT_EQ(FMemoChanges, 0);
    EXPECT_FALSE(FPage->TimerSave->isActive());

    // Back to empty: the placeholder returns, still without a report.
    FPage->SetLyric(QString());
    EXPECT_TRUE(Memo()->ShowingPlaceholder());
    EXPECT_EQ(FMemoChanges, 0);
}

// Text that reaches the edit before its focus has (a window not active yet)
// replaces the placeholder, whether typed as keys or committed by the input
// method; the next key keeps it.
TEST_F(LyricPageTest, TextArrivingBeforeTheFocusReplacesThePlaceholder)
{
    const struct
    {
        const char* Way;
        std::function<void()> Type;
        QString Expected;
    } cases[] = {
        {"keys", [this] { QTest::keyClicks(Memo(), u"la"_s); }, u"la\r\n"_s},
        {"input method",
         [this] {
             QInputMethodEvent event;
             event.setCommitString(u"あい"_s);
             QApplication::sendEvent(Memo(), &event);
         },
         u"あい\r\n"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Way);
        FPage->SetLyric(QString());
        ASSERT_TRUE(Memo()->ShowingPlaceholder());
        ASSERT_FALSE(Memo()->hasFocus());
        c.Type();
        QTest::keyClick(Memo(), Qt::Key_Return);
        EXPECT_FALSE(Memo()->ShowingPlaceholder());
        EXPECT_EQ(FPage->Lyric(), c.Expected);
        EXPECT_EQ(Memo()->FontColor(), Memo()->NormalColor());
    }
}

TEST_F(LyricPageTest, BlanksCountAsTextButGiveWayToThePlaceholderWhenTheFocusLeaves)
{
    FPage->SetLyric(QString());
    FocusMemo();
    QTest::keyClicks(Memo(), u"  "_s);
    EXPECT_EQ(FPage->Lyric(), u"  "_s);
    EXPECT_TRUE(Memo()->HasLyricText());
    EXPECT_EQ(FMemoChanges, 2);
    LeaveMemo();
    EXPECT_TRUE(Memo()->ShowingPlaceholder());
    EXPECT_EQ(FPage->Lyric(), QString());
    EXPECT_FALSE(Memo()->HasLyricText());
    FocusMemo();
    EXPECT_EQ(Memo()->toPlainText(), QString());
    EXPECT_EQ(FMemoChanges, 2);
}

TEST_F(LyricPageTest, ThreeKeystrokesAreReportedOnceWhenTheSaveTimerFires)
{
    FPage->SetLyric(QString());
    FocusMemo();
    QTest::keyClicks(Memo(), u"abc"_s);
    EXPECT_EQ(FMemoChanges, 3);
    EXPECT_EQ(FLyricChanges, 0);
    ASSERT_TRUE(FPage->TimerSave->isActive());
    EXPECT_EQ(FPage->TimerSave->interval(), 1000);
    EXPECT_GT(FPage->TimerSave->remainingTime(), 500);

    FPage->TimerSaveTimer();
    EXPECT_EQ(FLyricChanges, 1);
    EXPECT_FALSE(FPage->TimerSave->isActive());
    EXPECT_EQ(FPage->Lyric(), u"abc"_s);
}

// When typed keys are reported (and so saved), on a clock the test holds:
// a second after the last key, and while keys keep coming closer than that,
// at the latest a few seconds after the first key not reported yet; never
// with nothing typed since the last report.
TEST_F(LyricPageTest, KeysAreReportedASecondAfterTheLastOneOrAFewSecondsAfterTheFirstUnreportedOne)
{
    ASSERT_EQ(TFrameMusicLyricTelopLyric::SavePauseMs, 1000);
    ASSERT_EQ(TFrameMusicLyricTelopLyric::LongestSaveWaitMs, 3000);
    const struct
    {
        const char* Beat;
        std::vector<quint64> Keys; // when each key is typed
        std::vector<quint64> Reports;
    } cases[] = {
        {"a burst, then a pause", {0, 50, 100}, {1100}},
        {"a key every 0.6 s for 6.6 s", {0, 600, 1200, 1800, 2400, 3000, 3600, 4200, 4800, 5400, 6000, 6600},
         {3000, 6000, 7600}},
        {"a key every 0.9 s", {0, 900, 1800, 2700, 3600}, {3000, 4600}},
        {"a key every 1.5 s", {0, 1500, 3000}, {1000, 2500, 4000}},
        {"a pause after a report starts a new wait", {0, 600, 1200, 1800, 2400, 5000, 5600}, {3000, 6600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Beat);
        FPage->SetLyric(QString());
        FocusMemo();
        FLyricChanges = 0;
        TLyricBeat beat(FPage);
        for (const quint64 at : c.Keys)
            beat.Type('a', at);
        beat.RunOut();
        EXPECT_EQ(beat.Fired, c.Reports);
        EXPECT_EQ(FLyricChanges, int(c.Reports.size()));
        EXPECT_FALSE(FPage->TimerSave->isActive());
        EXPECT_EQ(FPage->Lyric(), QString(qsizetype(c.Keys.size()), u'a'));
    }
}

TEST_F(LyricPageTest, OnlyAMoveToAnotherLineDrawsThePreviewAgain)
{
    ASSERT_TRUE(LoadLyricTelopFont());
    FPage->SetLyric(u"あいう\r\nかき"_s);
    FPage->PreviewShow();
    ASSERT_NE(FPage->FormPreview(), nullptr);
    EXPECT_TRUE(FPage->FormPreview()->isVisible());
    FocusMemo();
    Memo()->moveCursor(QTextCursor::Start);
    QImage& picture = FPage->Render()->Bitmap();

    struct TStep
    {
        Qt::Key Key;
        int Line;
        bool Redrawn;
    };
    const TStep steps[] = {
        {Qt::Key_Right, 0, false}, {Qt::Key_Right, 0, false}, {Qt::Key_Down, 1, true},
        {Qt::Key_Left, 1, false},  {Qt::Key_Up, 0, true},
    };
    QRect lastBox;
    for (const TStep& step : steps) {
        picture.fill(Qt::red);
        QTest::keyClick(Memo(), step.Key);
        EXPECT_EQ(FPage->LastLyricLine(), step.Line);
        const bool redrawn = CountColor(picture, qRgb(255, 0, 0)) != picture.width() * picture.height();
        EXPECT_EQ(redrawn, step.Redrawn) << "key " << step.Key;
        if (redrawn) {
            // The default look: the line alone, white, centred on the
            // bottom row; the first line (three characters) is wider.
            const QRect box = DrawnBox(picture);
            EXPECT_GT(box.top(), picture.height() / 2);
            EXPECT_GE(box.bottom(), picture.height() - 40);
            EXPECT_NEAR(box.center().x(), picture.width() / 2, 16);
            EXPECT_GT(CountColor(picture, qRgb(255, 255, 255)), 500);
            if (!lastBox.isNull()) {
                EXPECT_EQ(box.width() > lastBox.width(), step.Line == 0);
            }
            lastBox = box;
        }
    }

    FPage->PreviewHide();
    EXPECT_FALSE(FPage->FormPreview()->isVisible());
}
