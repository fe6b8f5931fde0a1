// Test main of every test program: a QApplication exists for the whole run,
// headless unless the caller chose a platform, at screen scale 1 in the
// default style.
#include "support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests must work without any display or platform plug-in.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return RUN_ALL_TESTS();
    PrepareTestEnvironment();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
