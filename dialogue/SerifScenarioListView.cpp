/*
 * Two owner-drawn views of the scenario page: one shows the cast, where a digit or letter key
 * gives the selected speaker that key, and one shows the script lines, where the same key gives
 * the selected line the speaker who holds it. Each view edits the list it was handed (FCharas,
 * FMsgs), rebuilds its rows from that list, and calls OnChange after a paste, a delete or a key
 * assignment so the page can save. A key press goes first to the bound entries of the popup menu.
 * Digits and letters are then taken as speaker keys, other keys go to the base view, and keys also
 * reach the view's shortcut table. Pasted text is split into lines, and each line is cut at a name
 * mark.
 */
#include "dialogue/SerifScenarioListView.h"

#include "controls/PopupMenuBuilder.h"
#include "host/AviUtl2Plugin.h"
#include "persistence/Clipboard.h"
#include "persistence/TextFile.h"
#include "platform/DebugOutput.h"
#include "platform/KeyCodes.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>

using platform::ColorToQColor;
using platform::TColor;

namespace {

// Virtual-key codes counted from vkA: C is vkA + 2, V is vkA + 21.
constexpr quint16 vkC = platform::vkA + ('C' - 'A');
constexpr quint16 vkV = platform::vkA + ('V' - 'A');

// The grey of disabled text in the classic desktop scheme.
constexpr TColor GrayText = platform::RGBColor(109, 109, 109);

// The only full-width name mark, the one the line paste looks for.
const QChar FullWidthMark(u'＞');

// Draws Text in Cell on one line, vertically centred, without "&" prefixes.
void DrawCellText(QPainter* Canvas, const QRect& Cell, const QString& Text)
{
    // A column with no width draws nothing. The clip keeps longer text inside the cell, and save
    // and restore give the caller its own clip back.
    if (Cell.width() <= 0)
        return;
    Canvas->save();
    Canvas->setClipRect(Cell, Qt::IntersectClip);
    Canvas->drawText(Cell, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), Text);
    Canvas->restore();
}

// Common set-up of both views: an owner-drawn, read-only report view of
// 24-pixel rows whose column headers take no clicks.
void SetUpScenarioView(TListViewEx* View)
{
    View->SetViewStyle(TViewStyle::vsReport);
    View->SetOwnerDraw(true);
    View->SetItemHeight(24);
    View->SetReadOnly(true);
    View->header()->setSectionsClickable(false);
}

} // namespace

// Position of the first name mark in Text, whichever of half-width ">" and full-width "＞" comes
// first; -1 when there is neither. Example: "Taro>Hi＞x" gives 4.
int SerifScenarioNameMark(const QString& Text)
{
    const int half = int(Text.indexOf(u'>'));
    const int full = int(Text.indexOf(FullWidthMark));
    if (half < 0)
        return full;
    if (full < 0)
        return half;
    return qMin(half, full);
}

// The key's text, as the character with the key's code, when the key is a digit or letter key.
// Every other key gives an empty string, which is how callers tell speaker keys from the rest.
QString SerifScenarioKeyText(quint16 Key)
{
    if ((Key >= platform::vk0 && Key <= platform::vk0 + 9) || (Key >= platform::vkA && Key <= platform::vkA + 25))
        return QString(QChar(Key));
    return QString();
}

// Triggers the first enabled entry of Menu whose shortcut equals the pressed key with the Shift,
// Ctrl, Alt and Meta it was pressed with; other modifier flags, such as keypad, are dropped so
// they cannot spoil the match. Entries without OnClick are passed over, so the key of an entry its
// page did not bind goes on to the list. Only the menu's own actions are searched.
bool RunPopupMenuShortcut(QMenu* Menu, const QKeyEvent* Event)
{
    if (!Menu)
        return false;
    const Qt::KeyboardModifiers modifiers =
        Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(Event->key())));
    for (QAction* action : Menu->actions()) {
        auto* item = qobject_cast<TMenuItem*>(action);
        if (!item || !item->OnClick || !item->isEnabled() || item->shortcut() != pressed)
            continue;
        item->trigger();
        return true;
    }
    return false;
}

