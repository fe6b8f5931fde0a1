/*
 * Shows and edits the lines of one scene in an editing list box. It keeps the box rows and FMsgs
 * in the same order: every move, delete and move-to-scene changes both. Commands arrive three
 * ways: tool-bar buttons, the popup menu, and a key table fed by the box's key events. Structural
 * changes call DoChange at once. Key edits of a line's text only restart TimerKeySave, and that
 * timer calls DoChange one second after the last such key. Sending goes through
 * SendSerifToAviUtl2, which is also used to make the file dragged out of the box.
 */
#include "dialogue/FrameSerifSceneMsg.h"

#include "controls/FillLayout.h"
#include "controls/FrameToolBarAction.h"
#include "controls/RowPressSelect.h"
#include "dialogue/SerifAviUtl2.h"
#include "dialogue/SerifToolBar.h"
#include "host/AviUtl2Plugin.h"
#include "host/PluginOnlyCommand.h"
#include "persistence/Clipboard.h"
#include "platform/DebugOutput.h"

#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

TFrameSerifSceneMsg::TFrameSerifSceneMsg(QWidget* AOwner)
    : QFrame(AOwner), FShortcuts(std::make_unique<TShortcutAction>())
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(16);
    setFont(f);

    auto* layout = FillLayout(this);

    ImageList1 = new TImageList(this);
    ImageList1->SetWidth(32);
    ImageList1->SetHeight(32);
    // 39 wide and 58 high: a 32 x 32 picture with its caption below.
    ToolBar1 = MakeSerifToolBar(this, 39, 58);
    ToolBar1->SetImages(ImageList1);
    using K = TToolBarActionKind;
    tbDelete = AddToolBarActionButton(ToolBar1, K::taDelete, QStringLiteral("削除"), QStringLiteral("セリフデータ削除"),
                                      [this] { ItemDelete(); });
    AddSerifToolSeparator(ToolBar1);
    tbUp = AddToolBarActionButton(ToolBar1, K::taUp, QStringLiteral("上へ"), QStringLiteral("上へ移動"), [this] { ItemUp(); });
    tbDown =
        AddToolBarActionButton(ToolBar1, K::taDown, QStringLiteral("下へ"), QStringLiteral("下へ移動"), [this] { ItemDown(); });
    AddSerifToolSeparator(ToolBar1);
    tbSend = AddToolBarActionButton(ToolBar1, K::taSend, QStringLiteral("送信"),
                                    QStringLiteral("選択中のセリフをAviUtl2へ送る"), [this] { SendSelection(); });
    tbSendAll = AddToolBarActionButton(ToolBar1, K::taSendAll, QStringLiteral("全送"),
                                       QStringLiteral("全てのセリフをAviUtl2へ送る"), [this] { SendAll(); });
    // Both place lines in the host.
    for (TToolButton* b : {tbSend, tbSendAll})
        OfferInPluginOnly(b, b->Hint());
    layout->addWidget(ToolBar1);

    Menu = BuildSerifMsgMenu(this);
    MenuPop = Menu.MenuPop;
    Menu.MenuDel->OnClick = [this](QObject*) { ItemDelete(); };
    Menu.MenuVoiceUp->OnClick = [this](QObject*) { ItemUp(); };
    Menu.MenuVoiceDown->OnClick = [this](QObject*) { ItemDown(); };
    // The popup entry runs what the button "全送" runs.
    Menu.MenuSendAll->OnClick = [this](QObject*) { SendAll(); };
    Menu.MenuCopy->OnClick = [this](QObject*) { ItemCopy(); };
    Menu.MenuSelectAll->OnClick = [this](QObject*) { SelectAll(); };
    Menu.MenuCharaAdd->OnClick = [this](QObject*) { CharaAdd(); };
    // The menu's enabled states are worked out each time it opens, from the lines at that moment.
    MenuPop->OnPopup = [this](QObject*) { MenuPopPopup(); };

    TimerKeySave = new QTimer(this);
    TimerKeySave->setInterval(1000);
    // The timer is restarted by every key edit and stopped in its own handler, so it fires once
    // per burst of keys. For example, keys at 0.0, 0.4 and 0.9 s lead to one save at 1.9 s.
    connect(TimerKeySave, &QTimer::timeout, this,
            [this] { platform::Guarded("lines key save", [&] { TimerKeySaveTimer(); }); });

    FLbox = new TSerifSceneMsgListBoxEditor(this);
    FLbox->SetMultiSelect(true);
    FLbox->SetPopupMenu(MenuPop);
    layout->addWidget(FLbox, 1);

    FLbox->OnDblClick = [this](QObject*) { FLbox->BeginEdit(); };
    // Rows are measured by the words of their line.
    FLbox->OnRequestMeasure = [this](QObject*, int Index, QString& Str) {
        if (auto* msg = qobject_cast<TSerifSceneMsgItem*>(FLbox->Objects(Index)))
            Str = msg->FVoice;
    };
    // The row's background takes the colour of the line's speaker when the cast knows the speaker.
    // Otherwise aColor is left as the box passed it.
    FLbox->OnRequestChara = [this](QObject*, int Index, QString&, platform::TColor& aColor) {
        auto* msg = qobject_cast<TSerifSceneMsgItem*>(FLbox->Objects(Index));
        if (!msg || !FCharas)
            return;
        const int chara = FCharas->indexOfKeyword(msg->FChara);
        if (chara >= 0)
            aColor = FCharas->Charas(chara)->FColorBack;
    };
    // An edit finished in the in-place editor is reported at once rather than waiting for the
    // timer.
    FLbox->OnEdited = [this](QObject*) { DoChange(); };
    FLbox->OnKeyDown = [this](QObject*, quint16& Key, TShiftState Shift) { FShortcuts->KeyDown(Key, Shift); };
    FLbox->OnKeyPress = [this](QObject*, QChar& Key) { FShortcuts->ProcessKeyPress(Key); };

    FDrag = new TDragShellFile(this);
    FDrag->Attach(FLbox);
    SelectRowOnPress(FLbox);
    // The drag asks for its file names only when a drag begins; see DragRequest.
    FDrag->OnDragRequest = [this](QObject*, QStringList& FileNames) { DragRequest(FileNames); };

    using namespace platform;
    // Wraps an editor command into a key action that runs the command on the box and then restarts
    // the save timer.
    const auto edit = [this](void (TSerifSceneMsgListBoxEditor::*Op)()) {
        return [this, Op] {
            (FLbox->*Op)();
            RestartKeySave();
        };
    };
    FShortcuts->Add(vkUp, Qt::ControlModifier, [this] { ItemUp(); });
    FShortcuts->Add(vkDown, Qt::ControlModifier, [this] { ItemDown(); });
    FShortcuts->Add(QChar(u'?'), edit(&TSerifSceneMsgListBoxEditor::ItemToggleQuestion));
    FShortcuts->Add(QChar(u'!'), edit(&TSerifSceneMsgListBoxEditor::ItemToggleExclamation));
    FShortcuts->Add(vkLeft, Qt::NoModifier, edit(&TSerifSceneMsgListBoxEditor::ItemEnterPosPrev));
    FShortcuts->Add(vkRight, Qt::NoModifier, edit(&TSerifSceneMsgListBoxEditor::ItemEnterPosNext));
    FShortcuts->Add(vkLeft, Qt::ControlModifier, edit(&TSerifSceneMsgListBoxEditor::ItemEnterSelPrev));
    FShortcuts->Add(vkRight, Qt::ControlModifier, edit(&TSerifSceneMsgListBoxEditor::ItemEnterSelNext));
    FShortcuts->Add(vkReturn, Qt::NoModifier, [this] { SendSelection(); });
    // The menu entries' keys go through the key table rather than the
    // entries, whose state is set only as the menu opens: each key acts on
    // the lines of the moment (and does nothing when no line is chosen).
    FShortcuts->Add(vkDelete, Qt::NoModifier, [this] { ItemDelete(); });
    FShortcuts->Add(quint16('C'), Qt::ControlModifier, [this] { ItemCopy(); });
    FShortcuts->Add(quint16(vkA), Qt::ControlModifier, [this] { SelectAll(); });
    FShortcuts->Add(quint16('D'), Qt::ControlModifier, [this] { CharaAdd(); });
}

