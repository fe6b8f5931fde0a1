#pragma once
// The owed saves' retry timer fired by hand, as its interval would fire it
// (controls/OwedSaves.h), so that no test waits on a clock.
#include "controls/OwedSaves.h"

#include <QMetaObject>
#include <QTimer>

inline void FireOwedSaveRetry()
{
    QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout");
}

// Fires it until nothing is owed to File or no save waits for a lock any more.
inline void RetryOwedSavesOf(const QString& File)
{
    while (IsSaveOwed(File) && OwedSaveRetryTimer()->isActive())
        FireOwedSaveRetry();
}

// Fires it far more often than any wait for a lock would last (a hundred
// ticks, 25 s of them): a save still waiting keeps waiting, and says
// nothing.
inline void RetryOwedSavesForLong()
{
    for (int i = 0; i < 100; ++i)
        FireOwedSaveRetry();
}
