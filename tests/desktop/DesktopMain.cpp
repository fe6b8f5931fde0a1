// Test main of the desktop program's tests. Unlike the other test programs it
// creates no application object: each test runs the program's own start-up,
// which creates one from the command line it is given. Started again by a
// test as its child program, it runs that child instead of the tests.
#include "EndSignalsChild.h"
#include "PlaceChild.h"
#include "LyricBeatChild.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char** argv)
{
    PrepareTestEnvironment();
    if (argc >= 2 && std::strcmp(argv[1], EndSignalsChildOption) == 0)
        return RunEndSignalsChild(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], PlaceChildOption) == 0)
        return RunPlaceChild(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], LyricBeatChildOption) == 0)
        return RunLyricBeatChild();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
