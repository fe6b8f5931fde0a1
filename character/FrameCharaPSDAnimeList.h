#pragma once
// TFrameCharaPSDAnimeList: the animations of a costume as a striped list
// under a tool bar of list commands (add, copy, delete, up, down). Every
// change of the list is reported through OnChange when it is made, a
// deletion too, so the owner can save the costume at once; a click on an
// animation through OnListClick, and after a deletion as well, since the
// animation the owner shows may be gone.
#include "character/CharaPSDAnime.h"
#include "controls/FrameToolBarAction.h"
#include "controls/ListBoxRTTIEdit.h"
#include "controls/ShortcutAction.h"

#include <QFrame>

class TFrameCharaPSDAnimeList : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameCharaPSDAnimeList(QWidget* AOwner = nullptr);
    ~TFrameCharaPSDAnimeList() override;

    // Shows Animes (not owned; nil shows nothing) and rebuilds the tool bar.
    void ShowList(TCharaPSDAnimeList* Animes);
    TCharaPSDAnimeList* Animes() const { return FAnimes; }

    // A new animation "新規アニメーション" at the selected row, or at the end
    // when none is selected.
    void ItemNew();
    // A copy of the selected animation, captioned with "（コピー）"
    // appended, directly below it.
    void ItemCopy();
    // Deletes the selected animation once "削除しますか？" was answered
    // with OK.
    void ItemDelete();

    int ItemIndex() const { return FListBox->ItemIndex(); }
    void SetItemIndex(int Value) { FListBox->SetItemIndex(Value); }

    TNotifyEvent OnChange;
    TNotifyEvent OnListClick;

    // Designed parts.
    QWidget* PanelTool;
    TFrameToolBarAction* FFrameToolBar;
    TListBoxRTTIEditColor<TCharaPSDAnimeItem>* FListBox;

protected:
    virtual void DoChange();
    virtual void DoListClick();

private:
    void BuildToolBar();

    TCharaPSDAnimeList* FAnimes = nullptr;
    TShortcutAction FShortcuts;
    // Set by the list box for each animation it deletes.
    bool FDeleted = false;
};