// TSerifScenarioCharaListView ------------------------------------------------------

TSerifScenarioCharaListView::TSerifScenarioCharaListView(QWidget* AOwner)
    : TListViewEx(AOwner),
      FColorCharas(std::make_unique<TSerifAnalyzerCharaList>()),
      FShortcuts(std::make_unique<TShortcutAction>())
{
    SetUpScenarioView(this);
    AddColumn(QStringLiteral("キー"), FKeyColWidth);
    AddColumn(QStringLiteral("配役"));
    ColumnAlign(1);
    // The table that keyPressEvent hands keys to through KeyDown.
    FShortcuts->Add(platform::vkUp, Qt::ControlModifier, [this] { ItemUp(); });
    FShortcuts->Add(platform::vkDown, Qt::ControlModifier, [this] { ItemDown(); });
    FShortcuts->Add(vkV, Qt::ControlModifier, [this] { ItemPaste(); });
    FShortcuts->Add(platform::vkDelete, Qt::NoModifier, [this] { ItemDelete(); });
}

TSerifScenarioCharaListView::~TSerifScenarioCharaListView() = default;

// Black or white text for a background, chosen by the whole-number weighted brightness of Back
// after ColorToRGB, with red in the low byte. Example: yellow (red and green 255) gives (299*255 +
// 587*255)/1000 = 225, so black; pure blue gives 114*255/1000 = 29, so white.
TColor TSerifScenarioCharaListView::ContrastColor(TColor Back)
{
    const TColor rgb = platform::ColorToRGB(Back);
    const int luma = (299 * (rgb & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * ((rgb >> 16) & 0xFF)) / 1000;
    return luma < 128 ? platform::clWhite : platform::clBlack;
}

void TSerifScenarioCharaListView::ShowCharas(TSerifScenarioCharaList* Charas)
{
    // Rows are rebuilt from scratch, each pointing at its speaker through Data so that DrawItem
    // can find the colour. A nil list leaves the view empty.
    FCharas = Charas;
    BeginUpdate();
    Items()->Clear();
    if (FCharas)
        for (TSerifScenarioCharaItem* chara : *FCharas) {
            TListItem* item = Items()->Add();
            item->SetCaption(chara->FKey);
            item->AddSubItem(chara->FName);
            item->SetData(chara);
        }
    EndUpdate();
}

void TSerifScenarioCharaListView::ItemPaste()
{
    if (!FCharas)
        return;
    QString text;
    if (!GetClipboardText(text) || text.isEmpty())
        return;
    // Each line adds at most one speaker: the text before its first mark, or the whole line when
    // it has no mark. Example: "Taro＞Hello" adds Taro; "＞Hello" is skipped because its name is
    // empty.
    for (const QString& line : SplitTextLines(text)) {
        const QString t = TrimControls(line);
        if (t.isEmpty())
            continue;
        const int mark = SerifScenarioNameMark(t);
        const QString name = mark >= 0 ? TrimControls(t.left(mark)) : t;
        if (name.isEmpty())
            continue;
        // Names already in the cast are skipped, ignoring case. Speakers added earlier in the same
        // paste count too, so a name repeated over many lines is added once.
        bool known = false;
        for (TSerifScenarioCharaItem* chara : *FCharas)
            known = known || chara->FName.compare(name, Qt::CaseInsensitive) == 0;
        if (known)
            continue;
        // New speakers start enabled and without a key; their colour is whatever FColorCharas
        // gives for the name.
        TSerifScenarioCharaItem* chara = FCharas->AddNew();
        chara->FName = name;
        chara->FEnabled = true;
        chara->FColor = FColorCharas->GetCharaColor(name);
    }
    ShowCharas(FCharas);
    DoChange();
}

void TSerifScenarioCharaListView::ItemDelete()
{
    const int i = ItemIndex();
    if (i < 0)
        return;
    if (FCharas && i < FCharas->Count())
        FCharas->Delete(i);
    // Row and speaker are removed at the same index, so rows and speakers stay aligned. The
    // selection stays in place, or moves to the last row when the end was deleted: deleting row 2
    // of 3 selects row 1.
    Items()->Delete(i);
    if (Items()->Count() > 0)
        SelectRow(qMin(i, Items()->Count() - 1));
    // Saved at once: otherwise the member would come back the next time the
    // list is read.
    DoChange();
}

void TSerifScenarioCharaListView::AssignKey(const QString& Key)
{
    const int i = ItemIndex();
    if (i != -1 && FCharas) {
        // A key belongs to one speaker at most: any speaker already holding it loses it, caption
        // included, before the selected speaker takes it.
        for (int k = 0; k < FCharas->Count(); ++k)
            if (FCharas->Items(k)->FKey == Key) {
                FCharas->Items(k)->FKey.clear();
                if (k < Items()->Count())
                    Items()->Item(k)->SetCaption(QString());
            }
        if (i < FCharas->Count())
            FCharas->Items(i)->FKey = Key;
        Items()->Item(i)->SetCaption(Key);
    }
    // The selection moves down so that keys can be given down the list one press at a time; on the
    // last row it stays where it is.
    if (i < Items()->Count() - 1)
        SelectRow(i + 1);
    viewport()->update();
    DoChange();
}

void TSerifScenarioCharaListView::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    // Bound menu entries come first, so their shortcuts win over everything below.
    if (RunPopupMenuShortcut(PopupMenu(), event))
        return;
    quint16 key = platform::VirtualKeyFromKeyEvent(event);
    const QString keyText = SerifScenarioKeyText(key);
    // Digits and letters are keys of speakers: Qt's own meaning of them
    // (search, copy, select all) does not apply.
    if (keyText.isEmpty())
        TListViewEx::keyPressEvent(event);
    platform::Guarded("scenario cast key", [&] {
        if (!keyText.isEmpty())
            AssignKey(keyText);
        // The shortcut table gets the key, digits and letters included, only while GAviUtl2Plugin
        // is set.
        if (GAviUtl2Plugin && key != 0)
            FShortcuts->KeyDown(key, platform::ShiftStateFromModifiers(event->modifiers()));
    });
}

