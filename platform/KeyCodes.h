#pragma once
// Virtual key codes: the 16-bit key numbers that shortcut tables store, and
// their mapping to and from Qt's keys. Letters and digits are their upper-case
// ASCII codes; the rest follow the classic desktop key numbering (0x26 is the
// up arrow, 0x71 is F2, 0x2E is Delete and so on).
#include <QtGlobal>
#include <qnamespace.h>

class QKeyEvent;

// Keys held during a key or mouse event: Shift, Ctrl, Alt and Meta. The
// keypad and group-switch flags that Qt adds are never part of it.
using TShiftState = Qt::KeyboardModifiers;

namespace platform {

constexpr quint16 vkBack = 0x08;
constexpr quint16 vkTab = 0x09;
constexpr quint16 vkReturn = 0x0D;
constexpr quint16 vkShift = 0x10;
constexpr quint16 vkControl = 0x11;
constexpr quint16 vkMenu = 0x12; // Alt
constexpr quint16 vkPause = 0x13;
constexpr quint16 vkCapital = 0x14;
constexpr quint16 vkEscape = 0x1B;
constexpr quint16 vkSpace = 0x20;
constexpr quint16 vkPrior = 0x21; // Page Up
constexpr quint16 vkNext = 0x22;  // Page Down
constexpr quint16 vkEnd = 0x23;
constexpr quint16 vkHome = 0x24;
constexpr quint16 vkLeft = 0x25;
constexpr quint16 vkUp = 0x26;
constexpr quint16 vkRight = 0x27;
constexpr quint16 vkDown = 0x28;
constexpr quint16 vkSnapshot = 0x2C;
constexpr quint16 vkInsert = 0x2D;
constexpr quint16 vkDelete = 0x2E;
constexpr quint16 vk0 = 0x30; // '0' to '9': 0x30 to 0x39
constexpr quint16 vkA = 0x41; // 'A' to 'Z': 0x41 to 0x5A
constexpr quint16 vkApps = 0x5D;
constexpr quint16 vkNumpad0 = 0x60; // keypad digits: 0x60 to 0x69
constexpr quint16 vkMultiply = 0x6A;
constexpr quint16 vkAdd = 0x6B;
constexpr quint16 vkSubtract = 0x6D;
constexpr quint16 vkDecimal = 0x6E;
constexpr quint16 vkDivide = 0x6F;
constexpr quint16 vkF1 = 0x70; // F1 to F24: 0x70 to 0x87
constexpr quint16 vkNumLock = 0x90;
constexpr quint16 vkScroll = 0x91;
constexpr quint16 vkOemPlus = 0xBB;   // '=' and '+'
constexpr quint16 vkOemComma = 0xBC;  // ','
constexpr quint16 vkOemMinus = 0xBD;  // '-'
constexpr quint16 vkOemPeriod = 0xBE; // '.'

// The virtual key of a Qt key (Qt::Key_...); Keypad selects the keypad's own
// codes for digits and operators. 0 for a key without a virtual key.
quint16 VirtualKeyFromQtKey(int QtKey, bool Keypad = false);

// The virtual key of a key event (0 when it has none).
quint16 VirtualKeyFromKeyEvent(const QKeyEvent* Event);

// The Qt key of a virtual key (the main keyboard's key for the keypad
// digits and operators); Qt::Key_unknown for an unused code.
int QtKeyFromVirtualKey(quint16 Key);

// The shift state of a key event's modifiers: Shift, Ctrl, Alt and Meta only.
TShiftState ShiftStateFromModifiers(Qt::KeyboardModifiers Modifiers);

} // namespace platform
