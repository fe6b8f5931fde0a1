// The tools' kept memory is given back when the last tool window is freed
// (once control is back in the event loop) and at the shut-down.
#include "host/Form.h"
#include "host/ToolMemory.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

int GGiveBacks = 0;

void CountGiveBack()
{
    ++GGiveBacks;
}

class ToolMemoryTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GGiveBacks = 0;
        AddToolMemoryGiveBack(&CountGiveBack);
    }
    void TearDown() override
    {
        RemoveToolMemoryGiveBack(&CountGiveBack);
        TempHomeTest::TearDown();
    }

    // A tool window of its own name, freed as its close box frees it.
    TToolForm* NewWindow(const char* Name)
    {
        return new TToolForm(nullptr, std::make_unique<TRTTIFormBounds>(), QStringLiteral("Test"),
                             QString::fromLatin1(Name) + QStringLiteral(".ini"), FOpen);
    }
    static void CloseAsTheUserDoes(TToolForm* Window)
    {
        QPointer<TToolForm> guard(Window);
        Window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(guard.isNull());
    }

    bool FOpen = false;
};

} // namespace

TEST_F(ToolMemoryTest, GivenBackOnceTheLastToolWindowIsGone)
{
    TToolForm* first = NewWindow("First");
    TToolForm* second = NewWindow("Second");
    EXPECT_EQ(ToolWindowCount(), 2);

    CloseAsTheUserDoes(first);
    QCoreApplication::processEvents();
    EXPECT_EQ(GGiveBacks, 0) << "a tool window is still open";

    // Not inside the freeing of the window: what was freed with it comes
    // first.
    CloseAsTheUserDoes(second);
    EXPECT_EQ(GGiveBacks, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(GGiveBacks, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(GGiveBacks, 1) << "once";

    // A window opened again before the event loop ran keeps the memory.
    TToolForm* third = NewWindow("Third");
    CloseAsTheUserDoes(third);
    TToolForm* fourth = NewWindow("Fourth");
    QCoreApplication::processEvents();
    EXPECT_EQ(GGiveBacks, 1);
    delete fourth;

    // The shut-down drops a give-back still waiting: the library it would
    // call into may be unloaded by then.
    ToolMemoryShutdown();
    QCoreApplication::processEvents();
    EXPECT_EQ(GGiveBacks, 1);

    // A removed function is not called.
    RemoveToolMemoryGiveBack(&CountGiveBack);
    GiveBackToolMemory();
    EXPECT_EQ(GGiveBacks, 1);
}
