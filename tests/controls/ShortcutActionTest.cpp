/*
 * Checks the shortcut table: key-down entries match a virtual key together with the exact shift
 * state, key-press entries match one character exactly, and a handled key or character comes back
 * zeroed so the caller can tell it was consumed. A fixture fills the table with procedures that
 * log their names, and each case compares the return value, the argument left behind and the log.
 * Further tests cover the enabled switch, entries with no procedure, a procedure that destroys its
 * own table, and the conversions between Qt keys and the table's virtual keys.
 */
#include "controls/ShortcutAction.h"
#include "platform/KeyCodes.h"
#include "support/QtPrinters.h"

#include <QKeyEvent>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

constexpr TShiftState kNone = Qt::NoModifier;
constexpr TShiftState kCtrl = Qt::ControlModifier;
constexpr TShiftState kShift = Qt::ShiftModifier;
// Ctrl and Shift together, used to show that an entry for Ctrl alone does not match a wider shift
// state.
const TShiftState kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// A table of four entries that log their name when they run:
// "copy" Ctrl+C, "first" F2, "second" F2 (shadowed), "a" the character 'a'.
class ShortcutActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FTable.Add(quint16(vkA + 2), kCtrl, [this] { FRan << "copy"; });
        // Two entries share F2 with no shift; KeyDown runs only the one added first, so "second"
        // must never reach the log.
        FTable.Add(quint16(vkF1 + 1), kNone, [this] { FRan << "first"; });
        FTable.Add(quint16(vkF1 + 1), kNone, [this] { FRan << "second"; });
        FTable.Add(QChar(u'a'), [this] { FRan << "a"; });
    }

    TShortcutAction FTable;
    // Each procedure appends its name here, so a log of exactly "first" proves both which entry
    // ran and that only one did.
    QStringList FRan;
};

struct KeyDownCase
{
    const char* name;
    quint16 key;
    TShiftState shift;
    bool handled;
    const char* ran; // "" when nothing runs
};

TEST_F(ShortcutActionTest, KeyDownRunsTheFirstEntryWithKeyAndWholeShiftState)
{
    const KeyDownCase cases[] = {
        {"Ctrl+C runs", quint16(vkA + 2), kCtrl, true, "copy"},
        {"Ctrl+Shift+C is no superset match", quint16(vkA + 2), kCtrlShift, false, ""},
        {"plain C is no subset match", quint16(vkA + 2), kNone, false, ""},
        {"duplicate key: only the first added", quint16(vkF1 + 1), kNone, true, "first"},
        {"entry without shift does not run on Ctrl", quint16(vkF1 + 1), kCtrl, false, ""},
        {"Shift+F2", quint16(vkF1 + 1), kShift, false, ""},
        {"key-press entries are not key-down entries", quint16(u'a'), kNone, false, ""},
        {"unknown key", vkDelete, kNone, false, ""},
    };
    for (const KeyDownCase& c : cases) {
        SCOPED_TRACE(c.name);
        FRan.clear();
        quint16 key = c.key;
        EXPECT_EQ(FTable.KeyDown(key, c.shift), c.handled);
        // A handled key is set to 0; an unhandled one keeps its value, e.g. Ctrl+Shift+C returns
        // false and key still holds the code of C.
        EXPECT_EQ(key, c.handled ? 0 : c.key);
        EXPECT_EQ(FRan.join(u','), QString::fromUtf8(c.ran));
    }
}

TEST_F(ShortcutActionTest, KeyPressMatchesTheCharacterExactly)
{
    struct Case
    {
        char16_t ch;
        bool handled;
    };
    // Only 'a' itself matches: upper case, another letter and the character whose value equals the
    // Ctrl+C key code all fall through.
    for (const Case c : {Case{u'a', true}, Case{u'A', false}, Case{u'b', false}, Case{char16_t(vkA + 2), false}}) {
        SCOPED_TRACE(int(c.ch));
        FRan.clear();
        QChar ch(c.ch);
        EXPECT_EQ(FTable.ProcessKeyPress(ch), c.handled);
        EXPECT_EQ(ch, c.handled ? QChar(0) : QChar(c.ch));
        EXPECT_EQ(FRan, c.handled ? QStringList{"a"} : QStringList{});
    }
}

