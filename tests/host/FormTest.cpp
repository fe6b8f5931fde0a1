#include "host/Form.h"
#include "platform/DebugOutput.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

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
        ++Shown;
        if (Throw)
            throw std::runtime_error("show failed");
    }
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
            delete w.data();
        }
    }
    EXPECT_EQ(FLog, QStringList({"TActionForm.FormClose: close failed"}));
}

TEST_F(FormTest, ShowHandlerRunsOnEveryShowAndNeverThrowsOut)
{
    TActionForm w(nullptr);
    w.show();
    w.hide();
    w.Throw = true;
    w.show();
    EXPECT_EQ(w.Shown, 2);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(FLog, QStringList({"TActionForm.FormShow: show failed"}));
}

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
