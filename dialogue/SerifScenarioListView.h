#pragma once
// The two list views of the scenario page. The cast view lists the speakers
// with their keys; the line view lists the script's lines with their
// speakers. Speakers and lines are pasted from the clipboard; then a digit
// or letter pressed on a speaker gives it that key, and the same key pressed
// on a line makes that speaker say it. Both views move the selection on after
// an assignment, so a script is assigned by pressing one key per line. Each
// change of a list (a paste, a deletion, a key) fires the view's OnChange
// once; the window saves that list on it and shows a save that fails.
//
// Keys reach a view in this order: the entries of its popup menu that carry
// an action (their shortcuts), Qt's own handling of the view (keyboard
// search is off: letters are keys here, not search text), the key
// assignment, and the view's own key table.
#include "controls/ListViewEx.h"
#include "controls/ShortcutAction.h"
#include "dialogue/SerifAnalyzerCharaList.h"
#include "dialogue/SerifScenarioCharaList.h"
#include "dialogue/SerifScenarioMsgList.h"

#include <memory>

// Where the speaker's name ends in a script line: the first ">" or "＞",
// whichever comes first; -1 when there is neither.
int SerifScenarioNameMark(const QString& Text);

// The key character of a virtual key: "0" to "9" and "A" to "Z"; empty for
// any other key.
QString SerifScenarioKeyText(quint16 Key);

// Runs the popup-menu entry whose shortcut is the key of Event, when Menu
// has one that is enabled and carries an action; true when it ran.
bool RunPopupMenuShortcut(QMenu* Menu, const QKeyEvent* Event);

class TSerifScenarioCharaListView : public TListViewEx
{
    Q_OBJECT
public:
    explicit TSerifScenarioCharaListView(QWidget* AOwner = nullptr);
    ~TSerifScenarioCharaListView() override;

    // Shows Charas (not owned): row i shows speaker i's key and name.
    void ShowCharas(TSerifScenarioCharaList* Charas);
    // Adds the speakers named in the clipboard's script, each name once.
    void ItemPaste();
    // Removes the selected speaker; OnChange, so that the cast is saved at
    // once.
    void ItemDelete();
    // The order is the script's own; these do nothing.
    void ItemUp() {}
    void ItemDown() {}

    // Fired after each change of the cast shown.
    TNotifyEvent OnChange;

    TSerifScenarioCharaList* Charas() const { return FCharas; }
    TSerifAnalyzerCharaList* ColorCharas() const { return FColorCharas.get(); }
    TShortcutAction* Shortcuts() const { return FShortcuts.get(); }

    // The text colour that stays readable on Back: white when
    // (299 R + 587 G + 114 B) div 1000 is below 128, black otherwise.
    static platform::TColor ContrastColor(platform::TColor Back);

protected:
    void DrawItem(QPainter* Canvas, TListItem* Item, const QRect& Rect, TOwnerDrawState State) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    // Gives the selected speaker the key Key (taking it from any other
    // speaker), selects the next row; OnChange.
    void AssignKey(const QString& Key);

private:
    void DoChange();

    TSerifScenarioCharaList* FCharas = nullptr;
    std::unique_ptr<TSerifAnalyzerCharaList> FColorCharas;
    int FKeyColWidth = 40;
    std::unique_ptr<TShortcutAction> FShortcuts;
};

class TSerifScenarioMsgListView : public TListViewEx
{
    Q_OBJECT
public:
    explicit TSerifScenarioMsgListView(QWidget* AOwner = nullptr);
    ~TSerifScenarioMsgListView() override;

    // Shows Msgs (not owned; nil leaves the view empty) with the speakers of
    // Charas for the keys.
    void ShowMsg(TSerifScenarioCharaList* Charas, TSerifScenarioMsgList* Msgs);
    // Replaces the lines by those of the clipboard's script, without speakers.
    void ItemPaste();
    // Puts every line on the clipboard as "speaker＞words".
    void ItemCopy();
    // Removes the selected line; OnChange.
    void ItemDelete();
    // Empties the lines and the rows.
    void ItemClear();
    // The order is the script's own; these do nothing.
    void ItemUp() {}
    void ItemDown() {}

    // Fired after each change of the lines shown.
    TNotifyEvent OnChange;

    TSerifScenarioMsgList* Msgs() const { return FMsgs; }
    TSerifScenarioCharaList* Charas() const { return FCharas; }
    TShortcutAction* Shortcuts() const { return FShortcuts.get(); }

protected:
    void DrawItem(QPainter* Canvas, TListItem* Item, const QRect& Rect, TOwnerDrawState State) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    // Makes the speaker with key Key say the selected line (OnChange); false
    // when no line is selected or no speaker has that key.
    bool AssignKey(const QString& Key);

private:
    void ShowRows();
    void DoChange();

    TSerifScenarioMsgList* FMsgs = nullptr;
    TSerifScenarioCharaList* FCharas = nullptr;
    int FKeyColWidth = 200;
    std::unique_ptr<TShortcutAction> FShortcuts;
};
