// The playback clock and timer over a clock the test moves.
#include "music/MMTimer.h"

#include "support/FakeTickSource.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr quint32 MaxMs = std::numeric_limits<quint32>::max();
constexpr qint64 MaxTick = std::numeric_limits<qint64>::max();

} // namespace

TEST(MMTimerClock, TickToMsWithAndWithoutTheCounter)
{
    const struct
    {
        bool HasCounter;
        qint64 Freq;
        qint64 Tick;
        quint32 Ms;
    } cases[] = {
        {true, 1000, 5000, 5000},
        {true, 3, 1, 333},             // integer division
        {true, 10000000, 15000000, 1500},
        {true, 1000, -1, MaxMs},       // a negative span with the counter
        {true, 1000, 4294967296, MaxMs},
        {true, 1000000, MaxTick, MaxMs}, // x 1000 would leave 64 bits
        {true, 0, 42, 42},             // a counter of frequency 0 is not used
        {false, 1000, 42, 42},
        {false, 1000, -5, 0},
        {false, 1000, 4294967295, MaxMs},
        {false, 1000, 4294967296, MaxMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.HasCounter << " " << c.Freq << " " << c.Tick);
        TFakeTickSource fake;
        fake.HasCounter = c.HasCounter;
        fake.Freq = c.Freq;
        TMMTimerClock clock;
        EXPECT_EQ(clock.UseQPC(), c.HasCounter && c.Freq > 0);
        EXPECT_EQ(clock.TickToMs(c.Tick), c.Ms);
    }
}

TEST(MMTimerClock, NowTickReadsTheCounterOrTheTickCount)
{
    TFakeTickSource fake;
    fake.Counter = 777;
    fake.TickMs = 9000;
    EXPECT_EQ(TMMTimerClock().NowTick(), 777);
    fake.HasCounter = false;
    EXPECT_EQ(TMMTimerClock().NowTick(), 9000);
}

TEST(MMTimer, CreatedDisabledAndIntervalZeroReadsOne)
{
    TFakeTickSource fake;
    TMMTimer timer;
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 15u);
    EXPECT_EQ(timer.ElapsedTime(), 0u);
    timer.SetInterval(0);
    EXPECT_EQ(timer.Interval(), 1u);
    timer.SetInterval(5);
    EXPECT_EQ(timer.Interval(), 5u);
}

TEST(MMTimer, ElapsedTimeCountsOnlyWhileEnabled)
{
    for (const bool counter : {true, false}) {
        SCOPED_TRACE(counter ? "counter" : "tick count");
        TFakeTickSource fake;
        fake.HasCounter = counter;
        TMMTimer timer;
        timer.SetEnabled(true);
        fake.AdvanceMs(1000);
        EXPECT_EQ(timer.ElapsedTime(), 1000u);
        fake.AdvanceMs(500);
        timer.SetEnabled(false);
        EXPECT_EQ(timer.ElapsedTime(), 1500u);
        fake.AdvanceMs(10000);
        EXPECT_EQ(timer.ElapsedTime(), 1500u);
        // Disabling twice adds nothing.
        timer.SetEnabled(false);
        EXPECT_EQ(timer.ElapsedTime(), 1500u);

        // Enabling again resumes from there.
        timer.SetEnabled(true);
        fake.AdvanceMs(250);
        EXPECT_EQ(timer.ElapsedTime(), 1750u);
        // Enabling what is enabled does not move the resume point.
        timer.SetEnabled(true);
        EXPECT_EQ(timer.ElapsedTime(), 1750u);

        // Start resets the count and leaves Enabled as it is.
        timer.Start();
        EXPECT_TRUE(timer.Enabled());
        EXPECT_EQ(timer.ElapsedTime(), 0u);
        fake.AdvanceMs(40);
        EXPECT_EQ(timer.ElapsedTime(), 40u);
        timer.Stop();
        EXPECT_FALSE(timer.Enabled());
        timer.Start();
        fake.AdvanceMs(40);
        EXPECT_EQ(timer.ElapsedTime(), 0u);
    }
}

TEST(MMTimer, GetTickCntIsTheRealTimeBetweenTwoTicks)
{
    TFakeTickSource fake;
    TMMTimer timer;
    timer.SetInterval(5);
    QList<quint32> seen;
    timer.OnTimer = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &timer);
        seen << timer.GetTickCnt();
    };

    // A tick while disabled is no tick.
    timer.TimerTick();
    EXPECT_TRUE(seen.isEmpty());

    timer.SetEnabled(true);
    EXPECT_EQ(timer.GetTickCnt(), 0u);
    fake.AdvanceMs(5);
    timer.TimerTick();
    fake.AdvanceMs(31); // the window timer fired late
    timer.TimerTick();
    fake.AdvanceUs(16600);
    timer.TimerTick();
    fake.AdvanceUs(400); // less than a millisecond since the last tick
    timer.TimerTick();
    EXPECT_EQ(seen, (QList<quint32>{5, 31, 16, 0}));

    // Disabling forgets the last span; enabling measures from then.
    timer.SetEnabled(false);
    EXPECT_EQ(timer.GetTickCnt(), 0u);
    fake.AdvanceMs(1000);
    timer.SetEnabled(true);
    fake.AdvanceMs(7);
    timer.TimerTick();
    EXPECT_EQ(seen.last(), 7u);
}
