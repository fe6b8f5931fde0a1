/*
 * Checks the colour-picker frame: the HSV and hue maths, the RGB edit, the hue bar and the
 * saturation/value area kept in step, and the eyedropper that picks from a screen snapshot.
 * ColorPickerTest shows a frame preset to (10, 20, 30), and ExpectAll checks after each action
 * that the frame and all three parts report the same colour. EyedropperTest swaps the
 * screen-capture source for a fixed 64 by 48 image with one distinct pixel at (10, 20), and
 * restores the previous source afterward.
 */
#include "controls/FrameColorPickerDialog.h"
#include "controls/FrameColorPickerDialog_p.h"
#include "platform/ScreenCapture.h"
#include "support/QtPrinters.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using platform::RGBColor;
using platform::TColor;

TEST(ColorPickerMath, HSVToRGB)
{
    // Hue is in degrees, and saturation and value run from 0 to 1.
    struct Case { double h, s, v; TColor rgb; };
    // The cases show that 360 wraps back to red, -120 lands where 240 does, and a value of 0 gives
    // black whatever the hue.
    const Case cases[] = {
        {60, 1, 1, RGBColor(255, 255, 0)},
        {30, 1, 1, RGBColor(255, 128, 0)},    // 127.5 rounds to the even 128
        {0, 0, 0.5, RGBColor(128, 128, 128)}, // likewise
        {0, 1, 1, RGBColor(255, 0, 0)},
        {120, 1, 1, RGBColor(0, 255, 0)},
        {240, 1, 1, RGBColor(0, 0, 255)},
        {300, 1, 1, RGBColor(255, 0, 255)},
        {360, 1, 1, RGBColor(255, 0, 0)},
        {-120, 1, 1, RGBColor(0, 0, 255)},
        {180, 0.5, 1, RGBColor(128, 255, 255)},
        {0, 1, 0, RGBColor(0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HSVToRGB(c.h, c.s, c.v), c.rgb) << c.h << " " << c.s << " " << c.v;
}

TEST(ColorPickerMath, ColorToHueAndHuePalette)
{
    // The TColor 0xFF0000 has blue in its high byte, and blue's hue is 240.
    EXPECT_DOUBLE_EQ(ColorToHue(0xFF0000), 240); // pure blue
    EXPECT_DOUBLE_EQ(ColorToHue(RGBColor(255, 255, 0)), 60);
    // For (255, 0, 128), blue at 128 of 255 pulls the hue back from 360 by that fraction of 60
    // degrees, to about 329.88.
    EXPECT_DOUBLE_EQ(ColorToHue(RGBColor(255, 0, 128)), 360 - 60.0 * 128 / 255);
    // Any grey, from black through white, reports hue 0.
    for (TColor grey : {RGBColor(0, 0, 0), RGBColor(77, 77, 77), RGBColor(255, 255, 255)})
        EXPECT_DOUBLE_EQ(ColorToHue(grey), 0);
    // System colours are resolved first: button face is a grey.
    EXPECT_DOUBLE_EQ(ColorToHue(platform::clBtnFace), 0);

    // The top of the bar picks red with green and blue at 63.75, rounded.
    EXPECT_EQ(HuePaletteColor(0, 127.5), RGBColor(255, 64, 64));
    EXPECT_EQ(HuePaletteColor(0, 127) & 0xFF, 254); // the painted bar never reaches 255
    // At 120 degrees the same height gives green full, with red and blue at 64.
    EXPECT_EQ(HuePaletteColor(120, 127.5), RGBColor(64, 255, 64));
}

// ---------------------------------------------------------------------------
// The frame

class ColorPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QTest remembers pressed buttons across tests: a press left
        // unreleased by an earlier test would ride along with every click
        // here, and the bar picks while the left button is held.
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
        FFrame.resize(320, 235);
        // SetColor stores the colour, and ShowCollor then writes it into the edits and the other
        // parts.
        FFrame.SetColor(RGBColor(10, 20, 30));
        FFrame.ShowCollor();
        ASSERT_TRUE(ShowAndWait(&FFrame));
    }

    // Every part holds the same colour.
    void ExpectAll(TColor c, const char* what)
    {
        EXPECT_EQ(FFrame.Color(), c) << what;
        EXPECT_EQ(FFrame.Edit()->Color(), c) << what;
        EXPECT_EQ(FFrame.HueBar()->Color(), c) << what;
        EXPECT_EQ(FFrame.SVArea()->Color(), c) << what;
    }

    TFrameColorPickerDialog FFrame;
};

