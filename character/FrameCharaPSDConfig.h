#pragma once
// TFrameCharaPSDConfig: the costume editor's settings page. Four property
// grids, one per settings object of the costume (object settings, eye blink,
// talking and singing lip-sync), are switched by four tool buttons; on the
// first grid an action bar reads the object settings from, and writes them
// into, the object focused in the host. Every edit, and every successful
// read, is reported through OnChange when it is made.
#include "character/CharaPSDItem.h"
#include "controls/ConfigPanel.h"
#include "controls/FrameToolBarAction.h"
#include "controls/ToolBar.h"
#include "controls/ToolBarPanelManager.h"

#include <QFrame>

#include <memory>

class TFrameCharaPSDConfig : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameCharaPSDConfig(QWidget* AOwner = nullptr);
    ~TFrameCharaPSDConfig() override;

    // Shows the costume Config (not owned; nil shows empty grids): the page
    // switch is rebuilt with page 0 open, the rows of the four grids are
    // made and each grid shows its settings object.
    void ShowItem(TCharaPSDItem* Config);
    // Each grid shows its object's values again.
    void View();
    // Reads the object settings from the object focused in the host. When
    // one was read the grids show the new values and the change is
    // reported; otherwise nothing changes.
    void ItemRead();
    // Writes the object settings into the object focused in the host.
    void ItemWrite();

    TCharaPSDItem* Config() const { return FConfig; }
    TToolBarPanelManager* TBarManager() const { return FTBarManager.get(); }

    // A value of the costume's settings changed.
    TNotifyEvent OnChange;

    // Designed parts.
    TToolBar* ToolBar1;
    TToolButton* tbBase;
    TToolButton* tbEyeBlink;
    TToolButton* tbLipTalk;
    TToolButton* tsLipSong;
    QWidget* PanelTool;
    // A second, hidden tool bar with the read and write buttons, and three
    // panels beside it; nothing in the page shows them.
    TToolBar* ToolBar2;
    TToolButton* tbRead;
    TToolButton* tbWrite;
    QWidget* PanelBase;
    QWidget* PanelEyeBlink;
    QWidget* PanelLipTalk;

    TFrameToolBarAction* FFrameToolBar;
    TConfigPanel* FPanelBase;
    TConfigPanel* FPanelEyeBlink;
    TConfigPanel* FPanelLipTalk;
    TConfigPanel* FPanelLipSong;

    void tbReadClick(QObject* Sender);
    void tbWriteClick(QObject* Sender);

protected:
    virtual void DoChange();
    // Page Index was opened: the action bar belongs to page 0 only.
    void TBarManagerChange(int Index);

private:
    void SetupBaseRows();
    void SetupEyeBlinkRows();
    void SetupLipSyncRows(TConfigPanel* Panel, const QStringList& MouthNames);

    TCharaPSDItem* FConfig = nullptr;
    std::unique_ptr<TToolBarPanelManager> FTBarManager;
};
