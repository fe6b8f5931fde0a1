#pragma once
// The group list of the sync page: one row per word group of the telop
// document, with its lyric, how many notes it takes and its time span. Keys
// go to the sync page's shortcut table; clicks are reported to the page.
#include "controls/ListBox.h"
#include "controls/ListViewEx.h"
#include "controls/ShortcutAction.h"

#include <QFrame>

class TMusicLyricTelop;
class TMusicLyricTelopGroupItem;

class TFrameMusicLyricTelopSyncWord : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameMusicLyricTelopSyncWord(QWidget* AOwner = nullptr);
    ~TFrameMusicLyricTelopSyncWord() override;

    // Rebuilds the rows from the document's group sequence (not owned); null
    // empties the list.
    void ShowLyric(TMusicLyricTelop* LyricTelop);
    // Writes the current values of the groups into the existing rows.
    void ViewLyric();
    // The document's group at the position of the current row: rows are
    // resolved against the group sequence each time, so a row never hands
    // out a group the document no longer holds. Null when there is none.
    TMusicLyricTelopGroupItem* SelectGroup() const;

    // The key table the list's keys go to (not owned; null: none).
    void SetShortcuts(TShortcutAction* Value) { FShortcuts = Value; }
    // The current row (-1: none); setting it selects that row alone.
    int ItemIndex() const { return FListView->ItemIndex(); }
    void SetItemIndex(int Value);
    TMusicLyricTelop* LyricTelop() const { return FLyricTelop; }

    // The row texts of a group: lyric, scale, start and end.
    static QStringList RowTexts(const TMusicLyricTelopGroupItem* Group);
    // "lyric (scale) [start][end]".
    static QString DetailText(const TMusicLyricTelopGroupItem* Group);

    void LBoxDetailClick();

    TListViewEx* FListView;
    TListBox* LBoxDetail;

    TNotifyEvent OnListClick;
    TNotifyEvent OnConfigChange;

protected:
    virtual void DoListClick();
    virtual void DoConfigChange();
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TMusicLyricTelop* FLyricTelop = nullptr;
    TShortcutAction* FShortcuts = nullptr;
};