TEST_F(ColorPickerTest, ShowCollorFillsTheEdits)
{
    EXPECT_EQ(FFrame.Edit()->EditR()->text(), QStringLiteral("10"));
    EXPECT_EQ(FFrame.Edit()->EditG()->text(), QStringLiteral("20"));
    EXPECT_EQ(FFrame.Edit()->EditB()->text(), QStringLiteral("30"));
    ExpectAll(RGBColor(10, 20, 30), "shown");
    // The eyedropper button is as wide as the panel holding the hue bar.
    EXPECT_EQ(FFrame.spdBtn()->width(), FFrame.PanelHueBar()->width());
}

TEST_F(ColorPickerTest, TypingThreeHundredGivesFullRed)
{
    QLineEdit* red = FFrame.Edit()->EditR();
    // Selecting all first makes the keystrokes replace "10". The field then passes through "3",
    // "30" and "300", and the last is clamped to 255 while green and blue stay 20 and 30.
    red->selectAll();
    QTest::keyClicks(red, QStringLiteral("300"));
    ExpectAll(RGBColor(255, 20, 30), "typed 300");
    // The hue changed, so the colour comes back through the hue bar into the
    // edits.
    EXPECT_EQ(red->text(), QStringLiteral("255"));
}

TEST_F(ColorPickerTest, ChannelTextsAreClampedAndJunkIsIgnored)
{
    TFrameColorPickerRGBEdit edit;
    edit.SetColor(RGBColor(10, 20, 30));
    int changes = 0;
    // Counts OnChange calls, so that rejected text can be shown to fire none.
    edit.OnChange = [&](QObject*) { ++changes; };
    struct Case { const char* name; QLineEdit* box; const char* text; TColor colour; int changes; };
    // The cases run in order on one edit, each starting from the colour the previous case left. -5
    // clamps to 0 and 999 to 255. Empty text and "1x" leave the colour alone and fire nothing, and
    // "$80" is read as hex 128.
    const Case cases[] = {
        {"-5 in green", edit.EditG(), "-5", RGBColor(10, 0, 30), 1},
        {"999 in blue", edit.EditB(), "999", RGBColor(10, 0, 255), 1},
        {"empty red", edit.EditR(), "", RGBColor(10, 0, 255), 0},
        {"junk red", edit.EditR(), "1x", RGBColor(10, 0, 255), 0},
        {"hexadecimal red", edit.EditR(), "$80", RGBColor(128, 0, 255), 1},
    };
    for (const Case& c : cases) {
        changes = 0;
        // setText alone triggers the parse and the change, with no key events needed.
        c.box->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(edit.Color(), c.colour) << c.name;
        EXPECT_EQ(changes, c.changes) << c.name;
        // The edit keeps what was written.
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.text)) << c.name;
    }
}

TEST_F(ColorPickerTest, HueBarTopPicksRedWithTheLeftButtonOnly)
{
    TColorPickerHueBar* bar = FFrame.HueBar();
    // A right click at the top of the bar changes nothing.
    QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(5, 0));
    ExpectAll(RGBColor(10, 20, 30), "right press does nothing");

    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(5, 0));
    // A left click at row 0 gives (255, 64, 64), the same colour that HuePaletteColor(0, 127.5)
    // produces above.
    ExpectAll(RGBColor(255, 64, 64), "left press at the top");
    EXPECT_EQ(FFrame.SVArea()->BaseColor(), RGBColor(255, 64, 64));
    EXPECT_EQ(FFrame.Edit()->EditG()->text(), QStringLiteral("64"));

    // Below the bar the pick is clamped to its last row (a full turn: red).
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(5, 1));
    // With the left button held, the pointer moves 50 px past the bottom and is released there.
    // The pick clamps to the last row and stays red.
    QTest::mouseMove(bar, QPoint(5, bar->height() + 50));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(5, bar->height() + 50));
    EXPECT_EQ(FFrame.Color(), RGBColor(255, 64, 64));
}

