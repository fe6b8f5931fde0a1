// Test main of the desktop program's tests. Unlike the other test programs it
// creates no application object: each test runs the program's own start-up,
// which creates one from the command line it is given.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    PrepareTestEnvironment();
    return RUN_ALL_TESTS();
}
