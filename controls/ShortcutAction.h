#pragma once
// TShortcutAction: a table that binds keys to procedures. A control or page
// fills it once, when it is created, and consults it from its key handlers;
// the first entry that matches runs and the key is then swallowed (set to 0),
// so the control's own reaction to the key does not happen.
#include "platform/KeyCodes.h"

#include <QChar>
#include <QList>

#include <functional>

enum class TShortcutEventKind { sekKeyDown, sekKeyPress };

using TShortcutProc = std::function<void()>;

struct TShortcutActionItem
{
    TShortcutEventKind Kind = TShortcutEventKind::sekKeyDown;
    quint16 KeyW = 0;    // virtual key of a key-down entry; 0 in a key-press entry
    QChar KeyC;          // character of a key-press entry; character 0 in a key-down entry
    TShiftState Shift;   // shift state of a key-down entry, matched as a whole; empty in a key-press entry
    TShortcutProc Proc;
};

class TShortcutAction
{
public:
    TShortcutAction() = default;
    ~TShortcutAction() { Clear(); }
    TShortcutAction(const TShortcutAction&) = delete;
    TShortcutAction& operator=(const TShortcutAction&) = delete;

    // Appends a key-down entry (virtual key and shift state).
    void Add(quint16 Key, TShiftState Shift, TShortcutProc AProc);
    // Appends a key-press entry (typed character; letter case counts).
    void Add(QChar Key, TShortcutProc AProc);

    // Runs the first key-down entry for Key and exactly Shift; then sets Key
    // to 0 and answers True. Without a match, or while disabled, answers
    // False and leaves Key as it was.
    bool KeyDown(quint16& Key, TShiftState Shift);
    // The same for a typed character; a match sets it to character 0.
    bool ProcessKeyPress(QChar& Key);

    // Removes all entries and releases their procedures.
    void Clear();

    bool Enabled() const { return FEnable; }
    void SetEnabled(bool Value) { FEnable = Value; }
    int Count() const { return int(FList.size()); }

private:
    TShortcutActionItem GetItem(int Index) const { return FList.at(Index); }
    // Runs the procedure of the entry at Index (a copy of it, so that a
    // procedure may change or free the table).
    void Run(int Index);

    QList<TShortcutActionItem> FList;
    bool FEnable = true;
};
