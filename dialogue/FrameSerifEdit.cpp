/*
 * Lists, from every scene, the lines marked for output whose placed host object still holds
 * exactly their words. Copies of those lines are kept in FMsgs, row for row with the list box.
 * Clicking a row moves the host's cursor to that line's object. Left, Right, ? and ! change the
 * caret line through the list box and write its words straight to the host object, while OnChange
 * for these key edits waits for a one-second timer that restarts on each key. An in-place edit
 * writes back and reports at once. ShowList only stores the pointers; ViewList builds the rows.
 */
#include "dialogue/FrameSerifEdit.h"

#include "controls/FillLayout.h"
#include "dialogue/SerifAviUtl2.h"
#include "host/AliasStringList.h"
#include "host/HostEdit.h"
#include "host/ScriptText.h"
#include "platform/DebugOutput.h"

#include <QVBoxLayout>

TFrameSerifEdit::TFrameSerifEdit(QWidget* AOwner)
    : QFrame(AOwner), FShortcuts(std::make_unique<TShortcutAction>()), FMsgs(std::make_unique<TSerifSceneMsgList>())
{
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(16);
    setFont(f);

    Menu = BuildSerifMsgMenu(this);
    MenuPop = Menu.MenuPop;
    // The page acts on lines through its keys only: its menu entries are
    // shown greyed rather than offered with nothing behind them.
    for (QAction* entry : MenuPop->actions())
        entry->setEnabled(false);

    TimerKeySave = new QTimer(this);
    TimerKeySave->setInterval(1000);
    connect(TimerKeySave, &QTimer::timeout, this,
            [this] { platform::Guarded("correction key save", [&] { TimerKeySaveTimer(); }); });

    auto* layout = NoMargins(new QVBoxLayout(this));
    FLbox = new TSerifSceneMsgListBoxEditor(this);
    FLbox->SetMultiSelect(true);
    FLbox->SetPopupMenu(MenuPop);
    layout->addWidget(FLbox);

    FLbox->OnRequestMeasure = [this](QObject*, int Index, QString& Str) {
        // An index outside FMsgs leaves Str as the list box passed it.
        if (Index >= 0 && Index < FMsgs->Count())
            Str = FMsgs->Msgs(Index)->FVoice;
    };
    FLbox->OnRequestChara = [this](QObject*, int Index, QString&, platform::TColor& aColor) {
        // No row, no cast or an unknown keyword leaves aColor as passed, so the list box keeps its
        // own colour.
        if (Index == -1 || Index >= FMsgs->Count() || !FCharas)
            return;
        const int chara = FCharas->indexOfKeyword(FMsgs->Msgs(Index)->FChara);
        if (chara >= 0)
            aColor = FCharas->Charas(chara)->FColorBack;
    };
    FLbox->OnClick = [this](QObject*) { LboxClick(); };
    FLbox->OnKeyDown = [this](QObject*, quint16& Key, TShiftState Shift) { FShortcuts->KeyDown(Key, Shift); };
    FLbox->OnKeyPress = [this](QObject*, QChar& Key) { FShortcuts->ProcessKeyPress(Key); };
    FLbox->OnEdited = [this](QObject*) { LboxEdited(); };

    using namespace platform;
    FShortcuts->Add(vkLeft, Qt::NoModifier, [this] {
        FLbox->ItemEnterPosPrev();
        KeyEdited();
    });
    FShortcuts->Add(vkRight, Qt::NoModifier, [this] {
        FLbox->ItemEnterPosNext();
        KeyEdited();
    });
    // Return starts an in-place edit, whose result comes back through OnEdited.
    FShortcuts->Add(vkReturn, Qt::NoModifier, [this] { FLbox->BeginEdit(); });
    // The Ctrl variants call no KeyEdited, so they neither write back nor start the timer.
    FShortcuts->Add(vkLeft, Qt::ControlModifier, [this] { FLbox->ItemEnterSelPrev(); });
    FShortcuts->Add(vkRight, Qt::ControlModifier, [this] { FLbox->ItemEnterSelNext(); });
    FShortcuts->Add(QChar(u'?'), [this] {
        FLbox->ItemToggleQuestion();
        KeyEdited();
    });
    FShortcuts->Add(QChar(u'!'), [this] {
        FLbox->ItemToggleExclamation();
        KeyEdited();
    });
}

TFrameSerifEdit::~TFrameSerifEdit()
{
    // Stopped first so no pending timeout fires while the list box is being deleted.
    TimerKeySave->stop();
    FLbox->OnRequestMeasure = nullptr;
    FLbox->OnRequestChara = nullptr;
    FLbox->OnClick = nullptr;
    FLbox->OnKeyDown = nullptr;
    FLbox->OnKeyPress = nullptr;
    FLbox->OnEdited = nullptr;
    delete FLbox;
    FLbox = nullptr;
}

void TFrameSerifEdit::ShowList(TSerifSceneList* Scenes, TSerifCharaList* Charas)
{
    FScenes = Scenes;
    FCharas = Charas;
}

void TFrameSerifEdit::ViewList()
{
    FLbox->BeginUpdate();
    FLbox->ClearItems();
    FMsgs->Clear();
    if (FScenes) {
        for (TSerifSceneItem* scene : *FScenes) {
            for (TSerifSceneMsgItem* line : *scene->Msgs()) {
                if (!line->FIsOutput || !SerifObjectExists(line))
                    continue;
                const QString placed = UnescapeScriptText(GetSerifObjectText(line->FLayer, line->FFrameStart));
                // A line whose host text has changed is left out, so every row matches what is
                // placed.
                if (placed != line->FVoice)
                    continue;
                // The copy and the row are added together, so index i refers to the same line in
                // both.
                FMsgs->AddNew()->Assign(line);
                FLbox->AddItemMsg(line);
            }
        }
    }
    FLbox->EndUpdate();
    FLbox->viewport()->update();
}

void TFrameSerifEdit::TimerKeySaveTimer()
{
    // Stopping here makes the timer fire once, after the last key.
    TimerKeySave->stop();
    DoChange();
}

void TFrameSerifEdit::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TFrameSerifEdit::LboxClick()
{
    const int i = FLbox->CaretIndex();
    // The caret is checked against FMsgs, since only its copies carry the layer and start frame.
    if (i < 0 || i >= FMsgs->Count())
        return;
    const TSerifSceneMsgItem* line = FMsgs->Msgs(i);
    SetCursorFrameFocusObject(line->FLayer, line->FFrameStart);
}

void TFrameSerifEdit::LboxEdited()
{
    DoChange();
    WriteBack();
}

void TFrameSerifEdit::KeyEdited()
{
    TimerKeySave->stop();
    // Restarting on each key means three keys half a second apart give one OnChange, one second
    // after the last.
    TimerKeySave->start();
    WriteBack();
}

void TFrameSerifEdit::WriteBack()
{
    const int i = FLbox->CaretIndex();
    if (i < 0 || i >= FMsgs->Count())
        return;
    TSerifSceneMsgItem* line = FLbox->GetMsgs(i);
    if (!line)
        return;
    // The edited line is copied into FMsgs, so the measure and colour requests see the new words.
    FMsgs->Msgs(i)->Assign(line);
    // In the form the placement writes the words: line breaks as backslash
    // and n, which the next ViewList reads back with its escapes undone.
    SetSerifObjectText(line->FLayer, line->FFrameStart, ReplaceAliasLineBreaks(line->FVoice));
}