TFrameSerifSceneMsg::~TFrameSerifSceneMsg()
{
    // The timer is stopped so that no save fires while the frame is being destroyed.
    TimerKeySave->stop();
    // The drag handler and the box handlers capture this, so they are cleared before the box is
    // deleted and cannot reach the dying frame.
    FDrag->OnDragRequest = nullptr;
    FDrag->Detach();
    FLbox->OnDblClick = nullptr;
    FLbox->OnRequestMeasure = nullptr;
    FLbox->OnRequestChara = nullptr;
    FLbox->OnEdited = nullptr;
    FLbox->OnKeyDown = nullptr;
    FLbox->OnKeyPress = nullptr;
    delete FLbox;
    FLbox = nullptr;
}

void TFrameSerifSceneMsg::ShowList(const QString& ProjectFolder, TSerifSceneMsgList* Msgs, TSerifCharaList* Charas,
                                   TSerifConfigItem* Config)
{
    FProjectFolder = ProjectFolder;
    FMsgs = Msgs;
    FCharas = Charas;
    FConfig = Config;
    // The box is filled only when the lines, the cast and the settings are all present; otherwise
    // the fields are stored and the old rows stay.
    if (FMsgs && FCharas && FConfig)
        FLbox->ShowList(FMsgs);
}

void TFrameSerifSceneMsg::View()
{
    if (FMsgs && FCharas)
        FLbox->ShowList(FMsgs);
}

