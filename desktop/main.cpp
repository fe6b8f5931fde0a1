/*
 * Entry point: hands the command line unchanged to the desktop program's run.
 */
#include "desktop/Desktop.h"

int main(int argc, char** argv)
{
    return run(argc, argv);
}
