// Main of the plug-in host: no application object, as in a host that is not
// built on Qt. The plug-in makes one when it needs windows. Started again by
// a test as its child program, it plays that child instead.
#include "HostChild.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char** argv)
{
    PrepareTestEnvironment();
    if (argc >= 2 && std::strcmp(argv[1], HostChildOption) == 0)
        return RunHostChild(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
