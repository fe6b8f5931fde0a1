#pragma once
// TConfigPanel: a panel that shows one settings object in a property grid
// and is as high as the grid's rows need (less in a page too short for them,
// where the grid scrolls), so that settings pages can stack such panels. The owner makes the grid's rows, hands the object
// over with ShowConfig and hears of every committed edit through OnChange.
#include "controls/ListViewRTTI.h"
#include "persistence/RTTIPersistent.h"

#include <QFrame>

class TConfigPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TConfigPanel(QWidget* AOwner = nullptr);
    ~TConfigPanel() override;

    // Shows Config (not owned) with the rows made so far and takes the
    // height those rows need.
    void ShowConfig(TRTTIPersistentIni* Config);
    // Shows the values again after the object was changed elsewhere.
    void View();

    TListViewRTTI* ListView() const { return FListView; }
    QSize sizeHint() const override;
    TRTTIPersistentIni* Config() const { return FConfig; }

    TNotifyEvent OnChange;

protected:
    virtual void DoChange();

private:
    TRTTIPersistentIni* FConfig = nullptr;
    TListViewRTTI* FListView;
    int FRowsHeight = 0;
};