// Typing never jumps to a matching row: letters and digits are speaker keys here.
void TSerifScenarioCharaListView::keyboardSearch(const QString&) {}

void TSerifScenarioCharaListView::DoChange()
{
    // Nothing is reported while no list is shown.
    if (FCharas && OnChange)
        OnChange(this);
}

void TSerifScenarioCharaListView::DrawItem(QPainter* Canvas, TListItem* Item, const QRect& Rect,
                                           TOwnerDrawState State)
{
    // Data is the speaker set by ShowCharas; a row without one draws white.
    const auto* chara = static_cast<const TSerifScenarioCharaItem*>(Item->Data());
    const bool selected = State.testFlag(odSelected);
    TColor back;
    TColor text;
    if (selected) {
        back = platform::clHighlight;
        text = platform::clHighlightText;
    } else if (chara) {
        back = chara->FColor;
        text = ContrastColor(back);
    } else {
        back = platform::clWhite;
        text = platform::clWindowText;
    }
    // A disabled speaker's text stays grey even on a selected row.
    if (chara && !chara->FEnabled)
        text = GrayText;
    Canvas->fillRect(Rect, ColorToQColor(back));
    Canvas->setPen(ColorToQColor(text));
    int left = Rect.left();
    for (int c = 0; c < ColumnCount(); ++c) {
        const int width = ColumnWidth(c);
        const QString s = c == 0 ? Item->Caption() : Item->SubItem(c - 1);
        // Each cell starts 4 pixels inside its column and is clipped to the rest of it.
        DrawCellText(Canvas, QRect(left + 4, Rect.top(), width - 4, Rect.height()), s);
        left += width;
    }
}

// TSerifScenarioMsgListView --------------------------------------------------------

