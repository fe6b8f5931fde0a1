/*
 * Trims glibc's heaps through malloc_trim; with other C libraries it does nothing.
 */
#include "platform/FreeHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReturnFreeHeapToSystem()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace platform
