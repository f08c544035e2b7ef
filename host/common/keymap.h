// Translation of a host key press into the (character, scan code) pair that the
// PC's extended keyboard functions report, for a US layout. Keys are given by
// their physical position (USB usage numbers, which SDL's scancodes follow) and
// the layout's key code, so this file needs no SDL. Host shortcuts (full
// screen, leaving the program) are decided by the host, not here.
#pragma once

#include <optional>

#include "services/machine.h"

namespace derrix::keys {

// Physical key positions: USB HID keyboard usage numbers.
constexpr int usageA = 4;
constexpr int usageZ = 29;
constexpr int usage1 = 30;
constexpr int usage0 = 39;
constexpr int usageReturn = 40;
constexpr int usageEscape = 41;
constexpr int usageBackspace = 42;
constexpr int usageTab = 43;
constexpr int usageSpace = 44;
constexpr int usageMinus = 45;
constexpr int usageEquals = 46;
constexpr int usageLeftBracket = 47;
constexpr int usageRightBracket = 48;
constexpr int usageBackslash = 49;
constexpr int usageNonUsHash = 50;
constexpr int usageSemicolon = 51;
constexpr int usageApostrophe = 52;
constexpr int usageGrave = 53;
constexpr int usageComma = 54;
constexpr int usagePeriod = 55;
constexpr int usageSlash = 56;
constexpr int usageF1 = 58;
constexpr int usageF10 = 67;
constexpr int usageF11 = 68;
constexpr int usageF12 = 69;
constexpr int usageInsert = 73;
constexpr int usageHome = 74;
constexpr int usagePageUp = 75;
constexpr int usageDelete = 76;
constexpr int usageEnd = 77;
constexpr int usagePageDown = 78;
constexpr int usageRight = 79;
constexpr int usageLeft = 80;
constexpr int usageDown = 81;
constexpr int usageUp = 82;
constexpr int usageKpDivide = 84;
constexpr int usageKpMultiply = 85;
constexpr int usageKpMinus = 86;
constexpr int usageKpPlus = 87;
constexpr int usageKpEnter = 88;
constexpr int usageKp1 = 89;
constexpr int usageKp9 = 97;
constexpr int usageKp0 = 98;
constexpr int usageKpPeriod = 99;
constexpr int usageNonUsBackslash = 100;

// The modifier and lock states that change what a key reports.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool capsLock = false;
    bool numLock = false;
};

// The character and scan code of a key press, or nothing for keys the PC
// keyboard functions do not report (modifiers alone, unknown keys).
// `layoutKey` is the layout's key code: a..z for letter keys, which decides the
// letter on layouts other than US; other keys go by their US position.
std::optional<KeyPress> pcKey(int usage, int layoutKey, Modifiers mods);

}  // namespace derrix::keys
