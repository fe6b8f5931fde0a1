#pragma once
// TFrameCharaPSDAnime: the animation page of the costume editor. Two tool
// buttons choose its sub-pages: "表情", the part picker, where parts are
// clicked to see them in the part viewing and appended to animations;
// and "パターン", the animation list with the selected animation's pattern
// and settings. Every change of the costume's animations is reported through
// OnChange when it is made; a part shown in the viewing through OnListClick.
#include "character/CharaPSDItem.h"
#include "character/FrameCharaPSDAnimeParts.h"
#include "character/FrameCharaPSDAnimePattern.h"
#include "character/PSDElementList.h"
#include "controls/ToolBar.h"
#include "controls/ToolBarPanelManager.h"

#include <QFrame>

#include <memory>

class TPSDPartViewing;

class TFrameCharaPSDAnime : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameCharaPSDAnime(QWidget* AOwner = nullptr);
    ~TFrameCharaPSDAnime() override;

    // Shows the costume Config with the character's elements (neither
    // owned) and opens the part picker. The editor calls it each time its
    // animation page opens.
    void ShowConfig(TCharaPSDItem* Config, TPSDElementList* Elements);

    TPSDPartViewing* Viewing() const { return FViewing; }
    // Where clicked parts are shown (not owned), handed on to the part
    // picker.
    void SetViewing(TPSDPartViewing* Value);

    // The costume's animations changed.
    TNotifyEvent OnChange;
    // A part was clicked and shown in the viewing.
    TNotifyEvent OnListClick;
    // Offered for the owner; the page raises none.
    TNotifyEvent OnPSDChange;

    // Designed parts.
    TToolBar* ToolBar1;
    TToolButton* tbParts;
    TToolButton* tbPattern;
    QWidget* PanelParts;
    QWidget* PanelPattern;
    TFrameCharaPSDAnimeParts* FFrameParts;
    TFrameCharaPSDAnimePattern* FFramePattern;
    std::unique_ptr<TToolBarPanelManager> FTBarManager;

protected:
    virtual void DoChange();
    virtual void DoPSDChange();
    virtual void DoListClick();

private:
    // A sub-page was opened: it shows the costume afresh.
    void TBarManagerChange(qint32 Index);

    TCharaPSDItem* FConfig = nullptr;
    TPSDPartViewing* FViewing = nullptr;
    TPSDElementList* FElements = nullptr;
};