TSerifScenarioMsgListView::TSerifScenarioMsgListView(QWidget* AOwner)
    : TListViewEx(AOwner), FShortcuts(std::make_unique<TShortcutAction>())
{
    SetUpScenarioView(this);
    AddColumn(QStringLiteral("配役"), FKeyColWidth);
    AddColumn(QStringLiteral("セリフ"));
    ColumnAlign(1);
    FShortcuts->Add(platform::vkUp, Qt::ControlModifier, [this] { ItemUp(); });
    FShortcuts->Add(platform::vkDown, Qt::ControlModifier, [this] { ItemDown(); });
    FShortcuts->Add(vkV, Qt::ControlModifier, [this] { ItemPaste(); });
    FShortcuts->Add(vkC, Qt::ControlModifier, [this] { ItemCopy(); });
    FShortcuts->Add(platform::vkDelete, Qt::NoModifier, [this] { ItemDelete(); });
}

TSerifScenarioMsgListView::~TSerifScenarioMsgListView() = default;

// Rows mirror FMsgs in order, with the speaker name as caption and the words as sub-item. Callers
// wrap this in BeginUpdate and EndUpdate.
void TSerifScenarioMsgListView::ShowRows()
{
    Items()->Clear();
    if (!FMsgs)
        return;
    for (TSerifScenarioMsgItem* msg : *FMsgs) {
        TListItem* item = Items()->Add();
        item->SetCaption(msg->FChara);
        item->AddSubItem(msg->FSerif);
        item->SetData(msg);
    }
}

void TSerifScenarioMsgListView::ShowMsg(TSerifScenarioCharaList* Charas, TSerifScenarioMsgList* Msgs)
{
    FCharas = Charas;
    FMsgs = Msgs;
    BeginUpdate();
    Items()->Clear();
    // The columns are made again on each show.
    ClearColumns();
    AddColumn(QStringLiteral("配役"), FKeyColWidth);
    AddColumn(QStringLiteral("セリフ"));
    ColumnAlign(1);
    ShowRows();
    EndUpdate();
}

void TSerifScenarioMsgListView::ItemClear()
{
    // Empties the lines themselves, not only the rows; no change is reported.
    if (FMsgs)
        FMsgs->Clear();
    Items()->Clear();
}

void TSerifScenarioMsgListView::ItemPaste()
{
    if (!FMsgs)
        return;
    QString text;
    if (!GetClipboardText(text) || text.isEmpty())
        return;
    // A paste replaces the whole script: the existing lines are cleared first, even when every
    // pasted line turns out empty.
    ItemClear();
    for (const QString& line : SplitTextLines(text)) {
        QString t = TrimControls(line);
        // Only the full-width mark separates a speaker here: a half-width
        // ">" may be part of the words.
        const int mark = int(t.indexOf(FullWidthMark));
        if (mark >= 0)
            t = TrimControls(t.mid(mark + 1));
        if (t.isEmpty())
            continue;
        // Pasted lines start white and without a speaker, since speakers are given afterwards by
        // key. Example: "Taro＞Hello" becomes the words "Hello" alone.
        TSerifScenarioMsgItem* msg = FMsgs->AddNew();
        msg->FColor = platform::clWhite;
        msg->FSerif = t;
    }
    BeginUpdate();
    ShowRows();
    EndUpdate();
    if (Items()->Count() > 0)
        SelectRow(0);
    DoChange();
}

// Writes each line as speaker, full-width mark, words and CRLF. A line without a speaker starts
// with the mark, which ItemPaste strips again.
void TSerifScenarioMsgListView::ItemCopy()
{
    if (!FMsgs)
        return;
    QString text;
    for (TSerifScenarioMsgItem* msg : *FMsgs)
        text += msg->FChara + FullWidthMark + msg->FSerif + QStringLiteral("\r\n");
    SetClipboardText(text);
}

