#pragma once
// TFrameSerifEdit: the correction page of the dialogue window. It lists the
// lines of the open project that are placed in the host and whose placed
// words still equal the line's words, lets the user correct punctuation and
// line breaks with the keys or in the in-place editor, and writes each
// correction straight into the placed object. OnChange asks the window to
// save the scenes: after an in-place edit at once, after key edits once,
// a second after the last key.
#include "controls/ShortcutAction.h"
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifMsgMenu.h"
#include "dialogue/SerifSceneList.h"
#include "dialogue/SerifSceneMsgListBoxEditor.h"

#include <QFrame>
#include <QTimer>

#include <memory>

class TFrameSerifEdit : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSerifEdit(QWidget* AOwner = nullptr);
    ~TFrameSerifEdit() override;

    // Keeps the project's scenes and cast (not owned); nothing is shown until
    // ViewList.
    void ShowList(TSerifSceneList* Scenes, TSerifCharaList* Charas);
    // Lists again every placed line whose host words equal its words, over
    // all scenes in order.
    void ViewList();

    void TimerKeySaveTimer();

    TNotifyEvent OnChange;

    TSerifMsgMenu Menu;
    TPopupMenuBuilder* MenuPop = nullptr;
    QTimer* TimerKeySave = nullptr;

    TSerifSceneMsgListBoxEditor* Lbox() const { return FLbox; }
    TSerifSceneMsgList* Msgs() const { return FMsgs.get(); }
    TShortcutAction* Shortcuts() const { return FShortcuts.get(); }

protected:
    virtual void DoChange();

private:
    void LboxClick();
    void LboxEdited();
    // Restarts the key-save timer and writes the selected line back.
    void KeyEdited();
    // The selected line into its copy and its placed object.
    void WriteBack();

    TSerifSceneList* FScenes = nullptr;
    TSerifCharaList* FCharas = nullptr;
    std::unique_ptr<TShortcutAction> FShortcuts;
    std::unique_ptr<TSerifSceneMsgList> FMsgs;
    TSerifSceneMsgListBoxEditor* FLbox = nullptr;
};
