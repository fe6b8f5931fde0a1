#pragma once
// TFramePSDElementList: the elements of a character (its choose-one layer
// groups) as a striped list with up and down buttons. Clicking an element
// tells the owner, which then shows the element's parts. Moving and renaming
// elements save the element file at once.
#include "character/PSDElementList.h"
#include "controls/FrameToolBarAction.h"
#include "controls/ListBoxRTTIEdit.h"
#include "controls/ShortcutAction.h"

#include <QFrame>

#include <functional>

class TFramePSDElementList : public QFrame
{
    Q_OBJECT
public:
    // An element was clicked; Element is nullptr when the list is empty.
    using TFrameListViewPSDListClick = std::function<void(QObject* Sender, TPSDElementItem* Element)>;

    explicit TFramePSDElementList(QWidget* AOwner = nullptr);
    ~TFramePSDElementList() override;

    // Shows Elements (not owned), filling empty captions from the element
    // names, selects the first element and reports it (nullptr for an empty
    // list). Without a list the frame hides and keeps what it showed.
    void ShowList(TPSDElementList* Elements);
    // The caption of the selected element, empty when none is selected.
    QString GetSelectElementName() const;

    int ItemIndex() const { return FListBox->ItemIndex(); }
    void SetItemIndex(int Value) { FListBox->SetItemIndex(Value); }

    TFrameListViewPSDListClick OnListClick;

    // Designed parts.
    QWidget* PanelTool;
    TFrameToolBarAction* FFrameToolBar;
    TListBoxRTTIEditColor<TPSDElementItem>* FListBox;

protected:
    virtual void DoListClick(TPSDElementItem* Element);

private:
    void BuildToolBar();
    void ListBoxClick();
    void ListBoxDblClick();

    TPSDElementList* FElements = nullptr;
    TShortcutAction FShortcuts;
};
