#pragma once
// The scenario page of the dialogue window: a script prepared before it is
// recorded. The lines fill the page; the cast sits below a splitter. Both
// views take their commands from popup menus whose shortcuts work while the
// view has the focus. A change of the cast fires OnCharaChange, one of the
// lines OnMsgChange: the window saves that list.
#include "controls/GuideText.h"
#include "controls/PopupMenuBuilder.h"
#include "dialogue/SerifScenarioListView.h"

#include <QFrame>
#include <QSplitter>

class TFrameSerifScenario : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSerifScenario(QWidget* AOwner = nullptr);
    ~TFrameSerifScenario() override;

    // Shows the cast and the lines (neither owned).
    void ShowScenario(TSerifScenarioCharaList* Charas, TSerifScenarioMsgList* Msgs);

    TNotifyEvent OnCharaChange;
    TNotifyEvent OnMsgChange;

    TSerifScenarioCharaListView* ListViewChara() const { return FListViewChara; }
    TSerifScenarioMsgListView* ListViewMsg() const { return FListViewMsg; }

    // The controls, as the layout names them.
    QFrame* PanelMsg;
    QSplitter* Splitter1;
    QFrame* PanelChara;
    QMenu* MenuPopChara;
    QMenu* MenuPopMsg;
    // The grey line over the empty script: how to bring one in.
    TGuideText* GuideMsg;

protected:
    void MenuCharaDeleteClick();
    void MenuCharaPasteClick();
    void MenuMsgDeleteClick();
    void MenuMsgPasteClick();
    void MenuMsgCopyClick();

private:
    // Appends an entry showing Shortcut; Click nil makes an entry without
    // action, which takes no key.
    void AddEntry(QMenu* Menu, const QString& Caption, const QKeySequence& Shortcut,
                  void (TFrameSerifScenario::*Click)());

    TSerifScenarioCharaListView* FListViewChara;
    TSerifScenarioMsgListView* FListViewMsg;
};
