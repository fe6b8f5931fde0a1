#pragma once
// The settings page of the dialogue window: the gaps placed before and after
// each line and the line-break position of the open project, in a property
// grid. The window saves the settings on every change and, when the
// line-break position changed, breaks the shown scene's lines again.
#include "controls/ListViewRTTI.h"
#include "dialogue/SerifConfigItem.h"

#include <QFrame>

class TFrameSerifConfig : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSerifConfig(QWidget* AOwner = nullptr);
    ~TFrameSerifConfig() override;

    // Shows Config (not owned) with the three rows.
    void ShowItem(TSerifConfigItem* Config);

    TListViewRTTI* ListView() const { return FListView; }

    TNotifyEvent OnChange;
    TNotifyEvent OnEnterPosChange;

protected:
    virtual void DoChange();
    virtual void DoEnterPosChange();
    // An edited grid value: the line-break row first reports its own event,
    // then every edit reports OnChange.
    void ListViewDataChange();

private:
    TListViewRTTI* FListView;
};
