/*
 * Tests TForm in several ways. It covers what close() does for each TCloseAction, and that
 * exceptions from FormShow and FormClose are caught and logged as "Class.Handler: message". It
 * also checks that a form's owner deletes it, and how RestoreFormBound sizes a window on first
 * open. The fixture installs a debug-output sink that appends each text to FLog, then restores the
 * previous sink in TearDown, so a test can assert on the exact log.
 */
#include "controls/FillLayout.h"
#include "host/Form.h"
#include "platform/DebugOutput.h"
#include "support/FakeMonitors.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Each case sets Action and Throw. Throw makes both handlers fail, to show that TForm catches and
// logs the exception.
class TActionForm : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
    TCloseAction Action = caHide;
    bool Throw = false;
    int Shown = 0;

protected:
    void FormShow() override
    {
        // Counted before throwing, so a failing show still counts.
        ++Shown;
        if (Throw)
            throw std::runtime_error("show failed");
    }
    // Throws before assigning A, so the failing caFree case expects the window to stay.
    void FormClose(TCloseAction& A) override
    {
        if (Throw)
            throw std::runtime_error("close failed");
        A = Action;
    }
};

class FormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetDebugOutputSink returns the sink it replaces, which TearDown puts back.
        FPrevious = platform::SetDebugOutputSink([this](const QString& Text) { FLog.append(Text); });
    }
    void TearDown() override { platform::SetDebugOutputSink(FPrevious); }
    QStringList FLog;
    platform::TDebugOutputSink FPrevious;
};

} // namespace

TEST_F(FormTest, CloseActions)
{
    struct Case { const char* why; TCloseAction action; bool throws; bool visible; bool freed; bool minimised; };
    const Case cases[] = {
        {"none keeps the window", caNone, false, true, false, false},
        {"hide", caHide, false, false, false, false},
        {"free", caFree, false, false, true, false},
        {"minimise", caMinimize, false, true, false, true},
        {"a failing handler keeps the window", caFree, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // QPointer becomes null when the form is deleted, which is how "freed" is detected.
        QPointer<TActionForm> w = new TActionForm(nullptr);
        w->show();
        w->Action = c.action;
        w->Throw = c.throws;
        w->close();
        // Freed only once control is back in the event loop.
        ASSERT_FALSE(w.isNull());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w.isNull(), c.freed);
        if (!w.isNull()) {
            EXPECT_EQ(w->isVisible(), c.visible);
            EXPECT_EQ(bool(w->windowState() & Qt::WindowMinimized), c.minimised);
            // Deletes a form that was not freed, so the next case starts clean.
            delete w.data();
        }
    }
    // Only the throwing case writes to the log, once.
    EXPECT_EQ(FLog, QStringList({"TActionForm.FormClose: close failed"}));
}

TEST_F(FormTest, ShowHandlerRunsOnEveryShowAndNeverThrowsOut)
{
    TActionForm w(nullptr);
    w.show();
    w.hide();
    w.Throw = true;
    w.show();
    // Both shows ran the handler, and the second one still showed the window even though the
    // handler threw.
    EXPECT_EQ(w.Shown, 2);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(FLog, QStringList({"TActionForm.FormShow: show failed"}));
}

// A QObject owner deletes its form. A QWidget owner also deletes it, yet the form stays a
// top-level window and Owner() reports that widget.
TEST_F(FormTest, OwnersFreeTheirForms)
{
    auto* owner = new QObject;
    QPointer<TForm> ownedByObject = new TForm(owner);
    auto* window = new QWidget;
    QPointer<TForm> ownedByWindow = new TForm(window);
    EXPECT_TRUE(ownedByWindow->isWindow());
    EXPECT_EQ(ownedByWindow->Owner(), window);
    delete owner;
    EXPECT_TRUE(ownedByObject.isNull());
    delete window;
    EXPECT_TRUE(ownedByWindow.isNull());
}

#include "FormTest.moc"

namespace {

// A control whose layout wish is given.
class TWish : public QWidget
{
public:
    explicit TWish(QSize Wish) : FWish(Wish) {}
    // The layout's wish for the window comes from this size hint.
    QSize sizeHint() const override { return FWish; }

private:
    QSize FWish;
};

} // namespace

// A window without a window file opens at its designed size, or at its
// layout's wish where that is larger (side by side), never larger than the
// primary monitor's work area; a window file's size below the window's
// minimum is raised to it.
TEST(FormFirstSize, TheLargerOfDesignAndLayoutInsideTheWorkArea)
{
    // One monitor with a work area of 1280x1000. For example, designed 400x300 with a wish of
    // 600x200 opens at 600x300, the larger of each side, and a wish of 2000x1500 is cut to
    // 1280x1000.
    TFakeMonitors monitors({{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1000), true}});
    QTemporaryDir dir;
    struct Case { QSize designed; QSize wish; QSize expected; };
    const Case cases[] = {
        {QSize(400, 300), QSize(600, 200), QSize(600, 300)},
        {QSize(800, 600), QSize(300, 300), QSize(800, 600)},
        {QSize(400, 300), QSize(2000, 1500), QSize(1280, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wish.width() << " x " << c.wish.height());
        QWidget w;
        // With no margins the layout adds nothing, so the expected sizes follow straight from the
        // child's size hint.
        auto* layout = NoMargins(new QVBoxLayout(&w));
        layout->addWidget(new TWish(c.wish));
        w.resize(c.designed);
        TRTTIFormBounds bound;
        // This file does not exist, so the first-size rule applies.
        bound.SetFilename(dir.filePath(QStringLiteral("none.ini")));
        RestoreFormBound(bound, &w);
        EXPECT_EQ(w.size(), c.expected);
    }

    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* child = new QWidget;
    child->setMinimumSize(500, 400);
    layout->addWidget(child);
    w.resize(600, 500);
    // As on showing, the layout gives the window its minimum first.
    layout->activate();
    QFile file(dir.filePath(QStringLiteral("small.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Saves a size of 200x150, below the 500x400 minimum that the layout gave the window.
    file.write("Monitor=0\r\nLeft=10\r\nTop=10\r\nWidth=200\r\nHeight=150\r\n");
    file.close();
    TRTTIFormBounds bound;
    bound.SetFilename(file.fileName());
    RestoreFormBound(bound, &w);
    EXPECT_EQ(w.size(), w.minimumSize());
    EXPECT_GE(w.width(), 500);
    EXPECT_GE(w.height(), 400);
}
