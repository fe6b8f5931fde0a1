#pragma once
// The owed saves' retry timer fired by hand, as its interval would fire it
// (controls/OwedSaves.h), so that no test waits on a clock.
#include "controls/OwedSaves.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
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

// While it lives, the retry timer's own clock fires nothing: only the test
// fires it. A step that takes long on a busy machine then counts no try
// behind the test's back (a save written, or given up, before the test
// looks). The timer still runs and stops as the owed saves start and stop
// it, so a test still sees whether a save waits.
class TOwedSaveRetryClockHeld : public QObject
{
public:
    TOwedSaveRetryClockHeld() { QCoreApplication::instance()->installEventFilter(this); }
    ~TOwedSaveRetryClockHeld() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        return Event->type() == QEvent::Timer && Watched == OwedSaveRetryTimer();
    }
};