void TFrameSerifSceneMsg::AddList(const TSerifSceneMsgListEx* Msgs)
{
    if (!FMsgs || !FCharas || !Msgs)
        return;
    TSerifSceneMsgListEx added;
    // Each incoming line is copied into a new item owned by FMsgs. Only those copies are shown and
    // sent, so the caller keeps its own list.
    for (TSerifSceneMsgItem* msg : *Msgs) {
        TSerifSceneMsgItem* line = FMsgs->AddNew();
        line->Assign(msg);
        added.Add(line);
    }
    FLbox->AddList(&added);
    if (FAutoSend)
        Send(added);
}

bool TFrameSerifSceneMsg::IsMsgSelect(int Index) const
{
    if (Index < 0 || Index >= FLbox->Count())
        return false;
    // A row counts as chosen when it is selected or when it holds the caret, so a drag with
    // nothing selected still carries the caret line.
    return FLbox->Selected(Index) || FLbox->CaretIndex() == Index;
}

void TFrameSerifSceneMsg::Send(const TSerifSceneMsgListEx& Lines)
{
    // Sending quietly does nothing without a cast or settings, or when the list is empty.
    if (!FCharas || !FConfig || Lines.Count() == 0)
        return;
    SendSerifToAviUtl2(FProjectFolder, &Lines, FCharas, FConfig, true);
}

void TFrameSerifSceneMsg::Move(int Step)
{
    if (!FMsgs)
        return;
    const int i = FLbox->CaretIndex();
    const int j = i + Step;
    // Stops at either end, for example caret 0 with Step -1 gives j = -1. It also stops when j
    // lies beyond the shorter of the box and the model.
    if (i < 0 || j < 0 || j >= FLbox->Count() || j >= FMsgs->Count())
        return;
    FLbox->clearSelection();
    // Rows and model items are exchanged together, so row i keeps naming FMsgs item i.
    FLbox->ExchangeItems(i, j);
    FMsgs->Exchange(i, j);
    FLbox->SetCaretIndex(j);
    FLbox->viewport()->update();
    DoChange();
    RestartKeySave();
}

void TFrameSerifSceneMsg::ItemUp()
{
    Move(-1);
}

void TFrameSerifSceneMsg::ItemDown()
{
    Move(1);
}

void TFrameSerifSceneMsg::ItemDelete()
{
    if (!FMsgs)
        return;
    // A copied scene shares its lines' files with the original: a file that
    // a line staying in the project still names is kept.
    QSet<const TSerifSceneMsgItem*> doomed;
    // The lines to delete are collected before any file names, so a name used only by lines being
    // deleted is left out of kept.
    for (int i = 0; i < FLbox->Count(); ++i)
        if (FLbox->Selected(i))
            doomed.insert(qobject_cast<TSerifSceneMsgItem*>(FLbox->Objects(i)));
    QSet<QString> kept;
    auto keepFilesOf = [&](const TSerifSceneMsgList* Lines) {
        for (const TSerifSceneMsgItem* line : *Lines)
            if (!doomed.contains(line))
                kept << line->FFileNameWave << line->FFileNameText;
    };
    // Names from this scene's remaining lines, and from every other scene when the scene list is
    // set, are all collected before deleting anything.
    keepFilesOf(FMsgs);
    if (FScenes)
        for (const TSerifSceneItem* scene : *FScenes)
            if (scene->Msgs() != FMsgs)
                keepFilesOf(scene->Msgs());
    bool deleted = false;
    // Rows are removed from the bottom up so the indexes still to visit do not move. For example,
    // with rows 1 and 3 selected, row 3 goes first and row 1 is still row 1.
    for (int i = FLbox->Count() - 1; i >= 0; --i) {
        if (!FLbox->Selected(i))
            continue;
        auto* msg = qobject_cast<TSerifSceneMsgItem*>(FLbox->Objects(i));
        FLbox->DeleteItem(i);
        const int index = FMsgs->IndexOf(msg);
        // A row whose object is not in FMsgs loses only its row, with no file deletion and no
        // change to the model.
        if (index < 0)
            continue;
        msg->DeleteItemFile(FProjectFolder, kept);
        FMsgs->Delete(index);
        deleted = true;
    }
    // The scene file is saved at once, so that it never lists lines whose
    // files are gone.
    if (deleted)
        DoChange();
}

