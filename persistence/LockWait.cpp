#include "persistence/LockWait.h"

namespace {
thread_local int GNoLockWait = 0;
}

TNoLockWait::TNoLockWait()
{
    ++GNoLockWait;
}

TNoLockWait::~TNoLockWait()
{
    --GNoLockWait;
}

int LockWaitMs(int Wait)
{
    return GNoLockWait > 0 ? 0 : Wait;
}
