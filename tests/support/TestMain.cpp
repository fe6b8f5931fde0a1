// Test main of every test program: a QApplication exists for the whole run,
// headless unless the caller chose a platform, at screen scale 1 in the
// default style.
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// QTest remembers which mouse buttons its events left pressed, for the whole
// process: a press an earlier test never released would ride along with the
// next test's moves and clicks (a move with a button held selects rows).
// Every test starts with no button held.
class TReleaseMouseButtons : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { QTestPrivate::qtestMouseButtons = Qt::NoButton; }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests must work without any display or platform plug-in.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return RUN_ALL_TESTS();
    PrepareTestEnvironment();
    QApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TReleaseMouseButtons);
    return RUN_ALL_TESTS();
}
