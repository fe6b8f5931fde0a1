#pragma once
// The history frame, the upper part of the explorer window: the folder
// history with an icon for each entry's style, where the user picks, renames,
// reorders and deletes entries, chooses a folder with the folder dialog and
// sets the style of the selected entry with four grouped buttons. It changes
// the history it is given in place and reports each action through an event;
// the window decides what the file pane shows.
#include "controls/CommonDialogs.h"
#include "controls/ListBoxEdit.h"
#include "controls/ShortcutAction.h"
#include "controls/ToolBar.h"
#include "explorer/ExplorerHist.h"

#include <QFrame>

#include <functional>
#include <memory>

// The history list box: striped, renamed in place, each row holding its
// history entry as the row's object, with the entry's style icon in a square
// at the left of the row.
class TListBoxExplorerHist : public TListBoxEditColor
{
    Q_OBJECT
public:
    explicit TListBoxExplorerHist(QWidget* AOwner = nullptr) : TListBoxEditColor(AOwner) {}

    // The style icons (index = style - 1); not owned.
    TImageList* FImageList = nullptr;

    // The entry of row Index; nullptr when the row has none.
    TExplorerHistItem* Entry(int Index) const { return qobject_cast<TExplorerHistItem*>(Objects(Index)); }

protected:
    void DrawItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State) override;
};

using TFrameExplorerHistListClick = std::function<void(QObject* Sender, const QString& FolderName)>;
using TFrameExplorerHistListStyleChange = std::function<void(QObject* Sender, const QString& FolderName, int Style)>;

class TFrameExplorerHist : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameExplorerHist(QWidget* AOwner = nullptr);
    ~TFrameExplorerHist() override;

    // Keeps Hists and fills the list from it, one row per entry; selects the
    // first row and presses its style button.
    void ShowList(TExplorerHistList* Hists);
    // Repaints the list.
    void ViewList();
    // Selects the first row whose entry's folder equals Value exactly, makes
    // it the top row and presses its style button; nothing when none matches
    // (write only).
    void SetSelectFolder(const QString& Value);

    // Move the selected entry one place up or down (history and list), save
    // the history and keep the entry selected at the top of the view.
    void ItemUp();
    void ItemDown();
    // Deletes the selected entry (never the last one left): OnListDelete with
    // its folder first, then the removal and the save, then the row at the
    // same place (or the one before, at the end) is selected, its style
    // button pressed and OnListClick fired with its folder.
    void ItemDelete();

    // The tool-bar buttons.
    void tbFolderOpenClick();
    void tbDeleteClick();
    void tbUpClick();
    void tbDownClick();
    // Any style button: the selected entry takes the button's tag as its
    // style and OnStyleChange fires; the history is saved by the window.
    void tbClick(QObject* Sender);

    // The list box's events.
    void ListClick();
    void ListDblClick();
    void ListEdited(int Index, const QString& Text);
    void ListKeyDown(quint16& Key, TShiftState Shift);

    // Presses the button of the entry's style (0 to 3); any other style
    // leaves the buttons as they are.
    void ShowStyleButtons(const TExplorerHistItem* Entry);

    TFrameExplorerHistListClick OnListClick;
    TFrameExplorerHistListStyleChange OnStyleChange;
    TFrameExplorerHistListClick OnListDelete;
    TFrameExplorerHistListClick OnFolderOpen;

    // The controls, as the layout names them.
    TToolBar* ToolBar1;
    TImageList* ImageList1;
    TToolButton* tbFolderOpen;
    TToolButton* tbDelete;
    TToolButton* tbUp;
    TToolButton* tbDown;
    TToolButton* tbNon;
    TToolButton* tbPicture;
    TToolButton* tbSound;
    TToolButton* tbAlias;
    TImageList* ImageListType;
    TOpenDialog* DlgOpen;

    TExplorerHistList* Hists() const { return FHists; }
    TListBoxExplorerHist* ListBox() const { return FListBox; }
    TShortcutAction* ShortCut() const { return FShortCut.get(); }

protected:
    virtual void DoListClick(const QString& FolderName);
    virtual void DoStyleChange(const QString& FolderName, int Style);
    virtual void DoListDelete(const QString& FolderName);
    virtual void DoFolderOpen(const QString& FolderName);

private:
    // The selected row's entry, when a row is selected and a history is set.
    TExplorerHistItem* SelectedEntry() const;
    void MoveSelected(int Step);
    // Saves the history; a failure stays owed and is shown once.
    void SaveHists();

    TExplorerHistList* FHists = nullptr;
    TListBoxExplorerHist* FListBox;
    std::unique_ptr<TShortcutAction> FShortCut;
};
