/*
 * Translates between Qt key codes and the 16-bit virtual key codes in both directions, and trims
 * Qt modifiers to a shift state. Letters, digits and function keys go by arithmetic on their runs.
 * Every other key goes through the two tables, and for a keypad key the keypad table is searched
 * first, so one Qt key can give two codes.
 */
#include "platform/KeyCodes.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace platform {

namespace {

// Keys that are neither letters, digits nor function keys.
constexpr std::array<std::pair<int, quint16>, 31> kNamedKeys = {{
    {Qt::Key_Backspace, vkBack},     {Qt::Key_Tab, vkTab},           {Qt::Key_Backtab, vkTab},
    {Qt::Key_Return, vkReturn},      {Qt::Key_Enter, vkReturn},      {Qt::Key_Shift, vkShift},
    {Qt::Key_Control, vkControl},    {Qt::Key_Alt, vkMenu},          {Qt::Key_Pause, vkPause},
    {Qt::Key_CapsLock, vkCapital},   {Qt::Key_Escape, vkEscape},     {Qt::Key_Space, vkSpace},
    {Qt::Key_PageUp, vkPrior},       {Qt::Key_PageDown, vkNext},     {Qt::Key_End, vkEnd},
    {Qt::Key_Home, vkHome},          {Qt::Key_Left, vkLeft},         {Qt::Key_Up, vkUp},
    {Qt::Key_Right, vkRight},        {Qt::Key_Down, vkDown},         {Qt::Key_Print, vkSnapshot},
    {Qt::Key_Insert, vkInsert},      {Qt::Key_Delete, vkDelete},     {Qt::Key_Menu, vkApps},
    {Qt::Key_NumLock, vkNumLock},    {Qt::Key_ScrollLock, vkScroll}, {Qt::Key_Equal, vkOemPlus},
    {Qt::Key_Plus, vkOemPlus},       {Qt::Key_Comma, vkOemComma},    {Qt::Key_Minus, vkOemMinus},
    {Qt::Key_Period, vkOemPeriod},
}};

// The keypad's operators; on the main keyboard they are the keys above.
constexpr std::array<std::pair<int, quint16>, 6> kKeypadKeys = {{
    {Qt::Key_Asterisk, vkMultiply}, {Qt::Key_Plus, vkAdd},     {Qt::Key_Minus, vkSubtract},
    {Qt::Key_Period, vkDecimal},    {Qt::Key_Comma, vkDecimal}, {Qt::Key_Slash, vkDivide},
}};

} // namespace

quint16 VirtualKeyFromQtKey(int QtKey, bool Keypad)
{
    // Qt numbers A to Z, 0 to 9 and F1 to F24 as unbroken runs, so an offset from the first key is
    // enough: Key_C gives 0x41 + 2 = 0x43, Key_5 on the keypad gives 0x60 + 5 = 0x65, and F2 gives
    // 0x71.
    if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z)
        return quint16(vkA + (QtKey - Qt::Key_A));
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
        return quint16((Keypad ? vkNumpad0 : vk0) + (QtKey - Qt::Key_0));
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
        return quint16(vkF1 + (QtKey - Qt::Key_F1));
    // Searched before the named keys, so a keypad plus gives vkAdd while the main plus gives
    // vkOemPlus; keypad keys missing from this table, such as Enter, fall through to the named
    // table.
    if (Keypad)
        for (const auto& [qt, vk] : kKeypadKeys)
            if (qt == QtKey)
                return vk;
    for (const auto& [qt, vk] : kNamedKeys)
        if (qt == QtKey)
            return vk;
    return 0;
}

quint16 VirtualKeyFromKeyEvent(const QKeyEvent* Event)
{
    if (!Event)
        return 0;
    return VirtualKeyFromQtKey(Event->key(), Event->modifiers().testFlag(Qt::KeypadModifier));
}

int QtKeyFromVirtualKey(quint16 Key)
{
    if (Key >= vkA && Key < vkA + 26)
        return Qt::Key_A + (Key - vkA);
    if (Key >= vk0 && Key < vk0 + 10)
        return Qt::Key_0 + (Key - vk0);
    // Keypad digits fold back onto the main digits, so vkNumpad5 and vk5 both give Key_5; the
    // keypad operators likewise come back as main-keyboard keys, vkDecimal as Key_Period.
    if (Key >= vkNumpad0 && Key < vkNumpad0 + 10)
        return Qt::Key_0 + (Key - vkNumpad0);
    if (Key >= vkF1 && Key < vkF1 + 24)
        return Qt::Key_F1 + (Key - vkF1);
    for (const auto& [qt, vk] : kKeypadKeys)
        if (vk == Key)
            return qt;
    // The first entry of a code is its main key (Return, not Enter).
    for (const auto& [qt, vk] : kNamedKeys)
        if (vk == Key)
            return qt;
    return Qt::Key_unknown;
}

TShiftState ShiftStateFromModifiers(Qt::KeyboardModifiers Modifiers)
{
    // The keypad and group-switch flags are masked away, so Shift plus Keypad gives Shift alone.
    return Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace platform
