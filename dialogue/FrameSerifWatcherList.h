#pragma once
// The watched-folder page of the dialogue window: the project's output
// folders of voice-synthesis programs in a list, and the selected entry's
// folder and settle delay in a property grid. Every edit fires OnChange: the
// window saves the list (and shows a save that fails), then stops the
// watchers, which take the new values when started again.
#include "controls/ListBoxEx.h"
#include "controls/ListViewRTTI.h"
#include "dialogue/SerifWatcherList.h"

#include <QFrame>

class TFrameSerifWatcherList : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSerifWatcherList(QWidget* AOwner = nullptr);
    ~TFrameSerifWatcherList() override;

    // Shows the watcher list (not owned): one row per entry, the first
    // selected and shown in the grid; an empty list clears the grid.
    void ShowList(TSerifWatcherList* Wachers);

    TSerifWatcherList* Wachers() const { return FWachers; }
    TListBoxExColor* ListBox() const { return FListBox; }
    TListViewRTTI* ListView() const { return FListView; }

    TNotifyEvent OnChange;

    // The controls, as the layout names them.
    QFrame* PanelList;
    QFrame* PanelInfo;

protected:
    virtual void DoChange();
    // The click on an entry: it goes into the grid.
    void ListClick();
    // An edited grid value: OnChange, on which the window saves the list.
    void ListViewDataChange();

private:
    void ShowItem(TSerifWatcherItem* Item);

    TListBoxExColor* FListBox;
    TListViewRTTI* FListView;
    TSerifWatcherList* FWachers = nullptr;
};
