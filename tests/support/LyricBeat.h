#pragma once
// Keys typed into the lyric page on a beat of a clock the test holds, as a
// user types them steadily: the page's save timer is fired whenever the
// beat passes the moment it would fire (the interval it was started with
// at the key that last started it), never by waiting. What the page saves
// then is what it saves for a user typing on that beat.
#include "music/FrameMusicLyricTelopLyric.h"
#include "music/MusicLyricTelopMemo.h"
#include "support/FakeTickSource.h"

#include <QTest>
#include <QTimer>

#include <vector>

class TLyricBeat
{
public:
    explicit TLyricBeat(TFrameMusicLyricTelopLyric* Page) : FPage(Page) { FStart = FClock.TickMs; }

    // Runs the clock to At (milliseconds from the start), firing the save
    // timer on the way each time it is due.
    void RunTo(quint64 At)
    {
        QTimer* timer = FPage->TimerSave;
        while (FArmed && timer->isActive() && FDue <= At) {
            FClock.TickMs = FStart + FDue;
            FArmed = false;
            QMetaObject::invokeMethod(timer, "timeout");
            Fired.push_back(FDue);
        }
        FClock.TickMs = FStart + At;
    }
    // Types the letter Key at At, the timer fired first where it is due by
    // then.
    void Type(char Key, quint64 At)
    {
        RunTo(At);
        QTest::keyClick(FPage->MemoLyric(), Key);
        QTimer* timer = FPage->TimerSave;
        FArmed = timer->isActive();
        FDue = At + quint64(timer->interval());
    }
    // Runs the clock until the timer has fired for every key.
    void RunOut()
    {
        if (FArmed && FPage->TimerSave->isActive())
            RunTo(FDue);
    }

    // When the timer fired, in milliseconds from the start.
    std::vector<quint64> Fired;

private:
    TFrameMusicLyricTelopLyric* FPage;
    TFakeTickSource FClock;
    quint64 FStart = 0;
    quint64 FDue = 0;
    bool FArmed = false;
};
