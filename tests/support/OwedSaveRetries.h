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

// Fires it as often as the wait for a lock lasts: a save still waiting
// then gives up and is told.
inline void RetryOwedSavesToTheEnd()
{
    for (int i = 0; i < OwedSaveRetries(); ++i)
        FireOwedSaveRetry();
}