void TFrameSerifSceneMsg::SendSelection()
{
    if (!FMsgs)
        return;
    TSerifSceneMsgListEx lines;
    for (int i = 0; i < FLbox->Count(); ++i)
        if (FLbox->Selected(i))
            if (auto* msg = qobject_cast<TSerifSceneMsgItem*>(FLbox->Objects(i)))
                lines.Add(msg);
    if (lines.Count() > 0) {
        Send(lines);
        // The lines are marked placed: saved at once, as every other send,
        // so that the correction page still finds them after a crash.
        DoChange();
        return;
    }
    const int caret = FLbox->CaretIndex();
    auto* msg = caret >= 0 ? qobject_cast<TSerifSceneMsgItem*>(FLbox->Objects(caret)) : nullptr;
    if (!msg)
        return;
    lines.Add(msg);
    Send(lines);
    FLbox->clearSelection();
    // Every Enter sends the next line.
    if (caret + 1 < FLbox->Count()) {
        FLbox->SetCaretIndex(caret + 1);
        FLbox->SetTopIndex(caret + 1);
    }
    DoChange();
}

void TFrameSerifSceneMsg::SendAll()
{
    if (!FMsgs)
        return;
    TSerifSceneMsgListEx lines;
    // Every line of the scene is sent, whatever the selection.
    for (TSerifSceneMsgItem* msg : *FMsgs)
        lines.Add(msg);
    Send(lines);
    DoChange();
}

void TFrameSerifSceneMsg::SelectAll()
{
    FLbox->selectAll();
}

// Appends the selected lines in row order; only when none are selected does it fall back to the
// caret line. It appends to lines and does not clear it first.
void TFrameSerifSceneMsg::ChosenLines(TSerifSceneMsgListEx& lines) const
{
    for (int i = 0; i < FLbox->Count(); ++i)
        if (FLbox->Selected(i))
            if (auto* msg = qobject_cast<TSerifSceneMsgItem*>(FLbox->Objects(i)))
                lines.Add(msg);
    const int caret = FLbox->CaretIndex();
    if (lines.Count() == 0 && caret >= 0 && caret < FLbox->Count())
        if (auto* msg = qobject_cast<TSerifSceneMsgItem*>(FLbox->Objects(caret)))
            lines.Add(msg);
}

void TFrameSerifSceneMsg::ItemCopy()
{
    TSerifSceneMsgListEx lines;
    ChosenLines(lines);
    if (lines.Count() == 0)
        return;
    QString text;
    for (const TSerifSceneMsgItem* line : lines) {
        // The breaks inside the words only lay them out: one line of text
        // per dialogue line, as the script page reads it back.
        QString words = line->FVoice;
        words.remove(u'\r');
        words.remove(u'\n');
        // Each line is written as the speaker, kSerifSpeakerMark, the words and a CR LF.
        text += line->FChara + kSerifSpeakerMark + words + QStringLiteral("\r\n");
    }
    SetClipboardText(text);
}

void TFrameSerifSceneMsg::MoveToScene(TSerifSceneItem* Scene)
{
    // The target must be another scene that is in this project's list. A QPointer from the menu
    // that has gone null arrives here as null and stops at this check.
    if (!FMsgs || !Scene || !FScenes || FScenes->IndexOf(Scene) < 0 || Scene->Msgs() == FMsgs)
        return;
    TSerifSceneMsgListEx lines;
    ChosenLines(lines);
    if (lines.Count() == 0)
        return;
    // Rows are dropped bottom-up before the model changes, then each line that FMsgs gives up
    // through Extract is appended to the target scene.
    for (int i = FLbox->Count() - 1; i >= 0; --i)
        if (lines.IndexOf(qobject_cast<TSerifSceneMsgItem*>(FLbox->Objects(i))) >= 0)
            FLbox->DeleteItem(i);
    for (TSerifSceneMsgItem* line : lines)
        if (FMsgs->Extract(line))
            Scene->Msgs()->Add(line);
    FLbox->clearSelection();
    DoChange();
}