TEST_F(ColorPickerTest, AreaPicksWithAnyButtonAndAGreyTurnsTheSquareRed)
{
    TColorPickerSVArea* area = FFrame.SVArea();
    // Base colour blue through the hue bar.
    FFrame.HueBar()->SetColor(0xFF0000);
    EXPECT_EQ(area->BaseColor(), 0xFF0000);
    const int w = area->width();
    // Right edge, top: full saturation and value of the base hue.
    QTest::mouseClick(area, Qt::RightButton, {}, QPoint(w - 1, 0));
    ExpectAll(0xFF0000, "top right");
    // The left edge gives a grey; its hue 0 becomes the square's hue.
    // (QTest takes the point 0, 0 for the centre: the press goes by hand.)
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), area->mapToGlobal(QPointF(0, 0)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The hand-built press lands exactly on pixel (0, 0).
    QApplication::sendEvent(area, &press);
    ExpectAll(RGBColor(255, 255, 255), "top left");
    EXPECT_EQ(area->BaseColor(), RGBColor(255, 255, 255));
    // Repainting regenerates SVBitmap for the new base colour before it is read.
    area->repaint();
    const QImage& square = area->SVBitmap();
    ASSERT_FALSE(square.isNull());
    // With hue 0, the square's top-right corner is full red and its bottom-left corner black.
    EXPECT_EQ(QColor(square.pixel(square.width() - 1, 0)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(square.pixel(0, square.height() - 1)), QColor(0, 0, 0));
}

// ---------------------------------------------------------------------------
// The eyedropper

class EyedropperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The snapshot is uniformly (1, 2, 3) except for (200, 100, 50) at (10, 20), so only a
        // pick at that exact pixel returns the distinct colour.
        QImage snapshot(64, 48, QImage::Format_RGB888);
        snapshot.fill(QColor(1, 2, 3));
        snapshot.setPixel(10, 20, qRgb(200, 100, 50));
        // SetScreenCaptureSource returns the source it replaces, which is kept in FOld for
        // TearDown.
        FOld = platform::SetScreenCaptureSource([snapshot] { return snapshot; });
    }
    void TearDown() override
    {
        platform::SetScreenCaptureSource(FOld);
        // Draining events lets deferred deletions of the pick forms finish before the next test.
        QApplication::processEvents();
    }

    platform::TScreenCaptureSource FOld;
};

TEST_F(EyedropperTest, LeftClickPicksTheSnapshotPixelAndStops)
{
    TColorPickerPick pick;
    QList<TColor> picked;
    pick.OnPick = [&](QObject*, const TColor& c) { picked << c; };
    pick.Start();
    QWidget* form = pick.Form();
    ASSERT_NE(form, nullptr);
    // A second Start while picking keeps the same form rather than opening another.
    pick.Start();
    EXPECT_EQ(pick.Form(), form) << "started once";
    // The pick form takes the snapshot's size, and a cross cursor is set over the application
    // while picking.
    EXPECT_EQ(form->size(), QSize(64, 48));
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // Clicking at (10, 20) reads that pixel of the snapshot, fires OnPick once, and then ends the
    // pick, dropping the form and the override cursor.
    QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(picked, QList<TColor>{RGBColor(200, 100, 50)});
    EXPECT_FALSE(pick.Active());
    EXPECT_EQ(pick.Form(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(EyedropperTest, EscapeRightClickOrDeactivationEndWithoutAPick)
{
    struct Case { const char* name; std::function<void(QWidget*)> act; };
    const Case cases[] = {
        {"escape", [](QWidget* f) { QTest::keyClick(f, Qt::Key_Escape); }},
        {"right click", [](QWidget* f) { QTest::mouseClick(f, Qt::RightButton, {}, QPoint(10, 20)); }},
        {"deactivation", [](QWidget* f) {
             QEvent e(QEvent::WindowDeactivate);
             QApplication::sendEvent(f, &e);
         }},
    };
    for (const Case& c : cases) {
        TColorPickerPick pick;
        int picks = 0;
        pick.OnPick = [&](QObject*, const TColor&) { ++picks; };
        pick.Start();
        ASSERT_NE(pick.Form(), nullptr) << c.name;
        // The QPointer turns null once the form is deleted, which lets the deletion be checked.
        QPointer<QWidget> form = pick.Form();
        c.act(form);
        EXPECT_FALSE(pick.Active()) << c.name;
        EXPECT_EQ(picks, 0) << c.name;
        // The form is deleted later, so pending deferred deletions are flushed before checking it
        // is gone.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull()) << c.name;
    }
}

TEST_F(EyedropperTest, ButtonStartsPickAndStaysDownAfterEscape)
{
    TFrameColorPickerDialog frame;
    // The frame starts black, so the later readings can only come from the pick.
    frame.SetColor(0);
    frame.ShowCollor();
    frame.show();
    QToolButton* btn = frame.spdBtn();
    btn->click();
    ASSERT_TRUE(frame.Pick()->Active());
    QTest::mouseClick(frame.Pick()->Form(), Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(frame.Color(), RGBColor(200, 100, 50));
    EXPECT_EQ(frame.Edit()->EditR()->text(), QStringLiteral("200"));
    EXPECT_EQ(frame.HueBar()->Color(), RGBColor(200, 100, 50));
    // A successful pick releases the button.
    EXPECT_FALSE(btn->isChecked());

    btn->click();
    ASSERT_TRUE(frame.Pick()->Active());
    QTest::keyClick(frame.Pick()->Form(), Qt::Key_Escape);
    EXPECT_FALSE(frame.Pick()->Active());
    EXPECT_TRUE(btn->isChecked()) << "the button stays down";
    btn->click(); // releases it
    EXPECT_FALSE(frame.Pick()->Active());
    btn->click(); // starts again
    EXPECT_TRUE(frame.Pick()->Active());
}

} // namespace
