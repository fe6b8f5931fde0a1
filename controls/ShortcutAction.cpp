/*
 * Fills and consults the key table. The two Add overloads append key-down or key-press entries,
 * and KeyDown and ProcessKeyPress scan the entries in order. Each runs the first match through Run
 * and zeroes the key, so the caller's own handler sees nothing left to do.
 */
#include "controls/ShortcutAction.h"

#include <utility>

void TShortcutAction::Add(quint16 Key, TShiftState Shift, TShortcutProc AProc)
{
    TShortcutActionItem item;
    item.Kind = TShortcutEventKind::sekKeyDown;
    item.KeyW = Key;
    item.KeyC = QChar(0);
    item.Shift = Shift;
    item.Proc = std::move(AProc);
    FList.append(std::move(item));
}

void TShortcutAction::Add(QChar Key, TShortcutProc AProc)
{
    TShortcutActionItem item;
    item.Kind = TShortcutEventKind::sekKeyPress;
    item.KeyW = 0;
    item.KeyC = Key;
    item.Proc = std::move(AProc);
    FList.append(std::move(item));
}

bool TShortcutAction::KeyDown(quint16& Key, TShiftState Shift)
{
    if (!FEnable)
        return false;
    for (int i = 0; i < Count(); ++i) {
        const TShortcutActionItem& item = FList.at(i);
        // Shift must equal the entry's state as a whole: an entry for Ctrl alone does not match
        // Ctrl+Shift.
        if (item.Kind == TShortcutEventKind::sekKeyDown && item.KeyW == Key && item.Shift == Shift) {
            Run(i);
            // Zeroed only after the procedure has run, and only on a match.
            Key = 0;
            return true;
        }
    }
    return false;
}

bool TShortcutAction::ProcessKeyPress(QChar& Key)
{
    if (!FEnable)
        return false;
    for (int i = 0; i < Count(); ++i) {
        const TShortcutActionItem& item = FList.at(i);
        if (item.Kind == TShortcutEventKind::sekKeyPress && item.KeyC == Key) {
            Run(i);
            Key = QChar(0);
            return true;
        }
    }
    return false;
}

void TShortcutAction::Clear()
{
    // Procedures are released after the list is empty, so that one that
    // holds the last reference to something that calls back finds no entries.
    QList<TShortcutActionItem> items;
    items.swap(FList);
}

void TShortcutAction::Run(int Index)
{
    const TShortcutProc proc = GetItem(Index).Proc;
    // An entry without a procedure still counts as a match, so its key is swallowed with nothing
    // run.
    if (proc)
        proc();
}