TSerifSceneMsgItem* TFrameSerifSceneMsg::LineWithoutCast() const
{
    if (!FCharas)
        return nullptr;
    const int caret = FLbox->CaretIndex();
    auto* msg = caret >= 0 && caret < FLbox->Count() ? qobject_cast<TSerifSceneMsgItem*>(FLbox->Objects(caret)) : nullptr;
    // A line qualifies only when its speaker is not blank and the cast has no entry for that
    // speaker, so CharaAdd never adds a blank or duplicate speaker.
    if (!msg || msg->FChara.trimmed().isEmpty() || FCharas->indexOfKeyword(msg->FChara) >= 0)
        return nullptr;
    return msg;
}

void TFrameSerifSceneMsg::CharaAdd()
{
    TSerifSceneMsgItem* msg = LineWithoutCast();
    if (!msg)
        return;
    FCharas->AddChara(msg->FChara);
    // Repainted so the rows pick up the new speaker's colour.
    FLbox->update();
    DoCharaChange();
}

void TFrameSerifSceneMsg::RestartKeySave()
{
    // Stopping before starting makes a running timer begin a full second again.
    TimerKeySave->stop();
    TimerKeySave->start();
}

void TFrameSerifSceneMsg::TimerKeySaveTimer()
{
    TimerKeySave->stop();
    DoChange();
}

void TFrameSerifSceneMsg::DragRequest(QStringList& FileNames)
{
    if (!FCharas || !FConfig)
        return;
    TSerifSceneMsgListEx lines;
    for (int i = 0; i < FLbox->Count(); ++i)
        if (IsMsgSelect(i))
            if (auto* msg = qobject_cast<TSerifSceneMsgItem*>(FLbox->Objects(i)))
                lines.Add(msg);
    if (lines.Count() == 0)
        return;
    // Builds the file from the chosen lines with the final argument false. An empty name adds
    // nothing, and the drag then carries no file.
    const QString file = SendSerifToAviUtl2(FProjectFolder, &lines, FCharas, FConfig, false);
    if (!file.isEmpty())
        FileNames << file;
}

void TFrameSerifSceneMsg::MenuPopPopup()
{
    // An entry that would do nothing with the lines as they are is greyed.
    const int count = FMsgs ? std::min(int(FMsgs->Count()), FLbox->Count()) : 0;
    const int caret = FLbox->CaretIndex();
    TSerifSceneMsgListEx lines;
    ChosenLines(lines);
    const bool chosen = lines.Count() > 0;
    Menu.MenuCopy->setEnabled(chosen);
    Menu.MenuDel->setEnabled(FMsgs && FLbox->SelCount() > 0);
    Menu.MenuSelectAll->setEnabled(FLbox->Count() > 0);
    Menu.MenuVoiceUp->setEnabled(caret > 0 && caret < count);
    Menu.MenuVoiceDown->setEnabled(caret >= 0 && caret + 1 < count);
    // Send all is offered only when GAviUtl2Plugin is set and there is at least one line.
    Menu.MenuSendAll->setEnabled(GAviUtl2Plugin && count > 0);
    // One entry per other scene of the project, captioned with its name.
    Menu.MenuSeenMoveTo->Clear();
    if (FScenes && chosen) {
        for (int i = 0; i < FScenes->Count(); ++i) {
            TSerifSceneItem* scene = FScenes->Scenes(i);
            if (scene->Msgs() == FMsgs)
                continue;
            // The entry holds the scene through a QPointer, so a scene destroyed before the click
            // arrives as null.
            QPointer<TSerifSceneItem> target(scene);
            Menu.MenuSeenMoveTo->AddMenuItem(
                scene->FName, i, [this, target](QObject*) { MoveToScene(target.data()); }, true);
        }
    }
    // The move parent is enabled only when the submenu gained at least one scene.
    Menu.MenuSeenMove->setEnabled(Menu.MenuSeenMoveTo->Count() > 0);
    Menu.MenuCharaAdd->setEnabled(LineWithoutCast() != nullptr);
}

void TFrameSerifSceneMsg::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TFrameSerifSceneMsg::DoCharaChange()
{
    if (OnCharaChange)
        OnCharaChange(this);
}
