// Main of the plug-in host: no application object, as in a host that is not
// built on Qt. The plug-in makes one when it needs windows.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    PrepareTestEnvironment();
    return RUN_ALL_TESTS();
}
