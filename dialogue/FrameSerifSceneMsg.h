#pragma once
// TFrameSerifSceneMsg: the lines of one scene in the line editor, with every
// action on them: in-place editing, moving lines up and down, punctuation
// and line-break keys, deleting lines with their files, sending lines to the
// host (the selection; without one the caret line, stepping on to the next
// line with every Enter; or all lines), dragging an alias file of the
// selected lines out, and appending the analyzer's new lines (sent at once
// while automatic sending is on).
//
// The popup menu also copies the chosen lines as "speaker＞words" text,
// moves them to another scene of the project and adds a cast entry for the
// caret line's speaker.
//
// OnChange asks the window to save the scenes: after moves, deletions, an
// in-place edit, a move to another scene and every sending at once,
// after a burst of key edits once, a second after the last key.
#include "controls/ShortcutAction.h"
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifConfigItem.h"
#include "dialogue/SerifMsgMenu.h"
#include "dialogue/SerifSceneList.h"
#include "dialogue/SerifSceneMsgListBoxEditor.h"
#include "controls/ToolBar.h"
#include "controls/DragAgent.h"

#include <QFrame>
#include <QTimer>

#include <memory>

class TFrameSerifSceneMsg : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSerifSceneMsg(QWidget* AOwner = nullptr);
    ~TFrameSerifSceneMsg() override;

    // Keeps the project folder (with its final "/") and the scene's lines,
    // the cast and the settings (none owned); shows the lines when all three
    // are given.
    void ShowList(const QString& ProjectFolder, TSerifSceneMsgList* Msgs, TSerifCharaList* Charas,
                  TSerifConfigItem* Config);
    // The project's scenes (not owned): the scenes the lines can be moved to,
    // and the lines whose files a deletion must leave alone.
    void SetScenes(TSerifSceneList* Scenes) { FScenes = Scenes; }
    // Shows the lines again (for changed cast colours).
    void View();
    // Appends copies of Msgs to the scene and the list, and sends them while
    // automatic sending is on. Raises no OnChange.
    void AddList(const TSerifSceneMsgListEx* Msgs);
    // True when Index is a row that is selected or has the caret.
    bool IsMsgSelect(int Index) const;

    bool AutoSend() const { return FAutoSend; }
    void SetAutoSend(bool Value) { FAutoSend = Value; }

    // The actions.
    void ItemUp();
    void ItemDown();
    void ItemDelete();
    void SendSelection();
    void SendAll();
    void SelectAll();
    // Puts the chosen lines (the selection, else the caret line) on the
    // clipboard, one "speaker＞words" line each, words on one line.
    void ItemCopy();
    // Moves the chosen lines, in their order, to the end of Scene (another
    // scene of the project) and fires OnChange once, so that both scenes
    // are saved together.
    void MoveToScene(TSerifSceneItem* Scene);
    // Adds a cast entry named after the caret line's speaker and fires
    // OnCharaChange; nothing without a caret line or speaker, or when the
    // speaker has an entry already.
    void CharaAdd();
    void TimerKeySaveTimer();

    TSerifSceneMsgListBoxEditor* Lbox() const { return FLbox; }
    TDragShellFile* Drag() const { return FDrag; }
    TShortcutAction* Shortcuts() const { return FShortcuts.get(); }
    TSerifSceneMsgList* Msgs() const { return FMsgs; }

    TNotifyEvent OnChange;
    TNotifyEvent OnCharaChange;

    TToolBar* ToolBar1 = nullptr;
    TImageList* ImageList1 = nullptr;
    TToolButton* tbDelete = nullptr;
    TToolButton* tbUp = nullptr;
    TToolButton* tbDown = nullptr;
    TToolButton* tbSend = nullptr;
    TToolButton* tbSendAll = nullptr;
    TSerifMsgMenu Menu;
    TPopupMenuBuilder* MenuPop = nullptr;
    QTimer* TimerKeySave = nullptr;

protected:
    virtual void DoChange();
    virtual void DoCharaChange();

private:
    void Move(int Step);
    // Restarts the key-save timer: it fires a second after the last call.
    void RestartKeySave();
    // Places Lines in the host at its cursor.
    void Send(const TSerifSceneMsgListEx& Lines);
    void DragRequest(QStringList& FileNames);
    void MenuPopPopup();
    // The caret line whose speaker has no cast entry yet, else nil: the line
    // "新規配役を作成" would act on.
    TSerifSceneMsgItem* LineWithoutCast() const;
    // Lines gets the selected lines in list order, else the caret line alone.
    void ChosenLines(TSerifSceneMsgListEx& Lines) const;

    TSerifSceneMsgListBoxEditor* FLbox = nullptr;
    TDragShellFile* FDrag = nullptr;
    std::unique_ptr<TShortcutAction> FShortcuts;
    TSerifSceneMsgList* FMsgs = nullptr;
    QString FProjectFolder;
    TSerifCharaList* FCharas = nullptr;
    TSerifConfigItem* FConfig = nullptr;
    TSerifSceneList* FScenes = nullptr;
    bool FAutoSend = false;
};
