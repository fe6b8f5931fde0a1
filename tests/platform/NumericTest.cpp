// The saturating conversions from double: halves, the edges of each target
// range, infinities and NaN.
#include "platform/Numeric.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

using namespace platform;

namespace {

// NaN and the infinities lie outside every integer range: the conversions map NaN to 0 and each
// infinity to the edge of its sign.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

} // namespace

TEST(Numeric, ConversionsToIntSaturate)
{
    // Rounding goes to the even neighbour at a half (2.5 to 2, 3.5 to 4), truncation goes toward
    // zero and ceiling goes upward; values past the int range stop at INT_MAX or INT_MIN.
    const struct {
        double Value;
        int Rounded;
        int Truncated;
        int Ceiled;
    } cases[] = {
        {2.5, 2, 2, 3},
        {3.5, 4, 3, 4},
        {-2.5, -2, -2, -2},
        {-0.7, -1, 0, 0},
        {0.2, 0, 0, 1},
        {1e12, INT_MAX, INT_MAX, INT_MAX},
        {-1e12, INT_MIN, INT_MIN, INT_MIN},
        {Inf, INT_MAX, INT_MAX, INT_MAX},
        {-Inf, INT_MIN, INT_MIN, INT_MIN},
        {NaN, 0, 0, 0},
        {2147483646.6, INT_MAX, 2147483646, INT_MAX},
        {2147483647.0, INT_MAX, INT_MAX, INT_MAX},
        {-2147483648.4, INT_MIN, INT_MIN, INT_MIN},
        {-2147483647.5, INT_MIN, -2147483647, -2147483647},
    };
    // Near the edges, 2147483646.6 truncates to 2147483646 but rounds and ceils to INT_MAX, and
    // -2147483647.5 rounds to the even -2147483648, which is INT_MIN.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(RoundSaturated(c.Value), c.Rounded);
        EXPECT_EQ(SaturatingCast(c.Value), c.Truncated);
        EXPECT_EQ(CeilSaturated(c.Value), c.Ceiled);
    }
}

TEST(Numeric, OtherTargetTypesSaturateAtTheirOwnRange)
{
    // 2^63 is where double(INT64_MAX) lands: it must not reach the cast.
    EXPECT_EQ(SaturatingCast<qint64>(9223372036854775808.0), std::numeric_limits<qint64>::max());
    EXPECT_EQ(SaturatingCast<qint64>(-9223372036854775808.0), std::numeric_limits<qint64>::min());
    // A double holds 4e18 exactly, and it lies inside the qint64 range, so it passes unchanged.
    EXPECT_EQ(SaturatingCast<qint64>(4e18), qint64(4000000000000000000));
    EXPECT_EQ(RoundSaturated<qint64>(NaN), 0);

    // Unsigned: negatives count as 0.
    EXPECT_EQ(RoundSaturated<quint32>(-3.0), 0u);
    // A half rounds to the even neighbour here too: 4294967294.5 gives 4294967294.
    EXPECT_EQ(RoundSaturated<quint32>(4294967294.5), 4294967294u);
    EXPECT_EQ(RoundSaturated<quint32>(5e9), std::numeric_limits<quint32>::max());
    EXPECT_EQ(CeilSaturated<quint32>(-Inf), 0u);
}

TEST(Numeric, WideResultsCutToTheIntRange)
{
    // One past either edge of int stops at that edge, and a value already in range stays as it is.
    EXPECT_EQ(SaturateToInt(qint64(INT_MAX) + 1), INT_MAX);
    EXPECT_EQ(SaturateToInt(qint64(INT_MIN) - 1), INT_MIN);
    EXPECT_EQ(SaturateToInt(std::numeric_limits<qint64>::max()), INT_MAX);
    EXPECT_EQ(SaturateToInt(-42), -42);
}
