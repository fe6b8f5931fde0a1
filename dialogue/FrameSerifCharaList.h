#pragma once
// The cast page of the dialogue window: the speakers of the open project,
// each drawn in its own colour, with a tool bar to remove and reorder them
// and a property grid for the selected speaker's layers, voice and colours.
// The analyzer adds speakers; this page only adjusts them. The page saves
// nothing itself: each change fires OnChange once, and the window saves the
// cast (once per edit, a failure shown) and redraws the lines.
#include "controls/FormConfirmDialog.h"
#include "controls/ListBoxEdit.h"
#include "controls/ListViewRTTI.h"
#include "controls/ShortcutAction.h"
#include "controls/ToolBar.h"
#include "dialogue/SerifCharaList.h"

#include <QFrame>

#include <memory>

// The text colour that stays readable on Back: white when its luma
// (299 R + 587 G + 114 B) / 1000 is below 186, black otherwise. Computed in
// whole numbers, so a grey of exactly 186 is black.
platform::TColor SerifCharaTextColor(platform::TColor Back);

// The cast list box: each row filled with its speaker's background colour,
// dark grey with a white marker and frame when selected, light grey under the
// mouse.
class TListBoxCharaColor : public TListBoxEdit
{
    Q_OBJECT
public:
    explicit TListBoxCharaColor(QWidget* AOwner = nullptr);
    ~TListBoxCharaColor() override;

    // The row under the mouse, -1 when none.
    int HotIndex() const { return FHotIndex; }

protected:
    void DrawItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetHotIndex(int Index);

    int FHotIndex = -1;
};

class TFrameSerifCharaList : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSerifCharaList(QWidget* AOwner = nullptr);
    ~TFrameSerifCharaList() override;

    // Shows the cast (not owned): one row per entry, the first selected and
    // shown in the grid; an empty cast clears the grid.
    void ShowList(TSerifCharaList* Charas);

    // Move the selected entry one place; OnChange.
    void ItemUp();
    void ItemDown();
    // Asks, then removes the selected entry and selects the one above it;
    // OnChange.
    void ItemDelete();
    // Inserts a copy of the selected entry after it, named with "コピー";
    // OnChange.
    void ItemCopy();

    TSerifCharaList* Charas() const { return FCharas; }
    TListBoxCharaColor* ListBox() const { return FListBox; }
    TListViewRTTI* ListView() const { return FListView; }
    TFormConfirmDialog* Dialog() const { return FDialog; }
    TShortcutAction* Shortcuts() const { return FShortcuts.get(); }

    TNotifyEvent OnChange;

    // The controls, as the layout names them.
    QFrame* PanelList;
    TToolBar* ToolBar1;
    TToolButton* tbDelete;
    TToolButton* tbUp;
    TToolButton* tbDown;
    QFrame* PanelInfo;

protected:
    virtual void DoChange();
    // The click on an entry: it goes into the grid.
    void ListClick();
    // An edited grid value: OnChange.
    void ListViewDataChange();

private:
    // Shows Item in the grid with the cast rows, or clears the grid for none.
    void ShowItem(TSerifCharaItem* Item);
    void Exchange(int From, int To);

    TListBoxCharaColor* FListBox;
    TListViewRTTI* FListView;
    std::unique_ptr<TShortcutAction> FShortcuts;
    TFormConfirmDialog* FDialog;
    TSerifCharaList* FCharas = nullptr;
};
