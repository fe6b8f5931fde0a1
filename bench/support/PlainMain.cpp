// The main of a benchmark program that defines none (the linker takes this
// file from the library only then).
#include "bench/support/BenchMain.h"

int main(int argc, char** argv)
{
    return bench::Run(argc, argv);
}