TEST_F(ShortcutActionTest, DisabledTableLeavesEveryKeyAlone)
{
    // While disabled, neither call matches, clears its argument or runs a procedure; enabling
    // again restores the Ctrl+C entry.
    FTable.SetEnabled(false);
    quint16 key = quint16(vkA + 2);
    QChar ch(u'a');
    EXPECT_FALSE(FTable.KeyDown(key, kCtrl));
    EXPECT_FALSE(FTable.ProcessKeyPress(ch));
    EXPECT_EQ(key, vkA + 2);
    EXPECT_EQ(ch, QChar(u'a'));
    EXPECT_TRUE(FRan.isEmpty());
    FTable.SetEnabled(true);
    EXPECT_TRUE(FTable.KeyDown(key, kCtrl));
}

TEST(ShortcutAction, EmptyProcedureStillSwallowsAndEmptyTableSwallowsNothing)
{
    TShortcutAction table;
    EXPECT_TRUE(table.Enabled());
    quint16 key = vkDelete;
    EXPECT_FALSE(table.KeyDown(key, kNone));
    QChar ch(u'x');
    EXPECT_FALSE(table.ProcessKeyPress(ch));

    // A null procedure still counts as a match: the key is swallowed and zeroed though nothing
    // runs.
    table.Add(vkDelete, kNone, nullptr);
    table.Add(QChar(u'x'), nullptr);
    EXPECT_EQ(table.Count(), 2);
    EXPECT_TRUE(table.KeyDown(key, kNone));
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(table.ProcessKeyPress(ch));
    EXPECT_EQ(ch, QChar(0));

    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    key = vkDelete;
    EXPECT_FALSE(table.KeyDown(key, kNone));
}

TEST(ShortcutAction, ProcedureMayClearOrFreeItsTable)
{
    auto table = std::make_unique<TShortcutAction>();
    int runs = 0;
    // The procedure frees the table while KeyDown is still running; KeyDown must not touch the
    // table after calling it, yet the result and the zeroed key still reach the caller.
    table->Add(vkDelete, kNone, [&] {
        ++runs;
        table.reset();
    });
    quint16 key = vkDelete;
    EXPECT_TRUE(table->KeyDown(key, kNone));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(table);
}

TEST(KeyCodes, QtKeysMapToTheVirtualKeysOfTheShortcutTables)
{
    struct Case
    {
        int qt;
        Qt::KeyboardModifiers modifiers;
        quint16 vk;
    };
    // A key with no mapping gives 0. The keypad flag changes digits (Key_5 gives 0x35, on the
    // keypad 0x65) but not arrows, and keypad Enter gives the same code as Return.
    const Case cases[] = {
        {Qt::Key_Up, Qt::NoModifier, 0x26},           {Qt::Key_Down, Qt::NoModifier, 0x28},
        {Qt::Key_Left, Qt::NoModifier, 0x25},         {Qt::Key_Right, Qt::NoModifier, 0x27},
        {Qt::Key_F2, Qt::NoModifier, 0x71},           {Qt::Key_F12, Qt::NoModifier, 0x7B},
        {Qt::Key_D, Qt::ControlModifier, 0x44},       {Qt::Key_C, Qt::ControlModifier, 0x43},
        {Qt::Key_Delete, Qt::NoModifier, 0x2E},       {Qt::Key_Return, Qt::NoModifier, 0x0D},
        {Qt::Key_Enter, Qt::KeypadModifier, 0x0D},    {Qt::Key_Escape, Qt::NoModifier, 0x1B},
        {Qt::Key_5, Qt::NoModifier, 0x35},            {Qt::Key_5, Qt::KeypadModifier, 0x65},
        {Qt::Key_Up, Qt::KeypadModifier, 0x26},       {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
        {Qt::Key_Space, Qt::NoModifier, 0x20},        {Qt::Key_AsciiTilde, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qt);
        const QKeyEvent event(QEvent::KeyPress, c.qt, c.modifiers);
        EXPECT_EQ(VirtualKeyFromKeyEvent(&event), c.vk);
        if (c.vk != 0) {
            // Round trip: the Qt key found for a virtual key, with the keypad flag put back, maps
            // to the same virtual key again.
            EXPECT_EQ(VirtualKeyFromQtKey(QtKeyFromVirtualKey(c.vk), c.modifiers.testFlag(Qt::KeypadModifier)), c.vk);
        }
    }
    EXPECT_EQ(QtKeyFromVirtualKey(0x26), int(Qt::Key_Up));
    EXPECT_EQ(QtKeyFromVirtualKey(0x0D), int(Qt::Key_Return));
    EXPECT_EQ(QtKeyFromVirtualKey(0xFF), int(Qt::Key_unknown));
    // The keypad flag that Qt puts on arrow keys is no part of the shift state.
    EXPECT_EQ(ShiftStateFromModifiers(Qt::ControlModifier | Qt::KeypadModifier), kCtrl);
}

} // namespace
