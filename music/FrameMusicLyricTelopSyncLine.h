#pragma once
// The line list of the sync page: one entry per telop line, a pop-up menu
// that puts the selected lines on a song track or takes them off the notes,
// and the settings of the first style and row below. Keys go to the sync
// page's shortcut table; clicks and changes are reported to the page.
#include "controls/ListBox.h"
#include "controls/PopupMenuBuilder.h"
#include "controls/ShortcutAction.h"
#include "music/FrameMusicLyricTelopConfig.h"

#include <QFrame>

class TMusicLyricTelop;
class TMusicLyricTelopItem;
class TSongData;

class TFrameMusicLyricTelopSyncLine : public QFrame
{
    Q_OBJECT
public:
    static constexpr int ConfigHeight = 280;

    explicit TFrameMusicLyricTelopSyncLine(QWidget* AOwner = nullptr);
    ~TFrameMusicLyricTelopSyncLine() override;

    // Lists the document's lines (not owned) and shows its first style and
    // row setting below. Null empties the list.
    void ShowLyric(TMusicLyricTelop* LyricTelop);
    // True when entry Index is selected or is the current entry.
    bool IsListSelect(int Index) const;
    // The document's line at the position of entry Index: entries are
    // resolved against the document each time, so an entry never hands out
    // a line the document no longer holds. Null outside either.
    TMusicLyricTelopItem* LineAt(int Index) const;

    // The song whose tracks the menu offers (not owned).
    void SetSongData(TSongData* Value) { FSongData = Value; }
    // The key table the list's keys go to (not owned; null: none).
    void SetShortcuts(TShortcutAction* Value) { FShortcuts = Value; }
    int ItemIndex() const { return LBoxLyric->ItemIndex(); }
    void SetItemIndex(int Value) { LBoxLyric->SetItemIndex(Value); }
    TMusicLyricTelop* LyricTelop() const { return FLyricTelop; }

    // Handlers of the list and its menu, public so that the owner and the
    // tests can drive them as the controls do.
    void LBoxLyricClick();
    void LBoxLyricKeyDown(quint16& Key, TShiftState Shift);
    void LBoxLyricKeyPress(QChar& Key);
    // Rebuilds the track menu: "同期しない" (-1), then every track of the
    // song by its position; nothing without a song.
    void PopupMenuPopup();
    // A track menu entry: the selected lines follow track Tag (-1: none).
    void MenuTrackClick(QObject* Sender);

    QWidget* PanelLyric;
    TListBox* LBoxLyric;
    QWidget* PanelConfig;
    TFrameMusicLyricTelopConfig* FFrameConfig;
    TPopupMenuBuilder* FPopupMenu;

    TNotifyEvent OnListClick;
    TNotifyEvent OnConfigChange;
    // The track menu changed lines.
    TNotifyEvent OnDataChange;

protected:
    virtual void DoListClick();
    virtual void DoConfigChange();
    virtual void DoDataChange();

private:
    TMusicLyricTelop* FLyricTelop = nullptr;
    TSongData* FSongData = nullptr;
    TShortcutAction* FShortcuts = nullptr;
};
