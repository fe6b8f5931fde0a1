#pragma once
// The watch status bar at the top of the dialogue window: whether watching
// is possible and on, and one button that steps through the watch states.
// The window starts and stops the watchers when the state changes.
#include "dialogue/SerifWatcherList.h"
#include "platform/SystemColors.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <functional>

// Stopped; watching; watching and sending every new line to the host at once
// (only inside the host).
enum class TSerifWatchState { swsStandby, swsWatch, swsSend };

using TFrameSerifVoiceWatcherEvent = std::function<void(QObject* Sender, const TSerifWatchState& WatchState)>;

// The watch text that says why files wait; empty when nothing waits.
QString SerifWaitText(TSerifWaitReason Reason);

// The state a press of the button leads to from State.
TSerifWatchState NextSerifWatchState(TSerifWatchState State, bool Plugin);

class TFrameSerifWatcher : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSerifWatcher(QWidget* AOwner = nullptr);
    ~TFrameSerifWatcher() override;

    // Remembers Watchers (not owned; nil when no project is open) and redraws.
    void ShowStatus(TSerifWatcherList* Watchers);
    // The watch text beside the status ("解析中" while files wait); one
    // that does not fit there goes below, wrapped, and the bar grows to hold
    // it, up to WatchLinesBelow lines: a longer one ends there in "…" and
    // the label's tooltip holds it whole.
    void ShowWatch(const QString& Text);
    // The watch text as last given, whole.
    QString WatchText() const { return FWatchText; }

    TSerifWatchState WatchState() const { return FWatchState; }
    // Sets the state and redraws.
    void SetWatchState(TSerifWatchState Value);

    TSerifWatcherList* Watchers() const { return FWatchers; }
    // The colour of the status text.
    platform::TColor StatusColor() const { return FStatusColor; }

    TFrameSerifVoiceWatcherEvent OnChange;

    // The controls, as the layout names them.
    QPushButton* btnStartStop;
    QLabel* LabelStatus;
    QLabel* LabelWatch;

    // The height of the bar's row: the button and the status.
    static constexpr int RowHeight = 25;
    // The most lines a watch text below the row takes.
    static constexpr int WatchLinesBelow = 3;

protected:
    virtual void DoChange();
    void resizeEvent(QResizeEvent* Event) override;
    // The button: the next state, then OnChange with it.
    void btnStartStopClick();

private:
    void Redraw();
    void SetStatus(const QString& Text, platform::TColor Color, bool Bold);
    // Puts the watch text beside the status when it fits there, else below.
    void PlaceWatch();

    QGridLayout* FLayout = nullptr;
    bool FWatchBelow = false;
    QString FWatchText;
    TSerifWatchState FWatchState = TSerifWatchState::swsStandby;
    TSerifWatcherList* FWatchers = nullptr;
    platform::TColor FStatusColor = platform::clBlack;
};
