#pragma once
// TFrameCharaPSDAnimeParts: the part picker of the animation page. The
// character's elements and the parts of the chosen element stand side by
// side; clicking a part shows it in the part viewing, and the popup menu
// of the part list appends the selected part to an animation of the
// costume. The menu offers one entry per animation and, when no animation
// is captioned like the chosen element yet, makes one for it first. Every
// append is reported through OnChange.
#include "character/CharaPSDItem.h"
#include "character/FramePSDElementList.h"
#include "character/FramePSDElementPartsList.h"
#include "controls/PopupMenuBuilder.h"

#include <QFrame>

class QSplitter;
class TPSDPartViewing;

class TFrameCharaPSDAnimeParts : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameCharaPSDAnimeParts(QWidget* AOwner = nullptr);
    ~TFrameCharaPSDAnimeParts() override;

    // Shows the costume Config and the character's elements (neither
    // owned): the first element and its parts are shown.
    void ShowConfig(TCharaPSDItem* Config, TPSDElementList* Elements);

    TPSDPartViewing* Viewing() const { return FViewing; }
    // Where clicked parts are shown (not owned), for the part list.
    void SetViewing(TPSDPartViewing* Value);

    // Rebuilds the menu for the chosen element (run as the menu opens).
    void PopupMenuPopup(QObject* Sender);
    // Appends the selected part to the animation the entry's tag names.
    void MenuItemClick(QObject* Sender);

    // An animation's pattern changed.
    TNotifyEvent OnChange;
    // A part was clicked and shown in the viewing.
    TNotifyEvent OnPartsListClick;

    // Designed parts.
    QWidget* PanelElement;
    QSplitter* Splitter4;
    QWidget* PanelParts;
    TFramePSDElementList* FFrameElement;
    TFramePSDElementPartsList* FFrameParts;
    TPopupMenuBuilder* FPopupMenu;

protected:
    virtual void DoChange();
    virtual void DoPartsListClick();

private:
    void ElementListClick(TPSDElementItem* Element);

    TCharaPSDItem* FConfig = nullptr;
    TPSDPartViewing* FViewing = nullptr;
    TPSDElementList* FElements = nullptr;
};