void TSerifScenarioMsgListView::ItemDelete()
{
    const int i = ItemIndex();
    if (i < 0 || i >= Items()->Count())
        return;
    if (FMsgs && i < FMsgs->Count())
        FMsgs->Delete(i);
    // As in the cast view, row and line go at the same index, and the selection stays in place or
    // moves to the new last row.
    Items()->Delete(i);
    if (Items()->Count() > 0)
        SelectRow(qMin(i, Items()->Count() - 1));
    viewport()->update();
    DoChange();
}

// Gives the selected line the first speaker whose key matches Key, ignoring case. The line takes
// copies of the speaker's name and colour, so later edits to that speaker do not reach it. It
// answers false and changes nothing when no line is selected, a list is missing, or no speaker has
// the key.
bool TSerifScenarioMsgListView::AssignKey(const QString& Key)
{
    const int i = ItemIndex();
    if (i < 0 || !FMsgs || i >= FMsgs->Count() || !FCharas)
        return false;
    TSerifScenarioCharaItem* speaker = nullptr;
    for (TSerifScenarioCharaItem* chara : *FCharas)
        if (chara->FKey.compare(Key, Qt::CaseInsensitive) == 0) {
            speaker = chara;
            break;
        }
    if (!speaker)
        return false;
    TSerifScenarioMsgItem* msg = FMsgs->Items(i);
    msg->FChara = speaker->FName;
    msg->FColor = speaker->FColor;
    if (i < Items()->Count())
        Items()->Item(i)->SetCaption(speaker->FName);
    viewport()->update();
    // The selection advances so that the next key press goes to the next line.
    if (i < Items()->Count() - 1)
        SelectRow(i + 1);
    DoChange();
    return true;
}

void TSerifScenarioMsgListView::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (RunPopupMenuShortcut(PopupMenu(), event))
        return;
    quint16 key = platform::VirtualKeyFromKeyEvent(event);
    const QString keyText = SerifScenarioKeyText(key);
    if (keyText.isEmpty())
        TListViewEx::keyPressEvent(event);
    platform::Guarded("scenario line key", [&] {
        // A key that no speaker holds falls through to the shortcut table.
        if (!keyText.isEmpty() && AssignKey(keyText))
            return;
        if (key != 0)
            FShortcuts->KeyDown(key, platform::ShiftStateFromModifiers(event->modifiers()));
    });
}

void TSerifScenarioMsgListView::keyboardSearch(const QString&) {}

void TSerifScenarioMsgListView::DoChange()
{
    if (FMsgs && OnChange)
        OnChange(this);
}

void TSerifScenarioMsgListView::DrawItem(QPainter* Canvas, TListItem* Item, const QRect& Rect, TOwnerDrawState State)
{
    const auto* msg = static_cast<const TSerifScenarioMsgItem*>(Item->Data());
    const bool selected = State.testFlag(odSelected);
    // A selected row uses the highlight colours; otherwise the row takes the line's colour, or
    // white when the row has no line.
    const TColor back = selected ? platform::clHighlight : msg ? msg->FColor : platform::clWhite;
    TColor text = platform::clHighlightText;
    if (!selected) {
        // The stored value's bytes as they are, red the low byte.
        const double luma = 0.299 * (back & 0xFF) + 0.587 * ((back >> 8) & 0xFF) + 0.114 * ((back >> 16) & 0xFF);
        text = luma < 128 ? platform::clWhite : platform::clBlack;
    }
    Canvas->fillRect(Rect, ColorToQColor(back));
    Canvas->setPen(ColorToQColor(text));
    // The 4-pixel inset is applied once, so every cell after the first starts 4 pixels right of
    // its column and spans the full column width.
    int left = Rect.left() + 4;
    for (int c = 0; c < ColumnCount(); ++c) {
        const int width = ColumnWidth(c);
        // Each cell keeps to its column, so a long name never runs under the
        // words beside it.
        DrawCellText(Canvas, QRect(left, Rect.top(), width, Rect.height()),
                     c == 0 ? Item->Caption() : Item->SubItem(c - 1));
        left += width;
    }
}
